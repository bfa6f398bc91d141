#include "game/services/ShareManager.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/BackgroundTask.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/PngCodec.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "game/services/UrlEscape.h"

namespace VantryGames {

std::string ShareManager::TwitterShareAddress() const {
    // "&amp;" is what the post form has always been sent: an HTML-escaped ampersand.
    return titterAddress + "?text=" + UrlEscape(textToDisplay) + "&amp;lang=" + UrlEscape(tweetLanguage);
}

std::string ShareManager::FacebookShareAddress() const {
    std::string address = std::string(kFacebookFeedDialogAddress) + fbAppID + "&link=" + appUrl;
    if (!pictureUrl.empty()) address += "&picture=" + pictureUrl;
    return address + "&caption=" + caption + "&description=" + description;
}

void ShareManager::TwitterShare() const { engine::OpenUrl(TwitterShareAddress()); }

void ShareManager::FacebookShare() const { engine::OpenUrl(FacebookShareAddress()); }

std::string ShareManager::ScreenshotFilePath() const {
    return engine::JoinPath(engine::CacheFolder(), kScreenshotFileName);
}

void ShareManager::CreateScreenshot() { StartRoutine(CRTakeScreenshot()); }

namespace {

// Saves run one at a time; the newest capture written stays written.
std::mutex screenshotSaveMutex;
std::uint64_t newestSavedCapture = 0;  // guarded by screenshotSaveMutex
std::atomic<std::uint64_t> capturesTaken{0};
std::atomic<int> savesInFlight{0};

std::string SaveCapture(const engine::RgbImage& frame, const std::string& path, std::uint64_t capture) {
    const std::lock_guard<std::mutex> lock(screenshotSaveMutex);
    if (capture < newestSavedCapture) return {};
    const engine::PngBytes png = engine::EncodePngRgb(frame);
    if (!png) return png.error;
    const engine::FileResult written = engine::WriteWholeFile(path, png.bytes);
    if (!written) return written.error;
    newestSavedCapture = capture;
    return {};
}

}  // namespace

bool ShareManager::SavingScreenshot() { return savesInFlight.load() > 0; }

engine::Routine ShareManager::CRTakeScreenshot() {
    co_await engine::WaitForEndOfFrame();
    // Reading the pixels belongs to this frame; compressing and writing them (tens of
    // milliseconds) happen beside the game, so the moment of a crash does not stutter.
    const std::uint64_t capture = ++capturesTaken;
    ++savesInFlight;
    auto save = engine::BackgroundTask<std::string>::Start([frame = engine::ReadScreenPixels(), path = ScreenshotFilePath(), capture] {
        std::string error = SaveCapture(frame, path, capture);
        --savesInFlight;
        return error;
    });
    co_await engine::WaitUntilDone(*save);
    if (!save->GetResult().empty()) engine::Log::Warning("share: cannot save the screenshot: " + save->GetResult());
}

ShareManager::LoadedScreenshot ShareManager::LoadScreenshot() const {
    const engine::FileBytes file = engine::ReadWholeFile(ScreenshotFilePath());
    if (!file) return {nullptr, file.error};
    // Made empty: decoding gives it the image's size, which is the screen's at capture time.
    auto texture = std::make_shared<engine::Texture>("Screenshot", 0, 0);
    if (std::string error = engine::DecodePngIntoTexture(file.bytes, *texture); !error.empty()) {
        return {nullptr, std::move(error)};
    }
    return {std::move(texture), {}};
}

}  // namespace VantryGames
