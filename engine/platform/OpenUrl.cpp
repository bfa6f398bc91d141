/*
 * Sends an address to the opener in chosenOpener, or to the build's default when that is null.
 */
#include "engine/platform/OpenUrl.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
UrlOpener* chosenOpener = nullptr;  // by the innermost ScopedUrlOpener; nullptr = the default
}  // namespace

ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : previous_(chosenOpener) { chosenOpener = &opener; }

// Puts back the opener found at construction, so nested scopes must end in the reverse order of
// their creation.
ScopedUrlOpener::~ScopedUrlOpener() { chosenOpener = previous_; }

void OpenUrl(std::string_view url) {
    if (url.empty() || url.find('\0') != std::string_view::npos) {
        Log::Warning("url: refused to open an empty address or one with a NUL byte");
        return;
    }
    UrlOpener& opener = chosenOpener != nullptr ? *chosenOpener : DefaultUrlOpener();
    opener.Open(std::string(url));
}

}  // namespace engine
