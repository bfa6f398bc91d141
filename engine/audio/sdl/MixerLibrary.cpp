/*
 * Fills a table of SDL2_mixer function pointers at run time and publishes it once it is complete.
 * Load does the work under a mutex and then stores the table's address in an atomic pointer, which
 * Get reads without locking. The first Load settles the outcome for the process: a success is
 * handed out again, and a failure is kept as text and reported again without another attempt.
 */
#include "engine/audio/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace engine {
namespace {

constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

std::mutex loadMutex;
// Written only under loadMutex and before loaded points to it, so readers need no lock.
MixerLibrary table;
std::atomic<const MixerLibrary*> loaded{nullptr};
std::string loadError;  // set once, under loadMutex

// Function is deduced from the table's field, which gives the cast its type.
template <class Function>
bool Find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    if (into == nullptr) loadError = std::string("SDL2_mixer has no ") + name;
    return into != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() { return loaded.load(std::memory_order_acquire); }

const MixerLibrary* MixerLibrary::Load(std::string* error) {
    const std::lock_guard lock(loadMutex);
    if (const MixerLibrary* done = Get()) return done;
    if (loadError.empty()) {
        // Kept loaded for the life of the process, like a linked library.
        void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            // Reading dlerror also clears it, so the one result is kept for both uses.
            const char* why = dlerror();
            loadError = std::string("cannot load ") + kLibraryName + ": " + (why != nullptr ? why : "not found");
        } else {
            // The && chain stops at the first missing function: loadError names that one, and the
            // partly filled table stays unpublished.
            const bool all = Find(library, "Mix_OpenAudioDevice", table.OpenAudioDevice) &&
                             Find(library, "Mix_CloseAudio", table.CloseAudio) && Find(library, "Mix_QuerySpec", table.QuerySpec) &&
                             Find(library, "Mix_AllocateChannels", table.AllocateChannels) &&
                             Find(library, "Mix_QuickLoad_RAW", table.QuickLoad_RAW) && Find(library, "Mix_LoadWAV", table.LoadWAV) &&
                             Find(library, "Mix_FreeChunk", table.FreeChunk) && Find(library, "Mix_PlayChannel", table.PlayChannel) &&
                             Find(library, "Mix_HaltChannel", table.HaltChannel) && Find(library, "Mix_Pause", table.Pause) &&
                             Find(library, "Mix_Resume", table.Resume) && Find(library, "Mix_Paused", table.Paused) &&
                             Find(library, "Mix_Playing", table.Playing) && Find(library, "Mix_Volume", table.Volume) &&
                             Find(library, "Mix_LoadMUSType_RW", table.LoadMUSType_RW) &&
                             Find(library, "Mix_FreeMusic", table.FreeMusic) && Find(library, "Mix_PlayMusic", table.PlayMusic) &&
                             Find(library, "Mix_HaltMusic", table.HaltMusic) && Find(library, "Mix_PauseMusic", table.PauseMusic) &&
                             Find(library, "Mix_ResumeMusic", table.ResumeMusic) &&
                             Find(library, "Mix_PausedMusic", table.PausedMusic) &&
                             Find(library, "Mix_PlayingMusic", table.PlayingMusic) &&
                             Find(library, "Mix_VolumeMusic", table.VolumeMusic);
            // Pairs with the acquire in Get: a thread that sees the pointer also sees the filled
            // fields.
            if (all) loaded.store(&table, std::memory_order_release);
        }
    }
    if (Get() == nullptr && error != nullptr) *error = loadError;
    return Get();
}

}  // namespace engine
