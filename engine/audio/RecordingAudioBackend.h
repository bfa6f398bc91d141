#pragma once
// The null audio back end of tests and headless runs: plays nothing, records every call in
// order, and simulates playback so that IsPlaying, pause positions and a clip's end behave as on
// a device (time advances by the real frame length at the end of each frame, except while the
// output is held: then nothing moves).
//
//   RecordingAudioBackend& audio = AudioSubsystem::AddRecording(engine);
//   ... run frames ...
//   EXPECT_EQ(audio.OneShotScales("coin"), (std::vector<float>{1.0f, 0.5f}));
//   EXPECT_EQ(audio.CountOf(AudioCallKind::Pause), 1);
//   EXPECT_EQ(audio.PreparedClipNames(), (std::vector<std::string>{"coin"}));

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioCallKind { Play, Pause, UnPause, Stop, PlayOneShot, SetMute, SetVolume, SetOutputPaused, Prepare };

struct RecordedAudioCall {
    AudioCallKind kind = AudioCallKind::Play;
    AudioSourceId source = kNoAudioSource;
    std::string clipName;     // Play, PlayOneShot, Prepare ("" for no clip)
    bool loop = false;        // Play
    float volumeScale = 1.0f; // PlayOneShot
    bool muted = false;       // SetMute
    float volume = 1.0f;      // SetVolume
    bool paused = false;      // SetOutputPaused (source is kNoAudioSource, as for Prepare)
};

class RecordingAudioBackend final : public AudioBackend {
public:
    enum class VoiceState { Stopped, Playing, Paused };

    // What a source is doing now, as a device would be doing it.
    struct SourceState {
        AudioClipRef clip;
        bool loop = false;
        VoiceState state = VoiceState::Stopped;
        double positionSeconds = 0.0;  // of the clip voice
        bool muted = false;
        float volume = 1.0f;
        struct OneShot {
            AudioClipRef clip;
            float volumeScale;
            double remainingSeconds;
        };
        std::vector<OneShot> oneShots;  // still sounding
    };

    AudioSourceId CreateSource(bool muted, float volume) override;
    void DestroySource(AudioSourceId source) override;
    void Play(AudioSourceId source, const AudioClipRef& clip, bool loop) override;
    void Pause(AudioSourceId source) override;
    void UnPause(AudioSourceId source) override;
    void Stop(AudioSourceId source) override;
    bool IsPlaying(AudioSourceId source) const override;
    void PlayOneShot(AudioSourceId source, const AudioClipRef& clip, float volumeScale) override;
    void SetMute(AudioSourceId source, bool muted) override;
    void SetVolume(AudioSourceId source, float volume) override;
    void SetOutputPaused(bool paused) override;
    bool OutputPaused() const override { return outputPaused_; }
    void Prepare(const AudioClipRef& clip) override;
    void Advance(double realSeconds) override;

    // --- what tests read
    const std::vector<RecordedAudioCall>& Calls() const { return calls_; }
    int CountOf(AudioCallKind kind) const;
    std::vector<float> OneShotScales(const std::string& clipName) const;  // in play order
    std::vector<std::string> PreparedClipNames() const;                   // in call order
    void ClearCalls() { calls_.clear(); }
    const SourceState* Source(AudioSourceId source) const;  // nullptr once destroyed
    std::size_t LiveSourceCount() const { return sources_.size(); }

private:
    SourceState* Find(AudioSourceId source);
    void Record(RecordedAudioCall call) { calls_.push_back(std::move(call)); }

    std::unordered_map<AudioSourceId, SourceState> sources_;
    std::vector<RecordedAudioCall> calls_;
    AudioSourceId nextId_ = 1;
    bool outputPaused_ = false;
};

}  // namespace engine
