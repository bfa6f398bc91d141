/*
 * Draws the interface's sprites in code and keeps one set of them for the whole program. Make
 * paints the panel, disc and sunburst through MakeMask, which turns a coverage function into the
 * alpha of a white texture, and takes the button and icons from the art functions. The first call
 * to UiSprites::Get runs Make; later calls return the same set.
 */
#include "content/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "content/art/UiIconArt.h"

namespace content {
namespace {

// A white texture whose alpha at each pixel centre is coverage(x, y), x and y in pixels.
std::shared_ptr<engine::Texture> MakeMask(std::string name, int size, const std::function<float(float, float)>& coverage) {
    auto texture = std::make_shared<engine::Texture>(std::move(name), size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The clamp lets coverage functions return values outside 0 to 1, as a distance far
            // inside or outside a shape does.
            const float alpha = std::clamp(coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            texture->SetPixel(x, y, engine::Color{1.0f, 1.0f, 1.0f, alpha});
        }
    }
    return texture;
}

// Coverage of a shape from its signed distance (negative inside), one pixel of soft edge.
float FromDistance(float distancePixels) { return 0.5f - distancePixels; }

// Measures from an inner square shrunk by the radius, then subtracts the radius, which rounds the
// corners. With size 96 and radius 32 the centre gives -16 - 32 = -48, and the corner pixel at
// (0.5, 0.5) gives about 44.5 - 32 = 12.5, well outside. The radius must not exceed half the size.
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
    // Borders of 40 contain the whole 32-pixel corner curve, so stretching affects only the
    // straight 16 pixels between them.
    sprites.roundedPanel.borderPixels = engine::Vector4{40.0f, 40.0f, 40.0f, 40.0f};

    constexpr int kCircle = 128;
    sprites.circle.texture = MakeMask("UiCircle", kCircle, [](float x, float y) {
        // The radius is 63, not 64, which leaves room for the soft edge inside the texture.
        return FromDistance(std::hypot(x - kCircle * 0.5f, y - kCircle * 0.5f) - (kCircle * 0.5f - 1.0f));
    });

    constexpr int kBurst = 256;
    sprites.sunburst.texture = MakeMask("UiSunburst", kBurst, [](float x, float y) {
        const float dx = x - kBurst * 0.5f;
        const float dy = y - kBurst * 0.5f;
        // Runs from 0 at the centre to 1 at the middle of a side. Beyond 1, towards the corners,
        // the result below turns negative and MakeMask clamps it to clear.
        const float radius = std::hypot(dx, dy) / (kBurst * 0.5f);
        const float angle = std::atan2(dy, dx);
        const float ray = 0.5f + 0.5f * std::cos(12.0f * angle);  // twelve rays
        // Squaring narrows the rays: halfway between peak and gap, 0.5 becomes 0.25.
        return ray * ray * (1.0f - radius) * 0.9f;
    });

    sprites.button.texture = art::MakeRaisedButtonTexture(kPanel, kRadius, 10.0f);
    // The button has the panel's size and radius, so the same borders fit. MakeCaptionedButton
    // depends on this when it swaps the sprites.
    sprites.button.borderPixels = sprites.roundedPanel.borderPixels;

    constexpr int kIcon = 128;
    using art::UiIcon;
    // Zero borders, since icons are drawn whole rather than sliced.
    const auto icon = [](UiIcon which) { return engine::Sprite{art::MakeIconTexture(which, kIcon), engine::Vector4{0.0f}}; };
    sprites.heart = icon(UiIcon::Heart);
    sprites.healing = icon(UiIcon::Healing);
    sprites.coin = icon(UiIcon::Coin);
    sprites.soundOn = icon(UiIcon::SoundOn);
    sprites.soundOff = icon(UiIcon::SoundOff);
    sprites.musicOn = icon(UiIcon::MusicOn);
    sprites.musicOff = icon(UiIcon::MusicOff);
    sprites.vibrationOn = icon(UiIcon::VibrationOn);
    sprites.vibrationOff = icon(UiIcon::VibrationOff);
    sprites.flashing = icon(UiIcon::Flashing);
    sprites.calmFlashing = icon(UiIcon::CalmFlashing);
    sprites.pause = icon(UiIcon::Pause);
    sprites.resume = icon(UiIcon::Resume);
    sprites.home = icon(UiIcon::Home);
    sprites.steerRight = icon(UiIcon::SteerRight);
    sprites.settings = icon(UiIcon::Settings);
    sprites.leaderboard = icon(UiIcon::Leaderboard);
    sprites.rate = icon(UiIcon::Rate);
    sprites.share = icon(UiIcon::Share);
    sprites.upgrade = icon(UiIcon::Upgrade);
    sprites.characters = icon(UiIcon::Characters);
    sprites.back = icon(UiIcon::Back);
    return sprites;
}

}  // namespace

const UiSprites& UiSprites::Get() {
    // Lives until the program ends, so pointers to its sprites, such as the one BuildUpgradeScene
    // passes for its back button, stay valid.
    static const UiSprites sprites = Make();
    return sprites;
}

}  // namespace content
