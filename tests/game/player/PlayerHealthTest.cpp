// The player's car's health: damage and healing with their lock-outs, the healing effects,
// death with its impulse, the flashing with the crash screenshot, the crash's vibration, and the
// restore on revive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/platform/Vibration.h"
#include "game/player/DataController.h"
#include "game/services/FlashingSwitch.h"
#include "game/services/VibrationSwitch.h"
#include "tests/game/VehicleTestRig.h"

namespace {

using engine::Color;
using engine::Vector3;

// Every test of this fixture starts one second into play, with the car already driving and no hit
// taken yet, so no lock-out is running when the test body begins.
class PlayerHealth : public vehicletest::VehicleScenario {
protected:
    PlayerHealth() {
        Play();
        driver.RunSeconds(1.0);
    }
};

TEST_F(PlayerHealth, TheCarStartsWithTheUpgradeLevelsMaximumAndEffectsHidden) {
    EXPECT_EQ(player->CurrentHealth(), 30.0f);
    // Both levels of a fresh store are stored as the car gets ready, not at the first pickup.
    EXPECT_EQ(engine::PlayerStore().GetInt("HEALTH_LEVEL_KEY", -1), 1);
    EXPECT_EQ(engine::PlayerStore().GetInt("HEALING_LEVEL_KEY", -1), 1);
    EXPECT_FALSE(star->ActiveSelf());
    EXPECT_FALSE(aura->ActiveSelf());
    EXPECT_FALSE(burning->ActiveSelf());
}

// The rig has no screen: the car only announces its health, whoever listens.
TEST_F(PlayerHealth, EveryChangeOfHealthIsAnnouncedWithTheMaximumAndTheHealthLeft) {
    std::vector<HealthChange> announced;
    PlayerController::HealthChanged.Subscribe([&](HealthChange change) { announced.push_back(change); });
    player->TakeDamage(7.0f);
    player->TakeDamage(1.0f);  // locked out: no change, nothing announced
    // Waiting 0.6 s outlasts the 0.5 s lock-out of the first hit, so the pickup counts: 23 + 5 =
    // 28.
    driver.RunSeconds(0.6);
    player->IncreaseHealth();
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].maxHealth, 30.0f);
    EXPECT_EQ(announced[0].currentHealth, 23.0f);
    EXPECT_EQ(announced[1].maxHealth, 30.0f);
    EXPECT_EQ(announced[1].currentHealth, 28.0f);
}

TEST_F(PlayerHealth, AHitLocksDamageAndHealingOutForHalfASecond) {
    player->TakeDamage(7.0f);
    EXPECT_EQ(player->CurrentHealth(), 23.0f);
    driver.RunSeconds(0.3);
    player->TakeDamage(9.0f);  // a second car within 0.5 s
    player->IncreaseHealth();  // a health pack 0.3 s after the hit
    EXPECT_EQ(player->CurrentHealth(), 23.0f);
    // A pickup refused by the lock-out gives no sound and no star either, not just no health.
    EXPECT_EQ(OneShots("healing"), 0);
    EXPECT_FALSE(star->ActiveSelf());
    // This makes 0.55 s since the hit that counted. The next hit lands, so the attempts refused at
    // 0.3 s did not start the lock-out afresh; otherwise it would last until 0.8 s.
    driver.RunSeconds(0.25);
    player->TakeDamage(3.0f);
    EXPECT_EQ(player->CurrentHealth(), 20.0f);
}

TEST_F(PlayerHealth, HealingIsCappedAtTheMaximumShowsItsEffectsAndLocksOutFor1Point2Seconds) {
    player->TakeDamage(2.0f);
    driver.RunSeconds(0.6);
    player->IncreaseHealth();
    EXPECT_EQ(player->CurrentHealth(), 30.0f);  // 28 + 5, capped
    EXPECT_EQ(OneShots("healing"), 1);
    EXPECT_TRUE(star->ActiveSelf());
    EXPECT_TRUE(aura->ActiveSelf());

    // One second is still inside the 1.2 s lock-out that healing starts. It is longer than the one
    // after a hit and refuses both damage and a further pickup, as the unchanged sound count
    // shows.
    driver.RunSeconds(1.0);
    player->TakeDamage(5.0f);
    player->IncreaseHealth();
    EXPECT_EQ(player->CurrentHealth(), 30.0f);
    EXPECT_EQ(OneShots("healing"), 1);
    // At 1.25 s the lock-out is over and both effects are hidden again, so the next hit takes its
    // 5.
    driver.RunSeconds(0.25);
    EXPECT_FALSE(star->ActiveSelf());
    EXPECT_FALSE(aura->ActiveSelf());
    player->TakeDamage(5.0f);
    EXPECT_EQ(player->CurrentHealth(), 25.0f);
}

TEST_F(PlayerHealth, TheHealingAmountFollowsTheStoredLevel) {
    // The level is raised after the car got ready and still counts at the next pickup, so the
    // amount must not be fixed at the start: 30 - 10 + 5.5 = 25.5.
    DataController::Increase_Healing_Level(1);  // 5.5 per pack
    player->TakeDamage(10.0f);
    driver.RunSeconds(0.6);
    player->IncreaseHealth();
    EXPECT_EQ(player->CurrentHealth(), 25.5f);
}

TEST_F(PlayerHealth, AHitThatLeavesExactlyZeroKillsTheCarAndEndsTheGame) {
    std::vector<PlayerState> states;
    PlayerController::PlayerStateChanged.Subscribe([&](PlayerState state) { states.push_back(state); });
    player->TakeDamage(30.0f);
    EXPECT_EQ(player->CurrentHealth(), 0.0f);
    EXPECT_EQ(player->PlayerState(), PlayerState::Die);
    // The list holds exactly one entry, so death is announced once and no other state is announced
    // along the way.
    EXPECT_EQ(states, (std::vector<PlayerState>{PlayerState::Die}));
    EXPECT_EQ(game->GameState(), GameState::GameOver);
    EXPECT_TRUE(GameManager::isRestart);
    EXPECT_TRUE(burning->ActiveSelf());
    // A full second outlasts the hit's lock-out, so it is being dead, not the lock-out, that
    // refuses the next damage.
    driver.RunSeconds(1.0);
    player->TakeDamage(5.0f);  // a wreck at 0 takes no more damage
    EXPECT_EQ(player->CurrentHealth(), 0.0f);
}

TEST_F(PlayerHealth, DeathThrowsTheCarAlongItsHeadingAndUpwards) {
    player->TakeDamage(40.0f);
    // Alive, the car is kinematic with a trigger collider. Both must be switched off at death, or
    // the physics could neither throw the wreck nor let it collide.
    EXPECT_FALSE(carBody->IsKinematic());
    EXPECT_FALSE(carCollider->IsTrigger());
    // No frame has run since the hit, so gravity has not yet changed the velocity. The two equal
    // parts of 14.1421 make a speed of 20 at 45 degrees between forward and up.
    const Vector3 velocity = carBody->Velocity();  // impulse / mass 1
    EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity.y, 14.1421f, 1e-3f);
    EXPECT_NEAR(velocity.z, 14.1421f, 1e-3f);
    EXPECT_GT(glm::length(carBody->AngularVelocity()), 0.0f);
    const Vector3 died = player->LastPos();
    driver.RunFrames(10);
    EXPECT_GT(CarPosition().y, died.y);
}

TEST_F(PlayerHealth, TheCrashScreenshotShowsTheCarInItsOwnColoursAfterTheWhiteFlash) {
    player->TakeDamage(40.0f);
    // The flash is already there without a frame having run: plain white, with the texture taken
    // off as well, since a texture would still show through a white tint.
    const engine::Material* drawn = carRenderer->DrawnMaterial();
    EXPECT_EQ(drawn->GetColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(drawn->MainTexture(), nullptr);
    // The picture must not be taken while the car is white. Nothing may be read in the first 0.14
    // s, then the read has to come within three frames, with the car's colour and texture back.
    driver.RunSeconds(0.14);
    EXPECT_TRUE(frames.readFrames.empty());
    ASSERT_TRUE(driver.RunUntil([&] { return !frames.readFrames.empty(); }, 3));
    EXPECT_EQ(frames.colorsAtRead, (std::vector<Color>{vehicletest::VehicleRig::kCarColor}));
    EXPECT_EQ(carRenderer->DrawnMaterial()->MainTexture(), carTexture);
    driver.RunSeconds(3.0);
    // The flashing goes on after the picture, but no second one is taken.
    EXPECT_EQ(frames.readFrames.size(), 1u);
    EXPECT_EQ(carRenderer->DrawnMaterial()->GetColor(), game->carBurningColor);
    // The game controller reads the saved picture back through the share service.
    const VantryGames::ShareManager::LoadedScreenshot loaded = game->LoadedScrenshot();
    ASSERT_NE(loaded.texture, nullptr) << loaded.error;
    EXPECT_EQ(loaded.texture->Width(), engine.ScreenWidth());
    EXPECT_EQ(loaded.texture->Height(), engine.ScreenHeight());
}

// Each 0.2 s cycle takes one frame time off a budget of 0.1.
class PlayerFlashing : public ::testing::TestWithParam<std::pair<int, int>> {};

// Dividing 0.1 by the frame time gives 6 at 60 frames per second and 3 at 30, yet 7 cycles are
// expected at 60. The counts are therefore sensitive to how the budget is compared and rounded,
// and a change there shows up here.
TEST_P(PlayerFlashing, TheNumberOfCyclesFollowsTheFrameRate) {
    const auto [framesPerSecond, cycles] = GetParam();
    vehicletest::VehicleRig rig(1.0 / framesPerSecond);
    // Red differs from the white shown at the moment of death, so that first white is not counted
    // as a cycle.
    const Color flash{1.0f, 0.0f, 0.0f, 1.0f};
    rig.game->carFlashingColor = flash;
    rig.Play();
    rig.driver.RunSeconds(1.0);
    rig.player->TakeDamage(40.0f);
    int flashes = 0;
    Color last = rig.carRenderer->DrawnMaterial()->GetColor();
    // Four seconds leave ample room: 7 cycles of 0.2 s take 1.4 s.
    for (int frame = 0; frame < 4 * framesPerSecond; ++frame) {
        rig.driver.RunFrames(1);
        const Color now = rig.carRenderer->DrawnMaterial()->GetColor();
        // Only the change into the flash colour counts, so a flash that lasts several frames is
        // counted once.
        if (now == flash && !(last == flash)) ++flashes;
        last = now;
    }
    EXPECT_EQ(flashes, cycles);
    EXPECT_EQ(last, rig.game->carBurningColor);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PlayerFlashing, ::testing::Values(std::pair{60, 7}, std::pair{30, 3}));

// The most flashes (pairs of opposing changes of brightness, as photosensitivity guidelines
// count them) in any one second of a series of frames' colours.
int MostFlashesInOneSecond(const std::vector<Color>& colors, int framesPerSecond) {
    // Steps in the same direction make one turn however many frames they take, so a slow fade
    // counts once. Brightness going 1, 0, 1, 0 has three turns, which is one flash, as a flash
    // needs two.
    std::vector<int> turns;  // the frame of each change whose direction differs from the last one's
    int lastDirection = 0;
    for (std::size_t i = 1; i < colors.size(); ++i) {
        const auto brightness = [](const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        const float change = brightness(colors[i]) - brightness(colors[i - 1]);
        // Changes up to 1e-4 count as none, so rounding noise cannot produce turns.
        const int direction = change > 1e-4f ? 1 : change < -1e-4f ? -1 : 0;
        if (direction != 0 && direction != lastDirection) turns.push_back(static_cast<int>(i));
        if (direction != 0) lastDirection = direction;
    }
    int most = 0;
    for (std::size_t first = 0; first < turns.size(); ++first) {
        // Turns are collected in frame order, which the binary search needs. It finds the first
        // turn a full second or more after this one. Windows starting at a turn are enough,
        // because any other window can be moved up to its first turn without losing one.
        const auto end = std::lower_bound(turns.begin(), turns.end(), turns[first] + framesPerSecond);
        most = std::max(most, static_cast<int>(end - (turns.begin() + static_cast<long>(first))) / 2);
    }
    return most;
}

TEST(PlayerCrash, WithReduceFlashingTheWreckFadesToBurntWithoutFlashingAndTheScreenshotKeepsItsFrame) {
    for (const int framesPerSecond : {60, 30}) {
        // The pass with flashing runs first and leaves its screenshot frame here for the calm pass
        // to match. It is declared inside the outer loop because the frame depends on the frame
        // rate.
        std::optional<std::uint64_t> screenshotFrameWhenFlashing;
        for (const bool calm : {false, true}) {
            SCOPED_TRACE(std::to_string(framesPerSecond) + (calm ? " fps, reduce flashing on" : " fps, off"));
            vehicletest::VehicleRig rig(1.0 / framesPerSecond);
            // The preference goes into the store after the rig is built and before the crash that
            // reads it. The other pass writes nothing and so covers the default, which is off.
            if (calm) engine::PlayerStore().SetInt(VantryGames::kReduceFlashingPrefKey, VantryGames::kReduceFlashingOn);
            ASSERT_EQ(VantryGames::IsReduceFlashingOn(), calm);
            rig.Play();
            rig.driver.RunSeconds(1.0);
            const std::uint64_t crashFrame = engine::Time::FrameCount();
            // The colour before the hit goes in at index 0 and one more follows after each frame,
            // so an index is the number of frames since the crash. The screenshot's frame number,
            // less the crash frame, can then be used as an index below.
            std::vector<Color> colors{rig.carRenderer->DrawnMaterial()->GetColor()};
            rig.player->TakeDamage(40.0f);
            for (int frame = 0; frame < 3 * framesPerSecond; ++frame) {
                rig.driver.RunFrames(1);
                colors.push_back(rig.carRenderer->DrawnMaterial()->GetColor());
            }
            EXPECT_EQ(colors.back(), rig.game->carBurningColor);
            ASSERT_EQ(rig.frames.readFrames.size(), 1u);
            const std::uint64_t screenshotFrame = rig.frames.readFrames[0] - crashFrame;
            EXPECT_EQ(rig.frames.colorsAtRead, (std::vector<Color>{vehicletest::VehicleRig::kCarColor}));
            const int flashes = MostFlashesInOneSecond(colors, framesPerSecond);
            if (!calm) {
                EXPECT_GT(flashes, 3) << "the default flashing is the fast alternation";
                screenshotFrameWhenFlashing = screenshotFrame;
            } else {
                EXPECT_LE(flashes, 3);
                EXPECT_EQ(screenshotFrame, screenshotFrameWhenFlashing);
                // After the screenshot's frame the car only grows darker, a little each frame.
                const auto shot = colors.begin() + static_cast<long>(screenshotFrame);
                for (auto it = shot + 1; it != colors.end(); ++it) {
                    // The sum of the channels may rise by no more than 1e-5, which allows for
                    // rounding in the fade.
                    EXPECT_LE(it->r + it->g + it->b, (it - 1)->r + (it - 1)->g + (it - 1)->b + 1e-5f);
                }
                // More than a tenth of a second's frames, 6 at 60 and 3 at 30, must show a colour
                // that is neither the starting nor the burnt one. A sudden switch to burnt would
                // pass the darkening check above but fail here.
                EXPECT_GT(std::count_if(shot + 1, colors.end(), [&](const Color& c) { return !(c == *shot) && !(c == rig.game->carBurningColor); }),
                          framesPerSecond / 10)
                    << "a fade passes through colours between, frame by frame";
            }
        }
    }
}

TEST(PlayerCrash, TheCrashVibratesOnceUnlessThePlayerSwitchedVibrationOff) {
    struct Case {
        std::optional<int> stored;  // "VibrationPreference"; none on a fresh install
        bool vibrates;
    };
    // Of the stored values tried, only 0 switches vibration off. A missing value and the
    // unexpected 7 both count as on.
    for (const Case c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{7, true}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // The recorder is declared before the rig, so it is in place before play starts and is
        // still there while the rig is torn down.
        engine::RecordingVibrator vibrations;
        engine::ScopedVibrator use(vibrations);
        vehicletest::VehicleRig rig;
        if (c.stored) engine::PlayerStore().SetInt(VantryGames::kVibrationPrefKey, *c.stored);
        rig.Play();
        rig.driver.RunSeconds(1.0);
        rig.player->TakeDamage(10.0f);  // a hit that is survived does not vibrate
        // The wait lets the lock-out of the survived hit run out; without it the deadly hit would
        // be refused.
        rig.driver.RunSeconds(1.0);
        EXPECT_TRUE(vibrations.DurationsMilliseconds().empty());
        rig.player->TakeDamage(40.0f);
        rig.driver.RunSeconds(2.0);
        // Comparing the whole list also catches a second vibration in the two seconds after the
        // crash.
        EXPECT_EQ(vibrations.DurationsMilliseconds(),
                  c.vibrates ? std::vector<int>{VantryGames::kCrashVibrationMilliseconds} : std::vector<int>{});
    }
}

TEST_F(PlayerHealth, AReviveRestoresTheCarWhereItDiedStraightWithFullHealthAndBriefImmunity) {
    driver.HoldPointer(vehicletest::kRightHalf);
    driver.RunFrames(20);
    driver.ReleasePointer();
    // One frame with the pointer up lets the release reach the car before its heading is noted.
    driver.RunFrames(1);
    const Vector3 heading = player->MovingDirection();
    player->TakeDamage(40.0f);
    const Vector3 died = player->LastPos();
    // For two seconds the thrown wreck moves away from where it died, so the position check below
    // proves that the car was put back.
    driver.RunSeconds(2.0);
    game->Revive();
    driver.RunFrames(2);
    game->SetContinueGame();

    EXPECT_EQ(player->PlayerState(), PlayerState::Living);
    EXPECT_EQ(CarPosition(), died);
    // The body is turned straight, but the direction of travel noted before the crash is kept, as
    // checked further down.
    EXPECT_EQ(player->GetTransform().EulerAngles(), Vector3{0.0f});
    EXPECT_TRUE(carBody->IsKinematic());
    EXPECT_TRUE(carCollider->IsTrigger());
    EXPECT_FALSE(burning->ActiveSelf());
    EXPECT_EQ(carRenderer->DrawnMaterial()->GetColor(), vehicletest::VehicleRig::kCarColor);
    EXPECT_EQ(player->CurrentHealth(), 30.0f);
    EXPECT_TRUE(star->ActiveSelf());
    EXPECT_LT(player->MovingSpeed(), 1.0f);  // accelerates from 0 again

    player->TakeDamage(10.0f);  // immune for 1.2 s
    EXPECT_EQ(player->CurrentHealth(), 30.0f);
    // The car gets back to its full 40 units/s within this second.
    driver.RunSeconds(1.0);
    EXPECT_EQ(player->MovingSpeed(), 40.0f);
    EXPECT_EQ(player->MovingDirection(), heading);  // it goes on diagonally
    // This makes 1.25 s since the revive, just past the immunity, so the same hit now takes its
    // 10.
    driver.RunSeconds(0.25);
    player->TakeDamage(10.0f);
    EXPECT_EQ(player->CurrentHealth(), 20.0f);
}

}  // namespace
