#pragma once
// The browser build's link with its page: what the page's script calls in the game, and when
// the page tells the game it is going away. Browser build only.
//
//   SetBrowserTextSink([](std::string text) { ... });   // the hidden text field's input
//   OnPageHidden([] { store.Flush(); });                  // hidden, closed or frozen
//
// The page calls the exported C functions below through Module.ccall.

#include <functional>
#include <string>

namespace engine {

// Receives text typed into the page's hidden text field (UTF-8); null: dropped.
void SetBrowserTextSink(std::function<void(std::string)> sink);

// Called when the page is hidden or being unloaded (visibilitychange to hidden, pagehide):
// the last moment a phone's browser surely lets the page run. Call-backs run in the order added.
void OnPageHidden(std::function<void()> callBack);

}  // namespace engine

extern "C" {
void swerve_browser_type_text(const char* utf8);  // from the hidden text field
}
