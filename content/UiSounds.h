#pragma once
// Placeholder sounds of the gameplay screen, synthesised: the click of a button, the tick of a
// counted coin and the chord of a granted reward. Each is short enough that the sound manager's
// overlap limit (7 plays within 0.7 x a clip's length) never drops a coin counted every 0.03 s.

#include "engine/audio/AudioClip.h"

namespace content {

engine::AudioClipRef MakeButtonClickSound();  // "button", 0.06 s
engine::AudioClipRef MakeCoinSound();         // "coin", 0.09 s
engine::AudioClipRef MakeRewardedSound();     // "rewarded", 0.6 s

}  // namespace content
