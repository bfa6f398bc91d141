#pragma once
// The interface's pictures, drawn in code (content/art/UiIconArt): white shapes with
// anti-aliased edges that the images tint, so one texture serves every colour, and the coin,
// painted in its own colours.
//
//   image.sprite = UiSprites::Get().button;   image.type = engine::ImageType::Sliced;
//   image.color = {0.2f, 0.6f, 1.0f, 1.0f};
//   icon.sprite = UiSprites::Get().settings;  // 128 x 128, tinted white on a button
//
// Made once per program and shared by every scene.

#include "engine/ui/Sprite.h"

namespace content {

struct UiSprites {
    engine::Sprite roundedPanel;  // 96 x 96, corner radius 32, nine-slice borders of 40: panels
    engine::Sprite button;        // the same outline, shaded with a darker lip at the bottom
    engine::Sprite circle;        // 128 x 128 disc: round buttons
    engine::Sprite sunburst;      // 256 x 256, twelve rays fading outwards

    // Icons, 128 x 128 masks with a margin of a tenth (coin: painted, tint it white).
    engine::Sprite heart;
    engine::Sprite healing;       // a plus sign
    engine::Sprite coin;
    engine::Sprite soundOn;
    engine::Sprite soundOff;
    engine::Sprite musicOn;
    engine::Sprite musicOff;
    engine::Sprite vibrationOn;
    engine::Sprite vibrationOff;
    engine::Sprite flashing;
    engine::Sprite calmFlashing;
    engine::Sprite pause;
    engine::Sprite resume;
    engine::Sprite home;
    engine::Sprite steerRight;
    engine::Sprite settings;
    engine::Sprite leaderboard;
    engine::Sprite rate;
    engine::Sprite share;
    engine::Sprite upgrade;
    engine::Sprite characters;
    engine::Sprite back;

    static const UiSprites& Get();
};

}  // namespace content
