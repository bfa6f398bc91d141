#include "content/ScreenWidgets.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace content::widgets {

engine::Canvas& MakeScreenCanvas(std::string name, int sortOrder) {
    engine::RectTransform& root = engine::RectTransform::CreateUiObject(std::move(name));
    auto& canvas = root.Owner().AddComponent<engine::Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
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
    rect.sizeDelta = {0.0f, 0.0f};
    return rect;
}

engine::Image& MakePanel(std::string name, engine::Transform& parent, engine::Vector2 position, engine::Vector2 size,
                         const engine::Color& color) {
    auto& image = MakeRect(std::move(name), parent, position, size).Owner().AddComponent<engine::Image>();
    image.color = color;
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

engine::Button& MakeCaptionedButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                                    engine::Vector2 size, const engine::Color& color, std::string caption) {
    engine::Image& image = MakePanel(name, parent, position, size, color);
    auto& button = image.Owner().AddComponent<engine::Button>();
    MakeLabel(name + "Caption", image.GetTransform(), {0.0f, 0.0f}, size, std::move(caption), size.y * 0.45f);
    return button;
}

void MakeScreenCamera(engine::Vector3 position, engine::Vector3 eulerDegrees) {
    engine::SceneObject& camera = engine::SceneObject::Create("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.GetTransform().SetPosition(position);
    camera.GetTransform().SetEulerAngles(eulerDegrees);
    camera.AddComponent<engine::Camera>();
}

}  // namespace content::widgets
