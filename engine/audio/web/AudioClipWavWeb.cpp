// AudioClip::LoadWav and DecodeWav in the browser. The page ships no folder of sound files to
// drop in (the game's sounds are generated), and the browser decodes files only asynchronously
// (decodeAudioData), which a call that returns the clip cannot wait for: the load is refused.
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

AudioClipRef AudioClip::LoadWav(const std::filesystem::path& file) {
    Log::Warning("audio: cannot load '" + file.string() + "': WAV files are read by the desktop build only");
    return nullptr;
}

AudioClipRef AudioClip::DecodeWav(std::string, std::span<const std::uint8_t>, std::string& why) {
    why = "WAV files are read by the desktop build only";
    return nullptr;
}

}  // namespace engine
