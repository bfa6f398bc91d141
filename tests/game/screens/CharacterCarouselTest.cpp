// The character carousel on the real "Character" scene with the gameplay scene's roster,
// dragged and pressed through the pointer.

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "game/services/CharacterInfo.h"
#include "game/services/CharacterManager.h"
#include "game/screens/CharacterScroller.h"
#include "tests/game/screens/ScreenScenario.h"

namespace {

using engine::SceneObject;
using engine::Vector2;

// Opens the carousel with a chosen stored index and coin balance, drives it with drags and taps,
// and reads back car positions, turns, tints, buttons and sounds. OpenCarousel must come first in
// a test, since it writes the store before loading the scene and then sets the scroller pointer
// that the car helpers read. Cars stand 10 units apart with the current one at x 0, so the
// position checks follow from a car's index. A test that reloads the scene itself has to look the
// scroller up again before using those helpers.
class CharacterCarousel : public screentest::ScreenScenario {
protected:
    void OpenCarousel(int storedIndex, int coins) {
        engine::PlayerStore().SetInt("VANTRY_CURRENT_CHARACTER", storedIndex);
        engine::PlayerStore().SetInt("VANTRY_COINS", coins);
        OpenFromGameplay("Character");
        scroller = &FindComponent<CharacterScroller>("CharacterScroller");
    }
    int CharacterCount() { return static_cast<int>(VantryGames::ServicesManager::Instance()->CharacterManager()->characters.size()); }
    // The index is not range-checked, so callers keep it between 0 and CharacterCount() - 1. X,
    // Yaw and Tint go through here and share that rule.
    SceneObject& Car(int index) { return *scroller->Characters()[static_cast<std::size_t>(index)].Get(); }
    float X(int index) { return Car(index).GetTransform().Position().x; }
    float Yaw(int index) { return Car(index).GetTransform().EulerAngles().y; }
    engine::Color Tint(int index) { return Car(index).GetComponent<engine::MeshRenderer>()->GetMaterial().GetColor(); }
    bool Shown(const engine::Ref<engine::Button>& button) { return button.Get()->Owner().ActiveInHierarchy(); }

    // A drag of `pixels` (negative: to the left) from the screen's middle in 5-pixel steps, one a
    // frame, still held at the end. With 1/64 s frames a 5-pixel step moves the row exactly 0.125.
    void Drag(engine::HeadlessDriver& fingers, float pixels) {
        Vector2 at{540.0f, 960.0f};
        fingers.HoldPointer(at);
        // One frame is spent on the press before the finger moves, so the drag is measured from
        // the starting point.
        fingers.RunFrames(1);
        // The division is truncated, so a remainder under 5 pixels is dropped. A drag of -200
        // gives 40 steps and ends at x 340, with the row moved by 40 * 0.125 = 5 units.
        const int steps = static_cast<int>(std::abs(pixels) / 5.0f);
        for (int i = 0; i < steps; ++i) {
            at.x += pixels > 0 ? 5.0f : -5.0f;
            fingers.HoldPointer(at);
            fingers.RunFrames(1);
        }
    }

    // Not owned, and null until OpenCarousel runs. It belongs to the loaded scene, so it must not
    // be used after another scene load until it is looked up again.
    CharacterScroller* scroller = nullptr;
};

TEST_F(CharacterCarousel, TheRosterHasAtLeastFiveNamedCarsAndOneFree) {
    OpenCarousel(0, 0);
    ASSERT_GE(CharacterCount(), 5);
    int free = 0;
    std::vector<std::string> names;
    for (int i = 0; i < CharacterCount(); ++i) {
        const auto& info = *Car(i).GetComponent<VantryGames::CharacterInfo>();
        EXPECT_FALSE(info.characterName.empty());
        EXPECT_EQ(info.characterSequenceNumber, i);
        EXPECT_TRUE(info.leftTrail && info.rightTrail);
        // The modulo compares the last car with the first. Only neighbours are compared, so two
        // cars further apart could share a mesh and still pass.
        EXPECT_NE(Car(i).GetComponent<engine::MeshRenderer>()->SharedMesh(), Car((i + 1) % CharacterCount()).GetComponent<engine::MeshRenderer>()->SharedMesh());
        if (info.isFree) {
            ++free;
        } else {
            EXPECT_GT(info.characterPrice, 0);
        }
        names.push_back(info.characterName.Text());
    }
    EXPECT_GE(free, 1);
    // Sorting puts equal names side by side, which std::unique needs because it only compares
    // neighbours.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());  // one unlock flag each
}

TEST_F(CharacterCarousel, StartsOnTheStoredChoiceClampedIntoTheRoster) {
    struct Case {
        int stored;
        int centred;  // -1: the last
    };
    // The first case expects the last car, which holds only while the roster has at most eight
    // cars; with nine or more, 7 would be a valid index of its own.
    for (const Case c : {Case{7, -1}, Case{-1, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.stored);
        OpenCarousel(c.stored, 0);
        const int centred = c.centred < 0 ? CharacterCount() - 1 : c.centred;
        EXPECT_EQ(scroller->CurrentCharacter(), &Car(centred));
        for (int i = 0; i < CharacterCount(); ++i) EXPECT_EQ(X(i), 10.0f * static_cast<float>(i - centred));
        EXPECT_TRUE(scroller->IsCurrentCharRotating());
    }
}

TEST_F(CharacterCarousel, ATapOrAShortDragNeitherMovesNorSnapsNorStopsTheTurn) {
    OpenCarousel(2, 0);
    const float yawBefore = Yaw(2);
    driver.Tap({540.0f, 960.0f});
    driver.HoldPointer({540.0f, 960.0f});
    driver.RunFrames(1);
    driver.HoldPointer({544.0f, 960.0f});  // 4 pixels: under the threshold
    driver.RunFrames(3);
    driver.ReleasePointer();
    driver.RunFrames(20);
    for (int i = 0; i < CharacterCount(); ++i) EXPECT_EQ(X(i), 10.0f * static_cast<float>(i - 2));
    EXPECT_TRUE(scroller->IsCurrentCharRotating());
    EXPECT_GT(Yaw(2), yawBefore);  // still turning at 50 degrees per second
    EXPECT_EQ(OneShotsOf(Sounds().tick), 0);
}

TEST_F(CharacterCarousel, AReleaseExactlyHalfwaySnapsToTheEarlierCar) {
    OpenCarousel(0, 0);
    // A step of 1/64 s is exact in binary, unlike 1/60, so the positions after the drag can be
    // compared with EXPECT_EQ and the halfway tie is a true tie.
    engine::HeadlessDriver fingers(engine, 1.0 / 64.0);
    Drag(fingers, -200.0f);  // the row follows the finger 5 units to the left
    EXPECT_EQ(X(0), -5.0f);
    EXPECT_EQ(X(1), 5.0f);
    EXPECT_FALSE(scroller->IsCurrentCharRotating());  // a drag stops the turn
    fingers.ReleasePointer();
    fingers.RunSeconds(0.4);
    EXPECT_EQ(scroller->CurrentCharacter(), &Car(0));
    EXPECT_NEAR(X(0), 0.0f, 1e-5f);
    EXPECT_NEAR(X(1), 10.0f, 1e-5f);
    EXPECT_EQ(OneShotsOf(Sounds().tick), 1);
    EXPECT_TRUE(scroller->IsCurrentCharRotating());  // the snap starts the turn again
}

TEST_F(CharacterCarousel, ADragPastHalfwaySnapsToTheNextCarWhichTurnsWhileTheLastTurnsBack) {
    OpenCarousel(0, 0);
    driver.RunSeconds(0.5);  // the first car has turned about 25 degrees
    ASSERT_GT(Yaw(0), 20.0f);
    engine::HeadlessDriver fingers(engine, 1.0 / 64.0);
    // The drag makes 60 steps of 0.125, so the second car moves from 10 to 2.5 and the first from
    // 0 to -7.5.
    Drag(fingers, -300.0f);  // 7.5 units: the second car is 2.5 from the centre
    EXPECT_EQ(X(1), 2.5f);
    fingers.ReleasePointer();
    // Long enough for the first car too: about 25 degrees at 180 degrees per second takes some
    // 0.14 s.
    fingers.RunSeconds(0.4);
    EXPECT_EQ(scroller->CurrentCharacter(), &Car(1));
    EXPECT_NEAR(X(1), 0.0f, 1e-4f);
    EXPECT_EQ(Yaw(0), 0.0f);  // back to rest at 180 degrees per second
    EXPECT_GT(Yaw(1), 0.0f);
    EXPECT_TRUE(scroller->IsCurrentCharRotating());
}

TEST_F(CharacterCarousel, TheArrowsStepOneCarAtATimeAndHideAtTheEndsOfTheRow) {
    OpenCarousel(0, 0);
    driver.RunFrames(1);
    EXPECT_FALSE(Shown(scroller->previousButton)) << "nothing before the first car";
    ASSERT_TRUE(Shown(scroller->nextButton));
    TapOn(*scroller->nextButton.Get());
    TapOn(*scroller->nextButton.Get());  // the second step takes over from the first's snap
    driver.RunSeconds(0.5);
    EXPECT_EQ(scroller->CurrentCharacter(), &Car(2));
    EXPECT_NEAR(X(2), 0.0f, 1e-4f) << "quick steps land exactly on a car";
    EXPECT_EQ(Yaw(0), 0.0f);
    EXPECT_TRUE(scroller->IsCurrentCharRotating());
    EXPECT_TRUE(Shown(scroller->previousButton));

    TapOn(*scroller->previousButton.Get());
    driver.RunSeconds(0.5);
    EXPECT_EQ(scroller->CurrentCharacter(), &Car(1));
    EXPECT_NEAR(X(1), 0.0f, 1e-4f);

    // Starting from car 1, the end is CharacterCount() - 2 steps away, one fewer than the passes
    // made. With five cars, three passes tap and the fourth finds the button hidden, which is why
    // the tap is conditional.
    for (int i = 1; i < CharacterCount(); ++i) {
        if (Shown(scroller->nextButton)) TapOn(*scroller->nextButton.Get());
        driver.RunSeconds(0.5);
    }
    EXPECT_EQ(scroller->CurrentCharacter(), &Car(CharacterCount() - 1));
    EXPECT_NEAR(X(CharacterCount() - 1), 0.0f, 1e-4f);
    EXPECT_FALSE(Shown(scroller->nextButton)) << "nothing after the last car";
}

TEST_F(CharacterCarousel, BuyingWithExactlyThePriceUnlocksRecoloursAndSelectTakesTheCarIntoPlay) {
    OpenCarousel(1, 0);
    const VantryGames::CharacterInfo info = *Car(1).GetComponent<VantryGames::CharacterInfo>();  // a copy: the scene is reloaded
    // One coin short of the price: the car can be neither bought nor, while still locked,
    // selected, so both buttons are expected to be hidden.
    SetCoins(info.characterPrice - 1);
    engine.LoadSceneNow("Character");  // the buttons are chosen as a car comes to the centre
    driver.RunFrames(1);
    scroller = &FindComponent<CharacterScroller>("CharacterScroller");
    EXPECT_FALSE(Shown(scroller->unlockButton));
    EXPECT_FALSE(Shown(scroller->selectButon));

    SetCoins(info.characterPrice);
    engine.LoadSceneNow("Character");
    driver.RunFrames(1);
    scroller = &FindComponent<CharacterScroller>("CharacterScroller");
    EXPECT_EQ(Tint(1), scroller->lockedColor);
    EXPECT_EQ(Tint(0), scroller->unlockColor);  // the free car
    EXPECT_TRUE(Shown(scroller->unlockButton));
    EXPECT_TRUE(scroller->unlockButton.Get()->interactable);
    EXPECT_TRUE(scroller->characterPriceUI.Get()->ActiveSelf());
    EXPECT_EQ(scroller->characterPriceTxt.Get()->text, std::to_string(info.characterPrice));
    EXPECT_EQ(scroller->totalCoinsTxt.Get()->text, std::to_string(info.characterPrice));

    TapOn(*scroller->unlockButton.Get());
    EXPECT_EQ(Wallet().Coins(), 0);
    // The unlock flag is stored under the character's name, which is why the roster test insists
    // on distinct names.
    EXPECT_EQ(engine::PlayerStore().GetInt(info.characterName), 1);
    EXPECT_EQ(Tint(1), scroller->unlockColor);
    EXPECT_FALSE(Shown(scroller->unlockButton));
    EXPECT_TRUE(Shown(scroller->selectButon));
    EXPECT_TRUE(scroller->characterPriceUI.Get()->ActiveSelf());  // bought, not free: the price stays
    EXPECT_EQ(OneShotsOf(Sounds().unlock), 1);

    TapOn(*scroller->selectButon.Get());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Gameplay");
    EXPECT_EQ(VantryGames::ServicesManager::Instance()->CharacterManager()->SelectedIndex(), 1);
    EXPECT_EQ(OneShotsOf(Sounds().button), 2);  // select plays it, then back plays it again
}

TEST_F(CharacterCarousel, AFreeCarHidesThePriceAndOffersSelectOnly) {
    // The balance is large so that a hidden unlock button cannot be put down to a lack of coins;
    // the last check shows that nothing was spent.
    OpenCarousel(0, 100000);
    EXPECT_FALSE(scroller->characterPriceUI.Get()->ActiveSelf());
    EXPECT_TRUE(Shown(scroller->selectButon));
    EXPECT_FALSE(Shown(scroller->unlockButton));
    TapOn(FindComponent<engine::Button>("BackBtn"));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Gameplay");
    EXPECT_EQ(Wallet().Coins(), 100000);
}

}  // namespace
