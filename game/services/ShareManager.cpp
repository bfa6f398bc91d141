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
    const engine::RgbImage frame = engine::ReadScreenPixels();
    const engine::PngBytes png = engine::EncodePngRgb(frame);
    if (!png) {
        engine::Log::Warning("share: cannot save the screenshot: " + png.error);
        co_return;
    }
    if (const engine::FileResult written = engine::WriteWholeFile(ScreenshotFilePath(), png.bytes); !written) {
        engine::Log::Warning("share: cannot save the screenshot: " + written.error);
    }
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
