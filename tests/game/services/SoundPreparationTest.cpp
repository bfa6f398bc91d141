#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/game/services/SoundTestRig.h"

namespace VantryGames {
namespace {

// Effects sound in the middle of a run, so their clips are made ready as the manager starts;
// the music, which starts a run and streams on the desktop, is not.
TEST(SoundPreparation, TheManagerPreparesEveryEffectButTheMusicWhenItStartsBeforeAnythingPlays) {
    engine::testing::TemporaryFolder folder;
    testing::SoundRig rig(folder.File("store.sqlite"));
    rig.Open();
    std::vector<std::string> prepared = rig.audio.PreparedClipNames();
    std::sort(prepared.begin(), prepared.end());
    EXPECT_EQ(prepared, (std::vector<std::string>{"button", "coin", "healing", "hitCar", "rewarded", "tick", "unlock"}));
    EXPECT_EQ(rig.audio.CountOf(engine::AudioCallKind::PlayOneShot), 0);
    EXPECT_EQ(rig.audio.CountOf(engine::AudioCallKind::Play), 0);
}

}  // namespace
}  // namespace VantryGames
