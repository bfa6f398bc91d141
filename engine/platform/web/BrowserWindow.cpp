// The browser's window: the page's canvas (#canvas) with a WebGL 2 context, emscripten's html5
// events turned into WindowInput's calls, the page's gamepads read in every poll
// (BrowserGamepads.h), and a hidden text field that raises a phone's on-screen keyboard while the
// game wants text. Sections: the canvas and its size | events |
// the text field | the Window.
//
// Events arrive from the browser between frames; they are queued and replayed in PollInput, so a
// tap whose touchstart and touchend both land between two frames still reads as one frame held,
// as on the desktop.

#include "engine/platform/Window.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/web/BrowserGamepads.h"
#include "engine/platform/web/BrowserPage.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// A phone's screen can have three device pixels per CSS pixel; two already look sharp at arm's
// length, and a 390 x 844 phone then draws 1.5 million pixels a frame instead of 3.
constexpr double kMaxBrowserPixelRatio = 2.0;
constexpr int kMaxBrowserCanvasPixels = 4096;  // a side; WebGL's usual limit is 4096 or more

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// --- the text field ------------------------------------------------------------------------

// A canvas never raises a phone's keyboard: a hidden <input> does, once focused. What is typed
// into it is handed to the game and cleared at once, so the field never holds the name itself.
EM_JS(void, swerve_install_text_field, (), {
    if (document.getElementById('swerve-text')) return;
    var field = document.createElement('input');
    field.id = 'swerve-text';
    field.type = 'text';
    field.autocomplete = 'off';
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('autocorrect', 'off');
    field.spellcheck = false;
    field.setAttribute('aria-label', 'Name');
    field.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
                          'font-size:16px;pointer-events:none;';
    field.addEventListener('input', function() {
        var text = field.value;
        field.value = "";
        if (text) Module.ccall('swerve_browser_type_text', null, ['string'], [text]);
    });
    document.body.appendChild(field);
    // iOS raises the keyboard only for a focus inside a touch handler: when the game wants text
    // and the field lost focus (the keyboard was closed), the next touch gives it back.
    document.addEventListener('touchend', function() {
        if (Module.swerveWantsText && document.activeElement !== field) field.focus();
    }, true);
});

EM_JS(void, swerve_set_text_field_active, (int active), {
    var field = document.getElementById('swerve-text');
    Module.swerveWantsText = !!active;
    if (!field) return;
    if (active) {
        field.focus();
    } else {
        field.blur();
    }
});

}  // namespace

// --- events ----------------------------------------------------------------------------------

// One input event as the browser gave it, replayed at the next poll.
struct BrowserInputEvent {
    enum class Kind { MouseDown, MouseUp, MouseMove, FingerDown, FingerMove, FingerUp, Wheel, Key, Text };
    explicit BrowserInputEvent(Kind what) : kind(what) {}
    Kind kind;
    Vector2 pixels{0.0f};
    std::int64_t fingerId = 0;
    float wheelNotches = 0.0f;
    WindowKey key = WindowKey::Back;
    bool down = false;
    bool repeat = false;
    std::string text;
};

// The page's own state: the canvas's CSS size, the queue of events and the text field's focus.
struct Window::Backend {
    Window* window = nullptr;
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    bool textFieldActive = false;
    std::vector<BrowserInputEvent> queue;

    // CSS pixels of the canvas (top-left origin) to drawable pixels (bottom-left, y up).
    Vector2 ToPixels(double cssX, double cssY) const {
        const float width = static_cast<float>(window->drawableWidth_);
        const float height = static_cast<float>(window->drawableHeight_);
        const float x = std::clamp(static_cast<float>(cssX / cssWidth) * width, 0.0f, width - 1.0f);
        const float yDown = std::clamp(static_cast<float>(cssY / cssHeight) * height, 0.0f, height - 1.0f);
        return {x, height - 1.0f - yDown};
    }
    void Push(BrowserInputEvent event) {
        using Kind = BrowserInputEvent::Kind;
        const bool isMove = event.kind == Kind::MouseMove || event.kind == Kind::FingerMove;
        // Only where a pointer ended up between two frames matters: a move replaces the one
        // before it, so a stalled frame does not pile up a finger's path.
        if (isMove && !queue.empty() && queue.back().kind == event.kind && queue.back().fingerId == event.fingerId) {
            queue.back() = std::move(event);
            return;
        }
        // A page that gets no frames must not grow the queue for ever; presses and releases
        // are kept longest, so a finger is never left held by a lost release.
        const bool optional = isMove || event.kind == Kind::Wheel || event.kind == Kind::Text;
        if (queue.size() < (optional ? kMaxQueuedEvents : 2 * kMaxQueuedEvents)) queue.push_back(std::move(event));
    }
    void Replay(KeyboardInput* keyboard);
    void SetPageHidden(bool hidden) { window->input_.SetBackgrounded(hidden); }
    void SetPageFocused(bool focused) { window->input_.SetFocusLost(!focused); }

    // html5 call-backs; userData is the Backend.
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* userData);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* userData);
    static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* event, void* userData);
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* userData);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* userData);
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* event, void* userData);
    static Backend* Of(void* userData) { return static_cast<Backend*>(userData); }

    static constexpr std::size_t kMaxQueuedEvents = 1024;
};

namespace {

bool TranslateKey(const EmscriptenKeyboardEvent& event, WindowKey& out) {
    const std::string key = event.key;
    if (key == "ArrowLeft") out = WindowKey::Left;
    else if (key == "ArrowRight") out = WindowKey::Right;
    else if (key == "a" || key == "A") out = WindowKey::LetterA;
    else if (key == "d" || key == "D") out = WindowKey::LetterD;
    else if (key == "Escape" || key == "GoBack" || key == "BrowserBack") out = WindowKey::Back;
    else if (key == "Backspace") out = WindowKey::Backspace;
    else if (key == "Enter") out = WindowKey::Submit;
    else return false;
    return true;
}

}  // namespace

EM_BOOL Window::Backend::OnKey(int type, const EmscriptenKeyboardEvent* event, void* userData) {
    WindowKey key{};
    if (!TranslateKey(*event, key)) return EM_FALSE;
    BrowserInputEvent queued(BrowserInputEvent::Kind::Key);
    queued.key = key;
    queued.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    queued.repeat = event->repeat != 0;
    Of(userData)->Push(std::move(queued));
    // Letters must reach the text field as text; the other keys are the game's alone.
    return (key == WindowKey::LetterA || key == WindowKey::LetterD) ? EM_FALSE : EM_TRUE;
}

EM_BOOL Window::Backend::OnMouse(int type, const EmscriptenMouseEvent* event, void* userData) {
    Backend& backend = *Of(userData);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
    BrowserInputEvent queued(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? BrowserInputEvent::Kind::MouseDown
                             : type == EMSCRIPTEN_EVENT_MOUSEUP ? BrowserInputEvent::Kind::MouseUp
                                                                : BrowserInputEvent::Kind::MouseMove);
    queued.pixels = backend.ToPixels(static_cast<double>(event->targetX), static_cast<double>(event->targetY));
    backend.Push(std::move(queued));
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

EM_BOOL Window::Backend::OnWheel(int type, const EmscriptenWheelEvent* event, void* userData) {
    // A notch is about 100 CSS pixels or 3 lines; the page's deltaY grows towards the player.
    double notches = -event->deltaY;
    switch (event->deltaMode) {
        case DOM_DELTA_PIXEL: notches /= 100.0; break;
        case DOM_DELTA_LINE: notches /= 3.0; break;
        default: break;  // pages
    }
    if (!std::isfinite(notches)) return EM_TRUE;
    BrowserInputEvent queued(BrowserInputEvent::Kind::Wheel);
    queued.wheelNotches = static_cast<float>(std::clamp(notches, -100.0, 100.0));
    Of(userData)->Push(std::move(queued));
    return EM_TRUE;
}

EM_BOOL Window::Backend::OnTouch(int type, const EmscriptenTouchEvent* event, void* userData) {
    Backend& backend = *Of(userData);
    const BrowserInputEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? BrowserInputEvent::Kind::FingerDown
                                         : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? BrowserInputEvent::Kind::FingerMove
                                                                              : BrowserInputEvent::Kind::FingerUp;
    const int count = std::clamp(event->numTouches, 0, 32);
    for (int i = 0; i < count; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged == 0) continue;
        BrowserInputEvent queued(kind);
        queued.fingerId = touch.identifier;
        queued.pixels = backend.ToPixels(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
        backend.Push(std::move(queued));
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made from the touch
}

// Pausing happens at once, not at the next frame: a hidden page gets no frames, and its sound
// would play on meanwhile.
EM_BOOL Window::Backend::OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* userData) {
    Of(userData)->SetPageHidden(event->hidden != 0);
    return EM_FALSE;
}

EM_BOOL Window::Backend::OnFocus(int type, const EmscriptenFocusEvent* event, void* userData) {
    Of(userData)->SetPageFocused(type != EMSCRIPTEN_EVENT_BLUR);
    return EM_FALSE;
}

namespace {

// The WebGL context of the canvas.
class BrowserWindowSurface final : public WindowSurface {
public:
    explicit BrowserWindowSurface(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {}
    ~BrowserWindowSurface() override { emscripten_webgl_destroy_context(context_); }
    BrowserWindowSurface(const BrowserWindowSurface&) = delete;
    BrowserWindowSurface& operator=(const BrowserWindowSurface&) = delete;
    void MakeCurrent() const override { emscripten_webgl_make_context_current(context_); }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
};

}  // namespace

void Window::Backend::Replay(KeyboardInput* keyboard) {
    WindowInput& input = window->input_;
    for (BrowserInputEvent& event : queue) {
        switch (event.kind) {
            case BrowserInputEvent::Kind::MouseDown: input.MouseDown(event.pixels); break;
            case BrowserInputEvent::Kind::MouseUp: input.MouseUp(event.pixels); break;
            case BrowserInputEvent::Kind::MouseMove: input.MouseMove(event.pixels); break;
            case BrowserInputEvent::Kind::FingerDown: input.FingerDown(event.fingerId, event.pixels); break;
            case BrowserInputEvent::Kind::FingerMove: input.FingerMove(event.fingerId, event.pixels); break;
            case BrowserInputEvent::Kind::FingerUp: input.FingerUp(event.fingerId, event.pixels); break;
            case BrowserInputEvent::Kind::Wheel: input.Wheel(event.wheelNotches); break;
            case BrowserInputEvent::Kind::Key: input.Key(event.key, event.down, event.repeat, keyboard); break;
            case BrowserInputEvent::Kind::Text:
                if (keyboard != nullptr) keyboard->TypeText(event.text);
                break;
        }
    }
    queue.clear();
}

// --- the Window ------------------------------------------------------------------------------

Window* Window::Install(Engine& engine, const WindowSettings& settings, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        if (error != nullptr) {
            *error = "window: this browser gives the page no WebGL 2 context (error " + std::to_string(context) +
                     "); the game needs a browser with WebGL 2 (Chrome, Firefox or Safari from 2021 on)";
        }
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto backend = std::make_unique<Backend>();
    auto surface = std::make_shared<BrowserWindowSurface>(context);
    return Adopt(engine, std::unique_ptr<Window>(new Window(engine, std::move(backend), std::move(surface), settings)));
}

Window::Window(Engine& engine, std::unique_ptr<Backend> backend, std::shared_ptr<WindowSurface> surface,
               const WindowSettings& settings)
    : engine_(engine),
      backend_(std::move(backend)),
      surface_(std::move(surface)),
      input_(engine),
      fullScreen_(false),
      vsync_(true),
      limitFrameRate_(false) {
    backend_->window = this;
    glVersion_ = GlString(GL_VERSION);
    glRenderer_ = GlString(GL_RENDERER);
    isGlEs_ = true;

    Backend* self = backend_.get();
    emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, Backend::OnTouch);
    emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, Backend::OnTouch);
    emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, Backend::OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, Backend::OnTouch);
    emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, Backend::OnMouse);
    // Moves and releases outside the canvas still belong to a press that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, Backend::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE, Backend::OnMouse);
    emscripten_set_wheel_callback(kCanvas, self, EM_TRUE, Backend::OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, Backend::OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, Backend::OnKey);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, Backend::OnVisibility);
    // Not in the capture phase: there the page's own elements' focus changes (the hidden text
    // field's) would read as the whole page losing focus.
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, Backend::OnFocus);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, Backend::OnFocus);
    swerve_install_text_field();
    SetBrowserTextSink([self](std::string text) {
        BrowserInputEvent queued(BrowserInputEvent::Kind::Text);
        queued.text = std::move(text);
        self->Push(std::move(queued));
    });

    UpdateDrawableSize();
    Log::Info("window: canvas " + std::to_string(drawableWidth_) + " x " + std::to_string(drawableHeight_) + ", " +
              glVersion_ + ", " + glRenderer_);
}

Window::~Window() {
    SetBrowserTextSink(nullptr);
    emscripten_html5_remove_all_event_listeners();
    if (backend_->textFieldActive) swerve_set_text_field_active(0);
}

void Window::SetFullScreen(bool fullScreen) {
    // Browsers grant full screen only inside a gesture's handler; a refusal leaves the page as it is.
    const EMSCRIPTEN_RESULT result = fullScreen ? emscripten_request_fullscreen(kCanvas, EM_TRUE) : emscripten_exit_fullscreen();
    if (result == EMSCRIPTEN_RESULT_SUCCESS || result == EMSCRIPTEN_RESULT_DEFERRED) fullScreen_ = fullScreen;
}

void Window::SetSize(int widthPixels, int heightPixels) {
    // The page lays the canvas out; the game follows whatever size it is given.
    UpdateDrawableSize();
}

void Window::SetVsync(bool vsync) { vsync_ = true; }  // requestAnimationFrame is always display-paced

bool Window::VsyncPacesFrames() const { return true; }

void Window::UpdateDrawableSize() {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    backend_->cssWidth = std::max(1.0, cssWidth);
    backend_->cssHeight = std::max(1.0, cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxBrowserPixelRatio);
    const int width = std::clamp(static_cast<int>(std::lround(backend_->cssWidth * ratio)), 1, kMaxBrowserCanvasPixels);
    const int height = std::clamp(static_cast<int>(std::lround(backend_->cssHeight * ratio)), 1, kMaxBrowserCanvasPixels);
    if (width != drawableWidth_ || height != drawableHeight_) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
    }
    drawableWidth_ = width;
    drawableHeight_ = height;
    engine_.SetScreenSize(drawableWidth_, drawableHeight_);
}

void Window::PollInput() {
    KeyboardInput* keyboard = engine_.GetSubsystem<KeyboardInput>();
    const bool wantsText = keyboard != nullptr && keyboard->IsTextInputActive();
    if (wantsText != backend_->textFieldActive) {
        swerve_set_text_field_active(wantsText ? 1 : 0);
        backend_->textFieldActive = wantsText;
    }
    // The page's layout, a rotation, a zoom or a move to another screen change the canvas's
    // size or pixel ratio, not always with a resize event: it is measured every frame.
    UpdateDrawableSize();
    input_.BeginPoll();
    backend_->Replay(keyboard);
    input_.FeedGamepads(ReadBrowserGamepads(), keyboard);  // the API is polled: no events to queue
    input_.FeedPointer(drawableWidth_, drawableHeight_);
    if (keyboard != nullptr) keyboard->Latch();
}

void Window::EndFrame() {
    // The browser shows the frame once the animation-frame call-back returns.
    ++framesPresented_;
}

void Window::WaitForFrameSlot() {}

}  // namespace engine
