// The character carousel: a camera looking at the centre slot, the 3D coin and price texts
// above and below the cars, a floor under the row, and the unlock / select / back buttons.
// The cars themselves come from the registry's roster (content/Characters.cpp).

#include <memory>

#include "content/Meshes.h"
#include "content/ScreenWidgets.h"
#include "content/ShopScenes.h"
#include "content/UiSprites.h"
#include "content/WorldTextMirror.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextMesh.h"
#include "game/screens/CharacterScroller.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vector3;
namespace w = widgets;

engine::TextMesh& MakeWorldText(const char* name, Vector3 position, float characterSize, const engine::Color& color,
                                engine::Transform* parent = nullptr) {
    SceneObject& object = SceneObject::Create(name);
    if (parent != nullptr) object.GetTransform().SetParent(parent, false);
    object.GetTransform().SetLocalPosition(position);
    auto& text = object.AddComponent<engine::TextMesh>();
    text.characterSize = characterSize;
    text.color = color;
    return text;
}

void MakeFloor() {
    SceneObject& floor = SceneObject::Create("Turntable");
    auto& renderer = floor.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(MakeBoxMesh(Vector3{60.0f, 0.2f, 8.0f}, Vector3{0.0f, -0.1f, 0.0f}, "Turntable"));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>("Turntable", engine::Color{0.22f, 0.24f, 0.3f, 1.0f}));
}

// The renderer draws no world-space text, so the wallet and the price the carousel writes there
// are shown on the canvas as well.
void MirrorOnCanvas(const char* name, engine::TextMesh& source, engine::Text& label, engine::SceneObject* panel) {
    auto& mirror = SceneObject::Create(name).AddComponent<WorldTextMirror>();
    mirror.source = source;
    mirror.target = label;
    if (panel != nullptr) mirror.panel = *panel;
}

}  // namespace

void BuildCharacterScene() {
    w::MakeScreenCamera({0.0f, 3.0f, -10.0f}, {12.0f, 0.0f, 0.0f});
    MakeFloor();

    auto& scroller = SceneObject::Create("CharacterScroller").AddComponent<CharacterScroller>();
    scroller.totalCoinsTxt = MakeWorldText("TotalCoins", {0.0f, 5.2f, 2.0f}, 0.8f, engine::Color{1.0f, 0.85f, 0.2f, 1.0f});
    SceneObject& pricePanel = SceneObject::Create("CharacterPrice");
    pricePanel.GetTransform().SetPosition(Vector3{0.0f, -0.6f, -2.6f});
    scroller.characterPriceTxt = MakeWorldText("PriceText", {0.0f, 0.0f, 0.0f}, 0.6f, engine::Color{1.0f, 1.0f, 1.0f, 1.0f},
                                               &pricePanel.GetTransform());
    scroller.characterPriceUI = pricePanel;

    engine::Canvas& canvas = w::MakeScreenCanvas("CharacterCanvas", 0);
    engine::Transform& root = canvas.GetTransform();
    const UiSprites& sprites = UiSprites::Get();
    w::MakeShadowedLabel("Title", root, {90.0f, 820.0f}, {640.0f, 130.0f}, "GARAGE", 104.0f);
    engine::Button& back = w::MakeCaptionedButton("BackBtn", root, {-380.0f, 820.0f}, {250.0f, 120.0f}, w::kBackColor, "BACK",
                                                  &sprites.back);
    back.onClick.AddListener(&scroller, &CharacterScroller::BackBtn);
    MirrorOnCanvas("CoinsMirror", *scroller.totalCoinsTxt.Get(),
                   w::MakeWallet("WalletCoins", root, {0.0f, 660.0f}), nullptr);
    engine::Text& price = w::MakeWallet("PriceCoins", root, {0.0f, -555.0f});
    MirrorOnCanvas("PriceMirror", *scroller.characterPriceTxt.Get(), price, &price.GetTransform().Parent()->Owner());
    // Select and unlock share a place: the carousel shows one of them at a time.
    engine::Button& unlock = w::MakeCaptionedButton("UnlockBtn", root, {0.0f, -700.0f}, {520.0f, 150.0f},
                                                    engine::Color{0.96f, 0.68f, 0.12f, 1.0f}, "UNLOCK", &sprites.coin);
    unlock.onClick.AddListener(&scroller, &CharacterScroller::UnlockBtn);
    scroller.unlockButton = unlock;
    engine::Button& select = w::MakeCaptionedButton("SelectBtn", root, {0.0f, -700.0f}, {520.0f, 150.0f}, w::kConfirmColor, "SELECT",
                                                    &sprites.characters);
    select.onClick.AddListener(&scroller, &CharacterScroller::SelectBtn);
    scroller.selectButon = select;
}

}  // namespace content
