#pragma once
// The primary pointer (mouse or first finger) as seen by this frame, and the screen size.
// Back ends and the headless driver feed it through Engine::SetPointer before each frame.

#include "engine/core/Math.h"

namespace engine {

struct PointerState {
    bool pressedThisFrame = false;
    bool held = false;
    bool releasedThisFrame = false;
    Vector2 positionPixels{0.0f};  // origin at the bottom-left corner, y up
    float wheelNotches = 0.0f;     // the mouse wheel this frame: positive turned away (scroll up)
};

class Input {
public:
    static bool PointerPressedThisFrame();
    static bool PointerHeld();
    static bool PointerReleasedThisFrame();
    static Vector2 PointerPosition();  // pixels
    static float PointerWheel();       // notches this frame, positive away from the user
};

class Screen {
public:
    static int Width();   // pixels
    static int Height();  // pixels
};

}  // namespace engine
