#pragma once
// The desktop's default address opener (see OpenUrl.h): SDL_OpenURL, which starts xdg-open with
// the address as its one argument. Desktop build only (SdlUrlOpener.cpp).

#include "engine/platform/OpenUrl.h"

namespace engine {

// Its result says nothing (SDL_OpenURL is 0 whether or not a browser appeared); a failure SDL
// does report is logged.
class SdlUrlOpener final : public UrlOpener {
public:
    void Open(const std::string& url) override;
};

}  // namespace engine
