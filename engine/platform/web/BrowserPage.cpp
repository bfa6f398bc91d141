#include "engine/platform/web/BrowserPage.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

std::function<void(std::string)>& TextSink() {
    static std::function<void(std::string)> sink;
    return sink;
}

std::vector<std::function<void()>>& HiddenCallBacks() {
    static std::vector<std::function<void()>> callBacks;
    return callBacks;
}

// visibilitychange covers a tab switch, the home screen and a locked phone; pagehide covers a
// closed tab or a navigation, which a phone may never announce otherwise.
EM_JS(void, swerve_watch_page_hiding, (), {
    var notify = function() { Module.ccall('swerve_browser_page_hidden', null, [], []); };
    document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') notify();
    });
    window.addEventListener('pagehide', notify);
});

}  // namespace

void SetBrowserTextSink(std::function<void(std::string)> sink) { TextSink() = std::move(sink); }

void OnPageHidden(std::function<void()> callBack) {
    if (HiddenCallBacks().empty()) swerve_watch_page_hiding();
    HiddenCallBacks().push_back(std::move(callBack));
}

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void swerve_browser_type_text(const char* utf8) {
    // A paste can be long; a name field takes a few characters and the rest is dropped there.
    constexpr std::size_t kMaxTextBytes = 4096;
    if (utf8 == nullptr || !engine::TextSink()) return;
    engine::TextSink()(std::string(utf8, strnlen(utf8, kMaxTextBytes)));
}

EMSCRIPTEN_KEEPALIVE void swerve_browser_page_hidden() {
    for (const auto& callBack : engine::HiddenCallBacks()) callBack();
}

}
