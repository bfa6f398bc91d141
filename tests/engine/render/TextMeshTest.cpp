/*
 * Checks that the registry visits only active text meshes, and that an instantiated copy keeps the
 * text, colour and size set on its template.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/TextMesh.h"

namespace engine::testing {
namespace {

TEST(TextMeshTest, TheRendererFindsActiveTextMeshesAndClonesKeepTheirLook) {
    Engine engine;
    SceneObject& price = SceneObject::CreateTemplate("Price");
    TextMesh& original = price.AddComponent<TextMesh>();
    original.text = "500";
    original.color = {1, 0.8f, 0, 1};
    original.characterSize = 0.5f;

    SceneObject& copy = SceneObject::Instantiate(price, {0, 2, 0}, Quaternion(1, 0, 0, 0));
    SceneObject& hidden = SceneObject::Instantiate(price);
    // This copy is switched off after being instantiated, while the template was inactive from the
    // start, so both ways of being hidden are covered.
    hidden.SetActive(false);

    std::vector<TextMesh*> drawn;
    RenderRegistry<TextMesh>::ForEachActive([&](TextMesh& mesh) { drawn.push_back(&mesh); });
    // Stops the test on failure, since element 0 is read next.
    ASSERT_EQ(drawn.size(), 1u) << "neither the template nor a hidden copy";
    EXPECT_EQ(drawn[0], copy.GetComponent<TextMesh>());
    EXPECT_EQ(drawn[0]->text, "500");
    EXPECT_EQ(drawn[0]->color, original.color);
    EXPECT_EQ(drawn[0]->characterSize, 0.5f);
}

}  // namespace
}  // namespace engine::testing
