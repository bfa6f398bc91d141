#include "engine/audio/web/WebAudioPageHooks.h"

#include <emscripten.h>

// The bodies are JavaScript; EM_JS joins their lines into one, so they hold no // comments.
//
// The listeners stay for the page's life rather than once: emscripten's alcCreateContext adds its
// own once-listeners (touchstart, mousedown, keydown) that resume the context whether or not the
// output is held, and each stays until its own event comes, so a key pressed long after a first
// click would wake a held context. Ours bubble on document after emscripten's (added when the
// context was made, before ours) and, while the AL device is paused (AL.paused, emscripten's
// ALC_SOFT_pause_device flag), suspend it again; each install adds them anew, so they stay after
// the listeners of a context made since. They also wake a context the browser suspended later
// (iOS 'interrupted') on the next gesture.

// clang-format off
EM_JS(void, swerve_audio_install_page_hooks, (int contextId), {
    var audio = Module['swerveAudio'];
    if (!audio) {
        audio = Module['swerveAudio'] = { contextId: 0, onGesture: null };
        var context = function() {
            var ctx = (typeof AL !== 'undefined') ? AL.contexts[audio.contextId] : null;
            return ctx ? ctx.audioCtx : null;
        };
        var onGesture = audio.onGesture = function() {
            var ac = context();
            if (!ac || ac.state === 'closed') return;
            if (AL.paused) {
                ac.suspend();
            } else if (ac.state !== 'running') {
                ac.resume().catch(function() {});
            }
        };
        Module['swerveAudioState'] = function() {
            var ac = context();
            return ac ? ac.state : 'none';
        };
        Module['swerveResumeAudio'] = onGesture;
    }
    audio.contextId = contextId;
    ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(name) {
        document.removeEventListener(name, audio.onGesture);
        document.addEventListener(name, audio.onGesture);
    });
});

EM_JS(int, swerve_audio_context_state, (int contextId), {
    var ctx = (typeof AL !== 'undefined') ? AL.contexts[contextId] : null;
    if (!ctx) return 0;
    var state = ctx.audioCtx.state;
    return state === 'running' ? 1 : (state === 'suspended' ? 2 : 3);
});

EM_JS(void, swerve_audio_close_context, (int contextId), {
    var ctx = (typeof AL !== 'undefined') ? AL.contexts[contextId] : null;
    if (ctx && ctx.audioCtx.state !== 'closed') ctx.audioCtx.close();
});
// clang-format on

namespace engine {

void InstallWebAudioPageHooks(int contextJsId) { swerve_audio_install_page_hooks(contextJsId); }

WebAudioState WebAudioStateOf(int contextJsId) {
    switch (swerve_audio_context_state(contextJsId)) {
        case 0: return WebAudioState::None;
        case 1: return WebAudioState::Running;
        case 2: return WebAudioState::Suspended;
        default: return WebAudioState::Other;
    }
}

void CloseWebAudioContext(int contextJsId) { swerve_audio_close_context(contextJsId); }

}  // namespace engine
