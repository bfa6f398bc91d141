#include "engine/platform/OpenUrl.h"

#include <SDL.h>


#include "engine/core/Log.h"

namespace engine {
namespace {
SdlUrlOpener sdlOpener;
UrlOpener* currentOpener = &sdlOpener;
}  // namespace

void SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("url: cannot open an address: ") + SDL_GetError());
}

ScopedUrlOpener::ScopedUrlOpener(UrlOpener& opener) : previous_(currentOpener) { currentOpener = &opener; }

ScopedUrlOpener::~ScopedUrlOpener() { currentOpener = previous_; }

void OpenUrl(std::string_view url) {
    if (url.empty() || url.find('\0') != std::string_view::npos) {
        Log::Warning("url: refused to open an empty address or one with a NUL byte");
        return;
    }
    currentOpener->Open(std::string(url));
}

}  // namespace engine
