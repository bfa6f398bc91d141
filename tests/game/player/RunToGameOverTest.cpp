// A whole run on the real gameplay scene, as a player sees it: Play, the speed ramp, steering
// left and right, traffic hits until the health is gone, the death throw, flashing, game over,
// and the restart that starts play at once.

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/UIManager.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::Vector3;

class RunToGameOver : public gametest::GameScenario {
protected:
    float Yaw() {
        const float yaw = Player().GetTransform().EulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    }
    engine::Color CarColor() { return Player().GetComponent<engine::MeshRenderer>()->DrawnMaterial()->GetColor(); }
};

TEST_F(RunToGameOver, FromPlayThroughTrafficHitsToGameOverAndAnImmediateRestart) {
    Open();
    ASSERT_EQ(Game().GameState(), GameState::Prepare);
    EXPECT_EQ(Player().PlayerState(), PlayerState::Prepare);
    const float maxHealth = Player().CurrentHealth();
    EXPECT_EQ(maxHealth, 30.0f);

    // Play: the speed ramps to 40 in the first second.
    Game().PlayingGame();
    EXPECT_EQ(Player().PlayerState(), PlayerState::Living);
    driver.RunSeconds(0.5);
    EXPECT_NEAR(Player().MovingSpeed(), 20.0f, 1.0f);
    driver.RunSeconds(0.55);
    EXPECT_EQ(Player().MovingSpeed(), 40.0f);

    // Steering: left, then back right past straight; the car swerves within the road.
    driver.HoldPointer({200.0f, 960.0f});
    driver.RunSeconds(0.3);
    EXPECT_LT(Yaw(), -10.0f);
    driver.HoldPointer({900.0f, 960.0f});
    driver.RunSeconds(0.6);
    EXPECT_GT(Yaw(), 5.0f);
    driver.ReleasePointer();
    driver.HoldPointer({200.0f, 960.0f});
    driver.RunSeconds(0.3);
    driver.ReleasePointer();
    driver.RunFrames(1);
    EXPECT_LT(std::abs(Player().GetTransform().Position().x), 6.0f);

    // Traffic placed in the car's way, one car at a time, until the health is gone.
    // Health is watched every frame, so that each hit (also by the road's own traffic) is seen.
    std::vector<float> healthAfterHits;
    for (int car = 0; car < 10 && Player().PlayerState() == PlayerState::Living; ++car) {
        const Vector3 ahead = Player().GetTransform().Position() + Player().MovingDirection() * 25.0f;
        Game().CreateCar(Vector3{ahead.x, 0.0f, ahead.z});
        for (int frame = 0; frame < 48; ++frame) {  // the hit and the lock-out after it
            const float before = Player().CurrentHealth();
            driver.RunFrames(1);
            if (Player().CurrentHealth() < before) healthAfterHits.push_back(Player().CurrentHealth());
        }
    }
    ASSERT_EQ(Player().PlayerState(), PlayerState::Die);
    ASSERT_GE(healthAfterHits.size(), 3u);  // at least two hits are survived at 30 health
    ASSERT_LE(healthAfterHits.size(), 6u);
    float previous = maxHealth;
    for (const float health : healthAfterHits) {
        EXPECT_LE(previous - health, 10.0f + 1e-4f);
        if (health > 0.0f) {
            EXPECT_GE(previous - health, 5.0f - 1e-4f);  // the fatal hit stops at 0
        }
        previous = health;
    }
    EXPECT_EQ(healthAfterHits.back(), 0.0f);

    // Game over: the wreck was thrown up by physics, burns, and ends its flashing black.
    EXPECT_EQ(Game().GameState(), GameState::GameOver);
    EXPECT_TRUE(GameManager::isRestart);
    EXPECT_FALSE(Player().GetComponent<engine::Rigidbody>()->IsKinematic());
    driver.RunFrames(10);  // the fatal hit may have come in the last frame above
    EXPECT_GT(Player().GetTransform().Position().y, Player().LastPos().y);
    EXPECT_TRUE(Player().carBurningEffect->ActiveSelf());
    driver.RunSeconds(2.0);
    EXPECT_EQ(CarColor(), Game().carBurningColor);
    const UIManager* screen = UIManager::Instance();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->healthBarImg->FillAmount(), 0.0f);
    EXPECT_EQ(screen->currentHealthTxt->text, "0");
    const auto screenshot = Game().LoadedScrenshot();
    EXPECT_NE(screenshot.texture, nullptr) << screenshot.error;

    // Restart: the next gameplay scene starts playing in its first frame, with a new car.
    Game().LoadScene(content::kGameplaySceneName, 0.0f);
    driver.RunFrames(2);
    EXPECT_EQ(Game().GameState(), GameState::Playing);
    EXPECT_EQ(Player().PlayerState(), PlayerState::Living);
    EXPECT_EQ(Player().CurrentHealth(), maxHealth);
    driver.RunSeconds(1.0);
    EXPECT_EQ(Player().MovingSpeed(), 40.0f);
}

}  // namespace
