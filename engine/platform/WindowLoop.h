#pragma once
// The real-time frame loop of a windowed game: each frame is as long as the wall clock says
// (the window's frame limiter or vsync sets the pace), until the window is asked to close.
//
//   Window* window = Window::Install(engine, settings, &error);
//   RunWindowed(engine, *window);              // until quit
//   RunWindowed(engine, *window, 600);         // at most 600 frames (tests, --frames)

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

namespace engine {

// A frame longer than this (a stall, a breakpoint, a dragged window) counts as this long, so
// game time does not leap.
inline constexpr double kMaxRealFrameSeconds = 0.25;

// Runs frames until the window's quit request, or maxFrames when that is 0 or more. Returns
// the number of frames run.
std::uint64_t RunWindowed(Engine& engine, Window& window, std::int64_t maxFrames = -1);

}  // namespace engine
