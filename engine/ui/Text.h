#pragma once
// A text label over its object's RectTransform. The renderer lays the glyphs out inside the
// rectangle with the alignment and resolves fontName to a font file (and shrinks a label that
// asks for it to its rectangle's width); this layer never measures text.
//
//   auto& score = object.AddComponent<Text>();
//   score.text = "00:01:05";
//   score.fontSize = 64;                        // canvas units per line
//   score.alignment = TextAlignment::MiddleRight;
//
// Labels are not raycast targets by default, so a caption never keeps a press from the button
// beneath it; set raycastTarget to make a label stop presses.

#include <string>

#include "engine/core/Component.h"
#include "engine/render/TextAlignment.h"

namespace engine {

class Text : public Component {
public:
    static constexpr const char* kDefaultFontName = engine::kDefaultFontName;

    std::string text;                       // UTF-8
    std::string fontName = kDefaultFontName;
    float fontSize = 40.0f;                 // canvas units: the height of one line
    Color color{0.196f, 0.196f, 0.196f, 1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool raycastTarget = false;
    // A line wider than the rectangle is drawn at a smaller size so that it fits; never larger.
    bool shrinkToFit = false;
};

}  // namespace engine
