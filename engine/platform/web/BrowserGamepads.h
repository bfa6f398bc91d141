#pragma once
// The page's gamepads (the Gamepad API's navigator.getGamepads) read into one GamepadSnapshot
// (engine/core/Gamepad.h); the browser's window reads them in every input poll. Browser build
// only (BrowserGamepads.cpp).
//
// Buttons and the left stick are taken at the places of the API's "standard" layout (buttons 0
// and 1 the bottom and right face buttons, 12 to 15 the d-pad; axis 0 the left stick across);
// a pad the browser cannot map reports its own order, read the same way. A pad appears once
// the browser reveals it (most do so only after a button press on the page) and goes when it
// is unplugged; at most kMaxBrowserGamepads are looked at.

#include "engine/core/Gamepad.h"

namespace engine {

inline constexpr int kMaxBrowserGamepads = 8;

GamepadSnapshot ReadBrowserGamepads();

}  // namespace engine
