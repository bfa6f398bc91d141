// The character carousel: a camera looking at the centre slot, the wallet and the price as
// coin counts standing in the 3D scene (above the cars, and on the front of the turntable
// under the car on show), a floor under the row, the arrows that step along the row, and the
// unlock / select / back buttons.
// The cars themselves come from the registry's roster (content/Characters.cpp).

#include <memory>
#include <string>

#include "content/Meshes.h"
#include "content/ScreenWidgets.h"
#include "content/ShopScenes.h"
#include "content/UiSprites.h"
#include "content/WorldWallet.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/screens/CharacterScroller.h"

namespace content {
namespace {

using engine::SceneObject;
using engine::Vector3;
namespace w = widgets;

const Vector3 kCameraPosition{0.0f, 3.0f, -10.0f};
const Vector3 kCameraAngles{12.0f, 0.0f, 0.0f};  // looking a little down at the centre slot

// A round arrow at one side of the car on show.
engine::Button& MakeStepButton(std::string name, engine::Transform& parent, float side, const engine::Sprite& arrow) {
    engine::Image& disc = w::MakeIcon(std::move(name), parent, {side * 455.0f, -60.0f}, 150.0f, UiSprites::Get().circle,
                                      w::kWalletPillColor);
    disc.raycastTarget = true;
    w::MakeIcon("Arrow", disc.GetTransform(), {0.0f, 0.0f}, 90.0f, arrow);
    return disc.Owner().AddComponent<engine::Button>();
}

void MakeFloor() {
    SceneObject& floor = SceneObject::Create("Turntable");
    auto& renderer = floor.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(MakeBoxMesh(Vector3{60.0f, 0.2f, 8.0f}, Vector3{0.0f, -0.1f, 0.0f}, "Turntable"));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>("Turntable", engine::Color{0.22f, 0.24f, 0.3f, 1.0f}));
}

}  // namespace

void BuildCharacterScene() {
    w::MakeScreenCamera(kCameraPosition, kCameraAngles);
    MakeFloor();

    auto& scroller = SceneObject::Create("CharacterScroller").AddComponent<CharacterScroller>();
    // The wallet over the row; the price on the turntable's front edge, in front of the car.
    // Both face the camera squarely.
    scroller.totalCoinsTxt = MakeWorldWallet("TotalCoins", {0.0f, 5.0f, 2.0f}, 0.65f, kCameraAngles);
    engine::TextMesh& price = MakeWorldWallet("CharacterPrice", {0.0f, -0.05f, -4.3f}, 0.34f, kCameraAngles);
    scroller.characterPriceTxt = price;
    scroller.characterPriceUI = price.GetTransform().Parent()->Owner();

    engine::Canvas& canvas = w::MakeScreenCanvas("CharacterCanvas", 0);
    engine::Transform& root = canvas.GetTransform();
    const UiSprites& sprites = UiSprites::Get();
    // The title row keeps to the top edge and the buttons to the bottom one on any screen
    // height, clear of the wallet and the price drawn in the 3D scene.
    engine::Transform& top = w::MakeEdgeFrame("TopEdge", root, w::ScreenEdge::Top).GetTransform();
    engine::Transform& bottom = w::MakeEdgeFrame("BottomEdge", root, w::ScreenEdge::Bottom).GetTransform();
    w::MakeShadowedLabel("Title", top, {90.0f, 820.0f}, {640.0f, 130.0f}, "GARAGE", 104.0f);
    engine::Button& back = w::MakeCaptionedButton("BackBtn", top, {-380.0f, 820.0f}, {250.0f, 120.0f}, w::kBackColor, "BACK",
                                                  &sprites.back);
    back.onClick.AddListener(&scroller, &CharacterScroller::BackBtn);
    engine::Button& previous = MakeStepButton("PreviousBtn", root, -1.0f, sprites.back);
    previous.onClick.AddListener(&scroller, &CharacterScroller::PreviousBtn);
    scroller.previousButton = previous;
    engine::Button& next = MakeStepButton("NextBtn", root, 1.0f, sprites.steerRight);
    next.onClick.AddListener(&scroller, &CharacterScroller::NextBtn);
    scroller.nextButton = next;
    // Select and unlock share a place: the carousel shows one of them at a time.
    engine::Button& unlock = w::MakeCaptionedButton("UnlockBtn", bottom, {0.0f, -700.0f}, {520.0f, 150.0f},
                                                    engine::Color{0.96f, 0.68f, 0.12f, 1.0f}, "UNLOCK", &sprites.coin);
    unlock.onClick.AddListener(&scroller, &CharacterScroller::UnlockBtn);
    unlock.primary = true;  // a gamepad's focus starts on the car's action, not on BACK
    scroller.unlockButton = unlock;
    engine::Button& select = w::MakeCaptionedButton("SelectBtn", bottom, {0.0f, -700.0f}, {520.0f, 150.0f}, w::kConfirmColor, "SELECT",
                                                    &sprites.characters);
    select.onClick.AddListener(&scroller, &CharacterScroller::SelectBtn);
    select.primary = true;
    scroller.selectButon = select;
}

}  // namespace content
