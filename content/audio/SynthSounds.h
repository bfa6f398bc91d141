#pragma once
// Every sound of the game, synthesised at start-up (no sound files ship with the game): the
// run's music and the seven effects of the sound manager's slots.
//
//   sounds.background.clip = audio::MakeMusicLoop();   // 32 s, loops without a seam
//   sounds.coin.clip = audio::MakeCoinSound();
//
// All clips are 22,050 Hz mono. The music is sixteen bars at 120 beats a minute in C major
// (drums, bass, off-beat chords and a lead), and note tails that run past the last bar are
// folded back onto the first, so the loop point cannot be heard. Effects that the game may
// play in quick succession (coin, tick, button) stay short, so that the sound manager's limit
// on overlapping plays of one slot never drops one.

#include "engine/audio/AudioClip.h"

namespace content::audio {

inline constexpr int kSampleRateHz = 22050;

engine::AudioClipRef MakeMusicLoop();        // "background", 32 s
engine::AudioClipRef MakeButtonSound();      // "button", a soft pop, 0.08 s
engine::AudioClipRef MakeCoinSound();        // "coin", a two-note chime, 0.2 s
engine::AudioClipRef MakeHealingSound();     // "healing", a rising sparkle, 0.9 s
engine::AudioClipRef MakeHitCarSound();      // "hitCar", thump, crunch and clank, 0.6 s
engine::AudioClipRef MakeRewardedSound();    // "rewarded", a short fanfare, 1.2 s
engine::AudioClipRef MakeUnlockSound();      // "unlock", a sweep up and a chord, 0.9 s
engine::AudioClipRef MakeTickSound();        // "tick", a wood-block tick, 0.035 s

}  // namespace content::audio
