// The road builder on the real gameplay scene: segment placement, ground pieces and lamps,
// environments against the score, and the ground colour blend.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/GameplayLayout.h"
#include "content/GameplayTemplates.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "tests/game/GameTestSupport.h"

namespace {

using engine::SceneObject;
using engine::Vector3;
using Access = GameManagerTestAccess;

// Opens the real gameplay scene, steps it a known number of frames and compares the road's pools
// with positions and counts worked out by hand. Access reaches the game's inner pools and
// counters, and the Active helpers narrow a pool to the members now shown. Frame counts carry the
// meaning here: segments, left ground and right ground arrive in successive frames, so one more or
// one less RunFrames changes what a test sees. Tests that must change a setting before the first
// frame load the scene themselves, because Open already runs that frame.
class RoadBuilder : public gametest::GameScenario {
protected:
    std::vector<PathController*> ActiveSegments() {
        std::vector<PathController*> segments;
        for (const auto& ref : Access::PathPool(Game())) {
            if (ref && ref->Owner().ActiveInHierarchy()) segments.push_back(ref.Get());
        }
        return segments;
    }
    // Keeps the pool's order and passes over empty references, so a result can be matched with its
    // segment by index as long as the pool was filled in road order.
    static std::vector<SceneObject*> Active(const std::vector<engine::Ref<SceneObject>>& pool) {
        std::vector<SceneObject*> active;
        for (const auto& ref : pool) {
            if (ref && ref->ActiveInHierarchy()) active.push_back(ref.Get());
        }
        return active;
    }
    // Looks at environment 0 alone. After an environment change the tests read the lists of each
    // environment directly instead.
    std::vector<SceneObject*> ActiveLeftGround() { return Active(Access::Environments(Game())[0].listLeftGround); }
    std::vector<SceneObject*> ActiveRightGround() { return Active(Access::Environments(Game())[0].listRightGround); }
    int ActiveCars() {
        int cars = 0;
        for (const auto& ref : Access::CarPool(Game())) cars += (ref && ref->Owner().ActiveInHierarchy()) ? 1 : 0;
        return cars;
    }
};

TEST_F(RoadBuilder, TheStartStepLaysFiveSegmentsEndToEndAndMeasuresTheRoad) {
    Open();
    const float length = Access::PathZLength(Game());
    EXPECT_FLOAT_EQ(length, content::layout::kSegmentLength);
    EXPECT_FLOAT_EQ(Access::PathXLength(Game()), content::layout::kRoadWidth * 2.5f);
    auto& pool = Access::PathPool(Game());
    // Guards the indexing of pool[0] to pool[5] below. The pool may hold more members than six;
    // the next line counts just the active ones, the scene's own segment plus the five laid.
    ASSERT_GE(pool.size(), 6u);
    EXPECT_EQ(gametest::ActiveMembers(pool), 6u);
    EXPECT_EQ(&pool[0]->Owner(), Road().firstPath.Get());  // the scene's own segment comes first
    const Vector3 origin = Road().firstPath->GetTransform().Position();
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(pool[i]->GetTransform().Position(), (origin + Vector3{0.0f, 0.0f, length * static_cast<float>(i)}));
        EXPECT_TRUE(pool[i]->Owner().ActiveInHierarchy());
    }
    // The next free place is one length past the last segment: that one stands at 5 lengths, so
    // the position is at 6.
    EXPECT_EQ(Access::PathPos(Game()), (origin + Vector3{0.0f, 0.0f, 6.0f * length}));
}

TEST_F(RoadBuilder, GroundComesOneFrameAfterItsSegmentOnTheLeftAndTwoOnTheRightWithAlternatingLamps) {
    Open();  // frame 1: the segments
    EXPECT_TRUE(ActiveLeftGround().empty());
    EXPECT_TRUE(ActiveRightGround().empty());
    driver.RunFrames(1);
    const std::vector<SceneObject*> left = ActiveLeftGround();
    // Five pieces for six segments: the scene's own first segment gets none from these pools.
    ASSERT_EQ(left.size(), 5u);
    EXPECT_TRUE(ActiveRightGround().empty());
    EXPECT_TRUE(Active(Access::LeftLampPool(Game())).empty());
    driver.RunFrames(1);
    const std::vector<SceneObject*> right = ActiveRightGround();
    ASSERT_EQ(right.size(), 5u);

    const float length = Access::PathZLength(Game());
    const float side = Access::PathXLength(Game());
    const auto& leftLamps = Access::LeftLampPool(Game());
    const auto& rightLamps = Access::RightLampPool(Game());
    ASSERT_EQ(Active(leftLamps).size(), 3u);  // segments 1, 3 and 5
    ASSERT_EQ(Active(rightLamps).size(), 2u);  // segments 2 and 4
    for (int segment = 1; segment <= 5; ++segment) {
        // Measured from the world's zero, not from the first segment, so this also requires the
        // scene's own segment to stand at the origin.
        const Vector3 at{0.0f, 0.0f, length * static_cast<float>(segment)};
        const auto i = static_cast<std::size_t>(segment - 1);
        EXPECT_EQ(left[i]->GetTransform().Position(), (at + Vector3{-side, 0.0f, 0.0f}));
        EXPECT_EQ(right[i]->GetTransform().Position(), (at + Vector3{side, 0.0f, 0.0f}));
        const bool lampLeft = segment % 2 == 1;
        // Each side's lamp pool takes every second segment. Segments 1, 3 and 5 have i = 0, 2 and
        // 4, hence left lamps 0, 1 and 2; segments 2 and 4 have i = 1 and 3, hence right lamps 0
        // and 1.
        const SceneObject& lamp = lampLeft ? *leftLamps[i / 2].Get() : *rightLamps[i / 2].Get();
        const Vector3 expected = lampLeft ? left[i]->GetTransform().Position() + Vector3{-1.0f, 0.0f, 0.0f}
                                          : right[i]->GetTransform().Position() + Vector3{1.0f, 0.0f, 0.0f};
        EXPECT_EQ(lamp.GetTransform().Position(), expected) << "segment " << segment;
        EXPECT_TRUE(lamp.ActiveInHierarchy());
    }
    EXPECT_EQ(Access::LampTurn(Game()), -1);  // five flips from +1
}

TEST_F(RoadBuilder, SegmentsPlacedInPrepareAreEmptyWhateverTheCarRangeSays) {
    // Loads without running a frame, so the ranges and frequencies below are in place before the
    // start step lays its segments.
    engine.LoadSceneNow(content::kGameplaySceneName);
    Traffic().minCarOnOnePath = 2;
    Traffic().maxCarOnOnePath = 2;
    Traffic().coinFrequency = 1.0f;
    Traffic().healthFrequency = 1.0f;
    driver.RunFrames(1);
    Game().CreateNextPath();  // still Prepare
    // Objects come one per frame, so ten frames would bring out the two cars and the pickups if
    // any were due.
    driver.RunFrames(10);
    EXPECT_EQ(ActiveCars(), 0);
    EXPECT_TRUE(Active(Access::MoneyPackPool(Game())).empty());
    EXPECT_TRUE(Active(Access::HealthPackPool(Game())).empty());

    Game().PlayingGame();
    Game().CreateNextPath();
    EXPECT_EQ(ActiveCars(), 1);  // one object per frame, the first at once
    driver.RunFrames(10);
    // The total also shows that the segments laid in Prepare stay empty once play begins: two cars
    // and one pickup of each kind all belong to the single new segment.
    EXPECT_EQ(ActiveCars(), 2);  // equal ends: exactly that many
    EXPECT_EQ(Active(Access::MoneyPackPool(Game())).size(), 1u);
    EXPECT_EQ(Active(Access::HealthPackPool(Game())).size(), 1u);
}

TEST_F(RoadBuilder, TheEnvironmentFollowsTheScoreThroughThreeEnvironments) {
    Open();
    Game().PlayingGame();  // score 1
    struct Case {
        int score;
        int environment;
    };
    // Each row sets the score and lets the watcher run one frame.
    const std::vector<Case> table{{1, 0}, {29, 0}, {30, 1}, {31, 1}, {59, 1}, {60, 2}, {89, 2}, {90, 0}, {120, 1}};
    for (const Case& row : table) {
        // AddScore takes a difference, so the wanted score less the present one lands exactly on
        // the row's score.
        Score().AddScore(row.score - Score().Score());
        driver.RunFrames(1);
        EXPECT_EQ(Access::EnvironmentIndex(Game()), row.environment) << "score " << row.score;
    }
    // A score that stays on a multiple changes the environment once.
    Score().AddScore(150 - Score().Score());
    // The table ended in environment 1, and one change leads to 2. A change in each of the 20
    // frames would end on 21 modulo 3, which is 0, so the check tells the two apart.
    driver.RunFrames(20);
    EXPECT_EQ(Access::EnvironmentIndex(Game()), 2);
}

TEST_F(RoadBuilder, GroundPiecesAfterAChangeComeFromTheNewEnvironmentsPools) {
    Open();
    Game().PlayingGame();
    Score().AddScore(30 - Score().Score());  // between a segment's two pieces
    // The first frame places the left pieces and the second the right ones. A piece takes its pool
    // from the environment at the moment it is placed, not from the one its segment was laid in.
    driver.RunFrames(2);
    const auto& environments = Access::Environments(Game());
    EXPECT_EQ(Active(environments[0].listLeftGround).size(), 5u);  // the left pieces came first
    EXPECT_EQ(Active(environments[0].listRightGround).size(), 0u);
    EXPECT_EQ(Active(environments[1].listRightGround).size(), 5u);  // the right ones after the change
}

TEST_F(RoadBuilder, AfterAChangeNewPiecesComeFromTheNewEnvironmentsTemplates) {
    Open();
    driver.RunFrames(2);  // the start's ground pieces are all placed
    Game().PlayingGame();
    Score().AddScore(30 - Score().Score());
    driver.RunFrames(1);
    ASSERT_EQ(Access::EnvironmentIndex(Game()), 1);
    // Lays one segment after the change; the two frames that follow bring its left piece and then
    // its right one.
    Game().CreateNextPath();
    driver.RunFrames(2);
    const auto& environments = Access::Environments(Game());
    EXPECT_EQ(Active(environments[0].listLeftGround).size(), 5u);  // still standing, in environment 0's pool
    ASSERT_EQ(Active(environments[1].listLeftGround).size(), 1u);
    EXPECT_EQ(Active(environments[1].listRightGround).size(), 1u);
    const std::string name = Active(environments[1].listLeftGround)[0]->Name();
    // A search from the end limited to position 0 is a test for a prefix, so whatever follows in a
    // clone's name does not matter.
    EXPECT_EQ(name.rfind("LeftGround1", 0), 0u) << name;  // cloned from environment 1's templates
}

TEST_F(RoadBuilder, TheColourBlendEndsExactlyOnTheEnvironmentsColour) {
    engine.LoadSceneNow(content::kGameplaySceneName);
    const engine::Color start{0.1f, 0.7f, 0.3f, 0.9f};
    // Set before the first frame, so the blend has a known colour to leave.
    Road().groundMaterial->SetColor(start);
    const engine::Color end = Road().listEnvironmentPrefab[0].groundColor;
    driver.RunFrames(1);  // the start step: the first colour at once
    EXPECT_NE(Road().groundMaterial->GetColor(), start);
    // 2 s of 1/60 s frames: frame 120, or 121 if the float sum of the durations falls short.
    int firstFrameAtEnd = 0;
    // Frame 1 has already run above, so the loop looks at it before running more. If the colour
    // never arrives, the loop stops at 200 with firstFrameAtEnd still 0, and the lower bound below
    // fails.
    for (int frame = 1; frame <= 200 && firstFrameAtEnd == 0; ++frame) {
        if (frame > 1) driver.RunFrames(1);
        // Compares exactly: a blend that only came close to the end colour would not count.
        if (Road().groundMaterial->GetColor() == end) firstFrameAtEnd = frame;
    }
    EXPECT_GE(firstFrameAtEnd, 120);
    EXPECT_LE(firstFrameAtEnd, 121);

    // An environment change blends the shared material to the new environment's colour.
    Game().PlayingGame();
    Score().AddScore(30 - Score().Score());
    // About 126 frames: one for the watcher to notice the score, up to 121 for the blend, and a
    // few to spare.
    driver.RunSeconds(2.1);
    EXPECT_EQ(Road().groundMaterial->GetColor(), Road().listEnvironmentPrefab[1].groundColor);
}

}  // namespace
