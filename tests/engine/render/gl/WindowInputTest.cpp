// The window's input on synthesised SDL events: the primary pointer from mouse and touch in
// bottom-left pixels, the steering keys, Escape and text, focus, resizing and quitting.

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/SdlWindowSurface.h"
#include "tests/engine/render/gl/GlTestSupport.h"
#include "tests/support/SdlTestEvents.h"

namespace engine::testing {
namespace {

// The Push helpers only queue events, and the window takes them when a frame runs. Each test
// therefore pushes, runs a frame and reads the result, and events pushed together are handled in
// order within the same frame.
class WindowInputTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        // Under X the server's own pointer reports where it is when the window appears; take
        // those events first so that only the synthesised ones below count.
        RunFrames(2);
        // Pumping comes first because it moves the system's waiting events into SDL's queue, and
        // flushing can only drop what is already there. The range from motion to wheel includes
        // button presses and releases.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        RunFrames(1);
    }

    Uint32 WindowId() const { return SDL_GetWindowID(engine::SdlWindowHandle(*window)); }

    // The default mouse id stands for an ordinary mouse; the touch test passes SDL_TOUCH_MOUSEID
    // instead.
    void PushMouseButton(bool down, int x, int y, Uint32 which = 0) { sdltest::PushMouseButton(WindowId(), down, x, y, which); }
    // Unlike the mouse helper, x and y here are fractions of the window from its top left, 0 to 1,
    // and not pixels.
    void PushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        event.tfinger.windowID = WindowId();
        SDL_PushEvent(&event);
    }
    void PushKey(bool down, SDL_Keycode key) { sdltest::PushKey(WindowId(), down, key); }
    void PushWindowEvent(SDL_WindowEventID id) { sdltest::PushWindowEvent(WindowId(), id); }
    void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        // The event holds its text in a fixed array, so a longer string would be cut to fit and
        // still be terminated.
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        SDL_PushEvent(&event);
    }
};

TEST_F(WindowInputTest, AMouseButtonIsThePointerInBottomLeftPixels) {
    // The expected positions in these tests are worked out from 540 by 960, so another size should
    // fail here and not as a wrong coordinate.
    ASSERT_EQ(Screen::Width(), 540);
    ASSERT_EQ(Screen::Height(), 960);
    PushMouseButton(true, 100, 200);  // SDL: from the top-left
    RunFrames(1);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerHeld());
    // Row 0 at the top becomes 959 at the bottom-left origin, so row 200 becomes 759.
    EXPECT_EQ(Input::PointerPosition(), Vector2(100.0f, 959.0f - 200.0f));

    PushMouseButton(false, 120, 210);
    RunFrames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerHeld());
}

TEST_F(WindowInputTest, TheFirstFingerIsThePointerAndLaterFingersAreIgnored) {
    PushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
    RunFrames(1);
    EXPECT_TRUE(Input::PointerHeld());
    // Fractions reach from the first pixel to the last, hence 539 and not 540: 0.25 gives 134.75.
    // Had the second finger taken over, x would be 485.1.
    EXPECT_NEAR(Input::PointerPosition().x, 0.25f * 539.0f, 0.01f);
    EXPECT_NEAR(Input::PointerPosition().y, 959.0f - 0.5f * 959.0f, 0.01f);

    PushFinger(SDL_FINGERUP, 8, 0.9f, 0.1f);  // the second finger leaving changes nothing
    PushFinger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
    RunFrames(1);
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_NEAR(Input::PointerPosition().x, 0.75f * 539.0f, 0.01f);

    PushFinger(SDL_FINGERUP, 7, 0.75f, 0.5f);
    RunFrames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
}

TEST_F(WindowInputTest, MouseEventsMadeFromTouchesDoNotCountTwice) {
    // SDL marks the mouse events it makes from touches with this id. The finger events already
    // report the same touch, so counting these as well would press the pointer twice.
    PushMouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);
    RunFrames(1);
    EXPECT_FALSE(Input::PointerHeld());
}

// Both events are waiting when the first frame runs. The release is reported one frame later, so a
// tap shorter than a frame is still seen as pressed and then released.
TEST_F(WindowInputTest, APressAndReleaseBetweenTwoFramesReadsAsOneFrameHeld) {
    PushMouseButton(true, 300, 100);
    PushMouseButton(false, 300, 100);
    RunFrames(1);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_EQ(Input::PointerPosition(), Vector2(300.0f, 859.0f));
    RunFrames(1);
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
}

TEST_F(WindowInputTest, SteeringKeysHoldThePointerOnTheirHalfOfTheScreen) {
    struct Case {
        SDL_Keycode key;
        float xFraction;
    };
    for (const Case c : {Case{SDLK_LEFT, 0.25f}, Case{SDLK_a, 0.25f}, Case{SDLK_RIGHT, 0.75f}, Case{SDLK_d, 0.75f}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        PushKey(true, c.key);
        RunFrames(1);
        EXPECT_TRUE(Input::PointerPressedThisFrame());
        EXPECT_TRUE(Input::PointerFromSteeringKeys());
        // The pointer is placed at a quarter or three quarters of the width, 135 or 405, and at
        // half the height, 480.
        EXPECT_EQ(Input::PointerPosition(), Vector2(540.0f * c.xFraction, 480.0f));
        RunFrames(2);
        EXPECT_TRUE(Input::PointerHeld());
        PushKey(false, c.key);
        RunFrames(1);
        EXPECT_TRUE(Input::PointerReleasedThisFrame());
        // The position stays where the key put it in the frame of the release, so code that reads
        // it then still finds the right half.
        EXPECT_EQ(Input::PointerPosition(), Vector2(540.0f * c.xFraction, 480.0f));
        PushMouseButton(true, 10, 10);
        RunFrames(1);
        EXPECT_FALSE(Input::PointerFromSteeringKeys()) << "the next press is the mouse's";
        // The mouse is let go again so that the next key starts with nothing held and counts as a
        // new press.
        PushMouseButton(false, 10, 10);
        RunFrames(1);
    }
}

TEST_F(WindowInputTest, ARealPointerWinsOverAKeyAndTheLastKeyPressedWinsOverTheOther) {
    // Both keys go down before the same frame, so their order in the queue decides: D came last
    // and gives 405. Letting it go falls back to the left arrow, still held, at 135.
    PushKey(true, SDLK_LEFT);
    PushKey(true, SDLK_d);
    RunFrames(1);
    EXPECT_EQ(Input::PointerPosition().x, 405.0f);
    PushKey(false, SDLK_d);
    RunFrames(1);
    EXPECT_EQ(Input::PointerPosition().x, 135.0f);

    PushMouseButton(true, 500, 10);
    RunFrames(1);
    EXPECT_EQ(Input::PointerPosition(), Vector2(500.0f, 949.0f));
    PushMouseButton(false, 500, 10);
    RunFrames(1);
    // The end of the mouse press hands the pointer back to the key and does not release it, so no
    // new key press is needed.
    EXPECT_TRUE(Input::PointerHeld()) << "the arrow key is still down";
    EXPECT_EQ(Input::PointerPosition().x, 135.0f);
}

TEST_F(WindowInputTest, EscapeIsTheBackSignalForOneFrame) {
    PushKey(true, SDLK_ESCAPE);
    RunFrames(1);
    EXPECT_TRUE(KeyboardInput::BackPressedThisFrame());
    // Escape is never released here, so the signal has to end by itself after one frame.
    RunFrames(1);
    EXPECT_FALSE(KeyboardInput::BackPressedThisFrame());
}

TEST_F(WindowInputTest, TypedTextReachesTheKeyboardInputOnlyWhileTextInputIsOn) {
    PushText("x");
    RunFrames(1);
    EXPECT_EQ(KeyboardInput::TextThisFrame(), "");

    KeyboardInput::StartTextInput();
    RunFrames(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    PushText("An");
    PushText("n");
    PushKey(true, SDLK_BACKSPACE);
    PushKey(true, SDLK_a);  // a letter while typing: text, not steering
    RunFrames(1);
    // The two text events of the frame are joined in order. The backspace is counted separately
    // and not applied, so the text stays "Ann" and whoever reads it does the deleting.
    EXPECT_EQ(KeyboardInput::TextThisFrame(), "Ann");
    EXPECT_EQ(KeyboardInput::BackspacesThisFrame(), 1);
    // SDLK_a steers in the other tests, so a pointer held here would mean typing a name also moves
    // the player.
    EXPECT_FALSE(Input::PointerHeld());

    KeyboardInput::StopTextInput();
    RunFrames(1);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInputTest, LosingFocusStopsGameTimeAndLetsGoOfThePointerUntilFocusReturns) {
    // A scale other than 1 shows that the return of focus restores the earlier value and does not
    // simply reset it to normal speed.
    Time::SetTimeScale(0.5f);
    PushMouseButton(true, 10, 10);
    RunFrames(1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(1);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(window->Paused());
    EXPECT_FALSE(Input::PointerHeld());
    // Read after the pause has taken hold, so the five frames that follow must add exactly
    // nothing.
    const double gameTime = Time::GameTime();
    RunFrames(5);
    EXPECT_EQ(Time::GameTime(), gameTime);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    RunFrames(1);
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(window->Paused());
}

// What the audio back end hears of the window's pauses.
class PauseListener : public EngineSubsystem {
public:
    // Every call is kept in order, so a repeated pause or resume shows up as an extra entry that
    // the final state alone would not reveal.
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
    std::vector<bool> heard;
};

TEST_F(WindowInputTest, TheApplicationIsPausedOnceWhileTheWindowIsOutOfSightForAnyReason) {
    // The engine takes ownership of the listener, and the reference is kept only to read what it
    // heard.
    auto& listener = engine.AddSubsystem(std::make_unique<PauseListener>());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    RunFrames(1);
    EXPECT_TRUE(engine.ApplicationPaused());
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Being minimised and lacking focus are separate reasons to pause. Regaining focus removes one
    // while the other remains, so the listener must hear neither a second pause nor an early
    // resume.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised: still out of sight
    RunFrames(1);
    EXPECT_TRUE(engine.ApplicationPaused());
    EXPECT_EQ(listener.heard, (std::vector<bool>{true}));

    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    RunFrames(1);
    EXPECT_FALSE(engine.ApplicationPaused());
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false}));
}

TEST_F(WindowInputTest, AResizedWindowSetsTheScreenSizeAndRendersAtIt) {
    AddCamera();
    window->SetSize(800, 600);  // landscape works as well as portrait
    RunFrames(1);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::Height(), 600);
    // The size is checked in three places, the Screen values, the grabbed frame and the pixels
    // read back, so a view left at the old size would show.
    EXPECT_EQ(grabber->width, 800);
    EXPECT_EQ(grabber->height, 600);
    const RgbImage capture = ReadScreenPixels();
    EXPECT_EQ(capture.width, 800);
    EXPECT_EQ(capture.height, 600);
}

TEST_F(WindowInputTest, AQuitEventIsAQuitRequest) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunFrames(1);
    // Quitting is only a request that the window records; the frame still finishes, and acting on
    // it is left to whoever asks.
    EXPECT_TRUE(window->QuitRequested());
}

}  // namespace
}  // namespace engine::testing
