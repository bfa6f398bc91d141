// The run is a function of its seed: 600 frames of autoplay on the real gameplay scene, with the
// tick count the game reseeds its generator from fixed to the frame clock, end in the same
// state twice in one process and in another process of this binary. The state is a text dump
// (every active object's world position, exact to the bit, with the score, coins, health and
// states), compared as a hash across processes; a checked-in hash would break on any tuning.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "content/GameplayLayout.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/HeadlessDriver.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/ui/UiInput.h"
#include "game/flow/GameManager.h"
#include "game/screens/AutoplayDriver.h"
#include "game/player/PlayerController.h"
#include "game/services/CoinManager.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/server/support/ChildProcess.h"
#include "tests/support/FrameClockTick.h"

namespace {

constexpr int kAutoplayFrames = 600;
// Set in the second process: it prints its hash and runs nothing else.
constexpr const char* kChildVariable = "SWERVE_STATE_HASH_CHILD";
constexpr const char* kHashLine = "autoplay state hash ";

void DumpTree(engine::SceneObject& object, std::string& dump) {
    if (!object.ActiveInHierarchy()) return;
    const engine::Vector3 position = object.GetTransform().Position();
    char line[256];
    std::snprintf(line, sizeof line, " %a %a %a\n", position.x, position.y, position.z);
    dump += object.Name();
    dump += line;
    engine::Transform& transform = object.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) DumpTree(transform.GetChild(i).Owner(), dump);
}

std::string StateDump(engine::Engine& engine) {
    std::string dump;
    for (engine::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (std::size_t i = 0; i < scene->RootCount(); ++i) DumpTree(scene->GetRoot(i), dump);
    }
    auto* services = VantryGames::ServicesManager::Instance();
    const GameManager* game = GameManager::Instance();
    const PlayerController* player = PlayerController::Instance();
    if (services == nullptr || game == nullptr || player == nullptr) return dump + "the gameplay scene is not up\n";
    dump += "score " + std::to_string(services->ScoreManager()->Score()) + "\n";
    dump += "coins " + std::to_string(services->CoinManager()->Coins()) + " in this run " +
            std::to_string(services->CoinManager()->CoinsCountOnGame()) + "\n";
    char health[64];
    std::snprintf(health, sizeof health, "health %a\n", player->CurrentHealth());
    dump += health;
    dump += "game state " + std::to_string(static_cast<int>(game->GameState())) + " player state " +
            std::to_string(static_cast<int>(player->PlayerState())) + "\n";
    return dump;
}

// The game as the binary runs it with --autoplay, on an engine of its own.
std::string RunAutoplay() {
    engine::testing::TemporaryFolder folder;
    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<engine::StoreSubsystem>(folder.File("store.sqlite")));
    engine::AudioSubsystem::AddRecording(engine);
    engine.AddSubsystem(std::make_unique<engine::UiInput>());
    content::RegisterScenes(engine);
    engine::Random::SetTickSourceForTesting(&FrameClockTick);
    engine.LoadSceneNow(content::kGameplaySceneName);
    engine::SceneObject& driverObject = engine::SceneObject::Create("AutoplayDriver");
    driverObject.AddComponent<AutoplayDriver>().roadHalfWidthUnits = content::layout::kRoadWidth * 0.5f;
    engine::SceneObject::DontDestroyOnLoad(driverObject);
    engine::HeadlessDriver driver(engine);
    driver.RunFrames(kAutoplayFrames);
    return StateDump(engine);
}

std::string HashOf(const std::string& dump) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(dump));
    return hex;
}

TEST(AutoplayDeterminism, SixHundredFramesFromAFixedSeedEndInOneStateInThisProcessAndAnother) {
    if (std::getenv(kChildVariable) != nullptr) {
        std::printf("%s%s\n", kHashLine, HashOf(RunAutoplay()).c_str());
        std::fflush(stdout);
        return;
    }
    const std::string first = RunAutoplay();
    ASSERT_NE(first.find("game state"), std::string::npos) << first;
    EXPECT_NE(first.find("PlayerCar"), std::string::npos) << "the car is among the dumped objects";
    EXPECT_EQ(RunAutoplay(), first);

    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    lb::test::ChildProcess child("/proc/self/exe",
                                 {std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name()},
                                 {std::string(kChildVariable) + "=1"});
    const std::string line = child.WaitForLine(kHashLine, 240.0);
    ASSERT_FALSE(line.empty()) << "the second process printed no hash";
    EXPECT_EQ(line.substr(line.find(kHashLine) + std::string(kHashLine).size(), 16), HashOf(first));
    EXPECT_EQ(child.Wait(60.0), 0);
}

}  // namespace
