// The garage's coin counts stand in its 3D scene as TextMeshes: each must be on screen, read
// from the camera's side, and in the open, with nothing of the scene between it and the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/ShopScenes.h"
#include "engine/core/Bounds.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"
#include "game/screens/CharacterScroller.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::Vector3;

// Whether the segment from `from` to `to` passes through the box (slab test).
bool SegmentCrosses(const Vector3& from, const Vector3& to, const engine::Bounds& box) {
    float enter = 0.0f;
    float leave = 1.0f;
    const Vector3 direction = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = box.Min()[axis];
        const float high = box.Max()[axis];
        if (std::abs(direction[axis]) < 1e-6f) {
            if (from[axis] < low || from[axis] > high) return false;
            continue;
        }
        float t0 = (low - from[axis]) / direction[axis];
        float t1 = (high - from[axis]) / direction[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

bool IsWithin(const engine::Transform& node, const engine::Transform& root) {
    for (const engine::Transform* t = &node; t != nullptr; t = t->Parent()) {
        if (t == &root) return true;
    }
    return false;
}

class GarageWalletTest : public gametest::GameScenario {};

TEST_F(GarageWalletTest, TheWalletAndThePriceAreOnScreenFacingTheCameraWithNothingInFront) {
    Open();
    engine.LoadSceneNow(content::kCharacterSceneName);
    driver.RunFrames(2);
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const auto* scroller = engine::SceneObject::Find("CharacterScroller")->GetComponent<CharacterScroller>();
    ASSERT_NE(scroller, nullptr);
    const std::pair<const char*, const engine::TextMesh*> texts[] = {{"wallet", scroller->totalCoinsTxt.Get()},
                                                                      {"price", scroller->characterPriceTxt.Get()}};
    const Vector3 eye = camera->GetTransform().Position();
    for (const auto& [what, text] : texts) {
        SCOPED_TRACE(what);
        ASSERT_NE(text, nullptr);
        const engine::Transform& placement = text->GetTransform();
        // The wallet's own pill and coin stand behind its text; they do not count.
        const engine::Transform* parent = placement.Parent();
        const engine::Transform& wallet = parent != nullptr ? *parent : placement;
        EXPECT_GT(glm::dot(placement.Forward(), placement.Position() - eye), 0.0f) << "read from the far side";
        // The middle, top and bottom of the line (its anchor is the middle).
        const Vector3 up = placement.Up() * (text->characterSize * 0.5f);
        for (const Vector3& point : {placement.Position(), placement.Position() + up, placement.Position() - up}) {
            const Vector3 viewport = camera->WorldToViewportPoint(point);
            EXPECT_TRUE(viewport.z > 0.0f && viewport.x > 0.05f && viewport.x < 0.95f && viewport.y > 0.05f && viewport.y < 0.95f)
                << "off screen at viewport (" << viewport.x << ", " << viewport.y << ", " << viewport.z << ")";
            engine::RenderRegistry<engine::MeshRenderer>::ForEachActive([&](engine::MeshRenderer& renderer) {
                if (IsWithin(renderer.GetTransform(), wallet)) return;
                EXPECT_FALSE(SegmentCrosses(eye, point, renderer.WorldBounds())) << renderer.Owner().Name() << " is in front";
            });
        }
    }
}

}  // namespace
