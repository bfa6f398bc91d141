#pragma once
// Shows a world-space text (engine::TextMesh) on the canvas: every frame it copies the text
// into a UI label and shows the label's panel only while the text's object is active. The
// garage's controller writes its wallet and price into TextMeshes; the screen draws them with
// the canvas's font, on rounded panels that stay readable over the 3D backdrop.
//
//   auto& mirror = SceneObject::Create("CoinsMirror").AddComponent<WorldTextMirror>();
//   mirror.source = coinsTextMesh;  mirror.target = coinsLabel;  mirror.panel = coinsPill;

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"

namespace content {

class WorldTextMirror : public engine::Component {
public:
    engine::Ref<engine::TextMesh> source;
    engine::Ref<engine::Text> target;
    engine::Ref<engine::SceneObject> panel;  // shown with the source; empty: always shown

protected:
    void LateUpdate() override;
};

}  // namespace content
