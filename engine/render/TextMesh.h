#pragma once
// Text standing in the 3D world at its object's placement (a price over a car on a turntable),
// drawn by the renderer facing along the object's forward axis. The renderer finds every active
// one through RenderRegistry<TextMesh>.
//
//   auto& price = object.AddComponent<TextMesh>();
//   price.text = "500";
//   price.characterSize = 0.5f;     // world units per line, before the object's scale

#include <string>

#include "engine/core/Component.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextAlignment.h"

namespace engine {

class TextMesh : public Component, public RenderListed<TextMesh> {
public:
    std::string text;                           // UTF-8; "\n" starts a new line
    std::string fontName = kDefaultFontName;
    Color color;                                // white by default
    float characterSize = 1.0f;                 // world units: the height of one line
    TextAlignment anchor = TextAlignment::MiddleCenter;  // which point of the text sits at the object
};

}  // namespace engine
