#pragma once
// The character carousel, the one controller of the scene "Character": lays the roster's cars
// out in a row along x with the chosen one at the centre slot, lets the player drag the row
// with the primary pointer, snaps the nearest car to the centre on release, turns the centred
// car slowly, tints locked cars, shows the price, and buys, selects or goes back.
//
//   auto& scroller = SceneObject::Create("CharacterScroller").AddComponent<CharacterScroller>();
//   scroller.totalCoinsTxt = coins3d;  scroller.unlockButton = buy;  ...   // the scene builder
//   buy.onClick.AddListener(&scroller, &CharacterScroller::UnlockBtn);
//
// Dragging: once the pointer has travelled thresholdX pixels sideways from the last reference
// point, the row moves by (pixels per second / 10) x scrollingSpeed x frame time in the finger's
// direction and the reference point moves on; shorter travel changes nothing, so a tap neither
// moves nor snaps. A snap takes snappingTime seconds whatever the distance; on a tie the car
// earlier in the roster wins. The stored choice is clamped into the roster for the set-up.
// The arrow buttons at the row's sides step one car at a time (for a gamepad's focus, a mouse,
// or a finger that would rather tap); each is hidden at its end of the row. A new snap takes
// over from one still under way, so quick steps land exactly on a car.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/SceneNames.h"

namespace engine {
class Button;
class SceneObject;
class TextMesh;
}  // namespace engine

class CharacterScroller : public engine::Component {
public:
    static constexpr const char* kGameplaySceneName = scenes::kGameplay;

    // --- editor values
    float spaceBetweenCharacters = 10.0f;  // world units between neighbours along x
    float thresholdX = 5.0f;               // pixels of sideways travel before the row moves
    float rotatingSpeed = 50.0f;           // degrees per second of the centred car's turn
    float snappingTime = 0.3f;             // seconds of a snap to the centre
    float scrollingSpeed = 0.25f;          // gain from pointer speed to row speed
    engine::Color lockedColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color unlockColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::TextMesh> totalCoinsTxt;
    engine::Ref<engine::TextMesh> characterPriceTxt;
    engine::Ref<engine::SceneObject> characterPriceUI;  // the panel holding the price
    engine::Ref<engine::Button> selectButon;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Button> previousButton;
    engine::Ref<engine::Button> nextButton;

    // --- what the carousel shows
    const std::vector<engine::Ref<engine::SceneObject>>& Characters() const { return listCharacter; }
    engine::SceneObject* CurrentCharacter() const { return currentCharacter.Get(); }
    bool IsCurrentCharRotating() const { return isCurrentCharRotating; }
    const engine::Vector3& CharacterPosition() const { return characterPosition; }

    // Handlers bound to the scene's buttons.
    void UnlockBtn();  // buys the centred car; on success recolours it, shows select, sounds
    void SelectBtn();  // button sound, stores the centred car's index, then BackBtn()
    void BackBtn();    // button sound, then "Gameplay" at once
    void PreviousBtn();  // snaps the car before the centred one to the centre
    void NextBtn();      // and the one after it

protected:
    void Start() override;
    void Update() override;

private:
    void HandlePointer();
    void StepBy(int cars);
    void SnapToCentre(engine::SceneObject& character);
    void RefreshPricePanel();
    void RefreshButtons();
    void MoveAndScaleCharacter(engine::SceneObject& character, const engine::Vector3& moveVector) const;
    void MoveAll(const engine::Vector3& moveVector) const;
    engine::SceneObject* GetNearestCharacter() const;
    void TintCharacter(engine::SceneObject& character, const engine::Color& color) const;
    void StartRotateCurrentCharacter();
    void StopRotateCurrentCharacter(bool isResetRotation);

    engine::Routine SnappingAndRotating(float snapDistance);
    engine::Routine RotatingCharacter(engine::Ref<engine::SceneObject> charTrans);
    engine::Routine ResetingCharRotation(engine::Ref<engine::SceneObject> charTrans);

    std::vector<engine::Ref<engine::SceneObject>> listCharacter;
    engine::Ref<engine::SceneObject> currentCharacter;
    engine::Ref<engine::SceneObject> lastCurrentCharacter;
    engine::RoutineHandle rotateCR;
    engine::RoutineHandle snapCR;
    engine::Vector3 characterPosition{0.0f};  // the centre slot
    engine::Vector3 originalAngles{0.0f};     // the cars' rest orientation
    engine::Vector3 firstPos{0.0f};           // pointer at the last reference point
    engine::Vector3 currentPos{0.0f};
    double firstTime = 0.0;  // game time at the last reference point; double, so that the
    double currentTime = 0.0;  // pointer speed stays exact late in a long session
    bool isCurrentCharRotating = false;
    bool isMoving = false;
};
