/*
 * Checks the mute and music switches: how they are stored, what events they raise and how they
 * move the music between stopped, playing and paused. Both switches are integers in the player
 * store, which a test may seed after building a rig and before opening it. The rig's recorded
 * audio calls are then compared with the manager's state and the source. Most tests use one rig;
 * the restart test builds a second over the same store file to show what was really saved.
 */
#include <gtest/gtest.h>

#include <optional>

#include "tests/engine/platform/KeyValueStoreTestSupport.h"
#include "tests/game/services/SoundTestRig.h"

namespace VantryGames {
namespace {

using engine::AudioCallKind;
using State = SoundManager::PlayingState;

// Keeps the order of the calls but drops mute changes and effects, so a test can compare the exact
// sequence of calls that steer the music.
std::vector<AudioCallKind> TransportCalls(const engine::RecordingAudioBackend& audio) {
    std::vector<AudioCallKind> kinds;
    for (const auto& call : audio.Calls()) {
        if (call.kind != AudioCallKind::SetMute && call.kind != AudioCallKind::PlayOneShot) kinds.push_back(call.kind);
    }
    return kinds;
}

class SoundSwitches : public ::testing::Test {
protected:
    // The fixture holds only the folder, since tests differ in how many rigs they build and in
    // what they store before opening one.
    engine::testing::TemporaryFolder folder;
};

TEST_F(SoundSwitches, StoredSwitchesReadByComparingWithOneValueOnly) {
    struct Case {
        std::optional<int> mute, music;
        bool isMuted, isMusicOff;
    };
    // Muted means exactly 1 and music off means exactly 0. Any other number, such as 2 or -1,
    // reads like an absent key: sound and music on.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false},  // a fresh install: sound and music on
        {1, 0, true, true},
        {0, 1, false, false},
        {2, 2, false, false},
        {-1, -1, false, false},
    };
    for (const Case& c : cases) {
        testing::SoundRig rig(folder.File("store.sqlite"));
        // The cases share one store file, so values left by the case before must go first, or the
        // absent-value case would depend on the order. All this happens before Open, as the start
        // step applies the mute.
        engine::PlayerStore().DeleteKey("MutePreference");
        engine::PlayerStore().DeleteKey("MusicPreference");
        if (c.mute) engine::PlayerStore().SetInt("MutePreference", *c.mute);
        if (c.music) engine::PlayerStore().SetInt("MusicPreference", *c.music);
        rig.Open();
        // 99 only labels an absent value in the failure message.
        EXPECT_EQ(rig.Sounds().IsMuted(), c.isMuted) << c.mute.value_or(99);
        EXPECT_EQ(rig.Sounds().IsMusicOff(), c.isMusicOff) << c.music.value_or(99);
        EXPECT_EQ(rig.Source().Mute(), c.isMuted);  // applied at the start step
        EXPECT_EQ(rig.Sounds().MusicState(), State::Stopped);
    }
}

TEST_F(SoundSwitches, TheMusicStateMachineFollowsItsTable) {
    enum class Op { PlayMusic, PauseMusic, ResumeMusic, StopMusic, ToggleMusic };
    struct Row {
        State from;
        Op op;
        // The stored music switch just before the operation; for ToggleMusic this is the value
        // that gets flipped.
        bool musicOn;
        State to;
        std::vector<AudioCallKind> calls;
    };
    // The switch blocks a new PlayMusic but does not touch music already playing. Pause, resume
    // and toggle make a backend call only if the state changes, whereas StopMusic calls the
    // backend even when already stopped. Toggling on resumes paused music but does not start
    // stopped music.
    const std::vector<Row> rows = {
        {State::Stopped, Op::PlayMusic, true, State::Playing, {AudioCallKind::Play}},
        {State::Paused, Op::PlayMusic, true, State::Playing, {AudioCallKind::Play}},
        {State::Playing, Op::PlayMusic, false, State::Playing, {}},
        {State::Stopped, Op::PlayMusic, false, State::Stopped, {}},
        {State::Playing, Op::PauseMusic, true, State::Paused, {AudioCallKind::Pause}},
        {State::Stopped, Op::PauseMusic, true, State::Stopped, {}},
        {State::Paused, Op::PauseMusic, true, State::Paused, {}},
        {State::Paused, Op::ResumeMusic, true, State::Playing, {AudioCallKind::UnPause}},
        {State::Stopped, Op::ResumeMusic, true, State::Stopped, {}},
        {State::Playing, Op::ResumeMusic, true, State::Playing, {}},
        {State::Playing, Op::StopMusic, true, State::Stopped, {AudioCallKind::Stop}},
        {State::Paused, Op::StopMusic, true, State::Stopped, {AudioCallKind::Stop}},
        {State::Stopped, Op::StopMusic, false, State::Stopped, {AudioCallKind::Stop}},
        {State::Playing, Op::ToggleMusic, true, State::Paused, {AudioCallKind::Pause}},
        {State::Paused, Op::ToggleMusic, false, State::Playing, {AudioCallKind::UnPause}},
        {State::Paused, Op::ToggleMusic, true, State::Paused, {}},
        {State::Stopped, Op::ToggleMusic, true, State::Stopped, {}},
        {State::Stopped, Op::ToggleMusic, false, State::Stopped, {}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // A file of its own for each row keeps one row's stored switch from reaching the next.
        testing::SoundRig rig(folder.File("store-" + std::to_string(i) + ".sqlite"));
        rig.Open();
        SoundManager& sounds = rig.Sounds();
        // The starting state is reached through the manager's own calls, with music on by default
        // in the new store.
        if (row.from != State::Stopped) sounds.PlayMusic(sounds.background, true);
        if (row.from == State::Paused) sounds.PauseMusic();
        ASSERT_EQ(sounds.MusicState(), row.from);
        // Written only now, because with music off the PlayMusic above would have been refused.
        // The manager must read the switch from the store at the operation itself for the rows
        // with music off to hold.
        engine::PlayerStore().SetInt("MusicPreference", row.musicOn ? 1 : 0);
        // Drops the calls made while reaching the starting state, so the comparison sees those of
        // the operation alone.
        rig.audio.ClearCalls();

        switch (row.op) {
            case Op::PlayMusic: sounds.PlayMusic(sounds.background, true); break;
            case Op::PauseMusic: sounds.PauseMusic(); break;
            case Op::ResumeMusic: sounds.ResumeMusic(); break;
            case Op::StopMusic: sounds.StopMusic(); break;
            case Op::ToggleMusic: sounds.ToggleMusic(); break;
        }
        EXPECT_EQ(sounds.MusicState(), row.to);
        EXPECT_EQ(TransportCalls(rig.audio), row.calls);
        if (row.op == Op::ToggleMusic) {
            // A toggle inverts the switch whatever the music's state, so music is off afterwards
            // exactly when it was on before.
            EXPECT_EQ(sounds.IsMusicOff(), row.musicOn);
        }
        if (row.op == Op::PlayMusic && row.musicOn) {
            ASSERT_EQ(rig.audio.Calls().size(), 1u);
            EXPECT_EQ(rig.audio.Calls()[0].clipName, "background");
            EXPECT_TRUE(rig.audio.Calls()[0].loop);
        }
    }
}

TEST_F(SoundSwitches, MusicTurnedOffAndOnResumesWhereItPausedAndRaisesTheSwitch) {
    testing::SoundRig rig(folder.File("store.sqlite"));
    rig.Open();
    std::vector<bool> raised;
    // The event carries whether music is on, the opposite sense of IsMusicOff, so turning it off
    // raises false.
    SoundManager::MusicStatusChanged.Subscribe([&raised](bool isOn) { raised.push_back(isOn); });
    SoundManager& sounds = rig.Sounds();
    sounds.PlayMusic(sounds.background, true);
    rig.driver.RunFrames(60);
    sounds.ToggleMusic();
    EXPECT_EQ(engine::PlayerStore().GetInt("MusicPreference", -1), 0);
    EXPECT_FALSE(rig.Source().IsPlaying());
    rig.driver.RunFrames(120);
    sounds.ToggleMusic();
    EXPECT_EQ(engine::PlayerStore().GetInt("MusicPreference", -1), 1);
    EXPECT_TRUE(rig.Source().IsPlaying());
    rig.driver.RunFrames(30);
    // 60 frames before the pause and 30 after it make 1.5 s. Running on through the pause would
    // give 3.5 s, and starting again from the beginning 0.5 s.
    EXPECT_NEAR(rig.Voice()->positionSeconds, 1.5, 1e-3);  // the paused two seconds did not play
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

TEST_F(SoundSwitches, MusicDueWhileOffStaysSilentUntilTheNextPlayAfterTurningItOn) {
    testing::SoundRig rig(folder.File("store.sqlite"));
    engine::PlayerStore().SetInt("MusicPreference", 0);
    rig.Open();
    SoundManager& sounds = rig.Sounds();
    sounds.PlayMusic(sounds.background, true);
    // A refused play does not even set the clip, so turning music on later finds nothing to resume
    // and the state stays Stopped.
    EXPECT_EQ(rig.Source().clip, nullptr);
    sounds.ToggleMusic();
    EXPECT_FALSE(rig.Source().IsPlaying());
    EXPECT_EQ(sounds.MusicState(), State::Stopped);
    sounds.PlayMusic(sounds.background, true);
    EXPECT_TRUE(rig.Source().IsPlaying());
}

TEST_F(SoundSwitches, ToggleMuteTwiceRaisesTrueThenFalseBeforeTheSourceChangesAndKeepsMusicRunning) {
    testing::SoundRig rig(folder.File("store.sqlite"));
    rig.Open();
    SoundManager& sounds = rig.Sounds();
    sounds.PlayMusic(sounds.background, true);
    // Pairs the raised value with the source's mute at that moment. The pair of true and false
    // shows that listeners run while the source still has its old setting; the second toggle gives
    // the reverse.
    std::vector<std::pair<bool, bool>> raisedWithSourceMute;
    SoundManager::MuteStatusChanged.Subscribe([&](bool isMuted) {
        raisedWithSourceMute.emplace_back(isMuted, rig.Source().Mute());
    });

    sounds.ToggleMute();
    EXPECT_EQ(engine::PlayerStore().GetInt("MutePreference", -1), 1);
    EXPECT_TRUE(rig.Voice()->muted);
    // An effect played while muted is still handed to the voice, so it would be heard if the sound
    // came back before its end.
    sounds.PlaySound(sounds.coin, true, 1.0f);
    rig.driver.RunFrames(10);
    EXPECT_TRUE(rig.Source().IsPlaying());  // silenced, not stopped
    EXPECT_EQ(rig.Voice()->oneShots.size(), 1u);
    EXPECT_EQ(sounds.MusicState(), State::Playing);

    sounds.ToggleMute();
    EXPECT_EQ(engine::PlayerStore().GetInt("MutePreference", -1), 0);
    EXPECT_FALSE(rig.Voice()->muted);
    EXPECT_EQ(raisedWithSourceMute, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

TEST_F(SoundSwitches, TheSwitchesSurviveARestartOfTheApp) {
    {
        // The block ends the first rig before another opens the same store file, so the values can
        // only have come through that file.
        testing::SoundRig rig(folder.File("store.sqlite"));
        rig.Open();
        rig.Sounds().ToggleMute();
        rig.Sounds().ToggleMusic();
        rig.driver.RunFrames(1);  // the frame's end commits the store
    }
    testing::SoundRig restarted(folder.File("store.sqlite"));
    restarted.Open();
    EXPECT_TRUE(restarted.Sounds().IsMuted());
    EXPECT_TRUE(restarted.Sounds().IsMusicOff());
    EXPECT_TRUE(restarted.Source().Mute());
    // The restored switch must also act, not just read back: this play is refused.
    restarted.Sounds().PlayMusic(restarted.Sounds().background, true);
    EXPECT_FALSE(restarted.Source().IsPlaying());
}

}  // namespace
}  // namespace VantryGames
