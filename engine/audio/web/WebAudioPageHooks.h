#pragma once
// What the audio back end asks of the page's JavaScript about emscripten's OpenAL context: its
// Web Audio state, resuming it on the first user gesture, and closing it. A context is named by
// its id in emscripten's AL object (an ALCcontext* there is that id).
//
//   InstallWebAudioPageHooks(id);   // gesture listeners + Module.swerveAudioState / swerveResumeAudio
//   if (WebAudioStateOf(id) == WebAudioState::Running) ...
//   CloseWebAudioContext(id);       // before alcDestroyContext, which leaves the AudioContext open

namespace engine {

enum class WebAudioState { None, Running, Suspended, Other };  // Other: 'closed', 'interrupted'

// Points the hooks at this context (replacing an earlier one). The first call listens on
// document for touchstart, touchend, mousedown and keydown for the page's life: a gesture resumes
// a context that is not running, unless the AL device is paused (the output is held), when it
// keeps it suspended.
void InstallWebAudioPageHooks(int contextJsId);
WebAudioState WebAudioStateOf(int contextJsId);
void CloseWebAudioContext(int contextJsId);

}  // namespace engine
