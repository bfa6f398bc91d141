/*
 * Checks that values written to the player store during a frame reach its SQLite file by the end
 * of that frame, with a component that writes a growing score on every update.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/StoreSubsystem.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace engine {
namespace {

class ScoreWriter : public Component {
public:
    int score = 0;

protected:
    void Update() override { PlayerStore().SetInt("BESTSCORE", ++score); }
};

TEST(StoreSubsystem, WritesOfAFrameAreCommittedAtItsEnd) {
    testing::TemporaryFolder folder;
    const auto path = folder.File("store.sqlite");
    Engine engine;
    engine.AddSubsystem(std::make_unique<StoreSubsystem>(path));
    HeadlessDriver driver(engine);
    SceneObject::Create().AddComponent<ScoreWriter>();

    driver.RunFrames(3);
    // The engine is still running here, so it was the end of a frame that committed the 3, not a
    // shutdown.
    EXPECT_EQ(PlayerStore().GetInt("BESTSCORE"), 3);
    EXPECT_FALSE(PlayerStore().HasPendingWrites());
    EXPECT_EQ(testing::StoredValueText(path, "BESTSCORE"), "3");  // in the file, not only pending
}

}  // namespace
}  // namespace engine
