// The GL driver builds no shader variant in a frame of play: every one the game's passes need
// is built while it loads (GlRenderer's warm-up). Mesa's software rasteriser builds a variant
// the first time a draw meets a program in a new state, which takes milliseconds inside that
// frame; the game plays by itself here through skid marks, impacts, a crash and its screenshot,
// the game-over screen and a restart, counting the variants built (GlDriverShaderBuilds.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/swerve/GameStartup.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/flow/GameManager.h"
#include "tests/apps/swerve/WindowedGameSupport.h"
#include "tests/support/GlDriverShaderBuilds.h"
#include "tests/support/FrameClockTick.h"

namespace {

TEST(ShaderVariantsInPlay, TheGlDriverBuildsEveryVariantWhileTheGameLoadsAndNoneInPlay) {
    const std::filesystem::path folder = windowedtest::MakeGameFolder("swerve-shader-variants");
    std::string error;
    auto game = windowedtest::StartGame(folder, "Gameplay", &error);
    ASSERT_NE(game, nullptr) << error;
    engine::Random::SetTickSourceForTesting(&FrameClockTick);
    const engine::GlRenderer* renderer = engine::GlRenderer::Find();
    ASSERT_NE(renderer, nullptr);
    // The first frame on screen, then the warm-up, a step a frame.
    for (int frame = 0; frame < 60 && !renderer->WarmedUp(); ++frame) game->RunFrames(1);
    ASSERT_TRUE(renderer->WarmedUp());
    const int builtWhileLoading = GlDriverShaderBuilds::Count();
    if (builtWhileLoading == 0) GTEST_SKIP() << "the GL driver builds no LLVM modules: not Mesa's software rasteriser";

    game->EnableAutoplay();
    int runsEnded = 0;
    int restarts = 0;
    bool wasPlaying = false;
    engine::Ref<GameManager> controller(GameManager::Instance());  // reads empty once its scene goes
    // Until the run after the first restart has played ten seconds (or two minutes in all).
    int framesOfSecondRun = 0;
    for (int frame = 0; frame < 120 * 60 && framesOfSecondRun < 600; ++frame) {
        game->RunFrames(1);
        if (!controller && GameManager::Instance() != nullptr) {
            controller = engine::Ref<GameManager>(GameManager::Instance());
            ++restarts;
        }
        const bool playing = controller && controller->GameState() == GameState::Playing;
        if (wasPlaying && !playing) ++runsEnded;
        wasPlaying = playing;
        if (restarts > 0 && playing) ++framesOfSecondRun;
    }
    EXPECT_GE(runsEnded, 1);
    EXPECT_GE(restarts, 1);
    EXPECT_EQ(GlDriverShaderBuilds::Count() - builtWhileLoading, 0)
        << "built in play, last: " << GlDriverShaderBuilds::LatestNames();
    game.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
