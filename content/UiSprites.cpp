#include "content/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace content {
namespace {

// A white texture whose alpha at each pixel centre is coverage(x, y), x and y in pixels.
std::shared_ptr<engine::Texture> MakeMask(std::string name, int size, const std::function<float(float, float)>& coverage) {
    auto texture = std::make_shared<engine::Texture>(std::move(name), size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float alpha = std::clamp(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            texture->SetPixel(x, y, engine::Color{1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}

// Coverage of a shape from its signed distance (negative inside), one pixel of soft edge.
float FromDistance(float distancePixels) { return 0.5f - distancePixels; }

float RoundedBoxDistance(float x, float y, float size, float radius) {
    const float half = size * 0.5f;
    const float qx = std::abs(x - half) - (half - radius);
    const float qy = std::abs(y - half) - (half - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

UiSprites Make() {
    UiSprites sprites;
    constexpr int kPanel = 96;
    constexpr float kRadius = 32.0f;
    sprites.roundedPanel.texture = MakeMask("UiRoundedPanel", kPanel, [](float x, float y) {
        return FromDistance(RoundedBoxDistance(x, y, kPanel, kRadius));
    });
    sprites.roundedPanel.borderPixels = engine::Vector4{40.0f, 40.0f, 40.0f, 40.0f};

    constexpr int kCircle = 128;
    sprites.circle.texture = MakeMask("UiCircle", kCircle, [](float x, float y) {
        return FromDistance(std::hypot(x - kCircle * 0.5f, y - kCircle * 0.5f) - (kCircle * 0.5f - 1.0f));
    });

    constexpr int kBurst = 256;
    sprites.sunburst.texture = MakeMask("UiSunburst", kBurst, [](float x, float y) {
        const float dx = x - kBurst * 0.5f;
        const float dy = y - kBurst * 0.5f;
        const float radius = std::hypot(dx, dy) / (kBurst * 0.5f);
        const float angle = std::atan2(dy, dx);
        const float ray = 0.5f + 0.5f * std::cos(12.0f * angle);  // twelve rays
        return ray * ray * (1.0f - radius) * 0.9f;
    });

    constexpr int kHeart = 64;
    sprites.heart.texture = MakeMask("UiHeart", kHeart, [](float x, float y) {
        // The classic implicit heart, (u^2 + v^2 - 1)^3 - u^2 v^3 <= 0, scaled into the square.
        const float u = (x - kHeart * 0.5f) / (kHeart * 0.4f);
        const float v = (y - kHeart * 0.45f) / (kHeart * 0.4f);
        const float a = u * u + v * v - 1.0f;
        return a * a * a - u * u * v * v * v <= 0.0f ? 1.0f : 0.0f;
    });
    return sprites;
}

}  // namespace

const UiSprites& UiSprites::Get() {
    static const UiSprites sprites = Make();
    return sprites;
}

}  // namespace content
