#pragma once
// A headless engine with pointer routing and one portrait canvas, and helpers that build
// widgets at a rectangle given in canvas units from the canvas's bottom-left corner.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        input = &engine.AddSubsystem(std::make_unique<UiInput>());
        canvas = &MakeCanvas("Canvas", 0);
    }

    Canvas& MakeCanvas(const char* name, int sortOrder) {
        SceneObject& object = SceneObject::Create(name);
        object.AddComponent<RectTransform>();
        Canvas& made = object.AddComponent<Canvas>();
        made.sortOrder = sortOrder;
        return made;
    }

    // A rectangle anchored at the parent's bottom-left corner, pivot bottom-left.
    RectTransform& MakeRect(const char* name, UiRect rect, Transform* parent = nullptr) {
        RectTransform& made = RectTransform::CreateUiObject(name, parent != nullptr ? parent : &canvas->GetTransform());
        made.SetAnchors({0, 0}, {0, 0});
        made.pivot = {0, 0};
        made.anchoredPosition = rect.min;
        made.sizeDelta = rect.size;
        return made;
    }

    Image& MakeImage(const char* name, UiRect rect, Transform* parent = nullptr) {
        return MakeRect(name, rect, parent).Owner().AddComponent<Image>();
    }

    // A button with an image that counts its clicks into clicks.
    Button& MakeButton(const char* name, UiRect rect, int& clicks, Transform* parent = nullptr) {
        SceneObject& object = MakeImage(name, rect, parent).Owner();
        Button& button = object.AddComponent<Button>();
        button.onClick.AddListener([&clicks] { ++clicks; });
        return button;
    }

    Engine engine;
    HeadlessDriver driver{engine};
    UiInput* input = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::testing
