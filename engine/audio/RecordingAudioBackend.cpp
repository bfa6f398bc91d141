/*
 * Keeps two things side by side: a log of calls and a small playback model for each source.
 * Playback and settings calls on a source are logged first, with the arguments as given, and then
 * change the model if the source exists. Only Advance moves time, so a voice started by Play stays
 * at its position until the next Advance. The query methods at the end read the log alone, while
 * IsPlaying and Source read the model.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Fields that do not apply to the kind keep their defaults, so callers fill in only their own.
RecordedAudioCall CallOf(AudioCallKind kind, AudioSourceId source) {
    RecordedAudioCall call;
    call.kind = kind;
    call.source = source;
    return call;
}
}  // namespace

AudioSourceId RecordingAudioBackend::CreateSource(bool muted, float volume) {
    // Ids count up and are not reused, so a stale id finds nothing rather than a newer source.
    // Creation and destruction are not logged.
    const AudioSourceId id = nextId_++;
    SourceState& state = sources_[id];
    state.muted = muted;
    state.volume = volume;
    return id;
}

void RecordingAudioBackend::DestroySource(AudioSourceId source) { sources_.erase(source); }

RecordingAudioBackend::SourceState* RecordingAudioBackend::Find(AudioSourceId source) {
    auto found = sources_.find(source);
    return found == sources_.end() ? nullptr : &found->second;
}

const RecordingAudioBackend::SourceState* RecordingAudioBackend::Source(AudioSourceId source) const {
    auto found = sources_.find(source);
    return found == sources_.end() ? nullptr : &found->second;
}

void RecordingAudioBackend::Play(AudioSourceId source, const AudioClipRef& clip, bool loop) {
    RecordedAudioCall call = CallOf(AudioCallKind::Play, source);
    // A null clip is still logged, with an empty name, but leaves the current play untouched
    // below.
    call.clipName = clip ? clip->Name() : "";
    call.loop = loop;
    Record(std::move(call));
    if (SourceState* state = Find(source); state != nullptr && clip) {
        state->clip = clip;
        state->loop = loop;
        state->state = VoiceState::Playing;
        state->positionSeconds = 0.0;
    }
}

void RecordingAudioBackend::Pause(AudioSourceId source) {
    Record(CallOf(AudioCallKind::Pause, source));
    // Pausing a stopped voice must not make it Paused, or a later UnPause would start it.
    if (SourceState* state = Find(source); state != nullptr && state->state == VoiceState::Playing) {
        state->state = VoiceState::Paused;
    }
}

void RecordingAudioBackend::UnPause(AudioSourceId source) {
    Record(CallOf(AudioCallKind::UnPause, source));
    if (SourceState* state = Find(source); state != nullptr && state->state == VoiceState::Paused) {
        state->state = VoiceState::Playing;
    }
}

void RecordingAudioBackend::Stop(AudioSourceId source) {
    Record(CallOf(AudioCallKind::Stop, source));
    // The clip stays set, and one-shots are left to run out.
    if (SourceState* state = Find(source)) {
        state->state = VoiceState::Stopped;
        state->positionSeconds = 0.0;
    }
}

bool RecordingAudioBackend::IsPlaying(AudioSourceId source) const {
    const SourceState* state = Source(source);
    return state != nullptr && state->state == VoiceState::Playing;
}

void RecordingAudioBackend::PlayOneShot(AudioSourceId source, const AudioClipRef& clip, float volumeScale) {
    RecordedAudioCall call = CallOf(AudioCallKind::PlayOneShot, source);
    call.clipName = clip ? clip->Name() : "";
    call.volumeScale = volumeScale;
    Record(std::move(call));
    if (SourceState* state = Find(source); state != nullptr && clip) {
        // The countdown starts at the clip's full length; volumeScale does not affect it.
        state->oneShots.push_back({clip, volumeScale, clip->LengthSeconds()});
    }
}

void RecordingAudioBackend::SetMute(AudioSourceId source, bool muted) {
    RecordedAudioCall call = CallOf(AudioCallKind::SetMute, source);
    call.muted = muted;
    Record(std::move(call));
    if (SourceState* state = Find(source)) state->muted = muted;
}

void RecordingAudioBackend::SetVolume(AudioSourceId source, float volume) {
    RecordedAudioCall call = CallOf(AudioCallKind::SetVolume, source);
    call.volume = volume;
    Record(std::move(call));
    if (SourceState* state = Find(source)) state->volume = volume;
}

void RecordingAudioBackend::SetOutputPaused(bool paused) {
    RecordedAudioCall call = CallOf(AudioCallKind::SetOutputPaused, kNoAudioSource);
    call.paused = paused;
    Record(std::move(call));
    outputPaused_ = paused;
}

void RecordingAudioBackend::Prepare(const AudioClipRef& clip) {
    RecordedAudioCall call = CallOf(AudioCallKind::Prepare, kNoAudioSource);
    call.clipName = clip ? clip->Name() : "";
    Record(std::move(call));
}

// Moves playing voices and one-shots on by realSeconds. Zero, negative and NaN steps do nothing,
// as NaN fails the > test too. Muted sources advance like the others.
void RecordingAudioBackend::Advance(double realSeconds) {
    // A held device mixes nothing: no voice moves on and no one-shot nears its end.
    if (!(realSeconds > 0.0) || outputPaused_) return;
    for (auto& [id, state] : sources_) {
        if (state.state == VoiceState::Playing && state.clip) {
            const double length = state.clip->LengthSeconds();
            state.positionSeconds += realSeconds;
            // With a 2 s looped clip at 1.75 s, a 0.5 s step reaches 2.25 and wraps to 0.25;
            // without loop the voice stops and returns to 0. fmod also covers a step longer than
            // several loops.
            if (state.positionSeconds >= length) {
                if (!state.loop) {
                    state.state = VoiceState::Stopped;
                    state.positionSeconds = 0.0;
                } else {
                    // A looped empty clip has no position to wrap to.
                    state.positionSeconds = length > 0.0 ? std::fmod(state.positionSeconds, length) : 0.0;
                }
            }
        }
        // Outside the Playing check, so one-shots run on while the clip voice is paused or
        // stopped.
        for (auto& oneShot : state.oneShots) oneShot.remainingSeconds -= realSeconds;
        std::erase_if(state.oneShots, [](const SourceState::OneShot& o) { return o.remainingSeconds <= 0.0; });
    }
}

// Counts since the last ClearCalls, as do the two lists below.
int RecordingAudioBackend::CountOf(AudioCallKind kind) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [kind](const RecordedAudioCall& c) { return c.kind == kind; }));
}

std::vector<float> RecordingAudioBackend::OneShotScales(const std::string& clipName) const {
    std::vector<float> scales;
    for (const RecordedAudioCall& call : calls_) {
        if (call.kind == AudioCallKind::PlayOneShot && call.clipName == clipName) scales.push_back(call.volumeScale);
    }
    return scales;
}

std::vector<std::string> RecordingAudioBackend::PreparedClipNames() const {
    std::vector<std::string> names;
    for (const RecordedAudioCall& call : calls_) {
        // Repeated names stay in the list, and a null clip shows up as an empty name.
        if (call.kind == AudioCallKind::Prepare) names.push_back(call.clipName);
    }
    return names;
}

}  // namespace engine
