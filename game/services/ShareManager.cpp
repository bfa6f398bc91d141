#include "game/services/ShareManager.h"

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

engine::Routine ShareManager::CRTakeScreenshot() {
    co_await engine::WaitForEndOfFrame();
    // Reading back and encoding a phone-sized frame take milliseconds: the frame only starts
    // the read. The write waits for the capture before it, so the newest capture is the file left.
    const auto capture = std::make_shared<Capture>(Capture{engine::StartScreenRead(), ScreenshotFilePath(), {}});
    capturesBeingRead_.push_back(capture);
    SaveCapturesRead(false);
    while (!capture->saving.IsStarted()) {
        co_await engine::NextFrame();
        SaveCapturesRead(false);
    }
    while (!capture->saving.IsReady()) co_await engine::NextFrame();
    if (const std::string& error = capture->saving.Get(); !error.empty()) {
        engine::Log::Warning("share: cannot save the screenshot: " + error);
    }
}

void ShareManager::SaveCapturesRead(bool waitForPixels) const {
    while (!capturesBeingRead_.empty() && (waitForPixels || capturesBeingRead_.front()->read.IsReady())) {
        Capture& capture = *capturesBeingRead_.front();
        capture.saving = engine::RunOffFrame(
            [frame = capture.read.Take(), path = capture.path, previous = lastScreenshotSave_]() mutable -> std::string {
                // Let go of what the work keeps (the handle outlives it): no chain of past
                // captures, and no frame's pixels once encoded.
                previous.Wait();
                previous = {};
                const engine::RgbImage image = std::move(frame);
                const engine::PngBytes png = engine::EncodePngRgb(image);
                if (!png) return png.error;
                const engine::FileResult written = engine::WriteWholeFile(path, png.bytes);
                return written ? std::string() : written.error;
            });
        lastScreenshotSave_ = capture.saving;
        capturesBeingRead_.pop_front();
    }
}

void ShareManager::OnDestroy() { SaveCapturesRead(true); }

std::string ShareManager::WaitForScreenshotSaved() const {
    SaveCapturesRead(true);
    if (!lastScreenshotSave_.IsStarted()) return {};
    return lastScreenshotSave_.Get();
}

ShareManager::LoadedScreenshot ShareManager::LoadScreenshot() const {
    SaveCapturesRead(true);
    lastScreenshotSave_.Wait();
    const engine::FileBytes file = engine::ReadWholeFile(ScreenshotFilePath());
    if (!file) return {nullptr, file.error};
    // Made empty: decoding gives it the image's size, which is the screen's at capture time.
    auto texture = std::make_shared<engine::Texture>("Screenshot", 0, 0);
    engine::RgbaImage image;
    if (std::string error = engine::DecodePngRgba(file.bytes, image); !error.empty()) return {nullptr, std::move(error)};
    static_assert(engine::kMaxPngSidePixels <= engine::Texture::kMaxDimensionPixels, "every decoded image fits a texture");
    if (!texture->Reset(image.width, image.height, std::move(image.rgba))) return {nullptr, "png: the texture refused the decoded pixels"};
    return {std::move(texture), {}};
}

}  // namespace VantryGames
