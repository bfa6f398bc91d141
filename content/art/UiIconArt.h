#pragma once
// The interface's pictures drawn in code: every icon is a signed-distance shape in a square of
// unit half-size (x right, y up, the centre at 0), turned into a texture whose alpha is the
// shape's anti-aliased coverage. Masks are white so an image's tint colours them; the coin is
// painted in its own colours (tint it white).
//
//   std::shared_ptr<engine::Texture> icon = art::MakeIconTexture(art::UiIcon::Settings, 128);
//   image.sprite.texture = icon;   image.color = {1, 1, 1, 1};
//
// Shapes keep a margin of about a tenth of the square, so icons of one size line up.

#include <memory>

#include "engine/render/Texture.h"

namespace content::art {

enum class UiIcon {
    SoundOn,      // a speaker with two sound waves
    SoundOff,     // the speaker with a cross
    MusicOn,      // two beamed notes
    MusicOff,     // the notes struck through
    VibrationOn,  // a phone shaking: marks either side
    VibrationOff, // the phone struck through
    Settings,     // a cog with eight teeth
    Leaderboard,  // a podium of three steps
    Rate,         // a five-pointed star
    Share,        // three linked nodes
    Upgrade,      // a double chevron pointing up
    Characters,   // a car seen from the side
    Back,         // an arrow pointing left
    Heart,        // the health icon
    Healing,      // a plus sign with rounded arms
    Flashing,     // a lightning bolt: the wreck flashes
    CalmFlashing, // the bolt struck through: the wreck fades instead
    Pause,        // two upright bars
    Resume,       // a triangle pointing right
    Home,         // a house with a door
    SteerRight,   // an arrow pointing right (the back arrow mirrored)
    Coin,         // painted: gold disc, darker rim and an embossed inner ring (not a mask)
};

// A square texture of sizePixels (clamped to 16..1024) holding the icon.
std::shared_ptr<engine::Texture> MakeIconTexture(UiIcon icon, int sizePixels);

// A white rounded square for nine-slice buttons whose lower part is shaded darker and whose
// bottom edge carries a lip, so a tinted button reads as raised. sizePixels square, corners
// of radiusPixels; alpha is the shape's coverage.
std::shared_ptr<engine::Texture> MakeRaisedButtonTexture(int sizePixels, float radiusPixels, float lipPixels);

}  // namespace content::art
