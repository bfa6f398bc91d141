// The roadside pieces of the three environments. Sections (search for "// ---"):
//   meadow | desert | snow    each environment's props and its piece
//   pieces                    the named pieces the road builder places
#include "content/art/EnvironmentModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content/art/MeshBuilder.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vector3;

// A small generator of the scenery's own (xorshift): fixed per variant, independent of the
// game's shared random sequence.
class Scatter {
public:
    // Xorshift can't leave a state of zero: every draw would then be 0, so a zero seed is swapped
    // for a fixed non-zero one.
    explicit Scatter(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    // Takes the low 24 bits over 2^24, which a float holds exactly, so the result is at least 0
    // and never reaches 1. Each call moves the sequence on by one step, so adding or removing a
    // draw changes everything placed after it.
    float Next01() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0x1000000);
    }
    float Range(float min, float max) { return min + (max - min) * Next01(); }

private:
    std::uint32_t state_;
};

// Where things may stand on one piece: distance from the road's side of the piece (0 at the
// barrier) and z along it, turned into the piece's local x and z.
struct PieceFrame {
    float halfWidth;
    float halfLength;
    float towardRoad;  // +1: the road is at +x (a left piece), -1: at -x
    struct Taken {
        engine::Vector2 at;  // local x, z
        float radius;
    };
    std::vector<Taken> taken;  // what already stands

    // With halfWidth 24, a distance of 2 gives x = 22 on a left piece and -22 on a right one;
    // distances above 24 lie beyond the piece's centre line.
    Vector3 At(float fromRoad, float z) const { return {towardRoad * (halfWidth - fromRoad), 0.0f, z}; }
    // The lamp stands one unit outwards from the piece's centre at z = 0.
    bool NearLamp(const Vector3& p, float radius) const {
        // The lamp is at x = -towardRoad, hence the plus sign. The kept area is a square: for
        // radius 2.4, a point is refused when it is within 4.9 of the lamp on both axes.
        return std::abs(p.x + towardRoad * 1.0f) < 2.5f + radius && std::abs(p.z) < 2.5f + radius;
    }
    // A free spot for something of `radius`, tried a few times; false when none was found.
    bool Place(Scatter& scatter, float minFromRoad, float maxFromRoad, float radius, Vector3& out) {
        // Each attempt uses two draws, so the number of draws depends on what already stands:
        // changing one radius or count also moves the items placed later. After twelve misses the
        // caller leaves the item out and `out` is untouched.
        for (int attempt = 0; attempt < 12; ++attempt) {
            // Only z is pulled in by the radius, so that nothing crosses into the next piece: with
            // halfLength 30 and radius 2.4, z runs from -27.6 to 27.6. Across the road the
            // caller's limits must leave the room.
            const Vector3 p = At(scatter.Range(minFromRoad, maxFromRoad), scatter.Range(-halfLength + radius, halfLength - radius));
            if (NearLamp(p, radius)) continue;
            bool clear = true;
            for (std::size_t i = 0; i < taken.size() && clear; ++i) {
                clear = glm::length(engine::Vector2{p.x, p.z} - taken[i].at) > radius + taken[i].radius;
            }
            if (!clear) continue;
            // The spot is reserved here, so callers of Place must not call Take for it as well;
            // Take is for features set by hand.
            Take(p, radius);
            out = p;
            return true;
        }
        return false;
    }
    // Keeps later placements `radius` clear of p.
    void Take(const Vector3& p, float radius) { taken.push_back({{p.x, p.z}, radius}); }
};

Color Vary(Scatter& scatter, const Color& color, float amount) { return Shade(color, scatter.Range(-amount, amount)); }

// --- meadow ------------------------------------------------------------------------------

const Color kBark{0.45f, 0.3f, 0.18f, 1.0f};
const Color kLeaves{0.2f, 0.5f, 0.18f, 1.0f};
const Color kLeavesLight{0.45f, 0.68f, 0.2f, 1.0f};
const Color kAutumn{0.9f, 0.55f, 0.15f, 1.0f};
const Color kWood{0.62f, 0.44f, 0.26f, 1.0f};
const Color kHay{0.9f, 0.76f, 0.35f, 1.0f};

void RoundTree(MeshBuilder& m, Scatter& s, const Vector3& at) {
    const float height = s.Range(4.0f, 6.5f);
    const float crown = s.Range(1.6f, 2.4f);
    const float pick = s.Next01();
    // Half the trees are dark green, 35% light green and 15% autumn orange.
    const Color leaves = pick < 0.5f ? kLeaves : (pick < 0.85f ? kLeavesLight : kAutumn);
    m.Cylinder(Axis::Y, 0.28f, height * 0.55f, at + Vector3{0.0f, height * 0.275f, 0.0f}, 6, kBark);
    // The crown hangs below the trunk's top to hide the joint: with height 5 and crown 2 the trunk
    // ends at 2.75, while the ball is centred at 3.95 and reaches down to 2.15.
    m.Ball({crown, crown * 0.9f, crown}, at + Vector3{0.0f, height * 0.55f + crown * 0.6f, 0.0f}, 7, 4, Vary(s, leaves, 0.08f));
    m.Ball({crown * 0.6f, crown * 0.55f, crown * 0.6f}, at + Vector3{crown * 0.5f, height * 0.55f + crown * 1.3f, 0.2f}, 6, 3,
           Vary(s, Shade(leaves, 0.12f), 0.05f));
}

void Bush(MeshBuilder& m, Scatter& s, const Vector3& at) {
    const float r = s.Range(0.6f, 1.1f);
    // Sunk into the ground by 0.3 of r, so the rounded underside leaves no gap.
    m.Ball({r * 1.2f, r * 0.8f, r}, at + Vector3{0.0f, r * 0.5f, 0.0f}, 6, 3, Vary(s, kLeavesLight, 0.12f));
}

void Flowers(MeshBuilder& m, Scatter& s, const Vector3& at) {
    static const Color kPetals[] = {{1.0f, 0.35f, 0.45f, 1.0f}, {1.0f, 0.95f, 0.35f, 1.0f}, {0.95f, 0.95f, 1.0f, 1.0f},
                                    {0.65f, 0.45f, 1.0f, 1.0f}};
    for (int i = 0; i < 6; ++i) {
        const Vector3 p = at + Vector3{s.Range(-1.2f, 1.2f), 0.15f, s.Range(-1.2f, 1.2f)};
        // Next01 stays below 1, so the product truncates to an index from 0 to 3.
        m.Box({0.25f, 0.3f, 0.25f}, p, kPetals[static_cast<int>(s.Next01() * 4.0f) % 4]);
    }
}

void HayBale(MeshBuilder& m, Scatter& s, const Vector3& at) {
    m.Cylinder(Axis::X, 0.75f, 1.3f, at + Vector3{0.0f, 0.72f, 0.0f}, 10, Vary(s, kHay, 0.05f));
}

// The piece's decor is clustered by cells this size (MeshBuilder::ClusterBy): four strips beside
// the road by four lengths of a piece, so a camera looking along the road draws the few it sees.
const engine::Vector2 kDecorCellUnits{12.0f, 15.0f};

void Fence(MeshBuilder& m, const PieceFrame& f, float fromRoad) {
    const float x = f.At(fromRoad, 0.0f).x;
    // Starting half a step in keeps the spacing across joints: on a piece 60 long the posts run
    // from -28.5 to 28.5, and the next piece's first post is again 3 units on.
    for (float z = -f.halfLength + 1.5f; z < f.halfLength; z += 3.0f) m.Box({0.2f, 1.2f, 0.2f}, {x, 0.6f, z}, kWood);
    // Each rail in lengths of a cell, end to end, so that each length falls in its own cell; the
    // ends where two meet are hidden and left out.
    const int lengths = std::max(1, static_cast<int>(std::round(f.halfLength * 2.0f / kDecorCellUnits.y)));
    // A piece 60 long gives four lengths of 15. Other sizes stretch the lengths to fill the piece
    // exactly: 50 gives three of about 16.7. The minimum of one avoids dividing by zero on a very
    // short piece.
    const float length = f.halfLength * 2.0f / static_cast<float>(lengths);
    for (const float y : {0.5f, 0.95f}) {
        for (int i = 0; i < lengths; ++i) {
            // Only the outermost lengths close the rail's ends; a rail of a single length gets
            // both.
            const BoxFaces ends = (i == 0 ? kFaceBack : 0u) | (i == lengths - 1 ? kFaceFront : 0u);
            m.Box({0.08f, 0.14f, length}, {x, y, -f.halfLength + (static_cast<float>(i) + 0.5f) * length}, Shade(kWood, 0.1f),
                  kFaceBottom | kFaceTop | kFaceLeft | kFaceRight | ends);
        }
    }
}

void Barn(MeshBuilder& m, const Vector3& at) {
    const Color red{0.72f, 0.16f, 0.12f, 1.0f};
    const Color white{0.95f, 0.93f, 0.88f, 1.0f};
    m.Box({7.0f, 4.5f, 9.0f}, at + Vector3{0.0f, 2.25f, 0.0f}, red);
    // The gable roof: two sloping slabs meeting over the ridge.
    m.Block({at.x - 3.9f, at.z - 4.9f, at.x + 0.1f, at.z + 4.9f}, 4.5f, {at.x - 0.1f, at.z - 4.9f, at.x + 0.1f, at.z + 4.9f},
            7.2f, Shade(red, -0.35f));
    // Mirror of the slab above, overlapping it by 0.2 along the ridge so no slit opens there. The
    // eaves stand 0.4 out from the walls.
    m.Block({at.x - 0.1f, at.z - 4.9f, at.x + 3.9f, at.z + 4.9f}, 4.5f, {at.x - 0.1f, at.z - 4.9f, at.x + 0.1f, at.z + 4.9f},
            7.2f, Shade(red, -0.35f));
    for (const float side : {-1.0f, 1.0f}) {
        m.Box({0.3f, 3.0f, 3.0f}, at + Vector3{side * 3.55f, 1.5f, 0.0f}, white);  // doors on both long sides
        // Slightly thicker and further out than the white panel, so it stands 0.02 proud of it and
        // leaves a white frame 0.2 wide, without two faces in one plane.
        m.Box({0.32f, 2.6f, 2.6f}, at + Vector3{side * 3.56f, 1.5f, 0.0f}, Shade(red, -0.15f));
    }
}

// Earlier items claim their room first, so later ones are those dropped when the piece fills up.
// The distances suit a piece 48 wide; on a narrower one the far limits would put things past its
// outer edge.
void Meadow(MeshBuilder& m, PieceFrame& f, Scatter& s, int variant) {
    Vector3 p;
    if (variant == 0) {
        // The fence isn't entered in `taken`. The minimum distances below keep things off it
        // instead: a tree at 5.0 with radius 2.4 comes no nearer than 2.6.
        Fence(m, f, 2.0f);
        for (int i = 0; i < 9; ++i) if (f.Place(s, 5.0f, 20.0f, 2.4f, p)) RoundTree(m, s, p);
        for (int i = 0; i < 6; ++i) if (f.Place(s, 4.0f, 40.0f, 1.3f, p)) Bush(m, s, p);
        for (int i = 0; i < 5; ++i) if (f.Place(s, 4.0f, 40.0f, 1.4f, p)) Flowers(m, s, p);
        for (int i = 0; i < 6; ++i) if (f.Place(s, 22.0f, 46.0f, 2.4f, p)) RoundTree(m, s, p);
    } else {
        // Take makes no lamp test, so the distance itself must clear the lamp: 34 on a piece 48
        // wide puts the barn's centre 9 units from it across the piece.
        const Vector3 barn = f.At(34.0f, s.Range(-12.0f, 12.0f));
        // The roof's corners lie about 6.3 from the centre, so 6.5 covers the whole barn. It must
        // be taken before any Place call, or things could stand inside the walls.
        f.Take(barn, 6.5f);
        Barn(m, barn);
        for (int i = 0; i < 5; ++i) if (f.Place(s, 4.0f, 20.0f, 1.2f, p)) HayBale(m, s, p);
        for (int i = 0; i < 8; ++i) if (f.Place(s, 4.0f, 46.0f, 1.3f, p)) Bush(m, s, p);
        for (int i = 0; i < 8; ++i) if (f.Place(s, 3.0f, 30.0f, 1.4f, p)) Flowers(m, s, p);
        for (int i = 0; i < 5; ++i) if (f.Place(s, 10.0f, 46.0f, 2.4f, p)) RoundTree(m, s, p);
    }
}

// --- desert ------------------------------------------------------------------------------

const Color kCactus{0.28f, 0.56f, 0.26f, 1.0f};
const Color kRock{0.74f, 0.4f, 0.24f, 1.0f};
const Color kPaleRock{0.85f, 0.62f, 0.42f, 1.0f};

void Cactus(MeshBuilder& m, Scatter& s, const Vector3& at) {
    const float height = s.Range(2.5f, 4.5f);
    const Color green = Vary(s, kCactus, 0.08f);
    m.Cylinder(Axis::Y, 0.35f, height, at + Vector3{0.0f, height * 0.5f, 0.0f}, 8, green);
    // Two arms: a stub out to each side that turns upwards.
    for (const float side : {-1.0f, 1.0f}) {
        // Height and length are drawn anew for each arm, so the two sides differ.
        const float armY = height * s.Range(0.35f, 0.6f);
        const float up = s.Range(0.8f, 1.4f);
        m.Cylinder(Axis::X, 0.22f, 0.8f, at + Vector3{side * 0.55f, armY, 0.0f}, 6, green);
        // The upright begins 0.1 below the stub's axis, so the two overlap at the elbow. The stub
        // likewise starts inside the trunk, at 0.15 against a radius of 0.35.
        m.Cylinder(Axis::Y, 0.24f, up, at + Vector3{side * 0.9f, armY + up * 0.5f - 0.1f, 0.0f}, 6, green);
    }
}

void Rock(MeshBuilder& m, Scatter& s, const Vector3& at, float size, const Color& color) {
    // These are half extents: size 1 gives a rock 1.6 to 2.6 wide and, since h is doubled below,
    // 1.0 to 1.8 high.
    const float w = size * s.Range(0.8f, 1.3f), d = size * s.Range(0.8f, 1.3f), h = size * s.Range(0.5f, 0.9f);
    // Each edge of the top is drawn separately at 0.3 to 0.7 of the base's half extent, which
    // makes the rock lopsided while its top still spans the centre.
    m.Block({at.x - w, at.z - d, at.x + w, at.z + d}, 0.0f,
            {at.x - w * s.Range(0.3f, 0.7f), at.z - d * s.Range(0.3f, 0.7f), at.x + w * s.Range(0.3f, 0.7f),
             at.z + d * s.Range(0.3f, 0.7f)},
            h * 2.0f, Vary(s, color, 0.08f));
}

void Mesa(MeshBuilder& m, Scatter& s, const Vector3& at) {
    // Banded layers of red rock, each narrower than the one below.
    float w = 8.0f, d = 10.0f, y = 0.0f;
    for (int layer = 0; layer < 4; ++layer) {
        const float h = s.Range(1.8f, 2.8f);
        const Color band = layer % 2 == 0 ? kRock : kPaleRock;
        // The sides slope in less than the next layer shrinks, which leaves a ledge: the first
        // layer's top is 7.04 by 9 in half extents, and the second starts at 6.8 by 8.2.
        m.Block({at.x - w, at.z - d, at.x + w, at.z + d}, y, {at.x - w * 0.88f, at.z - d * 0.9f, at.x + w * 0.88f, at.z + d * 0.9f},
                y + h, band);
        y += h;
        w *= 0.85f;
        d *= 0.82f;
    }
}

void MarkerPosts(MeshBuilder& m, const PieceFrame& f, float fromRoad) {
    const float x = f.At(fromRoad, 0.0f).x;
    // Five units in from the end and ten apart, so the rhythm carries over joints: a piece 60 long
    // has six posts, from -25 to 25.
    for (float z = -f.halfLength + 5.0f; z < f.halfLength; z += 10.0f) {
        m.Box({0.2f, 1.1f, 0.2f}, {x, 0.55f, z}, Color{0.95f, 0.95f, 0.92f, 1.0f});
        // The band is 0.01 wider than the post on each side, so that their faces don't coincide
        // and flicker.
        m.Box({0.22f, 0.22f, 0.22f}, {x, 0.9f, z}, Color{1.0f, 0.5f, 0.1f, 1.0f});
    }
}

void Desert(MeshBuilder& m, PieceFrame& f, Scatter& s, int variant) {
    Vector3 p;
    MarkerPosts(m, f, 1.8f);
    if (variant == 0) {
        for (int i = 0; i < 10; ++i) if (f.Place(s, 4.0f, 30.0f, 1.6f, p)) Cactus(m, s, p);
        // A rock's size is drawn only once a spot is found, so a failed placement uses no draw for
        // it.
        for (int i = 0; i < 8; ++i) if (f.Place(s, 4.0f, 46.0f, 1.6f, p)) Rock(m, s, p, s.Range(0.5f, 1.2f), kRock);
        for (int i = 0; i < 3; ++i) if (f.Place(s, 25.0f, 44.0f, 4.0f, p)) Rock(m, s, p, s.Range(2.0f, 3.5f), kPaleRock);
    } else {
        const Vector3 mesa = f.At(36.0f, s.Range(-10.0f, 10.0f));
        // Claimed by hand before the cacti and rocks look for room.
        f.Take(mesa, 11.0f);
        Mesa(m, s, mesa);
        for (int i = 0; i < 6; ++i) if (f.Place(s, 4.0f, 22.0f, 1.6f, p)) Cactus(m, s, p);
        for (int i = 0; i < 10; ++i) if (f.Place(s, 4.0f, 30.0f, 1.6f, p)) Rock(m, s, p, s.Range(0.4f, 1.4f), kRock);
    }
}

// --- snow --------------------------------------------------------------------------------

const Color kPine{0.1f, 0.34f, 0.22f, 1.0f};
const Color kSnow{0.97f, 0.98f, 1.0f, 1.0f};
const Color kIce{0.62f, 0.8f, 0.95f, 1.0f};

void Pine(MeshBuilder& m, Scatter& s, const Vector3& at) {
    const float height = s.Range(4.5f, 8.0f);
    const float radius = height * 0.3f;
    const Color green = Vary(s, kPine, 0.1f);
    m.Cylinder(Axis::Y, 0.25f, height * 0.2f, at + Vector3{0.0f, height * 0.1f, 0.0f}, 6, kBark);
    // Three tiers, each with a cap of snow on its upper part.
    for (int tier = 0; tier < 3; ++tier) {
        const float scale = 1.0f - 0.25f * static_cast<float>(tier);
        // Tiers overlap: for height 6 they span 0.9 to 3.6, 2.4 to 4.4 and 3.9 to 5.25. The tip
        // thus ends at 0.875 of `height`, and the trunk, 1.2 high, runs up into the lowest tier.
        const float baseY = height * (0.15f + 0.25f * static_cast<float>(tier));
        const float tierHeight = height * 0.45f * scale;
        m.Cone(radius * scale, tierHeight, at + Vector3{0.0f, baseY, 0.0f}, 7, green);
        // At 0.56 of the tier's height the green cone has narrowed to 0.44 of its base radius; the
        // cap starts there at 0.45 and ends just above the tip, so the snow covers the green.
        m.Cone(radius * scale * 0.45f, tierHeight * 0.45f, at + Vector3{0.0f, baseY + tierHeight * 0.56f, 0.0f}, 7, kSnow);
    }
}

// Takes no scatter, so all snowmen are alike and their noses point along +z on both sides of the
// road.
void Snowman(MeshBuilder& m, const Vector3& at) {
    m.Ball({0.9f, 0.8f, 0.9f}, at + Vector3{0.0f, 0.75f, 0.0f}, 8, 4, kSnow);
    m.Ball({0.6f, 0.55f, 0.6f}, at + Vector3{0.0f, 1.9f, 0.0f}, 8, 4, kSnow);
    m.Ball({0.42f, 0.4f, 0.42f}, at + Vector3{0.0f, 2.7f, 0.0f}, 7, 4, kSnow);
    m.Cylinder(Axis::Z, 0.07f, 0.45f, at + Vector3{0.0f, 2.7f, 0.5f}, 5, Color{1.0f, 0.5f, 0.1f, 1.0f});
    m.Cylinder(Axis::Y, 0.3f, 0.4f, at + Vector3{0.0f, 3.25f, 0.0f}, 8, Color{0.12f, 0.12f, 0.14f, 1.0f});
    m.Box({1.2f, 0.18f, 0.3f}, at + Vector3{0.0f, 2.3f, 0.0f}, Color{0.85f, 0.15f, 0.15f, 1.0f});  // scarf
}

void Drift(MeshBuilder& m, Scatter& s, const Vector3& at) {
    const float r = s.Range(1.0f, 2.2f);
    // Centred on the ground, so only the upper half shows: r = 2 gives a mound 6 long, 4 deep and
    // 0.9 high.
    m.Ball({r * 1.5f, r * 0.45f, r}, at, 7, 3, Shade(kIce, 0.75f));
}

void Cabin(MeshBuilder& m, const Vector3& at) {
    const Color logs{0.5f, 0.32f, 0.18f, 1.0f};
    m.Box({6.0f, 3.4f, 7.0f}, at + Vector3{0.0f, 1.7f, 0.0f}, logs);
    // Five darker bands, from 0.4 to 3.2, stand 0.1 out from the walls to suggest stacked logs.
    for (float y = 0.4f; y < 3.4f; y += 0.7f) m.Box({6.2f, 0.22f, 7.2f}, at + Vector3{0.0f, y, 0.0f}, Shade(logs, -0.2f));
    m.Block({at.x - 3.6f, at.z - 4.0f, at.x + 0.1f, at.z + 4.0f}, 3.4f, {at.x - 0.1f, at.z - 4.0f, at.x + 0.1f, at.z + 4.0f},
            5.8f, kSnow);
    m.Block({at.x - 0.1f, at.z - 4.0f, at.x + 3.6f, at.z + 4.0f}, 3.4f, {at.x - 0.1f, at.z - 4.0f, at.x + 0.1f, at.z + 4.0f},
            5.8f, kSnow);
    // Starts at 4.1, below the roof's surface here, so the slope leaves no gap under it, and rises
    // 0.5 above the ridge.
    m.Box({0.8f, 2.2f, 0.8f}, at + Vector3{1.6f, 5.2f, 2.0f}, Color{0.55f, 0.55f, 0.58f, 1.0f});  // chimney
    // Lit windows reach 3.15 from the centre, just past the log bands at 3.1, which would
    // otherwise cut across them.
    for (const float side : {-1.0f, 1.0f}) m.Box({0.3f, 1.0f, 1.4f}, at + Vector3{side * 3.0f, 2.0f, 1.5f}, Color{1.0f, 0.85f, 0.4f, 1.0f});
}

void SnowField(MeshBuilder& m, PieceFrame& f, Scatter& s, int variant) {
    Vector3 p;
    if (variant == 0) {
        for (int i = 0; i < 14; ++i) if (f.Place(s, 4.0f, 26.0f, 2.2f, p)) Pine(m, s, p);
        for (int i = 0; i < 6; ++i) if (f.Place(s, 3.0f, 46.0f, 2.5f, p)) Drift(m, s, p);
        for (int i = 0; i < 6; ++i) if (f.Place(s, 28.0f, 46.0f, 2.2f, p)) Pine(m, s, p);
    } else {
        const Vector3 cabin = f.At(30.0f, s.Range(-12.0f, 12.0f));
        // The roof's corners are about 5.4 from the centre, so 5.5 keeps the later items out from
        // under it.
        f.Take(cabin, 5.5f);
        Cabin(m, cabin);
        for (int i = 0; i < 2; ++i) if (f.Place(s, 5.0f, 18.0f, 1.2f, p)) Snowman(m, p);
        for (int i = 0; i < 5; ++i) if (f.Place(s, 4.0f, 30.0f, 1.5f, p)) Rock(m, s, p, s.Range(0.6f, 1.2f), kIce);
        for (int i = 0; i < 8; ++i) if (f.Place(s, 4.0f, 46.0f, 2.2f, p)) Pine(m, s, p);
        for (int i = 0; i < 4; ++i) if (f.Place(s, 3.0f, 46.0f, 2.5f, p)) Drift(m, s, p);
    }
}

}  // namespace

// --- pieces --------------------------------------------------------------------------------------
std::string EnvironmentAssetName(Environment environment) {
    switch (environment) {
        case Environment::Meadow: return "meadow";
        case Environment::Desert: return "desert";
        case Environment::Snow: return "snow";
    }
    // Reached only by a value outside the enum, which is then named as the meadow.
    return "meadow";
}

std::shared_ptr<engine::Mesh> MakeGroundSlabMesh(float widthUnits, float thicknessUnits, float lengthUnits, float topY,
                                                 Environment environment) {
    MeshBuilder slab;
    // Strips of two near-white tones: the ground material's colour shows through as the
    // environment's, with mown lines (meadow), wind bands (desert) or soft drifts (snow).
    const bool alongRoad = environment != Environment::Desert;
    const int strips = environment == Environment::Snow ? 6 : 12;
    const float dark = environment == Environment::Meadow ? 0.9f : 0.95f;
    for (int i = 0; i < strips; ++i) {
        const float tone = i % 2 == 0 ? 1.0f : dark;
        // Snow keeps blue at full strength, so its darker strips turn faintly blue rather than
        // grey.
        const Color color{tone, tone, environment == Environment::Snow ? 1.0f : tone, 1.0f};
        // The strip's centre as a share of the whole: the first of 12 on a slab 48 wide has its
        // centre at x = -22 and covers -24 to -20.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(strips);
        // Strips lie side by side and pieces end to end: the tops and the slab's long edges show.
        if (alongRoad) {
            const float stripWidth = widthUnits / static_cast<float>(strips);
            const BoxFaces faces = kFaceTop | (i == 0 ? kFaceLeft : 0u) | (i == strips - 1 ? kFaceRight : 0u);
            slab.Box({stripWidth, thicknessUnits, lengthUnits}, {-widthUnits * 0.5f + t * widthUnits, topY - thicknessUnits * 0.5f, 0.0f},
                     color, faces);
        } else {
            const float stripLength = lengthUnits / static_cast<float>(strips);
            // These strips run the full width, so each one carries both of the slab's long edges.
            slab.Box({widthUnits, thicknessUnits, stripLength},
                     {0.0f, topY - thicknessUnits * 0.5f, -lengthUnits * 0.5f + t * lengthUnits}, color,
                     kFaceTop | kFaceLeft | kFaceRight);
        }
    }
    return slab.Build("ground_" + EnvironmentAssetName(environment));
}

std::shared_ptr<engine::Mesh> MakeGroundDecorMesh(Environment environment, int variant, bool leftSide, float widthUnits,
                                                  float lengthUnits, Detail detail) {
    // The same placements at either detail: the scatter sequence does not depend on it.
    MeshBuilder decor(detail);
    decor.ClusterBy(kDecorCellUnits);
    PieceFrame frame{widthUnits * 0.5f, lengthUnits * 0.5f, leftSide ? 1.0f : -1.0f, {}};
    // The factors give each environment, variant and side a seed of its own: desert, variant 1,
    // left adds 97 + 13 + 1 = 111. Changing them rearranges the scenery.
    Scatter scatter(0x5eed0000u + static_cast<std::uint32_t>(environment) * 97u + static_cast<std::uint32_t>(variant) * 13u +
                    (leftSide ? 1u : 0u));
    switch (environment) {
        case Environment::Meadow: Meadow(decor, frame, scatter, variant); break;
        case Environment::Desert: Desert(decor, frame, scatter, variant); break;
        case Environment::Snow: SnowField(decor, frame, scatter, variant); break;
    }
    // Detail isn't part of the name, so the full and the distant mesh of one piece are named
    // alike. Any variant but 0 is named "b", just as the builders above treat it as their second
    // layout.
    return decor.Build("ground_" + EnvironmentAssetName(environment) + (leftSide ? "_left_" : "_right_") +
                       (variant == 0 ? "a" : "b"));
}

}  // namespace content::art
