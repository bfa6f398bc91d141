#pragma once
// The look of the world around the scene's objects: sky gradient, distance fog, hemisphere
// ambient light, the sun used when the scene has no Light, and the blob shadows. Plain data
// that each Engine keeps (made with these defaults on first use), with or without a window:
// the game writes it, the renderer reads the current engine's every frame, a headless test
// reads what the game wrote.
//
//   RenderEnvironment& environment = RenderEnvironment::Of(engine);
//   environment.fog.color = groundColor;     // hide where the road is built
//   environment.fog.startDistanceUnits = 40;
//
// Keep the sky's horizon colour and the fog colour alike and far geometry melts into the sky.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

struct SkySettings {
    bool enabled = true;                       // false: clear to the camera's backgroundColor
    Color topColor{0.30f, 0.56f, 0.90f, 1.0f};      // straight up
    Color horizonColor{0.80f, 0.88f, 0.95f, 1.0f};  // at and below the horizon
    float exponent = 0.55f;                    // < 1 keeps the pale band near the horizon narrow
};

struct FogSettings {
    bool enabled = true;
    Color color{0.80f, 0.88f, 0.95f, 1.0f};
    float startDistanceUnits = 40.0f;   // from the camera; no fog nearer than this
    float endDistanceUnits = 140.0f;    // fully fog-coloured from here on
    // Objects wholly past the end are not drawn at all: they would be flat fog colour, which a
    // horizon of the fog's colour shows anyway. Turn off for a fog unlike the sky behind it.
    bool hideBeyondEnd = true;
};

struct AmbientSettings {
    Color skyColor{0.58f, 0.64f, 0.74f, 1.0f};     // lights surfaces facing up
    Color groundColor{0.30f, 0.28f, 0.26f, 1.0f};  // lights surfaces facing down
};

// Used when no active Light is in the scene.
struct DefaultSunSettings {
    Vector3 directionWorld{0.35f, -0.80f, 0.45f};  // where the light travels
    Color color{1.0f, 0.97f, 0.90f, 1.0f};
    float intensity = 0.85f;
};

// A soft dark ellipse on a ground plane under each renderer that casts shadows. Flat or very
// wide renderers (road pieces, ground tiles) are the ground itself and cast none.
struct BlobShadowSettings {
    bool enabled = true;
    float groundHeightUnits = 0.0f;      // the plane the blobs lie on (world y)
    float opacity = 0.45f;               // darkness right under a caster on the ground
    float sizeScale = 1.25f;             // blob size relative to the caster's footprint
    float fadeHeightUnits = 6.0f;        // a caster this high above the plane casts nothing
    float maxFootprintUnits = 8.0f;      // wider casters are ground, not objects on it
    float minHeightToWidth = 0.15f;      // flatter casters are ground, not objects on it
};

struct RenderEnvironment {
    SkySettings sky;
    FogSettings fog;
    AmbientSettings ambient;
    DefaultSunSettings sun;
    BlobShadowSettings shadows;

    static RenderEnvironment& Of(Engine& engine) { return engine.State<RenderEnvironment>(); }
    static RenderEnvironment& Current() { return Of(Engine::Current()); }  // asserts an engine exists
};

}  // namespace engine
