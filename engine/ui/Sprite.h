#pragma once
// A picture for UI images: a shared texture and, for nine-slice drawing, the widths of its
// unstretched borders in texture pixels (one texture pixel is one canvas unit on screen).
//
//   Sprite panel{panelTexture, {24, 24, 24, 24}};   // left, bottom, right, top

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;  // empty: a plain coloured rectangle
    Vector4 borderPixels{0.0f};        // left, bottom, right, top

    bool HasBorders() const { return borderPixels != Vector4(0.0f); }
};

}  // namespace engine
