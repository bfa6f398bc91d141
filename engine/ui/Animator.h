#pragma once
// A small animation controller for UI groups: named states that keyframe the anchored position
// of its object's RectTransform and the alpha of its object's CanvasGroup (added when a state
// first writes alpha), played by name on game time.
//
//   AnimatorState show{"SlideIn"};
//   show.anchoredPosition = {{0.0f, {0, -300}}, {0.25f, {0, 40}}};   // seconds, position
//   show.alpha = {{0.0f, 0.0f}, {0.25f, 1.0f}};
//   auto& animator = group.AddComponent<Animator>();
//   animator.AddState(show);
//   animator.Play("SlideIn");     // from its first key now, its last at 0.25 s
//
// Sampling: values between keys are linear; before the first key a track holds the first
// value, from the last key on it holds the last value exactly. A one-shot state ends on its last
// keyframe (the longest track sets the length); a looping state wraps around. A state takes
// effect at once when played (its start is written in the Play call), and advances by the
// scaled frame time from the next frame step on. Playing the running state again restarts it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

template <class Value>
struct Keyframe {
    float timeSeconds = 0.0f;
    Value value{};
};

struct AnimatorState {
    explicit AnimatorState(std::string stateName = {}) : name(std::move(stateName)) {}

    std::string name;
    std::vector<Keyframe<Vector2>> anchoredPosition;  // canvas units; empty: not animated
    std::vector<Keyframe<float>> alpha;               // 0..1; empty: not animated
    bool loop = false;

    float LengthSeconds() const;  // the latest key of either track; 0 without keys
};

class Animator : public Component {
public:
    std::string defaultState;  // played whenever the animator is enabled; empty: none

    void AddState(AnimatorState state);  // keys sorted by time; replaces a state of the same name
    bool HasState(std::string_view name) const;
    // Starts the named state from its beginning. An unknown name is logged and changes nothing.
    bool Play(std::string_view stateName);

    const std::string& CurrentStateName() const { return current_; }  // empty before the first Play
    bool IsPlaying() const { return playing_; }  // false once a one-shot state has ended
    float StateTimeSeconds() const { return stateTimeSeconds_; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    const AnimatorState* FindState(std::string_view name) const;
    void Apply(const AnimatorState& state, float timeSeconds);

    std::vector<AnimatorState> states_;
    std::string current_;
    float stateTimeSeconds_ = 0.0f;
    bool playing_ = false;
    std::uint64_t playedOnFrame_ = 0;
};

}  // namespace engine
