#include "content/art/RoadModels.h"

#include <cmath>

#include "content/art/MeshBuilder.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vector3;

const Color kAsphalt{0.27f, 0.28f, 0.31f, 1.0f};
const Color kAsphaltWorn{0.24f, 0.25f, 0.28f, 1.0f};
const Color kPaint{0.96f, 0.96f, 0.92f, 1.0f};
const Color kKerbRed{0.86f, 0.16f, 0.14f, 1.0f};
const Color kKerbWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kConcrete{0.74f, 0.74f, 0.76f, 1.0f};

constexpr float kPaintHeight = 0.016f;  // clear of the asphalt's top, so no depth fighting

// Seen only from above: paint and tracks are their top, the asphalt needs no underside, and
// kerbs and capping blocks laid end to end show their top and their long sides only.
constexpr BoxFaces kPaintFaces = kFaceTop;
constexpr BoxFaces kSlabFaces = kAllFaces & ~kFaceBottom;
constexpr BoxFaces kRowFaces = kFaceTop | kFaceLeft | kFaceRight;

}  // namespace

std::shared_ptr<engine::Mesh> MakeRoadMesh(float widthUnits, float lengthUnits, float thicknessUnits) {
    MeshBuilder road;
    const float halfWidth = widthUnits * 0.5f;
    const float halfLength = lengthUnits * 0.5f;
    // Darker tyre tracks down each lane, the way a worn road reads from above.
    const float laneWidth = widthUnits / 3.0f;
    for (int lane = 0; lane < 3; ++lane) {
        const float laneCenter = -halfWidth + laneWidth * (static_cast<float>(lane) + 0.5f);
        for (const float track : {-0.8f, 0.8f}) {
            road.Box({0.7f, 0.006f, lengthUnits}, {laneCenter + track, 0.003f, 0.0f}, kAsphaltWorn, kPaintFaces);
        }
    }
    // Dashes of 3 units every 6 units: a whole number per segment, so they line up across joins.
    const int dashCount = std::max(1, static_cast<int>(std::round(lengthUnits / 6.0f)));
    const float period = lengthUnits / static_cast<float>(dashCount);
    for (const float x : {-halfWidth + laneWidth, halfWidth - laneWidth}) {
        for (int i = 0; i < dashCount; ++i) {
            const float z = -halfLength + period * (static_cast<float>(i) + 0.5f);
            road.Box({0.18f, kPaintHeight, period * 0.5f}, {x, kPaintHeight * 0.5f, z}, kPaint, kPaintFaces);
        }
    }
    // Kerbs: alternating red and white blocks along both edges, and a solid line inside them.
    constexpr float kKerbWidth = 0.5f, kKerbHeight = 0.1f;
    const int kerbCount = dashCount * 3;
    const float kerbLength = lengthUnits / static_cast<float>(kerbCount);
    for (const float side : {-1.0f, 1.0f}) {
        const float kerbX = side * (halfWidth - kKerbWidth * 0.5f);
        for (int i = 0; i < kerbCount; ++i) {
            const float z = -halfLength + kerbLength * (static_cast<float>(i) + 0.5f);
            road.Box({kKerbWidth, kKerbHeight, kerbLength}, {kerbX, kKerbHeight * 0.5f, z}, i % 2 == 0 ? kKerbRed : kKerbWhite,
                     kRowFaces);
        }
        road.Box({0.2f, kPaintHeight, lengthUnits}, {side * (halfWidth - kKerbWidth - 0.35f), kPaintHeight * 0.5f, 0.0f},
                 kPaint, kPaintFaces);
    }
    // The asphalt comes last in the mesh, so the depth test turns away its pixels under the
    // paint, tracks and kerbs already drawn on it instead of shading them twice.
    road.Box({widthUnits, thicknessUnits, lengthUnits}, {0.0f, -thicknessUnits * 0.5f, 0.0f}, kAsphalt, kSlabFaces);
    return road.Build("road_segment");
}

std::shared_ptr<engine::Mesh> MakeWallMesh(float widthUnits, float heightUnits, float lengthUnits) {
    MeshBuilder wall;
    const float halfWidth = widthUnits * 0.5f;
    const float halfLength = lengthUnits * 0.5f;
    const float capHeight = heightUnits * 0.22f;
    const float bodyTop = heightUnits - capHeight;
    // A barrier that narrows towards its top, then a band of coloured blocks on it, which
    // covers the barrier's top face exactly: that face is left out.
    wall.Block({-halfWidth, -halfLength, halfWidth, halfLength}, 0.0f,
               {-halfWidth * 0.55f, -halfLength, halfWidth * 0.55f, halfLength}, bodyTop, kConcrete, kSlabFaces & ~kFaceTop);
    const int blockCount = std::max(1, static_cast<int>(std::round(lengthUnits / 3.0f)));
    const float blockLength = lengthUnits / static_cast<float>(blockCount);
    for (int i = 0; i < blockCount; ++i) {
        const float z = -halfLength + blockLength * (static_cast<float>(i) + 0.5f);
        wall.Box({widthUnits * 0.55f, capHeight, blockLength}, {0.0f, bodyTop + capHeight * 0.5f, z},
                 i % 2 == 0 ? kKerbRed : kKerbWhite, kRowFaces);
    }
    return wall.Build("road_wall");
}

std::shared_ptr<engine::Mesh> MakeLampMesh(bool armTowardsPlusX) {
    const Color metal{0.42f, 0.45f, 0.5f, 1.0f};
    const Color glow{1.0f, 0.93f, 0.62f, 1.0f};
    const float toward = armTowardsPlusX ? 1.0f : -1.0f;
    MeshBuilder lamp;
    lamp.Box({0.6f, 0.4f, 0.6f}, {0.0f, 0.2f, 0.0f}, Shade(metal, -0.3f));
    lamp.Cylinder(Axis::Y, kLampPoleWidthUnits * 0.5f, kLampPoleHeightUnits, {0.0f, kLampPoleHeightUnits * 0.5f, 0.0f}, 8,
                  metal);
    lamp.Box({2.2f, 0.16f, 0.2f}, {toward * 1.0f, kLampPoleHeightUnits - 0.1f, 0.0f}, metal);
    lamp.Block({toward * 1.55f - 0.35f, -0.25f, toward * 1.55f + 0.35f, 0.25f}, kLampPoleHeightUnits - 0.35f,
               {toward * 1.55f - 0.25f, -0.18f, toward * 1.55f + 0.25f, 0.18f}, kLampPoleHeightUnits - 0.02f,
               Shade(metal, -0.2f));
    lamp.Box({0.6f, 0.06f, 0.42f}, {toward * 1.55f, kLampPoleHeightUnits - 0.38f, 0.0f}, glow);
    return lamp.Build(armTowardsPlusX ? "lamp_left" : "lamp_right");
}

}  // namespace content::art
