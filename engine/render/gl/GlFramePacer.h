#pragma once
// Keeps the driver from queueing frames behind the one being drawn: before a frame is handed
// over, the frame before it must have finished. Without it a software rasteriser keeps the
// binned triangles of every queued frame in memory (tens of MiB), and any driver lets the time
// from a touch to its picture grow by a frame per queued frame.
//
//   GlFramePacer pacer;
//   ... issue the frame's draws ...
//   pacer.FrameIssued();   // waits, if need be, for the previous frame, then marks this one

#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class GlFramePacer {
public:
    GlFramePacer() = default;
    ~GlFramePacer();
    GlFramePacer(const GlFramePacer&) = delete;
    GlFramePacer& operator=(const GlFramePacer&) = delete;

    void FrameIssued();
    double LastWaitMilliseconds() const { return lastWaitMilliseconds_; }

private:
    [[maybe_unused]] GLsync previousFrame_ = nullptr;  // the browser's pacer keeps no fence
    double lastWaitMilliseconds_ = 0.0;
};

}  // namespace engine::gl
