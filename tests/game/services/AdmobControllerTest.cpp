/*
 * Checks who owns the shared AdmobController instance and which clock its delayed calls follow.
 * The first component created takes the instance slot, and a later one leaves it alone until the
 * owner is destroyed. The delay test freezes the time scale, so a routine that still finishes must
 * be counting real time. Both tests build their own engine, which keeps their scene objects apart.
 */
#include "game/services/AdmobController.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace VantryGames {
namespace {

TEST(AdmobController, TheFirstFacadeKeepsTheSlotAndOnlyItsOwnDestructionClearsIt) {
    engine::Engine engine;
    auto& first = engine::SceneObject::Create("Ads").AddComponent<AdmobController>();
    auto& secondObject = engine::SceneObject::Create("Ads (2)");
    auto& second = secondObject.AddComponent<AdmobController>();
    EXPECT_EQ(AdmobController::Instance.Get(), &first);
    EXPECT_TRUE(second.IsAlive());  // the newcomer is left alone
    EXPECT_FALSE(first.IsInterstitialReady());
    EXPECT_FALSE(first.IsRewardedVideoReady());

    // The newcomer goes first, since its destruction must not clear a slot it never held.
    engine::SceneObject::Destroy(secondObject);
    EXPECT_EQ(AdmobController::Instance.Get(), &first);
    engine::SceneObject::Destroy(first.Owner());
    EXPECT_EQ(AdmobController::Instance.Get(), nullptr);
    auto& third = engine::SceneObject::Create("Ads (3)").AddComponent<AdmobController>();
    EXPECT_EQ(AdmobController::Instance.Get(), &third);
}

TEST(AdmobController, TheRewardedVideoWaitsInRealTimeAndTheOthersInGameTime) {
    engine::Engine engine;
    engine::HeadlessDriver driver(engine, 0.1);
    auto& ads = engine::SceneObject::Create("Ads").AddComponent<AdmobController>();
    engine::Time::SetTimeScale(0.0f);
    const engine::RoutineHandle rewarded = ads.StartRoutine(ads.CRShowRewardedVideoAd(2.0f));
    const engine::RoutineHandle interstitial = ads.StartRoutine(ads.CRShowInterstitial(2.0f));
    const engine::RoutineHandle banner = ads.StartRoutine(ads.CRLoadAndShowBanner(2.0f));
    ads.ShowRewardedVideo(2.0f);  // the show calls start the same routines and return at once
    ads.ShowInterstitial(2.0f);
    ads.LoadAndShowBanner(2.0f);
    // Frames last 0.1 s, so 19 of them make 1.9 s, just short of the 2 s delay, and two more make
    // 2.1 s.
    driver.RunFrames(19);
    EXPECT_TRUE(rewarded.IsRunning());
    driver.RunFrames(2);
    EXPECT_FALSE(rewarded.IsRunning());
    driver.RunFrames(50);  // 5 s of frozen game time
    EXPECT_TRUE(interstitial.IsRunning());
    EXPECT_TRUE(banner.IsRunning());
    engine::Time::SetTimeScale(1.0f);
    // The frozen frames added nothing to the game-time delays, so the full 2 s still has to pass:
    // 21 frames give 2.1 s.
    driver.RunFrames(21);
    EXPECT_FALSE(interstitial.IsRunning());
    EXPECT_FALSE(banner.IsRunning());
}

}  // namespace
}  // namespace VantryGames
