/*
 * Pins how overlapping plays of one effect are counted, scaled down, capped and forgotten. Each
 * test plays through a SoundRig, then compares the volume scales its audio recorded for a clip
 * with the slot's own play count. Game time moves only as the rig's driver runs, so a test can
 * stop just before or just after a count expires.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/game/services/SoundTestRig.h"

namespace VantryGames {
namespace {

class SoundOverlap : public ::testing::Test {
protected:
    SoundOverlap() { rig.Open(); }
    SoundManager& Sounds() { return rig.Sounds(); }
    std::vector<float> Scales(const char* clip) { return rig.audio.OneShotScales(clip); }

    // Declared before the rig, whose store file lies in this folder.
    engine::testing::TemporaryFolder folder;
    testing::SoundRig rig{folder.File("store.sqlite")};
};

TEST_F(SoundOverlap, EightPlaysOfOneSlotInAFramePlaySevenAtOneOverNAndTheCountClearsAfterSeventyPercentOfTheClip) {
    // The nth play still counted gets the scale 1/n; the eighth is dropped, neither sounding nor
    // raising the count above seven.
    for (int i = 0; i < 8; ++i) Sounds().PlaySound(Sounds().coin, true, 1.0f);
    EXPECT_EQ(Scales("coin"), (std::vector<float>{1.0f, 1.0f / 2, 1.0f / 3, 1.0f / 4, 1.0f / 5, 1.0f / 6, 1.0f / 7}));
    EXPECT_EQ(Sounds().coin.simultaneousPlayCount, 7);

    Sounds().PlaySound(Sounds().button, true, 1.0f);  // another slot has a count of its own
    EXPECT_EQ(Scales("button"), (std::vector<float>{1.0f}));

    rig.driver.RunFrames(40);  // 0.67 s of the 1 s clip: still counted, a ninth is dropped too
    Sounds().PlaySound(Sounds().coin, true, 1.0f);
    EXPECT_EQ(Sounds().coin.simultaneousPlayCount, 7);
    EXPECT_EQ(Scales("coin").size(), 7u);

    // 43 frames at 60 a second pass the 0.7 s mark. The play dropped at 0.67 s must not have
    // extended the count.
    rig.driver.RunFrames(3);  // 0.72 s
    EXPECT_EQ(Sounds().coin.simultaneousPlayCount, 0);
    EXPECT_EQ(Sounds().button.simultaneousPlayCount, 0);
    Sounds().PlaySound(Sounds().coin, true, 1.0f);
    EXPECT_EQ(Scales("coin").back(), 1.0f);
}

TEST_F(SoundOverlap, WithoutAutomaticScalingEveryCountedPlayIsAtTheMaximumScale) {
    // The scale stays at 0.5 and is not divided, but the cap still holds: eight calls give seven
    // plays.
    for (int i = 0; i < 8; ++i) Sounds().PlaySound(Sounds().hitCar, false, 0.5f);
    EXPECT_EQ(Scales("hitCar"), std::vector<float>(7, 0.5f));
}

TEST_F(SoundOverlap, APlayCountsInGameTimeSoFrozenTimeKeepsItCounted) {
    Sounds().PlaySound(Sounds().tick, true, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    rig.driver.RunSeconds(3.0);
    EXPECT_EQ(Sounds().tick.simultaneousPlayCount, 1);
    Sounds().PlaySound(Sounds().tick, true, 1.0f);
    // The second play gets one half because three seconds of frozen time did not age the first.
    EXPECT_EQ(Scales("tick"), (std::vector<float>{1.0f, 0.5f}));
    engine::Time::SetTimeScale(1.0f);
    rig.driver.RunSeconds(0.75);
    EXPECT_EQ(Sounds().tick.simultaneousPlayCount, 0);
}

TEST_F(SoundOverlap, PlaysStoppedWithTheirObjectNoLongerCount) {
    // Seven is the cap, so a count left behind would make the play after reactivation be dropped,
    // and the last recorded scale would still be 1/7.
    for (int i = 0; i < 7; ++i) Sounds().PlaySound(Sounds().unlock, true, 1.0f);
    Sounds().Owner().SetActive(false);  // ends every routine of the manager
    EXPECT_EQ(Sounds().unlock.simultaneousPlayCount, 0);
    Sounds().Owner().SetActive(true);
    Sounds().PlaySound(Sounds().unlock, true, 1.0f);
    EXPECT_EQ(Scales("unlock").back(), 1.0f);
}

TEST_F(SoundOverlap, EffectsOverlapTheMusicWithoutReplacingIt) {
    Sounds().PlayMusic(Sounds().background, true);
    Sounds().PlaySound(Sounds().healing, true, 1.0f);
    Sounds().PlaySound(Sounds().rewarded, true, 1.0f);
    rig.driver.RunFrames(1);
    const auto* voice = rig.Voice();
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->clip->Name(), "background");
    EXPECT_TRUE(rig.Source().IsPlaying());
    // The effects are held beside the voice's clip, which is why the music's clip and playing
    // state stay as they were.
    EXPECT_EQ(voice->oneShots.size(), 2u);
}

}  // namespace
}  // namespace VantryGames
