#pragma once
// How a text's alignment and font name read as the 2D pass's text settings: one column and one
// row of the nine anchors, and the bold face for a font name containing "Bold". Canvas labels
// (UiPainter) and world texts (the GL back end's TextMesh pass) read them the same way.
//
//   style.alignX = ColumnOf(label.alignment);   // Left, Center or Right
//   style.alignY = RowOf(label.alignment);      // Top, Middle or Bottom
//   style.bold = IsBoldFontName(label.fontName);

#include <string_view>

#include "engine/render/gl/Canvas2D.h"
#include "engine/ui/Text.h"

namespace engine {

inline TextAlignX ColumnOf(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft: return TextAlignX::Left;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight: return TextAlignX::Right;
        default: return TextAlignX::Center;
    }
}

inline TextAlignY RowOf(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight: return TextAlignY::Top;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight: return TextAlignY::Bottom;
        default: return TextAlignY::Middle;
    }
}

inline bool IsBoldFontName(std::string_view fontName) { return fontName.find("Bold") != std::string_view::npos; }

}  // namespace engine
