#pragma once
// Small builders for the screens' placeholder look (upgrade shop, carousel, leaderboard view):
// a canvas root, plain panels, labels and captioned buttons, all placed by their centre's
// anchored position on a 1080 x 1920 portrait canvas.
//
//   engine::Canvas& canvas = MakeScreenCanvas("UpgradeCanvas", 0);
//   engine::Button& back = MakeCaptionedButton("BackBtn", canvas.GetTransform(), {0, -800}, {300, 120}, kBackColor, "BACK");
//   back.onClick.AddListener(&shop, &UpgradeController::BackBtn);

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::widgets {

inline const engine::Color kPanelColor{0.12f, 0.14f, 0.2f, 0.92f};
inline const engine::Color kBackColor{0.85f, 0.3f, 0.25f, 1.0f};
inline const engine::Color kConfirmColor{0.25f, 0.7f, 0.35f, 1.0f};
inline const engine::Color kLightText{1.0f, 1.0f, 1.0f, 1.0f};

engine::Canvas& MakeScreenCanvas(std::string name, int sortOrder);  // a root object
// A rectangle anchored at the parent's centre; position and size in canvas units.
engine::RectTransform& MakeRect(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size);
// A rectangle stretched over the whole parent.
engine::RectTransform& MakeFullRect(std::string name, engine::Transform& parent);
engine::Image& MakePanel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                         const engine::Color& color);
engine::Text& MakeLabel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                        std::string text, float fontSize, const engine::Color& color = kLightText,
                        engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
// An image with a button and a centred caption as its child (the caption takes no presses).
engine::Button& MakeCaptionedButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                                    engine::Vector2 size, const engine::Color& color, std::string caption);
// A main camera at a position looking with the given Euler angles.
void MakeScreenCamera(engine::Vector3 position, engine::Vector3 eulerDegrees);

}  // namespace content::widgets
