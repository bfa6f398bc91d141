/*
 * Builds the screens' widgets in layers. MakeRect creates and places an object; the panel, icon
 * and label builders add one component to it; the button, shadowed label and wallet combine those.
 * The builders that return something give a reference to the component, so the caller can go on to
 * restyle it or bind it. Composite widgets derive their children's names from their own, which is
 * why a name is copied first and moved only at its last use.
 */
#include "content/ScreenWidgets.h"

#include "content/UiSprites.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace content::widgets {

engine::Canvas& MakeScreenCanvas(std::string name, int sortOrder) {
    engine::RectTransform& root = engine::RectTransform::CreateUiObject(std::move(name));
    auto& canvas = root.Owner().AddComponent<engine::Canvas>();
    canvas.screenMatch = engine::CanvasScreenMatch::Expand;  // a portrait layout, whole on any screen
    canvas.sortOrder = sortOrder;
    return canvas;
}

// Anchor and pivot are the same edge midpoint, so position zero lays the frame's edge on the
// canvas's edge. On a canvas 2400 units high, measured from the bottom, the Top frame covers 480
// to 2400 and the Bottom frame 0 to 1920.
engine::RectTransform& MakeEdgeFrame(std::string name, engine::Transform& canvasRoot, ScreenEdge edge) {
    engine::RectTransform& frame = engine::RectTransform::CreateUiObject(std::move(name), &canvasRoot);
    const engine::Vector2 anchor{0.5f, edge == ScreenEdge::Top ? 1.0f : 0.0f};
    frame.SetAnchors(anchor, anchor);
    frame.pivot = anchor;
    frame.anchoredPosition = {0.0f, 0.0f};
    frame.sizeDelta = {1080.0f, 1920.0f};
    return frame;
}

engine::RectTransform& MakeRect(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size) {
    engine::RectTransform& rect = engine::RectTransform::CreateUiObject(std::move(name), &parent);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

engine::RectTransform& MakeFullRect(std::string name, engine::Transform& parent) {
    engine::RectTransform& rect = engine::RectTransform::CreateUiObject(std::move(name), &parent);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // With the anchors on the parent's opposite corners, this is the difference from the parent's
    // size, so zero means exactly as large.
    rect.sizeDelta = {0.0f, 0.0f};
    return rect;
}

// Unlike MakeIcon, this leaves raycastTarget at the image's default; a caller whose panel should
// let presses through turns it off, as MakeWallet does.
engine::Image& MakePanel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                         const engine::Color& color) {
    auto& image = MakeRect(std::move(name), parent, position, size).Owner().AddComponent<engine::Image>();
    image.sprite = UiSprites::Get().roundedPanel;
    image.type = engine::ImageType::Sliced;
    image.color = color;
    return image;
}

engine::Image& MakeIcon(std::string name, engine::Transform& parent, engine::Vector2 position, float sizeUnits,
                        const engine::Sprite& sprite, const engine::Color& color) {
    auto& image = MakeRect(std::move(name), parent, position, engine::Vector2{sizeUnits}).Owner().AddComponent<engine::Image>();
    image.sprite = sprite;
    image.color = color;
    // Keeps an icon lying on a button from taking the press meant for the button.
    image.raycastTarget = false;
    return image;
}

engine::Text& MakeLabel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                        std::string text, float fontSize, const engine::Color& color, engine::TextAlignment alignment) {
    auto& label = MakeRect(std::move(name), parent, position, size).Owner().AddComponent<engine::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    return label;
}

engine::Text& MakeShadowedLabel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                                std::string text, float fontSize, const engine::Color& color) {
    // The offset grows with the font: size 100 puts the shadow 5 units right and 6.5 down. The
    // shadow is a label of its own with a copy of the text, so writing to the returned label later
    // leaves the shadow's words unchanged.
    const float offset = fontSize * 0.05f;
    MakeLabel(name + "Shadow", parent, position + engine::Vector2{offset, -offset * 1.3f}, size, text, fontSize, kShadow);
    return MakeLabel(std::move(name), parent, position, size, std::move(text), fontSize, color);
}

engine::Button& MakeCaptionedButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                                    engine::Vector2 size, const engine::Color& color, std::string caption,
                                    const engine::Sprite* icon) {
    engine::Image& image = MakePanel(name, parent, position, size, color);
    // Only the sprite is replaced. The sliced type set by MakePanel still fits, because both
    // sprites use the same borders.
    image.sprite = UiSprites::Get().button;
    auto& button = image.Owner().AddComponent<engine::Button>();
    constexpr float kLipUnits = 10.0f;  // the raised sprite's darker bottom edge
    if (icon == nullptr) {
        // Raised by half the lip, which centres the caption on the face above it.
        MakeLabel(name + "Caption", image.GetTransform(), {0.0f, kLipUnits * 0.5f}, size, std::move(caption), size.y * 0.42f);
        return button;
    }
    const float iconSize = size.y * 0.62f;
    // The icon's centre lies half the button's height in from the left edge. For a 400 x 140
    // button: iconSize 86.8, iconX -130, textLeft -86.6, text width 270.6, centred at 48.7, so the
    // text ends at 184, 16 units short of the right edge.
    const float iconX = -size.x * 0.5f + size.y * 0.5f;
    MakeIcon(name + "Icon", image.GetTransform(), {iconX, kLipUnits * 0.5f}, iconSize, *icon);
    const float textLeft = iconX + iconSize * 0.5f;
    // The width works out as size.x - 0.81 * size.y - 16, so a button with an icon must be wider
    // than that or the caption's box turns negative.
    const engine::Vector2 textSize{size.x * 0.5f - textLeft - 16.0f, size.y};
    MakeLabel(name + "Caption", image.GetTransform(), {textLeft + textSize.x * 0.5f, kLipUnits * 0.5f}, textSize, std::move(caption),
              size.y * 0.38f);
    return button;
}

void MakeScreenBackground(engine::Transform& canvasRoot) {
    MakeFullRect("Background", canvasRoot).Owner().AddComponent<engine::Image>().color = kScreenBackground;
    engine::Image& burst = MakeIcon("BackgroundBurst", canvasRoot, {0.0f, 620.0f}, 1900.0f, UiSprites::Get().sunburst,
                                    engine::Color{1.0f, 1.0f, 1.0f, 0.07f});
    burst.raycastTarget = false;
}

engine::Text& MakeWallet(std::string name, engine::Transform& parent, engine::Vector2 position) {
    const engine::Vector2 size{440.0f, 110.0f};
    engine::Image& pill = MakePanel(name + "Wallet", parent, position, size, kWalletPillColor);
    pill.raycastTarget = false;
    MakeIcon(name + "Icon", pill.GetTransform(), {-size.x * 0.5f + 62.0f, 0.0f}, 88.0f, UiSprites::Get().coin);
    // The count spans x from -120 to 200 in a pill that ends at 220. It takes the plain name,
    // without a suffix.
    engine::Text& count = MakeLabel(std::move(name), pill.GetTransform(), {40.0f, 0.0f}, {320.0f, size.y}, "0", 68.0f, kGoldText);
    count.shrinkToFit = true;  // up to ten digits
    return count;
}

// Meant for one call per scene, since each call adds another object with the main camera tag.
void MakeScreenCamera(engine::Vector3 position, engine::Vector3 eulerDegrees) {
    engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition(position);
    camera.GetTransform().SetEulerAngles(eulerDegrees);
    camera.AddComponent<engine::Camera>();
}

}  // namespace content::widgets
