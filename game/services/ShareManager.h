#pragma once
// The share service: links that open a Twitter post form, a Facebook feed dialog or the app's
// store page in the system's browser, and the screenshot of a crash kept in the cache folder for
// sharing. Reach it through ServicesManager::Instance()->ShareManager().
//
//   share->TwitterShare();                      // opens titterAddress?text=...&amp;lang=...
//   engine::OpenUrl(share->AppUrl());           // the rate button
//   share->CreateScreenshot();                  // the screen at the end of this frame -> Screenshot.png
//                                               // (read back, encoded and written off the frame)
//   auto loaded = share->LoadScreenshot();      // loaded.texture, or loaded.error when there is no file
//
// The settings below are the defaults of a build; the store page, the Facebook application and
// the picture are deployment values to be set in the scene. The Twitter text is escaped for the
// address; the Facebook values go into the address exactly as configured.

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/OffFrameWork.h"
#include "engine/platform/ScreenCapture.h"

namespace engine {
class Texture;
}

namespace VantryGames {

class ShareManager : public engine::Component {
public:
    static constexpr std::string_view kFacebookFeedDialogAddress = "https://www.facebook.com/dialog/feed?app_id=";
    static constexpr std::string_view kScreenshotFileName = "Screenshot.png";

    std::string shareText = "Can you beat my score!!!";  // read by nothing; kept for scene bindings
    std::string shareSubject = "Share With";             // read by nothing; kept for scene bindings
    std::string appUrl = "https://play.google.com/store/apps/details?id=com.vantrygames.swerve";
    std::string titterAddress = "http://twitter.com/intent/tweet";
    std::string textToDisplay = "Hey Guys! Check out my score: ";
    std::string tweetLanguage = "en";
    std::string fbAppID = "1000000000000000";  // placeholder: the 16-digit id of the deployed app
    std::string caption = "Check out My New Score: ";
    std::string pictureUrl = "https://www.vantrygames.com/swerve/share.jpg";  // empty: no picture part
    std::string description =
        "Enjoy Fun, free games! Challenge yourself or share with friends. Fun and easy to use games.";

    const std::string& AppUrl() const { return appUrl; }

    void TwitterShare() const;   // opens TwitterShareAddress() through engine::OpenUrl
    void FacebookShare() const;  // opens FacebookShareAddress() through engine::OpenUrl
    std::string TwitterShareAddress() const;   // titterAddress?text=<escaped>&amp;lang=<escaped>
    std::string FacebookShareAddress() const;  // feed dialog + app id, link, [picture,] caption, description

    // --- screenshot
    std::string ScreenshotFilePath() const;  // the cache folder joined with "Screenshot.png"
    void CreateScreenshot();                 // starts CRTakeScreenshot on this component
    // Waits for the end of the frame and starts reading the screen there (StartScreenRead: the
    // pixels arrive a frame or two later, once the GPU has drawn the frame); then, off the frame
    // (see engine/platform/OffFrameWork.h), encodes it as a 24-bit RGB PNG of the screen's size
    // and writes it to ScreenshotFilePath(), replacing the last one. Captures are written in the
    // order they were taken. A failed write is logged in the first frame that sees it done.
    engine::Routine CRTakeScreenshot();
    // Waits until the last capture's file is written (at once when none is being read or
    // written); its error, empty when it was written or there was no capture.
    std::string WaitForScreenshotSaved() const;

    struct LoadedScreenshot {
        std::shared_ptr<engine::Texture> texture;  // null on failure
        std::string error;                         // the file or image error; empty on success
    };
    // The last screenshot as a new texture (the caller owns it) of the image's size; with no
    // readable file, the read error and no texture.
    // Waits for a capture still being written first.
    LoadedScreenshot LoadScreenshot() const;

    void OnDestroy() override;  // the captures still being read are written all the same

private:
    struct Capture {
        engine::ScreenRead read;
        std::string path;                            // where it goes, as it was when taken
        engine::OffFrameResult<std::string> saving;  // started once the pixels are here
    };
    // Hands the captures whose pixels have arrived (all of them, waiting for the GPU, with
    // waitForPixels) to the encoder, oldest first. Waiting for a file includes waiting for
    // its pixels, hence const.
    void SaveCapturesRead(bool waitForPixels) const;

    mutable std::deque<std::shared_ptr<Capture>> capturesBeingRead_;  // oldest first
    mutable engine::OffFrameResult<std::string> lastScreenshotSave_;  // the error of the newest capture's write
};

}  // namespace VantryGames
