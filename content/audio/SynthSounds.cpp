// The game's sounds, synthesised. Sections (search for "// ---"):
//   synthesis     sine table, noise, envelopes, the track writer
//   the music     drums, bass and chords, lead, the loop
//   one-shots     button, coin, healing, hit, reward, unlock, tick
#include "content/audio/SynthSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace content::audio {
namespace {

constexpr float kRate = static_cast<float>(kSampleRateHz);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A sine table: the music alone needs millions of sines, and a table keeps the start-up cheap.
class SineTable {
public:
    static constexpr std::size_t kSize = 4096;
    SineTable() {
        for (std::size_t i = 0; i < kSize; ++i) values_[i] = std::sin(kTwoPi * static_cast<float>(i) / kSize);
    }
    float AtTurn(float phase) const {  // phase in turns, 0 <= phase < 1
        return values_[static_cast<std::size_t>(phase * kSize) & (kSize - 1)];
    }

private:
    std::array<float, kSize> values_{};
};

// --- synthesis -----------------------------------------------------------------------------------
const SineTable& Sines() {
    static const SineTable table;
    return table;
}

class Noise {
public:
    float Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xffffu) / 32767.5f - 1.0f;
    }

private:
    std::uint32_t state_ = 0x1234567u;
};

enum class Wave { Sine, Triangle, Pulse, Saw };

struct Note {
    float startSeconds = 0.0f;
    float lengthSeconds = 0.1f;
    float hz = 440.0f;
    float endHz = 0.0f;            // 0: no glide; else the pitch slides there over the note
    Wave wave = Wave::Sine;
    float amplitude = 0.3f;
    float attackSeconds = 0.005f;
    float decayPerSecond = 0.0f;   // exponential fall after the attack
    float releaseSeconds = 0.02f;  // linear fade at the end, against clicks
    float lowPass = 1.0f;          // one-pole smoothing 0..1 (1: none)
};

// A mixing buffer in seconds. With wrap on, what runs past the end comes in again at the
// start: the music's loop.
class Track {
public:
    Track(float seconds, bool wrap) : samples_(static_cast<std::size_t>(seconds * kRate)), wrap_(wrap) {}

    void Add(std::size_t index, float value) {
        if (index >= samples_.size()) {
            if (!wrap_) return;
            index %= samples_.size();
        }
        samples_[index] += value;
    }

    void Play(const Note& note) {
        switch (note.wave) {
            case Wave::Sine: return Render(note, [&sines = Sines()](float phase) { return sines.AtTurn(phase); });
            case Wave::Triangle: return Render(note, [](float phase) { return 4.0f * std::abs(phase - 0.5f) - 1.0f; });
            case Wave::Pulse: return Render(note, [](float phase) { return phase < 0.35f ? 1.0f : -1.0f; });
            case Wave::Saw: return Render(note, [](float phase) { return 2.0f * phase - 1.0f; });
        }
    }

    // Filtered noise: snares, hats, crashes.
    void PlayNoise(float startSeconds, float lengthSeconds, float amplitude, float decayPerSecond, float lowPass,
                   Noise& noise) {
        const auto first = static_cast<std::size_t>(startSeconds * kRate);
        const auto count = static_cast<std::size_t>(lengthSeconds * kRate);
        const float decayStep = std::exp(-decayPerSecond / kRate);
        float envelope = amplitude, smoothed = 0.0f, previous = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const float white = noise.Next();
            smoothed += (white - smoothed) * lowPass;
            // Low pass of 1 reads as a high pass instead: only the hiss of the hats.
            const float value = lowPass >= 1.0f ? white - previous : smoothed;
            previous = white;
            Add(first + i, value * envelope);
            envelope *= decayStep;
        }
    }

    engine::AudioClipRef ToClip(std::string name, float peak = 0.85f) const {
        float loudest = 1e-6f;
        for (const float s : samples_) loudest = std::max(loudest, std::abs(s));
        const float scale = peak / loudest * 32767.0f;
        std::vector<std::int16_t> pcm(samples_.size());
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            pcm[i] = static_cast<std::int16_t>(std::clamp(samples_[i] * scale, -32767.0f, 32767.0f));
        }
        return engine::AudioClip::FromSamples(std::move(name), kSampleRateHz, 1, std::move(pcm));
    }

private:
    // The music alone is millions of samples: the wave is chosen once per note, not per
    // sample, and the phase stays within one turn without a floor.
    template <class Oscillator>
    void Render(const Note& note, Oscillator oscillator) {
        const auto first = static_cast<std::size_t>(std::max(0.0f, note.startSeconds) * kRate);
        const auto count = static_cast<std::size_t>(note.lengthSeconds * kRate);
        if (samples_.empty() || (first >= samples_.size() && !wrap_)) return;
        const float glidePerSecond = note.endHz > 0.0f ? (note.endHz - note.hz) / note.lengthSeconds : 0.0f;
        const float decayStep = std::exp(-note.decayPerSecond / kRate);
        std::size_t index = first % samples_.size();
        float phase = 0.0f, smoothed = 0.0f, envelope = 1.0f;
        constexpr float kSecondsPerSample = 1.0f / kRate;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) * kSecondsPerSample;
            phase += (note.hz + glidePerSecond * t) * kSecondsPerSample;
            if (phase >= 1.0f || phase < 0.0f) phase -= std::floor(phase);
            smoothed += (oscillator(phase) - smoothed) * note.lowPass;
            float gain = envelope;
            if (t < note.attackSeconds) gain *= t / note.attackSeconds;
            const float left = note.lengthSeconds - t;
            if (left < note.releaseSeconds) gain *= left / note.releaseSeconds;
            samples_[index] += smoothed * gain * note.amplitude;
            if (t >= note.attackSeconds) envelope *= decayStep;
            if (++index == samples_.size()) {
                if (!wrap_) return;
                index = 0;
            }
        }
    }

    std::vector<float> samples_;
    bool wrap_;
};

float MidiHz(int midi) { return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f); }

// --- the music ------------------------------------------------------------------------------

constexpr float kBeatSeconds = 0.5f;  // 120 beats a minute
constexpr int kBars = 16;

struct MelodyNote {
    float beat;
    float beats;
    int midi;
};

// Four bars over C, G, Am, F; A is the hook, B answers it higher.
constexpr std::array<MelodyNote, 23> kPhraseA{{
    {0, 0.5f, 76}, {0.5f, 0.5f, 79}, {1, 1, 84}, {2, 0.5f, 79}, {2.5f, 0.5f, 76}, {3, 1, 79},
    {4, 0.5f, 74}, {4.5f, 0.5f, 79}, {5, 1, 83}, {6, 0.5f, 81}, {6.5f, 0.5f, 79}, {7, 1, 74},
    {8, 0.5f, 72}, {8.5f, 0.5f, 76}, {9, 1, 81}, {10, 0.5f, 79}, {10.5f, 0.5f, 76}, {11, 1, 72},
    {12, 0.5f, 77}, {12.5f, 0.5f, 81}, {13, 1, 84}, {14, 1, 81}, {15, 1, 79},
}};
constexpr std::array<MelodyNote, 15> kPhraseB{{
    {0, 1.5f, 79}, {1.5f, 0.5f, 76}, {2, 1, 79}, {3, 1, 84},
    {4, 1.5f, 83}, {5.5f, 0.5f, 81}, {6, 2, 79},
    {8, 1, 81}, {9, 1, 84}, {10, 1, 88}, {11, 1, 86},
    {12, 1, 84}, {13, 1, 81}, {14, 2, 79},
}};

struct Chord {
    int root;                // bass note (MIDI)
    std::array<int, 3> tones;  // the stab's notes
};
constexpr std::array<Chord, 4> kProgression{{
    {36, {60, 64, 67}},  // C
    {43, {59, 62, 67}},  // G
    {45, {60, 64, 69}},  // Am
    {41, {60, 65, 69}},  // F
}};

void Drums(Track& track, Noise& noise) {
    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = static_cast<float>(bar) * 4.0f * kBeatSeconds;
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barStart + static_cast<float>(beat) * kBeatSeconds;
            if (beat % 2 == 0) {  // kick: a sine falling from 140 to 45 Hz
                track.Play({at, 0.22f, 140.0f, 45.0f, Wave::Sine, 0.9f, 0.002f, 14.0f, 0.03f});
            } else {  // snare: a short tone under a noise burst
                track.Play({at, 0.12f, 220.0f, 160.0f, Wave::Triangle, 0.25f, 0.001f, 25.0f, 0.02f});
                track.PlayNoise(at, 0.18f, 0.45f, 22.0f, 0.55f, noise);
            }
            for (const float half : {0.0f, 0.5f}) track.PlayNoise(at + half * kBeatSeconds, 0.05f, 0.16f, 70.0f, 1.0f, noise);
        }
        // A snare roll into the loop's start, every fourth bar.
        if (bar % 4 == 3) {
            for (int i = 0; i < 4; ++i) {
                track.PlayNoise(barStart + (3.0f + 0.25f * static_cast<float>(i)) * kBeatSeconds, 0.1f, 0.22f + 0.06f * i,
                                30.0f, 0.55f, noise);
            }
        }
    }
}

void BassAndChords(Track& track) {
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[static_cast<std::size_t>(bar % 4)];
        const float barStart = static_cast<float>(bar) * 4.0f * kBeatSeconds;
        // Bass in eighths: root, root, octave, root...
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int midi = chord.root + (eighth % 4 == 2 ? 12 : 0);
            const float at = barStart + static_cast<float>(eighth) * 0.5f * kBeatSeconds;
            track.Play({at, 0.24f, MidiHz(midi), 0.0f, Wave::Saw, 0.28f, 0.004f, 7.0f, 0.03f, 0.12f});
        }
        // Chord stabs on the off-beats: the bounce of the groove.
        for (int beat = 0; beat < 4; ++beat) {
            const float at = barStart + (static_cast<float>(beat) + 0.5f) * kBeatSeconds;
            for (const int midi : chord.tones) {
                track.Play({at, 0.2f, MidiHz(midi), 0.0f, Wave::Triangle, 0.09f, 0.004f, 10.0f, 0.04f});
            }
        }
    }
}

void Lead(Track& track) {
    for (int phrase = 0; phrase < kBars / 4; ++phrase) {
        const float phraseStart = static_cast<float>(phrase) * 16.0f * kBeatSeconds;
        const auto play = [&](const auto& notes, int transpose) {
            for (const MelodyNote& n : notes) {
                const float at = phraseStart + n.beat * kBeatSeconds;
                const float seconds = n.beats * kBeatSeconds * 0.92f;
                track.Play({at, seconds, MidiHz(n.midi + transpose), 0.0f, Wave::Pulse, 0.13f, 0.01f, 1.5f, 0.05f, 0.3f});
                // An echo an octave up, quieter, a sixteenth late: a sparkle over the lead.
                track.Play({at + 0.25f * kBeatSeconds, seconds * 0.6f, MidiHz(n.midi + transpose + 12), 0.0f, Wave::Sine,
                            0.05f, 0.01f, 4.0f, 0.05f});
            }
        };
        if (phrase % 2 == 0) play(kPhraseA, 0); else play(kPhraseB, 0);
    }
}

}  // namespace

engine::AudioClipRef MakeMusicLoop() {
    Track track(static_cast<float>(kBars) * 4.0f * kBeatSeconds, true);
    Noise noise;
    Drums(track, noise);
    BassAndChords(track);
    Lead(track);
    return track.ToClip("background", 0.8f);
}

// --- one-shots -----------------------------------------------------------------------------------
engine::AudioClipRef MakeButtonSound() {
    Track track(0.08f, false);
    Noise noise;
    track.Play({0.0f, 0.08f, 1500.0f, 700.0f, Wave::Sine, 0.8f, 0.001f, 45.0f, 0.01f});
    track.PlayNoise(0.0f, 0.01f, 0.3f, 300.0f, 0.6f, noise);
    return track.ToClip("button", 0.7f);
}

engine::AudioClipRef MakeCoinSound() {
    // The two rising notes of a coin (B5 then E6), bright square-ish with a ring of sine.
    Track track(0.2f, false);
    track.Play({0.0f, 0.06f, MidiHz(83), 0.0f, Wave::Pulse, 0.35f, 0.001f, 5.0f, 0.005f, 0.5f});
    track.Play({0.05f, 0.15f, MidiHz(88), 0.0f, Wave::Pulse, 0.35f, 0.001f, 14.0f, 0.04f, 0.5f});
    track.Play({0.05f, 0.15f, MidiHz(100), 0.0f, Wave::Sine, 0.15f, 0.001f, 16.0f, 0.04f});
    return track.ToClip("coin", 0.7f);
}

engine::AudioClipRef MakeHealingSound() {
    // A soft pad swelling under bells that climb C-E-G-C-E-G.
    Track track(0.9f, false);
    for (const int midi : {72, 76, 79}) {
        track.Play({0.0f, 0.9f, MidiHz(midi), 0.0f, Wave::Sine, 0.12f, 0.25f, 2.0f, 0.3f});
    }
    const std::array<int, 6> bells{84, 88, 91, 96, 100, 103};
    for (std::size_t i = 0; i < bells.size(); ++i) {
        const float at = 0.08f * static_cast<float>(i);
        track.Play({at, 0.5f, MidiHz(bells[i]), 0.0f, Wave::Sine, 0.2f, 0.003f, 8.0f, 0.1f});
        track.Play({at, 0.3f, MidiHz(bells[i]) * 2.76f, 0.0f, Wave::Sine, 0.05f, 0.002f, 15.0f, 0.1f});  // bell partial
    }
    return track.ToClip("healing", 0.75f);
}

engine::AudioClipRef MakeHitCarSound() {
    Track track(0.6f, false);
    Noise noise;
    track.Play({0.0f, 0.35f, 110.0f, 35.0f, Wave::Sine, 1.0f, 0.001f, 9.0f, 0.05f});    // the thump
    track.PlayNoise(0.0f, 0.5f, 0.8f, 9.0f, 0.35f, noise);                               // the crunch
    track.PlayNoise(0.0f, 0.08f, 0.6f, 30.0f, 1.0f, noise);                              // glass
    for (const float hz : {523.0f, 1187.0f, 1741.0f}) {                                   // bent metal
        track.Play({0.01f, 0.45f, hz, hz * 0.94f, Wave::Triangle, 0.12f, 0.001f, 11.0f, 0.05f});
    }
    return track.ToClip("hitCar", 0.9f);
}

engine::AudioClipRef MakeRewardedSound() {
    // Da-da-da-daa: G C E, then a held C major chord with a high sparkle.
    Track track(1.2f, false);
    const std::array<int, 3> pickup{67, 72, 76};
    for (std::size_t i = 0; i < pickup.size(); ++i) {
        track.Play({0.1f * static_cast<float>(i), 0.12f, MidiHz(pickup[i]), 0.0f, Wave::Pulse, 0.22f, 0.003f, 4.0f, 0.02f, 0.35f});
    }
    for (const int midi : {72, 76, 79, 84}) {
        track.Play({0.3f, 0.9f, MidiHz(midi), 0.0f, Wave::Pulse, 0.13f, 0.01f, 2.5f, 0.25f, 0.25f});
    }
    for (int i = 0; i < 5; ++i) {
        track.Play({0.32f + 0.07f * static_cast<float>(i), 0.25f, MidiHz(96 + (i % 2) * 4), 0.0f, Wave::Sine, 0.08f, 0.002f,
                    12.0f, 0.05f});
    }
    return track.ToClip("rewarded", 0.8f);
}

engine::AudioClipRef MakeUnlockSound() {
    // A quick sweep up, a bright chord and a shimmer: something new is yours.
    Track track(0.9f, false);
    track.Play({0.0f, 0.25f, 300.0f, 1200.0f, Wave::Saw, 0.2f, 0.01f, 2.0f, 0.03f, 0.25f});
    for (const int midi : {79, 83, 86, 91}) {
        track.Play({0.22f, 0.68f, MidiHz(midi), 0.0f, Wave::Triangle, 0.14f, 0.005f, 3.5f, 0.2f});
    }
    for (int i = 0; i < 6; ++i) {
        track.Play({0.25f + 0.06f * static_cast<float>(i), 0.2f, MidiHz(98 + (i % 3) * 2), 0.0f, Wave::Sine, 0.06f, 0.002f,
                    14.0f, 0.05f});
    }
    return track.ToClip("unlock", 0.8f);
}

engine::AudioClipRef MakeTickSound() {
    Track track(0.035f, false);
    track.Play({0.0f, 0.035f, 1900.0f, 1500.0f, Wave::Sine, 0.8f, 0.0005f, 140.0f, 0.004f});
    track.Play({0.0f, 0.02f, 3100.0f, 0.0f, Wave::Triangle, 0.2f, 0.0005f, 200.0f, 0.004f});
    return track.ToClip("tick", 0.6f);
}

}  // namespace content::audio
