/* The browser build's one copy of the stb implementations, which the desktop takes from
 * Debian's compiled libstb: stb_image (PNG for the codec, PNG and JPEG for glTF models'
 * images through tinygltf), stb_image_write (the PNG codec) and stb_truetype (the text). */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
