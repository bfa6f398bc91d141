#pragma once
// A sound as the game plays it: a name, 16-bit PCM frames (mono or stereo) and a sample rate,
// hence a length in seconds. Clips are immutable and shared (AudioClipRef); every source and
// back end may hold on to one for as long as it plays.
//
//   AudioClipRef beep = AudioClip::FromSamples("beep", 22050, 1, std::move(samples)); // synthesised
//   AudioClipRef pad  = AudioClip::Silence("pad", 1.5);                               // placeholder
//   AudioClipRef hit  = AudioSubsystem::Of(engine).Backend().LoadClip("sounds/hit.ogg"); // decoded
//   double seconds = hit->LengthSeconds();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kMaxSampleRateHz = 384000;

    // Interleaved samples, channels 1 or 2, a whole number of frames; anything else throws
    // std::invalid_argument naming the problem.
    static AudioClipRef FromSamples(std::string name, int sampleRateHz, int channels,
                                    std::vector<std::int16_t> interleavedSamples);
    static AudioClipRef Silence(std::string name, double lengthSeconds, int sampleRateHz = 22050);  // mono
    // Reads a WAV file into 16-bit PCM without a sound device (at most two channels kept).
    // nullptr on failure, logged once as "audio: cannot load ...". The desktop build reads it
    // with SDL (sdl/AudioClipWav.cpp); the browser build has no files to read and refuses
    // (web/AudioClipWavWeb.cpp).
    static AudioClipRef LoadWav(const std::filesystem::path& file);
    // A WAV image already read into memory, decoded as LoadWav does; nullptr on failure with the
    // reason in `why`, nothing logged (the caller says what it keeps instead). Both refuse a
    // header whose RIFF or chunk sizes claim more than the file holds, before decoding it.
    static AudioClipRef DecodeWav(std::string name, std::span<const std::uint8_t> wavBytes, std::string& why);
    static constexpr std::int64_t kMaxWavFileBytes = std::int64_t{64} << 20;  // six minutes of CD stereo

    const std::string& Name() const { return name_; }
    double LengthSeconds() const { return static_cast<double>(FrameCount()) / sampleRateHz_; }
    int SampleRateHz() const { return sampleRateHz_; }
    int Channels() const { return channels_; }
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    std::span<const std::int16_t> Samples() const { return samples_; }  // interleaved

private:
    AudioClip(std::string name, int sampleRateHz, int channels, std::vector<std::int16_t> samples)
        : name_(std::move(name)), sampleRateHz_(sampleRateHz), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int sampleRateHz_;
    int channels_;
    std::vector<std::int16_t> samples_;
};

}  // namespace engine
