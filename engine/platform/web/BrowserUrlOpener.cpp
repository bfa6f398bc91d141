#include "engine/platform/web/BrowserUrlOpener.h"

#include <emscripten.h>

#include "engine/core/Log.h"

// 0 = handed to window.open, 1 = unreadable, 2 = a scheme the game does not open, 3 = no window
// (not a page). With noopener, window.open returns null whether or not a tab opened.
EM_JS(int, swerve_open_url_in_new_tab, (const char* text), {
    var url;
    try {
        url = new URL(UTF8ToString(text));
    } catch (e) {
        return 1;
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:' && url.protocol !== 'mailto:') return 2;
    if (typeof window === 'undefined' || typeof window.open !== 'function') return 3;
    window.open(url.href, '_blank', 'noopener,noreferrer');
    return 0;
});

namespace engine {

void BrowserUrlOpener::Open(const std::string& url) {
    switch (swerve_open_url_in_new_tab(url.c_str())) {
        case 0: return;
        case 1: Log::Warning("url: refused to open an unreadable address"); return;
        case 2: Log::Warning("url: refused to open an address that is not http, https or mailto"); return;
        default: Log::Warning("url: cannot open an address: the game is not running in a page"); return;
    }
}

UrlOpener& DefaultUrlOpener() {
    static BrowserUrlOpener opener;
    return opener;
}

}  // namespace engine
