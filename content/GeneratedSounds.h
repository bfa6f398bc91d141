#pragma once
// Sounds made at start-up instead of loaded from files: the placeholder music of a run.

#include "engine/audio/AudioClip.h"

namespace content {

// A two-second loop of a plain bass and arpeggio, 22,050 Hz mono.
engine::AudioClipRef MakeBackgroundMusic();

}  // namespace content
