#pragma once
// Opening an address in the system's browser or the app registered for it. Nothing comes back:
// the system may show the page, ask the player, or do nothing.
//
//   OpenUrl("https://example.org/page");    // through the current opener
//
// The default opener is chosen at build time (DefaultUrlOpener, defined by the back end):
// - desktop: SdlUrlOpener (SdlUrlOpener.h), SDL_OpenURL, which starts xdg-open with the address
//   as its one argument (no shell is involved, so no character of the address is interpreted).
// - browser: BrowserUrlOpener (web/BrowserUrlOpener.h), a new tab through window.open, for http,
//   https and mailto addresses only.
// Tests and headless runs choose a RecordingUrlOpener instead:
//
//   RecordingUrlOpener recorder;
//   ScopedUrlOpener use(recorder);          // until `use` goes out of scope
//   ...; EXPECT_EQ(recorder.OpenedUrls().back(), "https://example.org/page");

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};

// Records each address instead of opening it.
class RecordingUrlOpener final : public UrlOpener {
public:
    void Open(const std::string& url) override { opened_.push_back(url); }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// The build's own opener (see above); lives for the whole run.
UrlOpener& DefaultUrlOpener();

// Makes OpenUrl use `opener` while it lives (the opener must outlive it); nests, newest wins.
class ScopedUrlOpener {
public:
    explicit ScopedUrlOpener(UrlOpener& opener);
    ~ScopedUrlOpener();
    ScopedUrlOpener(const ScopedUrlOpener&) = delete;
    ScopedUrlOpener& operator=(const ScopedUrlOpener&) = delete;

private:
    UrlOpener* previous_;
};

// Hands the address to the current opener (DefaultUrlOpener() unless a ScopedUrlOpener lives).
// An empty address or one with a NUL byte is refused (logged): xdg-open would misread it.
void OpenUrl(std::string_view url);

}  // namespace engine
