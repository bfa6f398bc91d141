/*
 * Checks that keyframed states move a rect and fade it as game time passes. The fixture gives one
 * rect an Animator with two states that end and one that loops; a test plays a state by name,
 * steps frames with the driver and reads position, alpha and state name back. Frames last 1/60 s,
 * so the frame counts in the tests stand for definite times on the tracks.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::testing {
namespace {

class AnimatorTest : public UiFixture {
protected:
    AnimatorTest() : group(MakeRect("SettingsGroup", {{0, 0}, {200, 600}})), animator(group.Owner().AddComponent<Animator>()) {
        AnimatorState show{"settingBtns_Show"};
        show.anchoredPosition = {{0.25f, {13.37f, 40.1f}}, {0.0f, {0, -300}}};  // given out of order
        show.alpha = {{0.0f, 0.0f}, {0.1f, 0.7f}};
        animator.AddState(show);
        AnimatorState hide{"settingBtns_Hide"};
        hide.anchoredPosition = {{0.0f, {0, 40}}, {0.5f, {0, -300}}};
        animator.AddState(hide);
        AnimatorState pulse{"Pulse"};
        pulse.alpha = {{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}};
        pulse.loop = true;
        animator.AddState(pulse);
    }

    // Must stay declared before animator: members are initialised in declaration order, and
    // animator's initialiser uses group.
    RectTransform& group;
    Animator& animator;
};

TEST_F(AnimatorTest, APlayedStateStartsAtOnceAndLandsExactlyOnItsLastKeyframe) {
    ASSERT_TRUE(animator.Play("settingBtns_Show"));
    EXPECT_EQ(group.anchoredPosition, Vector2(0, -300)) << "the first key at once";
    ASSERT_NE(group.GetComponent<CanvasGroup>(), nullptr) << "alpha keys add a group";
    EXPECT_EQ(group.GetComponent<CanvasGroup>()->alpha, 0.0f);

    driver.RunFrames(3);  // 0.05 s
    // 0.05 s is a fifth of the 0.25 s position track, so y has covered 0.2 of the 340.1 units.
    // Alpha runs on its own 0.1 s track and is halfway to 0.7.
    EXPECT_NEAR(group.anchoredPosition.y, -300.0f + 340.1f * 0.2f, 1e-3f);
    EXPECT_NEAR(group.GetComponent<CanvasGroup>()->alpha, 0.35f, 1e-5f);
    EXPECT_TRUE(animator.IsPlaying());

    driver.RunFrames(13);  // 16 frames: past 0.25 s
    EXPECT_EQ(group.anchoredPosition, Vector2(13.37f, 40.1f)) << "exactly the last key";
    EXPECT_EQ(group.GetComponent<CanvasGroup>()->alpha, 0.7f) << "the shorter track holds its last key";
    EXPECT_FALSE(animator.IsPlaying());
    driver.RunFrames(10);
    EXPECT_EQ(group.anchoredPosition, Vector2(13.37f, 40.1f));
    EXPECT_EQ(animator.CurrentStateName(), "settingBtns_Show");
}

TEST_F(AnimatorTest, PlayingAnotherStateSwitchesAndAnUnknownNameChangesNothing) {
    animator.Play("settingBtns_Show");
    driver.RunFrames(6);
    animator.Play("settingBtns_Hide");
    // After six frames y was near -164, so 40 can only come from the new state's first key.
    EXPECT_EQ(group.anchoredPosition, Vector2(0, 40)) << "the new state from its start, not from where the last one was";
    driver.RunFrames(3);
    const Vector2 midway = group.anchoredPosition;

    LogCapture log;
    EXPECT_FALSE(animator.Play("servicesBtns_Show"));
    EXPECT_TRUE(log.Contains("ui: animator on 'SettingsGroup' has no state named 'servicesBtns_Show'"));
    EXPECT_EQ(animator.CurrentStateName(), "settingBtns_Hide");
    EXPECT_EQ(group.anchoredPosition, midway);
    driver.RunFrames(40);
    EXPECT_EQ(group.anchoredPosition, Vector2(0, -300)) << "the running state carried on to its end";
}

TEST_F(AnimatorTest, AnimatorsRunOnGameTimeAndLoopingStatesWrap) {
    animator.Play("Pulse");
    Time::SetTimeScale(0.0f);
    driver.RunFrames(30);
    EXPECT_EQ(group.GetComponent<CanvasGroup>()->alpha, 1.0f) << "paused game time holds the state";
    Time::SetTimeScale(1.0f);
    driver.RunFrames(75);  // 1.25 s: a quarter into the second round
    EXPECT_TRUE(animator.IsPlaying());
    // At 0.25 s alpha is halfway from 1 down to 0. Had the 30 paused frames counted, the time
    // would read 0.75 s instead.
    EXPECT_NEAR(animator.StateTimeSeconds(), 0.25f, 1e-4f);
    EXPECT_NEAR(group.GetComponent<CanvasGroup>()->alpha, 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysWheneverTheAnimatorIsEnabled) {
    animator.defaultState = "settingBtns_Hide";
    animator.Play("settingBtns_Show");
    driver.RunFrames(30);
    // Switching the object off and on enables the animator again, and the default state's first
    // key must be applied at once, since no frame runs before the checks.
    group.Owner().SetActive(false);
    group.Owner().SetActive(true);
    EXPECT_EQ(animator.CurrentStateName(), "settingBtns_Hide");
    EXPECT_EQ(group.anchoredPosition, Vector2(0, 40));
}

}  // namespace
}  // namespace engine::testing
