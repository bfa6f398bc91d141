/*
 * Exercises the two web share forms and a screenshot's way from capture to reload. Opened
 * addresses are recorded and frame pixels come from a source in this code, so neither a browser
 * nor a window is needed. CreateScreenshot only asks for a capture: the pixels are read as a frame
 * runs, then encoded and written to the cache folder off the frame, and LoadScreenshot turns that
 * file back into a texture. A test therefore has to run a frame after asking, before it looks for
 * a result.
 */
#include "game/services/ShareManager.h"

#include <gtest/gtest.h>

#include "engine/core/HeadlessDriver.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "game/services/ServicesManager.h"
#include "tests/engine/platform/KeyValueStoreTestSupport.h"

namespace VantryGames {
namespace {

// A frame whose bottom-left pixel is marked, in a colour that can change between frames; it
// notes the frame in which it was read.
class MarkedFrameSource final : public engine::FramePixelsSource {
public:
    engine::RgbImage ReadFramePixels(int width, int height) override {
        engine::RgbImage image{width, height, {}};
        // Three bytes per pixel, all set to grey: 96 by 54 gives 15,552 bytes. Both sides are
        // widened before multiplying, so the product is not computed in int.
        image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, grey);
        image.rgb[0] = 255;  // bottom-left pixel red
        image.rgb[1] = image.rgb[2] = 0;
        readInFrame = engine::Time::FrameCount();
        return image;
    }
    // A channel value from 0 to 255; a changed value shows which of two captures a loaded picture
    // came from.
    std::uint8_t grey = 100;
    std::uint64_t readInFrame = 0;
};

// Starts a capture through the registry from its frame step in a chosen frame, as the car's
// flashing routine does.
class CaptureInFrame : public engine::Component {
public:
    // Compared for equality, so it must be set before that frame runs, and the capture is asked
    // for in that one frame only.
    std::uint64_t frame = 0;

protected:
    void Update() override {
        if (engine::Time::FrameCount() == frame) ServicesManager::Instance()->ShareManager()->CreateScreenshot();
    }
};

class ShareService : public ::testing::Test {
protected:
    ShareService() {
        // The cache folder is a setting outside the fixture's own objects, so the destructor puts
        // it back to an empty path; otherwise a later test would inherit this temporary one.
        engine::SetCacheFolder(folder.Path() / "cache");
        engine.SetScreenSize(96, 54);
        engine::SceneObject& services = engine::SceneObject::Create("Services");
        share = &services.AddComponent<ShareManager>();
        services.AddComponent<ServicesManager>().shareManager = share;
    }
    ~ShareService() override { engine::SetCacheFolder({}); }

    engine::testing::TemporaryFolder folder;
    engine::RecordingUrlOpener opened;
    // The recorder is declared before the scoped object that uses it, and the frame source
    // likewise, so each outlives its use. Both are in place before the engine is built.
    engine::ScopedUrlOpener useRecorder{opened};
    MarkedFrameSource frames;
    engine::ScopedFramePixelsSource useFrames{frames};
    engine::Engine engine;
    engine::HeadlessDriver driver{engine};
    // Refers to the component on the Services object; the fixture does not own it.
    ShareManager* share = nullptr;
};

TEST_F(ShareService, TwitterShareOpensThePostFormWithTheEscapedDefaults) {
    share->TwitterShare();
    EXPECT_EQ(opened.OpenedUrls(), (std::vector<std::string>{
                                       "http://twitter.com/intent/tweet?text=Hey+Guys%21+Check+out+my+score%3a+&amp;lang=en"}));
    // Here % becomes %25, & becomes %26, / becomes %2f and ? becomes %3f, with lower-case hex
    // digits, and spaces become plus signs. A bare & would end the text parameter early.
    share->textToDisplay = "50% & more/less?";
    share->tweetLanguage = "pt BR";
    share->TwitterShare();
    EXPECT_EQ(opened.OpenedUrls().back(), "http://twitter.com/intent/tweet?text=50%25+%26+more%2fless%3f&amp;lang=pt+BR");
}

TEST_F(ShareService, FacebookShareSendsTheValuesAsConfiguredAndThePictureOnlyWhenSet) {
    share->appUrl = "https://store.example/app?id=1";
    share->fbAppID = "1234567890123456";
    share->pictureUrl = "https://cdn.example/p.jpg";
    share->FacebookShare();
    // An empty picture address must drop the whole picture parameter and not leave one without a
    // value.
    share->pictureUrl.clear();
    share->FacebookShare();
    const std::string tail =
        "&caption=Check out My New Score: &description=Enjoy Fun, free games! Challenge yourself or share with "
        "friends. Fun and easy to use games.";
    EXPECT_EQ(opened.OpenedUrls(),
              (std::vector<std::string>{
                  "https://www.facebook.com/dialog/feed?app_id=1234567890123456&link=https://store.example/app?id=1"
                  "&picture=https://cdn.example/p.jpg" + tail,
                  "https://www.facebook.com/dialog/feed?app_id=1234567890123456&link=https://store.example/app?id=1" + tail}));
    EXPECT_EQ(share->AppUrl(), "https://store.example/app?id=1");
}

TEST_F(ShareService, ACaptureWritesTheEndOfItsFrameAsAnRgbPngOfTheScreensSize) {
    const std::string path = share->ScreenshotFilePath();
    EXPECT_EQ(path, (folder.Path() / "cache" / "Screenshot.png").string());
    auto& trigger = engine::SceneObject::Create("Car").AddComponent<CaptureInFrame>();
    // The first two frames must leave no file, which shows that the capture belongs to the frame
    // in which it was asked for.
    trigger.frame = 3;
    driver.RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(path));
    driver.RunFrames(1);
    EXPECT_EQ(frames.readInFrame, 3u);
    // Waits for the background write and returns its error, empty on success. Reading the file
    // before this could find it absent or half written.
    EXPECT_EQ(share->WaitForScreenshotSaved(), "");  // encoded and written off the frame
    const std::string png = engine::testing::ReadBytes(path);
    // Makes the indexing below valid. The 8-byte signature, the header chunk's length and type,
    // and the width and height, four bytes each, fill bytes 0 to 23, so the bit depth is at 24 and
    // the colour type at 25.
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 2);  // colour type: RGB, no alpha

    const ShareManager::LoadedScreenshot loaded = share->LoadScreenshot();
    ASSERT_TRUE(loaded.texture) << loaded.error;
    EXPECT_EQ(loaded.texture->Width(), 96);
    EXPECT_EQ(loaded.texture->Height(), 54);
    // PNG rows run from the top while the source's rows start at the bottom, so a flip left out on
    // one side would move the red pixel to another corner.
    EXPECT_EQ(loaded.texture->GetPixel(0, 0), (engine::Color{1, 0, 0, 1}));  // bottom-left stays bottom-left
    EXPECT_NEAR(loaded.texture->GetPixel(95, 53).g, 100.0f / 255.0f, 1e-6f);
}

TEST_F(ShareService, ASecondCaptureReplacesTheFirstAndTheLoadFollowsTheScreen) {
    share->CreateScreenshot();
    driver.RunFrames(1);
    frames.grey = 7;
    engine.SetScreenSize(40, 30);
    share->CreateScreenshot();
    share->CreateScreenshot();  // two in one frame: both write, the last wins
    driver.RunFrames(1);
    // There is no explicit wait here: the load itself has to give the newest capture although the
    // writing happens off the frame.
    const ShareManager::LoadedScreenshot loaded = share->LoadScreenshot();
    ASSERT_TRUE(loaded.texture) << loaded.error;
    EXPECT_EQ(loaded.texture->Width(), 40);
    EXPECT_EQ(loaded.texture->Height(), 30);
    // 7/255 is about 0.03 and the first capture's 100/255 about 0.39, so an old picture cannot
    // pass. The pixel also lies away from the red mark.
    EXPECT_NEAR(loaded.texture->GetPixel(10, 10).r, 7.0f / 255.0f, 1e-6f);
    // All three captures share one file name, and no temporary file may remain beside it.
    EXPECT_EQ(engine::testing::FolderContents(folder.Path() / "cache").size(), 1u);
}

TEST_F(ShareService, LoadingBeforeAnyCaptureGivesTheFileErrorAndNoTexture) {
    const ShareManager::LoadedScreenshot loaded = share->LoadScreenshot();
    EXPECT_EQ(loaded.texture, nullptr);
    EXPECT_EQ(loaded.error, "files: cannot read " + share->ScreenshotFilePath() + ": No such file or directory");

    engine::testing::WriteBytes(share->ScreenshotFilePath(), "not a picture");
    const ShareManager::LoadedScreenshot damaged = share->LoadScreenshot();
    EXPECT_EQ(damaged.texture, nullptr);
    // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
    // that the error starts with this prefix.
    EXPECT_EQ(damaged.error.rfind("png: ", 0), 0u) << damaged.error;
}

TEST_F(ShareService, ACaptureThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
    engine::testing::WriteBytes(folder.File("plain-file"), "x");
    // No file can be created beneath a regular file, so the write fails even for a user whom
    // permissions would not stop.
    engine::SetCacheFolder(folder.File("plain-file"));  // a cache "folder" that is a file
    engine::LogCapture log;
    share->CreateScreenshot();
    driver.RunFrames(1);
    EXPECT_EQ(share->WaitForScreenshotSaved().rfind("files: cannot write ", 0), 0u);
    driver.RunFrames(1);  // the capture's routine sees the write done and reports it
    EXPECT_TRUE(log.Contains("share: cannot save the screenshot: files: cannot write "));
    // The failed save must not have overwritten the file that stands where the folder should be.
    EXPECT_EQ(engine::testing::ReadBytes(folder.File("plain-file")), "x");
}

}  // namespace
}  // namespace VantryGames
