// The browser's default vibrator (Vibration.h): navigator.vibrate, where the phone offers it.
// Browsers ignore it on a page the player has not yet touched; a desktop browser has none.

#include <emscripten/html5.h>

#include "engine/platform/Vibration.h"

namespace engine {
namespace {

class BrowserVibrator final : public Vibrator {
public:
    void Vibrate(int durationMilliseconds) override { emscripten_vibrate(durationMilliseconds); }
};

}  // namespace

Vibrator& DefaultVibrator() {
    static BrowserVibrator vibrator;
    return vibrator;
}

}  // namespace engine
