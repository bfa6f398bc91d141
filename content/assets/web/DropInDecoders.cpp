// The browser build's copies of the two drop-in decoders' implementations, which the desktop
// takes from Debian's compiled libtinygltf and libstb. stb_image itself is compiled once for the
// engine (engine/platform/web/StbImplementations.c); tinygltf only includes its header here.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>

#include <stb_vorbis.h>
