/*
 * Builds the row from clones of the roster's cars, then runs it from two sides: Update reads the
 * pointer and refreshes texts and buttons, while routines carry the snap and the turning over
 * several frames. A drag's release and the arrow buttons both remember the old current car, set
 * the new one and hand over to SnapToCentre. Comparing currentCharacter with lastCurrentCharacter
 * then decides whether the buttons are refreshed, and helps decide whether the turn restarts after
 * a snap. Unlocking and prices come from the CharacterInfo on the clones, and a selection is
 * stored through the CharacterManager.
 */
#include "game/screens/CharacterScroller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Expect.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/CoinManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/SoundManager.h"

namespace {

using VantryGames::CharacterInfo;
using VantryGames::ServicesManager;

// Null when the services or their sound manager are absent, so callers test the result and stay
// silent.
VantryGames::SoundManager* Sounds() {
    ServicesManager* services = ServicesManager::Instance();
    return services != nullptr ? services->SoundManager() : nullptr;
}

int Coins() {
    ServicesManager* services = ServicesManager::Instance();
    VantryGames::CoinManager* wallet = services != nullptr ? services->CoinManager() : nullptr;
    return wallet != nullptr ? wallet->Coins() : 0;
}

void PlayButtonSound() {
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->button, true, 1.0f);
}

CharacterInfo* InfoOf(const engine::SceneObject* character) {
    return character != nullptr ? character->GetComponent<CharacterInfo>() : nullptr;
}

engine::Vector3 PointerPosition() {
    const engine::Vector2 p = engine::Input::PointerPosition();
    return {p.x, p.y, 0.0f};
}

}  // namespace

void CharacterScroller::Start() {
    ServicesManager* services = ServicesManager::Instance();
    VantryGames::CharacterManager* roster = services != nullptr ? services->CharacterManager() : nullptr;
    // Without a roster the row stays empty and no car is current; Update still runs, and its
    // car-related steps then do nothing.
    if (!SWERVE_EXPECT(roster != nullptr && !roster->characters.empty(),
                       "characters: the carousel needs the registry's roster with at least one character")) {
        return;
    }

    const int last = static_cast<int>(roster->characters.size()) - 1;
    const int selected = std::clamp(roster->SelectedIndex(), 0, last);
    const engine::Quaternion rest = engine::math::FromEulerDegrees(originalAngles);
    for (int i = 0; i <= last; ++i) {
        const engine::SceneObject* original = roster->characters[static_cast<std::size_t>(i)].Get();
        if (original == nullptr) continue;
        engine::SceneObject& clone = engine::SceneObject::Instantiate(*original, characterPosition, rest);
        clone.GetTransform().SetEulerAngles(originalAngles);
        clone.SetActive(true);  // the roster keeps its cars inactive
        // The roster index goes onto the clone, because SelectBtn later stores this number as the
        // player's choice.
        if (CharacterInfo* info = InfoOf(&clone)) info->characterSequenceNumber = i;
        listCharacter.push_back(clone);
        // Offsets count from the selected car, which therefore lands on the centre slot: with car
        // 2 selected and a spacing of 10, car 0 stands at -20 and car 3 at +10.
        clone.GetTransform().SetPosition(characterPosition +
                                         engine::Vector3{spaceBetweenCharacters * static_cast<float>(i - selected), 0.0f, 0.0f});
        const CharacterInfo* info = InfoOf(&clone);
        // A clone without a CharacterInfo is shown in the locked colour.
        TintCharacter(clone, info != nullptr && info->IsUnlocked() ? unlockColor : lockedColor);
    }
    if (listCharacter.empty()) return;
    // Null roster entries were skipped above, so this list can be shorter than the roster; the min
    // keeps the index inside it.
    currentCharacter = listCharacter[static_cast<std::size_t>(std::min<int>(selected, static_cast<int>(listCharacter.size()) - 1))];
    // With no previous car the comparison in Update differs from the first frame on, so the
    // buttons are set up without any input.
    lastCurrentCharacter = nullptr;
    StartRotateCurrentCharacter();
}

void CharacterScroller::Update() {
    if (engine::KeyboardInput::BackPressedThisFrame()) {
        BackBtn();
        return;
    }
    HandlePointer();
    // isMoving is set only by a drag past the threshold, and HandlePointer clears it on the next
    // press, so it still holds on the release frame.
    if (engine::Input::PointerReleasedThisFrame() && isMoving) {
        lastCurrentCharacter = currentCharacter;
        currentCharacter = GetNearestCharacter();
        if (engine::SceneObject* nearest = currentCharacter.Get()) SnapToCentre(*nearest);
    }
    if (engine::TextMesh* coins = totalCoinsTxt.Get()) coins->text = std::to_string(Coins());
    RefreshPricePanel();
    // Runs each frame while the two differ, not just once, so a change in coins reaches the unlock
    // button. After a drag that ends on the same car they are equal and the buttons stay as they
    // are.
    if (!(currentCharacter == lastCurrentCharacter)) RefreshButtons();
}

void CharacterScroller::HandlePointer() {
    if (engine::Input::PointerPressedThisFrame()) {
        firstPos = PointerPosition();
        firstTime = engine::Time::GameTime();
        isMoving = false;
        return;
    }
    if (!engine::Input::PointerHeld()) return;
    currentPos = PointerPosition();
    currentTime = engine::Time::GameTime();
    const float dx = std::abs(firstPos.x - currentPos.x);
    const double elapsedSeconds = currentTime - firstTime;
    // A paused clock gives no speed to divide by: wait for time to pass rather than fling the
    // row to infinity.
    if (dx < thresholdX || elapsedSeconds <= 0.0) return;
    isMoving = true;
    // The stop clears the flag, so later frames of the same drag do not start another reset
    // routine.
    if (isCurrentCharRotating) StopRotateCurrentCharacter(true);
    const float direction = firstPos.x - currentPos.x >= 0.0f ? -1.0f : 1.0f;  // the row follows the finger
    // Worked through with the default gain: 20 pixels in 0.02 seconds is 1000 pixels per second,
    // giving 100 here; times 0.25 and a frame time of 0.02, the row moves 0.5 units.
    const double speed = dx / elapsedSeconds / 10.0;
    const auto distance = static_cast<float>(speed * scrollingSpeed * engine::Time::DeltaTime());
    MoveAll(engine::Vector3{direction * distance, 0.0f, 0.0f});
    // Only a frame that moved the row shifts the reference point. A slow drag therefore adds up
    // over several frames until it reaches the threshold.
    firstPos = currentPos;
    firstTime = currentTime;
}

void CharacterScroller::RefreshPricePanel() {
    const CharacterInfo* info = InfoOf(currentCharacter.Get());
    if (info == nullptr) return;
    if (engine::SceneObject* panel = characterPriceUI.Get()) panel->SetActive(!info->isFree);
    if (!info->isFree) {
        if (engine::TextMesh* price = characterPriceTxt.Get()) price->text = std::to_string(info->characterPrice);
    }
}

void CharacterScroller::RefreshButtons() {
    const CharacterInfo* info = InfoOf(currentCharacter.Get());
    if (info == nullptr) return;
    const int last = static_cast<int>(listCharacter.size()) - 1;
    SetShown(previousButton, info->characterSequenceNumber > 0);
    SetShown(nextButton, info->characterSequenceNumber < last);
    if (info->IsUnlocked()) {
        SetShown(unlockButton, false);
        SetShown(selectButon, true);
        return;
    }
    SetShown(selectButon, false);
    // A balance equal to the price is enough, the same test that Unlock makes again when the
    // button is pressed.
    const bool affordable = Coins() >= info->characterPrice;
    SetShown(unlockButton, affordable);
    if (engine::Button* unlock = unlockButton.Get()) unlock->interactable = affordable;
}

void CharacterScroller::StepBy(int cars) {
    const CharacterInfo* info = InfoOf(currentCharacter.Get());
    if (info == nullptr || listCharacter.empty()) return;
    const int last = static_cast<int>(listCharacter.size()) - 1;
    // At an end of the row the clamp yields the centred car again (with 5 cars, 4 + 1 becomes 4),
    // and the check below returns before any sound or movement.
    const int target = std::clamp(info->characterSequenceNumber + cars, 0, last);
    engine::SceneObject* next = listCharacter[static_cast<std::size_t>(target)].Get();
    if (next == nullptr || next == currentCharacter.Get()) return;
    PlayButtonSound();
    // Has to come before currentCharacter changes: the reset routine is handed whichever car is
    // current at the time of the call.
    StopRotateCurrentCharacter(true);  // the car leaving the centre turns back to rest
    lastCurrentCharacter = currentCharacter;
    currentCharacter = next;
    SnapToCentre(*next);
}

void CharacterScroller::SnapToCentre(engine::SceneObject& character) {
    snapCR.Stop();  // measured from where the row is now, so an unfinished snap is not added to
    // The distance is signed: a car 10 units to the right of the slot gives -10, and the whole row
    // moves left by that much.
    snapCR = StartRoutine(SnappingAndRotating(characterPosition.x - character.GetTransform().Position().x));
}

void CharacterScroller::PreviousBtn() { StepBy(-1); }

void CharacterScroller::NextBtn() { StepBy(1); }

void CharacterScroller::MoveAndScaleCharacter(engine::SceneObject& character, const engine::Vector3& moveVector) const {
    engine::Transform& transform = character.GetTransform();
    engine::Vector3 position = transform.Position() + moveVector;
    // From half a spacing off the centre slot (5 units at the default of 10), a car takes the
    // slot's depth.
    if (std::abs(position.x - characterPosition.x) >= spaceBetweenCharacters * 0.5f) position.z = characterPosition.z;
    transform.SetPosition(position);
}

void CharacterScroller::MoveAll(const engine::Vector3& moveVector) const {
    for (const auto& character : listCharacter) {
        if (engine::SceneObject* c = character.Get()) MoveAndScaleCharacter(*c, moveVector);
    }
}

// Null when no car in the list is alive, which Update checks before it snaps.
engine::SceneObject* CharacterScroller::GetNearestCharacter() const {
    engine::SceneObject* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const auto& character : listCharacter) {
        engine::SceneObject* c = character.Get();
        if (c == nullptr) continue;
        const float distance = std::abs(c->GetTransform().Position().x - characterPosition.x);
        if (nearest == nullptr || distance < nearestDistance) {  // a tie keeps the earlier car
            nearest = c;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void CharacterScroller::TintCharacter(engine::SceneObject& character, const engine::Color& color) const {
    std::vector<engine::MeshRenderer*> renderers;
    character.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* renderer : renderers) renderer->GetMaterial().SetColor(color);
}

void CharacterScroller::StartRotateCurrentCharacter() {
    rotateCR.Stop();
    isCurrentCharRotating = false;
    // The routine gets its own reference to the car, so a later change of currentCharacter does
    // not redirect it; it turns the old car until rotateCR is stopped.
    rotateCR = StartRoutine(RotatingCharacter(currentCharacter));
    isCurrentCharRotating = true;
}

void CharacterScroller::StopRotateCurrentCharacter(bool isResetRotation) {
    rotateCR.Stop();
    isCurrentCharRotating = false;
    // The reset is not held in rotateCR, so starting the next car's turn does not cut it short.
    if (isResetRotation) StartRoutine(ResetingCharRotation(currentCharacter));
}

engine::Routine CharacterScroller::SnappingAndRotating(float snapDistance) {
    const float snapDistanceAbs = std::abs(snapDistance);
    const float sign = snapDistance >= 0.0f ? 1.0f : -1.0f;  // a zero distance moves nothing either way
    // A snap of 6 units in 0.3 seconds runs at 20 units per second, or 0.4 units in a frame of
    // 0.02 seconds.
    const float snapSpeed = snappingTime > 0.0f ? snapDistanceAbs / snappingTime : 0.0f;
    float movedDistance = 0.0f;
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->tick, true, 1.0f);
    while (std::abs(movedDistance) < snapDistanceAbs) {
        const float remaining = snapDistanceAbs - std::abs(movedDistance);
        // Without a snapping time the snap lands in one step.
        const float wanted = snappingTime > 0.0f ? snapSpeed * engine::Time::DeltaTime() : remaining;
        // Capping the step at the remaining distance keeps a long frame from carrying the car past
        // the slot.
        const float step = sign * std::min(wanted, remaining);
        MoveAll(engine::Vector3{step, 0.0f, 0.0f});
        movedDistance += step;
        co_await engine::NextFrame{};
    }
    // A drag or an arrow step has stopped the turn by now, so the centred car starts turning here,
    // even when a drag ended on the same car as before.
    if (!(currentCharacter == lastCurrentCharacter) || !isCurrentCharRotating) {
        StopRotateCurrentCharacter(false);
        StartRotateCurrentCharacter();
    }
}

engine::Routine CharacterScroller::RotatingCharacter(engine::Ref<engine::SceneObject> charTrans) {
    // Never ends by itself; stopping its handle is what ends the turn.
    while (true) {
        if (engine::SceneObject* character = charTrans.Get()) {
            engine::Transform& transform = character->GetTransform();
            transform.SetEulerAngles(transform.EulerAngles() + engine::Vector3{0.0f, rotatingSpeed * engine::Time::DeltaTime(), 0.0f});
        }
        co_await engine::NextFrame{};
    }
}

// Back to the rest orientation at 180 degrees per second, through the Euler values (a car at
// 350 degrees turns back the long way).
engine::Routine CharacterScroller::ResetingCharRotation(engine::Ref<engine::SceneObject> charTrans) {
    engine::SceneObject* character = charTrans.Get();
    if (character == nullptr) co_return;
    const engine::Vector3 startAngles = character->GetTransform().EulerAngles();
    const engine::Vector3 endAngles = originalAngles;
    // A car at 90 degrees with a rest angle of 0 takes 0.5 seconds. At equal angles the time is 0,
    // so the loop is skipped and the division by it never happens.
    const float rotatingTime = std::abs(endAngles.y - startAngles.y) / 180.0f;
    float t = 0.0f;
    while (t < rotatingTime) {
        t += engine::Time::DeltaTime();
        // The car is looked up again after each wait, since it may have been destroyed in the
        // meantime.
        if (engine::SceneObject* c = charTrans.Get()) {
            c->GetTransform().SetEulerAngles(glm::mix(startAngles, endAngles, std::clamp(t / rotatingTime, 0.0f, 1.0f)));
        }
        co_await engine::NextFrame{};
    }
}

void CharacterScroller::UnlockBtn() {
    engine::SceneObject* current = currentCharacter.Get();
    CharacterInfo* info = InfoOf(current);
    if (info == nullptr || !info->Unlock()) return;
    TintCharacter(*current, unlockColor);
    // Set here directly because Update does not refresh the buttons while the current and last car
    // are the same.
    SetShown(unlockButton, false);
    SetShown(selectButon, true);
    if (VantryGames::SoundManager* sounds = Sounds()) sounds->PlaySound(sounds->unlock, true, 1.0f);
}

void CharacterScroller::SelectBtn() {
    PlayButtonSound();
    ServicesManager* services = ServicesManager::Instance();
    const CharacterInfo* info = InfoOf(currentCharacter.Get());
    if (services != nullptr && services->CharacterManager() != nullptr && info != nullptr) {
        // Stored before BackBtn loads the gameplay scene, so the choice is already in the player
        // store by then. Without services or a CharacterInfo nothing is stored, but the scene
        // still changes.
        services->CharacterManager()->SetSelectedIndex(info->characterSequenceNumber);
    }
    BackBtn();
}

void CharacterScroller::BackBtn() {
    PlayButtonSound();
    engine::SceneManager::LoadScene(kGameplaySceneName);
}
