// Sections: distance functions | icon shapes | textures.

#include "content/art/UiIconArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "engine/core/Math.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vector2;

// --- distance functions ----------------------------------------------------------------------
// Signed distances in the icon's unit square, negative inside.

float Circle(Vector2 p, Vector2 centre, float radius) { return glm::length(p - centre) - radius; }

float Ellipse(Vector2 p, Vector2 centre, Vector2 radii) {
    // Not exact away from the edge, but right at it, which is all that anti-aliasing needs.
    const Vector2 q = (p - centre) / radii;
    // Scaling by the smaller radius never overstates how far the edge is, which suits the block
    // skipping in MakeIconTexture. With radii 0.24 and 0.18, a point 0.36 to the right of the
    // centre gives 0.09 where the true distance is 0.12.
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}

float Box(Vector2 p, Vector2 minCorner, Vector2 maxCorner, float cornerRadius = 0.0f) {
    const Vector2 centre = (minCorner + maxCorner) * 0.5f;
    const Vector2 half = (maxCorner - minCorner) * 0.5f;
    // The corner radius is taken off the half size here and given back at the end, which rounds
    // the corners without growing the box; it must not exceed half the shorter side. For a box 0.6
    // by 1.24 with radius 0.12, the centre gives q = (-0.18, -0.5) and a distance of -0.3.
    const Vector2 q = glm::abs(p - centre) - half + Vector2{cornerRadius};
    return glm::length(glm::max(q, Vector2{0.0f})) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b, float halfWidth) {
    const Vector2 pa = p - a;
    const Vector2 ba = b - a;
    // h is the place of the nearest point along the line, 0 at a and 1 at b; the clamp gives the
    // stroke its round ends. a and b must differ, or this divides zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

// Any simple polygon, corners in either winding order.
float Polygon(Vector2 p, std::initializer_list<Vector2> corners) {
    const Vector2* v = corners.begin();
    const std::size_t count = corners.size();
    float squared = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // j trails i by one and starts at the last corner, so the closing edge is covered. No corner
    // may equal the next one, since the edge's squared length is a divisor.
    for (std::size_t i = 0, j = count - 1; i < count; j = i, ++i) {
        const Vector2 e = v[j] - v[i];
        const Vector2 w = p - v[i];
        const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        squared = std::min(squared, glm::dot(b, b));
        const bool above = p.y >= v[i].y;
        const bool below = p.y < v[j].y;
        const bool left = e.x * w.y > e.y * w.x;
        // Each flip is an edge crossed by a ray from p towards +x, so an odd number leaves p
        // inside. An edge owns its lower end but not its upper one, which counts a shared corner
        // once: in the Resume triangle the ray from the origin meets the corner (0.7, 0) and flips
        // the sign one time.
        if ((above && below && left) || (!above && !below && !left)) sign = -sign;
    }
    return sign * std::sqrt(squared);
}

// A band of a circle facing +x, `halfAngle` radians either side of the axis.
float Arc(Vector2 p, Vector2 centre, float radius, float halfWidth, float halfAngle) {
    const Vector2 d = p - centre;
    const float ring = std::abs(glm::length(d) - radius) - halfWidth;
    // The angle past the end is turned into a length at the band's middle radius, so it can be
    // compared with the ring's distance; the larger of the two keeps the overlap of band and
    // wedge.
    const float beyondAngle = (std::abs(std::atan2(d.y, d.x)) - halfAngle) * radius;
    return std::max(ring, beyondAngle);
}

float Star(Vector2 p, Vector2 centre, float outer, float inner) {
    // The points' directions, made once: icons evaluate this for every pixel.
    static const std::array<Vector2, 10> kDirections = [] {
        std::array<Vector2, 10> directions{};
        for (int i = 0; i < 10; ++i) {
            // Half of pi makes corner 0 point straight up, and each step turns 36 degrees. Even
            // corners take the outer radius and odd ones the inner, so points alternate with
            // notches.
            const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
            directions[static_cast<std::size_t>(i)] = Vector2{std::cos(angle), std::sin(angle)};
        }
        return directions;
    }();
    std::array<Vector2, 10> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = centre + (i % 2 == 0 ? outer : inner) * kDirections[i];
    return Polygon(p, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

float Union(float a, float b) { return std::min(a, b); }
// Negating a distance swaps inside and outside, so the larger value is negative just where p is in
// the shape and out of the hole.
float Cut(float shape, float hole) { return std::max(shape, -hole); }

// --- icon shapes -----------------------------------------------------------------------------

float Speaker(Vector2 p) {
    const float body = Box(p, {-0.72f, -0.22f}, {-0.36f, 0.22f}, 0.05f);
    const float cone = Polygon(p, {{-0.44f, 0.22f}, {-0.06f, 0.58f}, {-0.06f, -0.58f}, {-0.44f, -0.22f}});
    return Union(body, cone) - 0.03f;  // the subtraction rounds the cone's corners
}

float SoundOn(Vector2 p) {
    float d = Speaker(p);
    d = Union(d, Arc(p, {-0.06f, 0.0f}, 0.34f, 0.075f, 0.85f));
    return Union(d, Arc(p, {-0.06f, 0.0f}, 0.66f, 0.075f, 0.85f));
}

float SoundOff(Vector2 p) {
    const float cross = Union(Segment(p, {0.2f, 0.26f}, {0.72f, -0.26f}, 0.085f), Segment(p, {0.2f, -0.26f}, {0.72f, 0.26f}, 0.085f));
    return Union(Speaker(p), cross);
}

float Notes(Vector2 p) {
    float d = Ellipse(p, {-0.44f, -0.5f}, {0.24f, 0.18f});
    d = Union(d, Ellipse(p, {0.42f, -0.36f}, {0.24f, 0.18f}));
    d = Union(d, Box(p, {-0.27f, -0.5f}, {-0.17f, 0.55f}));
    d = Union(d, Box(p, {0.59f, -0.36f}, {0.69f, 0.7f}));
    return Union(d, Polygon(p, {{-0.27f, 0.42f}, {0.69f, 0.58f}, {0.69f, 0.82f}, {-0.27f, 0.66f}}));
}

float Struck(float shape, Vector2 p) {
    const Vector2 a{-0.78f, 0.78f};
    const Vector2 b{0.78f, -0.78f};
    // A wider stroke is cut out before the line is drawn, leaving 0.17 - 0.08 = 0.09 of empty
    // space on each side of it. The other order would cut the line away too.
    return Union(Cut(shape, Segment(p, a, b, 0.17f)), Segment(p, a, b, 0.08f));
}

float Phone(Vector2 p) {
    const float body = Cut(Box(p, {-0.3f, -0.62f}, {0.3f, 0.62f}, 0.12f), Box(p, {-0.19f, -0.4f}, {0.19f, 0.46f}, 0.03f));
    return Union(body, Circle(p, {0.0f, -0.51f}, 0.05f));
}

float ShakingPhone(Vector2 p) {
    float d = Phone(p);
    for (const float side : {-1.0f, 1.0f}) {
        d = Union(d, Segment(p, {side * 0.5f, -0.22f}, {side * 0.5f, 0.22f}, 0.065f));
        d = Union(d, Segment(p, {side * 0.7f, -0.12f}, {side * 0.7f, 0.12f}, 0.065f));
    }
    return d;
}

float Cog(Vector2 p) {
    const float radius = glm::length(p);
    const float angle = std::atan2(p.y, p.x);
    // Eight flat-topped teeth: a clipped cosine gives the tooth and the gap their widths.
    const float tooth = std::clamp(std::cos(angle * 8.0f) * 2.5f + 0.5f, 0.0f, 1.0f);
    // The edge runs between radius 0.6 and 0.84: at angle 0 the tooth is full, and at 22.5 degrees
    // the cosine is -1 and the gap is at its deepest. Eight whole periods also hide the jump of
    // atan2 at -x.
    const float outline = (radius - (0.6f + 0.24f * tooth)) * 0.8f;
    return Cut(outline, Circle(p, {0.0f, 0.0f}, 0.26f));
}

float Podium(Vector2 p) {
    float d = Box(p, {-0.26f, -0.72f}, {0.26f, 0.28f}, 0.06f);
    d = Union(d, Box(p, {-0.82f, -0.72f}, {-0.32f, -0.06f}, 0.06f));
    d = Union(d, Box(p, {0.32f, -0.72f}, {0.82f, -0.3f}, 0.06f));
    return Union(d, Star(p, {0.0f, 0.6f}, 0.26f, 0.12f));
}

float Share(Vector2 p) {
    const Vector2 left{-0.46f, 0.0f};
    const Vector2 top{0.46f, 0.5f};
    const Vector2 bottom{0.46f, -0.5f};
    float d = Union(Segment(p, left, top, 0.07f), Segment(p, left, bottom, 0.07f));
    for (const Vector2 node : {left, top, bottom}) d = Union(d, Circle(p, node, 0.24f));
    return d;
}

float UpArrow(Vector2 p) {
    const float head = Polygon(p, {{0.0f, 0.76f}, {0.66f, 0.06f}, {-0.66f, 0.06f}});
    const float shaft = Box(p, {-0.26f, -0.74f}, {0.26f, 0.1f});
    return Union(head, shaft) - 0.05f;
}

float BackArrow(Vector2 p) {
    const float head = Polygon(p, {{-0.76f, 0.0f}, {-0.06f, 0.66f}, {-0.06f, -0.66f}});
    const float shaft = Box(p, {-0.12f, -0.24f}, {0.72f, 0.24f});
    return Union(head, shaft) - 0.05f;
}

float Bolt(Vector2 p) {
    return Polygon(p, {{0.22f, 0.8f}, {-0.42f, -0.08f}, {-0.02f, -0.08f}, {-0.2f, -0.8f}, {0.44f, 0.12f}, {0.04f, 0.12f}});
}

float PauseBars(Vector2 p) {
    return Union(Box(p, {-0.5f, -0.66f}, {-0.14f, 0.66f}, 0.08f), Box(p, {0.14f, -0.66f}, {0.5f, 0.66f}, 0.08f));
}

float House(Vector2 p) {
    const float roof = Polygon(p, {{-0.82f, 0.04f}, {0.0f, 0.76f}, {0.82f, 0.04f}});
    const float walls = Box(p, {-0.56f, -0.72f}, {0.56f, 0.1f}, 0.04f);
    // The doorway starts at -0.8, below the walls' bottom at -0.72, so it opens through the lower
    // edge and its rounded lower corners fall outside the house.
    return Cut(Union(roof, walls), Box(p, {-0.16f, -0.8f}, {0.16f, -0.22f}, 0.04f));
}

float Car(Vector2 p) {
    const Vector2 rearWheel{-0.46f, -0.36f};
    const Vector2 frontWheel{0.46f, -0.36f};
    float body = Box(p, {-0.86f, -0.38f}, {0.86f, 0.06f}, 0.12f);
    body = Union(body, Polygon(p, {{-0.52f, 0.0f}, {-0.32f, 0.48f}, {0.26f, 0.48f}, {0.56f, 0.0f}}) - 0.03f);
    body = Cut(body, Polygon(p, {{-0.4f, 0.08f}, {-0.26f, 0.38f}, {-0.05f, 0.38f}, {-0.05f, 0.08f}}));
    body = Cut(body, Polygon(p, {{0.04f, 0.08f}, {0.04f, 0.38f}, {0.22f, 0.38f}, {0.42f, 0.08f}}));
    // The arches are cut before the wheels go in, which leaves a gap of 0.27 - 0.2 = 0.07 round
    // each wheel; cutting afterwards would remove the wheels.
    for (const Vector2 wheel : {rearWheel, frontWheel}) body = Cut(body, Circle(p, wheel, 0.27f));
    for (const Vector2 wheel : {rearWheel, frontWheel}) body = Union(body, Circle(p, wheel, 0.2f));
    return body;
}

// The two circles meet in the cleft at about y = 0.45. The polygon's side corners lie on them,
// 0.283 across and 0.283 down from a centre, so 0.4 away, and its top at 0.3 stays below the
// cleft.
float Heart(Vector2 p) {
    float d = Union(Circle(p, {-0.34f, 0.24f}, 0.4f), Circle(p, {0.34f, 0.24f}, 0.4f));
    // The lower point meets both lobes along their tangents.
    return Union(d, Polygon(p, {{-0.623f, -0.043f}, {0.0f, 0.3f}, {0.623f, -0.043f}, {0.0f, -0.76f}}));
}

float MaskDistance(UiIcon icon, Vector2 p) {
    switch (icon) {
        case UiIcon::SoundOn: return SoundOn(p);
        case UiIcon::SoundOff: return SoundOff(p);
        case UiIcon::MusicOn: return Notes(p);
        case UiIcon::MusicOff: return Struck(Notes(p), p);
        case UiIcon::VibrationOn: return ShakingPhone(p);
        case UiIcon::VibrationOff: return Struck(Phone(p), p);
        case UiIcon::Settings: return Cog(p);
        case UiIcon::Leaderboard: return Podium(p);
        case UiIcon::Rate: return Star(p, {0.0f, -0.06f}, 0.84f, 0.4f);
        case UiIcon::Share: return Share(p);
        case UiIcon::Upgrade: return UpArrow(p);
        case UiIcon::Characters: return Car(p);
        case UiIcon::Back: return BackArrow(p);
        case UiIcon::Heart: return Heart(p);
        case UiIcon::Healing: return Union(Box(p, {-0.26f, -0.76f}, {0.26f, 0.76f}, 0.12f), Box(p, {-0.76f, -0.26f}, {0.76f, 0.26f}, 0.12f));
        case UiIcon::Flashing: return Bolt(p);
        case UiIcon::CalmFlashing: return Struck(Bolt(p), p);
        case UiIcon::Pause: return PauseBars(p);
        case UiIcon::Resume: return Polygon(p, {{-0.5f, 0.7f}, {0.7f, 0.0f}, {-0.5f, -0.7f}}) - 0.04f;
        case UiIcon::Home: return House(p);
        // Negating x mirrors the arrow, so it points to +x.
        case UiIcon::SteerRight: return BackArrow(Vector2{-p.x, p.y});
        case UiIcon::Coin: return Circle(p, {0.0f, 0.0f}, 0.9f);
    }
    // A value with no case counts as outside everywhere, which gives a fully transparent texture.
    return 1.0f;
}

// --- textures --------------------------------------------------------------------------------

float Coverage(float distanceUnits, float pixelsPerUnit) {
    // Opacity falls from 1 to 0 across one pixel centred on the edge: a pixel centre on the edge
    // gets 0.5, one a quarter of a pixel outside gets 0.25.
    return std::clamp(0.5f - distanceUnits * pixelsPerUnit, 0.0f, 1.0f);
}

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// The coin's colours at p: a darker rim, a bright face with an engraved ring and a raised star,
// lit from the top left.
Color CoinColor(Vector2 p, float pixelsPerUnit) {
    const Color rim{0.86f, 0.52f, 0.08f, 1.0f};
    const Color face{1.0f, 0.8f, 0.2f, 1.0f};
    const Color engraving{0.9f, 0.6f, 0.1f, 1.0f};
    const Color raised{1.0f, 0.92f, 0.5f, 1.0f};
    Color color = Mix(rim, face, Coverage(Circle(p, {0.0f, 0.0f}, 0.74f), pixelsPerUnit));
    color = Mix(color, engraving, Coverage(std::abs(glm::length(p) - 0.6f) - 0.035f, pixelsPerUnit));
    color = Mix(color, raised, Coverage(Star(p, {0.0f, -0.02f}, 0.4f, 0.18f), pixelsPerUnit));
    // The factor is 1 along the diagonal y = x and rises towards the top left: at (-0.6, 0.6) it
    // is 1 + 0.12 * 1.2 * 0.5 = 1.072, which is why the channels are capped at 1 below.
    const float light = 1.0f + 0.12f * (p.y - p.x) * 0.5f;
    return Color{std::min(color.r * light, 1.0f), std::min(color.g * light, 1.0f), std::min(color.b * light, 1.0f), 1.0f};
}

}  // namespace

std::shared_ptr<engine::Texture> MakeIconTexture(UiIcon icon, int sizePixels) {
    const int size = std::clamp(sizePixels, 16, 1024);
    auto texture = std::make_shared<engine::Texture>("UiIcon" + std::to_string(static_cast<int>(icon)), size, size);
    const float pixelsPerUnit = static_cast<float>(size) * 0.5f;
    // Texture rows run bottom to top, as the icon's y does.
    const auto at = [pixelsPerUnit](float x, float y) { return Vector2{x / pixelsPerUnit - 1.0f, y / pixelsPerUnit - 1.0f}; };
    // Most of a mask is wholly inside or outside: a block whose centre lies further from the
    // edge than the block reaches is filled at once, and only blocks on the edge are shaded
    // pixel by pixel. The cog's distance grows faster than one pixel per pixel on its teeth's
    // flanks, and the coin is painted, so both are shaded everywhere.
    constexpr int kBlock = 4;
    // This comes to 4 pixels. The farthest pixel centre of a block is 1.5 * 1.414 = 2.12 away and
    // the soft edge adds 0.5, so there is some margin for shapes whose distance is not exact.
    const float reachPixels = kBlock * 0.75f + 1.0f;  // centre to a corner pixel, plus the soft edge
    const bool skipBlocks = icon != UiIcon::Settings && icon != UiIcon::Coin;
    for (int blockY = 0; blockY < size; blockY += kBlock) {
        for (int blockX = 0; blockX < size; blockX += kBlock) {
            const int endX = std::min(blockX + kBlock, size);
            const int endY = std::min(blockY + kBlock, size);
            if (skipBlocks) {
                const Vector2 centre = at(static_cast<float>(blockX + endX) * 0.5f, static_cast<float>(blockY + endY) * 0.5f);
                const float distancePixels = MaskDistance(icon, centre) * pixelsPerUnit;
                if (std::abs(distancePixels) > reachPixels) {
                    // Transparent pixels are white as well, so filtering across the edge does not
                    // mix in a dark fringe.
                    const Color fill{1.0f, 1.0f, 1.0f, distancePixels < 0.0f ? 1.0f : 0.0f};
                    for (int y = blockY; y < endY; ++y) {
                        for (int x = blockX; x < endX; ++x) texture->SetPixel(x, y, fill);
                    }
                    continue;
                }
            }
            for (int y = blockY; y < endY; ++y) {
                for (int x = blockX; x < endX; ++x) {
                    const Vector2 p = at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                    Color color = icon == UiIcon::Coin ? CoinColor(p, pixelsPerUnit) : Color{1.0f, 1.0f, 1.0f, 1.0f};
                    color.a = Coverage(MaskDistance(icon, p), pixelsPerUnit);
                    texture->SetPixel(x, y, color);
                }
            }
        }
    }
    return texture;
}

// Works in pixels instead of the unit square, so distances need no scaling. lipPixels must be less
// than the clamped size, as the height below divides by their difference, and the radius at most
// half of the face's shorter side.
std::shared_ptr<engine::Texture> MakeRaisedButtonTexture(int sizePixels, float radiusPixels, float lipPixels) {
    const int size = std::clamp(sizePixels, 16, 1024);
    auto texture = std::make_shared<engine::Texture>("UiRaisedButton", size, size);
    const float extent = static_cast<float>(size);
    const Color lip{0.68f, 0.68f, 0.72f, 1.0f};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float outline = Box(p, {0.0f, 0.0f}, {extent, extent}, radiusPixels);
            // The face starts lipPixels up, and below it the lip's colour shows. With a size of 64
            // and a lip of 8, the middle of row 3 is 4.5 below the face, so it is pure lip, yet
            // 3.5 inside the outline, so it is opaque.
            const float faceEdge = Box(p, {0.0f, lipPixels}, {extent, extent}, radiusPixels);
            // Face: white at the top, a little darker towards the lip; a thin light line under
            // the top edge catches the light.
            const float height = std::clamp((p.y - lipPixels) / (extent - lipPixels), 0.0f, 1.0f);
            Color face = Mix(Color{0.88f, 0.88f, 0.9f, 1.0f}, Color{1.0f, 1.0f, 1.0f, 1.0f}, height);
            Color color = Mix(lip, face, std::clamp(0.5f - faceEdge, 0.0f, 1.0f));
            // Set last because mixing two opaque colours leaves alpha at 1. Along the straight
            // sides the outermost pixel centres are 0.5 inside, so they stay fully opaque.
            color.a = std::clamp(0.5f - outline, 0.0f, 1.0f);
            texture->SetPixel(x, y, color);
        }
    }
    return texture;
}

}  // namespace content::art
