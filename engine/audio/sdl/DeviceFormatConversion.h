#pragma once
// A clip converted to what the mixer's channels play: 16-bit stereo at the device's rate.
// SDL_mixer's own loader keeps the conversion's scratch buffer as the chunk, up to 16 times the
// clip (4 times the converted sound for 22.05 kHz mono); this converts a piece at a time into a
// buffer of the converted size.
//
//   std::string error;
//   std::vector<std::int16_t> stereo = ConvertToDeviceFormat(*clip, 44100, &error);
//   if (stereo.empty()) Log::Warning("audio: " + error);

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// True when the clip's samples can be played as they are (no copy needed).
bool IsInDeviceFormat(const AudioClip& clip, int deviceRateHz);

// Interleaved stereo frames at deviceRateHz; empty on failure (or for an empty clip), with *error
// saying why.
std::vector<std::int16_t> ConvertToDeviceFormat(const AudioClip& clip, int deviceRateHz, std::string* error);

}  // namespace engine
