/*
 * Plays keyframed states by name, writing their values to the RectTransform and CanvasGroup of the
 * same object. AddState sorts both tracks, and LengthSeconds and Sample depend on that order. Play
 * selects a state and writes its start, then Update moves the clock and writes the values for the
 * new time through the same Apply. The running state is held by name and looked up again on each
 * step, so AddState may grow the list or replace an entry during play.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

template <class Value>
void SortByTime(std::vector<Keyframe<Value>>& keys) {
    // Stable, so keys that share a time keep the order they were given in. Two keys at 0.5 s make
    // a jump: the value runs up to the first and goes on from the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe<Value>& a, const Keyframe<Value>& b) { return a.timeSeconds < b.timeSeconds; });
}

template <class Value>
Value Sample(const std::vector<Keyframe<Value>>& keys, float timeSeconds) {
    // The track must have a key; Apply checks that before it calls.
    if (timeSeconds <= keys.front().timeSeconds) return keys.front().value;
    if (timeSeconds >= keys.back().timeSeconds) return keys.back().value;  // exactly the last key
    auto next = std::upper_bound(keys.begin(), keys.end(), timeSeconds,
                                 [](float t, const Keyframe<Value>& key) { return t < key.timeSeconds; });
    // The two returns above leave a time strictly between the first and last key, so next is
    // neither begin nor end and has a key before it.
    auto previous = std::prev(next);
    const float span = next->timeSeconds - previous->timeSeconds;
    // With keys of -300 at 0 s and 40 at 0.25 s, a time of 0.125 s gives the fraction 0.5 and the
    // value -130.
    const float fraction = span > 0.0f ? (timeSeconds - previous->timeSeconds) / span : 1.0f;
    return previous->value + (next->value - previous->value) * fraction;
}

}  // namespace

float AnimatorState::LengthSeconds() const {
    float length = 0.0f;
    if (!anchoredPosition.empty()) length = std::max(length, anchoredPosition.back().timeSeconds);
    if (!alpha.empty()) length = std::max(length, alpha.back().timeSeconds);
    return length;
}

void Animator::AddState(AnimatorState state) {
    SortByTime(state.anchoredPosition);
    SortByTime(state.alpha);
    const auto same = std::find_if(states_.begin(), states_.end(), [&](const AnimatorState& s) { return s.name == state.name; });
    if (same != states_.end()) {
        *same = std::move(state);
    } else {
        states_.push_back(std::move(state));
    }
}

bool Animator::HasState(std::string_view name) const { return FindState(name) != nullptr; }

const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const AnimatorState& state : states_) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

bool Animator::Play(std::string_view stateName) {
    const AnimatorState* state = FindState(stateName);
    if (state == nullptr) {
        Log::Warning("ui: animator on '" + Owner().Name() + "' has no state named '" + std::string(stateName) +
                     "'; add it with AddState before playing it");
        return false;
    }
    current_ = state->name;
    stateTimeSeconds_ = 0.0f;
    playing_ = true;
    // Update skips this frame, so the start values written below are not overwritten in the frame
    // that played them.
    playedOnFrame_ = Time::FrameCount();
    Apply(*state, 0.0f);
    return true;
}

void Animator::OnEnable() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!playing_ || playedOnFrame_ == Time::FrameCount()) return;
    const AnimatorState* state = FindState(current_);
    if (state == nullptr) {
        playing_ = false;
        return;
    }
    const float length = state->LengthSeconds();
    stateTimeSeconds_ += Time::DeltaTime();
    float sampleAt = stateTimeSeconds_;
    if (stateTimeSeconds_ >= length) {
        // A length of zero must not reach fmod, which would return NaN; such a looping state ends
        // like a one-shot.
        if (state->loop && length > 0.0f) {
            // Keeps the overshoot so the loop does not drift: with a length of 0.5 s, a time of
            // 0.6 s goes on from 0.1 s.
            stateTimeSeconds_ = std::fmod(stateTimeSeconds_, length);
            sampleAt = stateTimeSeconds_;
        } else {
            stateTimeSeconds_ = length;
            sampleAt = length;
            playing_ = false;
        }
    }
    Apply(*state, sampleAt);
}

void Animator::Apply(const AnimatorState& state, float timeSeconds) {
    if (!state.anchoredPosition.empty()) {
        if (auto* rect = GetComponent<RectTransform>()) rect->anchoredPosition = Sample(state.anchoredPosition, timeSeconds);
    }
    if (!state.alpha.empty()) {
        CanvasGroup* group = GetComponent<CanvasGroup>();
        if (group == nullptr) group = &Owner().AddComponent<CanvasGroup>();
        group->alpha = Sample(state.alpha, timeSeconds);
    }
}

}  // namespace engine
