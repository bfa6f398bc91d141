#pragma once
// Small builders for the screens' shared look (upgrade shop, carousel, leaderboard view), the
// same as the gameplay screen's: a canvas root, rounded panels, labels with a drop shadow,
// raised buttons with a caption and an optional icon, and the coin wallet, all placed by their
// centre's anchored position on a 1080 x 1920 portrait canvas.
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
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace content::widgets {

// Opaque: a dialog over the menu must not let the buttons beneath show through its own.
inline const engine::Color kPanelColor{0.12f, 0.14f, 0.2f, 1.0f};
inline const engine::Color kBackColor{0.85f, 0.3f, 0.25f, 1.0f};
inline const engine::Color kConfirmColor{0.25f, 0.7f, 0.35f, 1.0f};
inline const engine::Color kLightText{1.0f, 1.0f, 1.0f, 1.0f};
inline const engine::Color kGoldText{1.0f, 0.84f, 0.25f, 1.0f};
inline const engine::Color kScreenBackground{0.16f, 0.22f, 0.42f, 1.0f};
inline const engine::Color kShadow{0.03f, 0.04f, 0.1f, 0.5f};
inline const engine::Color kWalletPillColor{0.04f, 0.06f, 0.14f, 0.55f};  // also the 3D wallet's (WorldWallet.h)

engine::Canvas& MakeScreenCanvas(std::string name, int sortOrder);  // a root object
// A rectangle anchored at the parent's centre; position and size in canvas units.
engine::RectTransform& MakeRect(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size);
// A rectangle stretched over the whole parent.
engine::RectTransform& MakeFullRect(std::string name, engine::Transform& parent);
// The reference screen (1080 x 1920) pinned to the canvas's top or bottom edge: what is laid
// out in it keeps its reference place at 9:16 and follows that edge on taller or shorter screens.
enum class ScreenEdge { Top, Bottom };
engine::RectTransform& MakeEdgeFrame(std::string name, engine::Transform& canvasRoot, ScreenEdge edge);
// A rounded panel (nine-sliced, so any size keeps its corners).
engine::Image& MakePanel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                         const engine::Color& color);
// A picture that takes no presses, sizeUnits square.
engine::Image& MakeIcon(std::string name, engine::Transform& parent, engine::Vector2 position, float sizeUnits,
                        const engine::Sprite& sprite, const engine::Color& color = kLightText);
engine::Text& MakeLabel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                        std::string text, float fontSize, const engine::Color& color = kLightText,
                        engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);
// A label with a soft shadow drawn under it ("<name>Shadow"); for titles over busy backdrops.
engine::Text& MakeShadowedLabel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                                std::string text, float fontSize, const engine::Color& color = kLightText);
// A raised button image with a button and a centred caption as its child (the caption takes no
// presses). With an icon, the icon sits at the left and the caption beside it.
engine::Button& MakeCaptionedButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                                    engine::Vector2 size, const engine::Color& color, std::string caption,
                                    const engine::Sprite* icon = nullptr);
// The screen's backdrop: a full-screen colour with a faint sunburst behind the title.
void MakeScreenBackground(engine::Transform& canvasRoot);
// A dark pill with the coin icon; returns the count's label ("<name>", gold) for the screen's
// controller to write.
engine::Text& MakeWallet(std::string name, engine::Transform& parent, engine::Vector2 position);
// A main camera at a position looking with the given Euler angles.
void MakeScreenCamera(engine::Vector3 position, engine::Vector3 eulerDegrees);

}  // namespace content::widgets
