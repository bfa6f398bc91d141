#pragma once
// The game's sound: every effect and the run's music through one AudioSource on the same
// object, and the player's two persistent switches (sound muted, music on).
//
//   auto* sounds = VantryGames::ServicesManager::Instance()->SoundManager();
//   sounds->PlaySound(sounds->coin, true, 1.0f);      // an overlapping one-shot
//   sounds->PlayMusic(sounds->background, true);      // unless the player turned music off
//   sounds->ToggleMute();                             // stored, raised, applied
//
// Overlap limit: at most 7 plays of one slot are counted at a time; a play counts from its start
// for 0.7 x its clip's length of game time, and the n-th counted play sounds at 1/n of the scale
// when automatic scaling is on. An 8th play inside that window is dropped.
// Switches: "MutePreference" (1 muted, anything else not) and "MusicPreference" (0 off,
// anything else on) in the key-value store, written at once and never flushed by this class.

#include <functional>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"

namespace VantryGames {

// The switches' events, one pair per engine (engine/core/PerEngine.h).
struct SoundManagerStatics {
    engine::Event<bool> muteStatusChanged;
    engine::Event<bool> musicStatusChanged;
};

class SoundManager : public engine::Component {
public:
    // One slot, shared by every play of it.
    class Sound {
    public:
        engine::AudioClipRef clip;      // set by the scene builder
        int simultaneousPlayCount = 0;  // plays counted as running; changed by CRPlaySound only

        Sound() = default;
        // The count belongs to the plays of this slot: a copy (a cloned manager) starts at 0 and
        // an assignment changes the clip only.
        Sound(const Sound& other) : clip(other.clip) {}
        Sound& operator=(const Sound& other) {
            clip = other.clip;
            return *this;
        }
    };

    enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

    using OnMuteStatusChanged = std::function<void(bool isMuted)>;
    using OnMusicStatusChanged = std::function<void(bool isOn)>;

    static constexpr std::string_view MUTE_PREF_KEY = "MutePreference";
    static constexpr int MUTED = 1;
    static constexpr int UN_MUTED = 0;
    static constexpr std::string_view MUSIC_PREF_KEY = "MusicPreference";
    static constexpr int MUSIC_OFF = 0;
    static constexpr int MUSIC_ON = 1;

    Sound background;  // the music of a run
    Sound button;      // a user-interface click
    Sound coin;        // a coin collected or counted
    Sound healing;     // health restored
    Sound hitCar;      // the player's car hits a traffic car
    Sound rewarded;    // a reward granted
    Sound unlock;      // a purchase or unlock
    Sound tick;        // the carousel snapping

    // Raised when a switch flips, only if someone listens; they start without handlers.
    static inline engine::PerEngineEvent<&SoundManagerStatics::muteStatusChanged> MuteStatusChanged;    // with isMuted
    static inline engine::PerEngineEvent<&SoundManagerStatics::musicStatusChanged> MusicStatusChanged;  // with isOn

    // The source on this object, found (or added, as the object requires one) on first use.
    engine::AudioSource* AudioSource();
    PlayingState MusicState() const { return musicState; }

    bool IsMuted() const;     // stored "MutePreference" (default 0) equals MUTED
    bool IsMusicOff() const;  // stored "MusicPreference" (default 1) equals MUSIC_OFF

    // sound must be one of the eight slots above. Starts CRPlaySound on this component.
    void PlaySound(Sound& sound, bool autoScaleVolume, float maxVolumeScale);
    void PlayMusic(Sound& music, bool loop);  // nothing at all while music is off
    void PauseMusic();   // only from Playing
    void ResumeMusic();  // only from Paused, where it was paused
    void StopMusic();    // always
    void ToggleMute();   // stores, raises MuteStatusChanged, then mutes or unmutes the source
    void ToggleMusic();  // stores, pauses or resumes the music, raises MusicStatusChanged

protected:
    void Start() override;  // applies the mute switch and prepares every slot's clip but the music's

private:
    // The count of a slot while one play is counted; going away (at the end of the wait, or when
    // the routine is stopped with this object) uncounts it, so a stopped play never leaves its
    // slot throttled.
    class CountedPlay {
    public:
        explicit CountedPlay(Sound& sound) : sound_(&sound) { ++sound_->simultaneousPlayCount; }
        ~CountedPlay() { --sound_->simultaneousPlayCount; }
        CountedPlay(const CountedPlay&) = delete;
        CountedPlay& operator=(const CountedPlay&) = delete;

    private:
        Sound* sound_;
    };

    engine::Routine CRPlaySound(Sound* sound, bool autoScaleVolume, float maxVolumeScale);
    void SetMute(bool isMuted);
    bool IsSlot(const Sound* sound) const;

    engine::Ref<engine::AudioSource> audioSource;
    PlayingState musicState = PlayingState::Stopped;
};

}  // namespace VantryGames
