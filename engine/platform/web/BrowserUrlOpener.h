#pragma once
// The browser's default address opener (see OpenUrl.h): a new tab through window.open, with
// neither a handle back to the game's page nor a referrer. Browser build only
// (BrowserUrlOpener.cpp).
//
// An address opened from the game is a share link or a store page, so only http, https and
// mailto addresses are opened; any other (javascript:, data:, blob:, file:, ...) is refused and
// logged. The address is read by the browser's URL parser, the one window.open uses, so spaces,
// tabs or capitals cannot slip a script address past the check. Browsers open a tab only soon
// after the player's touch or click; OpenUrl from the frame that handles the press is in time.

#include "engine/platform/OpenUrl.h"

namespace engine {

class BrowserUrlOpener final : public UrlOpener {
public:
    void Open(const std::string& url) override;
};

}  // namespace engine
