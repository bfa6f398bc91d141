// The browser's frame pacer does nothing: the page's requestAnimationFrame already hands over
// one frame per display refresh, and WebGL 2 refuses a client wait with a time-out (every call
// would put an error in the console).

#include "engine/render/gl/GlFramePacer.h"

namespace engine::gl {

GlFramePacer::~GlFramePacer() = default;

void GlFramePacer::FrameIssued() { lastWaitMilliseconds_ = 0.0; }

}  // namespace engine::gl
