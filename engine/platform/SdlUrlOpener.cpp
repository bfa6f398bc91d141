/*
 * Hands an address to SDL to open and logs SDL's error text, without the address, on failure.
 */
#include "engine/platform/SdlUrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

void SdlUrlOpener::Open(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("url: cannot open an address: ") + SDL_GetError());
}

UrlOpener& DefaultUrlOpener() {
    static SdlUrlOpener opener;
    return opener;
}

}  // namespace engine
