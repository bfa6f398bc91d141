#include "engine/platform/web/BrowserGamepads.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// The page's pads, combined: the attached count is returned, the held buttons (bits in
// GamepadButton's order) and the stick furthest from the middle are written out. The page's
// objects are not trusted: lengths are bounded, values checked, and a getter that throws reads
// as no pad at all. (emscripten's own gamepad reader copies every axis and button the page
// reports into fixed arrays, so it is not used.)
EM_JS(int, swerve_read_gamepads, (int maxPads, std::uint32_t* heldButtons, float* stickX), {
    var buttonIndices = [0, 1, 12, 13, 14, 15];  // A, B, up, down, left, right
    var attached = 0;
    var held = 0;
    var furthest = 0;
    try {
        var pads = navigator.getGamepads ? navigator.getGamepads() : null;
        var count = pads ? Math.min(pads.length >>> 0, maxPads) : 0;
        for (var i = 0; i < count; ++i) {
            var pad = pads[i];
            if (!pad || !pad.connected) continue;
            ++attached;
            var buttons = pad.buttons || [];
            for (var b = 0; b < buttonIndices.length; ++b) {
                var button = buttons[buttonIndices[b]];
                var pressed = typeof button === 'object' && button !== null ? button.pressed === true : button === 1;
                if (pressed) held |= 1 << b;
            }
            var x = pad.axes && pad.axes.length > 0 ? Number(pad.axes[0]) : 0;
            if (isFinite(x) && Math.abs(x) > Math.abs(furthest)) furthest = Math.max(-1, Math.min(1, x));
        }
    } catch (error) {
        return 0;
    }
    HEAPU32[heldButtons >> 2] = held >>> 0;
    HEAPF32[stickX >> 2] = furthest;
    return attached;
});

}  // namespace

GamepadSnapshot ReadBrowserGamepads() {
    GamepadSnapshot pads;
    std::uint32_t held = 0;
    float stickX = 0.0f;
    pads.attached = swerve_read_gamepads(kMaxBrowserGamepads, &held, &stickX);
    if (pads.attached <= 0) return GamepadSnapshot{};
    pads.heldButtons = held;
    pads.leftStickX = std::isfinite(stickX) ? std::clamp(stickX, -1.0f, 1.0f) : 0.0f;
    return pads;
}

}  // namespace engine
