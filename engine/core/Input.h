#pragma once
// The primary pointer (mouse or first finger) as seen by this frame, and the screen size.
// Back ends and the headless driver feed it through Engine::SetPointer before each frame.

#include "engine/core/Math.h"

namespace engine {

// What holds the pointer down. The steering keys stand in for a finger held on one half of the
// screen: they steer as it would, but they never press the button that happens to lie there.
enum class PointerSource : unsigned char { Screen, SteeringKeys };

struct PointerState {
    bool pressedThisFrame = false;
    bool held = false;
    bool releasedThisFrame = false;
    Vector2 positionPixels{0.0f};  // origin at the bottom-left corner, y up
    float wheelNotches = 0.0f;     // the mouse wheel this frame: positive turned away (scroll up)
    PointerSource source = PointerSource::Screen;  // of the hold, or of the last one once let go
};

class Input {
public:
    static bool PointerPressedThisFrame();
    static bool PointerHeld();
    static bool PointerReleasedThisFrame();
    static Vector2 PointerPosition();  // pixels
    static bool PointerFromSteeringKeys();
    static float PointerWheel();       // notches this frame, positive away from the user
};

class Screen {
public:
    static int Width();   // pixels
    static int Height();  // pixels
};

}  // namespace engine
