#pragma once
// Where a text sits against its box or anchor (nine anchors), and how an alignment and a font
// name read as the 2D pass's text settings: one column and one row of the nine anchors, and the
// bold face for a font name containing "Bold". Canvas labels (ui/Text, UiPainter) and world
// texts (TextMesh, drawn by the back end) read them the same way.
//
//   style.alignX = ColumnOf(label.alignment);   // Left, Center or Right
//   style.alignY = RowOf(label.alignment);      // Top, Middle or Bottom
//   style.bold = IsBoldFontName(label.fontName);

#include <string_view>

#include "engine/render/Canvas2D.h"

namespace engine {

inline constexpr const char* kDefaultFontName = "DejaVuSans";

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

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
