#pragma once
// Placeholder pictures of the gameplay screen, drawn in code: white shapes with soft edges that
// the images tint, so one texture serves every colour.
//
//   image.sprite = UiSprites::Get().roundedPanel;   image.type = engine::ImageType::Sliced;
//   image.color = {0.2f, 0.6f, 1.0f, 1.0f};
//
// Made once per program and shared by every gameplay scene.

#include "engine/ui/Sprite.h"

namespace content {

struct UiSprites {
    engine::Sprite roundedPanel;  // 96 x 96, corner radius 32, nine-slice borders of 40
    engine::Sprite circle;        // 128 x 128 disc: round buttons and coin icons
    engine::Sprite sunburst;      // 256 x 256, twelve rays fading outwards
    engine::Sprite heart;         // 64 x 64: the health bar's icon

    static const UiSprites& Get();
};

}  // namespace content
