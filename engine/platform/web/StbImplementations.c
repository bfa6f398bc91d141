/* The browser build's one copy of the stb implementations, which the desktop takes from
 * Debian's compiled libstb: stb_image (PNG for the codec, PNG and JPEG for glTF models'
 * images through tinygltf), stb_image_write (the PNG codec), stb_truetype (the text) and
 * stb_rect_pack (the canvas atlas). */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

/* Before stb_truetype, which otherwise declares a small packer of its own by the same names. */
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
