// What both window back ends share once their window is open: joining the engine, and finding it.

#include "engine/platform/KeyboardInput.h"
#include "engine/platform/Window.h"

namespace engine {

Window* Window::Adopt(Engine& engine, std::unique_ptr<Window> window) {
    Window& added = engine.AddSubsystem(std::move(window));
    if (engine.GetSubsystem<KeyboardInput>() == nullptr) engine.AddSubsystem(std::make_unique<KeyboardInput>());
    return &added;
}

Window* Window::Find() { return Engine::HasCurrent() ? Engine::Current().GetSubsystem<Window>() : nullptr; }

}  // namespace engine
