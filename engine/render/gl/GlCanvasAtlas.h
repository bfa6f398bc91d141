#pragma once
// The canvas's small pictures (text runs, icons, button skins) packed into one texture, so that
// a screen of labels, icons and panels draws in a few calls rather than one per picture.
//
//   GlCanvasAtlas atlas([&] { DrawCollectedQuads(); });     // before it grows or starts over
//   atlas.BeginFrame();                                       // once a frame, before drawing
//   if (std::optional<Rect2D> area = atlas.Place(texture)) {  // uploads it on first use
//       // draw with atlas.Name(), uv (0..1 of the picture) mapped into *area; a later Place
//       // may change both, so map uvs after the last Place of the quad
//   } else {
//       // too large, or the atlas is full until the next frame: the picture's own texture
//   }
//
// Pictures are kept while their Texture lives and re-uploaded when its Version() changes. Each
// has a one-pixel border of its own edge pixels, so linear filtering at its edges reads what
// clamping to the edge would. Pictures are packed bottom-left on a skyline (stb_rect_pack), and
// the textures are only as tall as the packed pictures reach: they start at kFirstHeightPixels
// and double when a picture lands above them, up to kMostHeightPixels (the driver may clear
// every texel it is given, so room not yet needed is memory spent for nothing). Where pictures
// this frame has not drawn (yet) hold room, as the screen before this one's do, the atlas
// starts over in place of growing, at most once in two frames, and the pictures in use come
// back as they are drawn.
// Before either, the atlas calls the owner's flush, which draws the quads collected so far with
// the textures and uvs they were collected with. When the atlas fills up, it starts over at the
// next frame with the pictures still in use. A white patch stands in for "no texture" (flat
// quads).
//
// There are two copies, used by turns from frame to frame: a new picture (a glyph seen for the
// first time) goes into the copy this frame draws with, which the frame before last used, and
// reaches the other copy when that one's turn comes. With GlRenderer keeping at most one frame
// queued, neither write touches a texture a queued frame still reads, so the driver never has
// to stop and wait before it.

#include <stb_rect_pack.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

class GlCanvasAtlas {
public:
    static constexpr int kWidthPixels = 1024;
    static constexpr int kFirstHeightPixels = 256;
    static constexpr int kMostHeightPixels = 1024;
    static constexpr int kLargestSidePixels = 512;  // larger pictures keep their own texture

    // flushCollected: draws what was collected with the present textures and uvs.
    explicit GlCanvasAtlas(std::function<void()> flushCollected = {});
    ~GlCanvasAtlas();
    GlCanvasAtlas(const GlCanvasAtlas&) = delete;
    GlCanvasAtlas& operator=(const GlCanvasAtlas&) = delete;

    void BeginFrame();
    // The picture's area in the atlas's uv space, or nullopt when it has to be drawn alone.
    std::optional<Rect2D> Place(const std::shared_ptr<Texture>& texture);
    Rect2D WhiteArea();  // a patch of white: flat-colour quads batch with the pictures
    GLuint Name() const { return names_[current_]; }

    std::size_t PictureCount() const { return entries_.size(); }
    int HeightPixels() const { return heightPixels_; }  // of each copy; 0 until first used
    int StartsOver() const { return startsOver_; }  // how many times it has filled up

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;  // the picture, inside its border
        std::uint64_t lastPlacedFrame = 0;
    };
    void Create();
    void Clear();
    bool Allocate(int width, int height, int& x, int& y);  // with the border, on the skyline
    void GrowToReach(int topPixels);  // new, taller copies holding every live picture
    bool StartOverForRoom();          // when pictures not drawn lately hold room; else false
    void MakeTextures(int heightPixels);
    void Upload(const Texture& texture, const Entry& entry, GLuint into);
    void UploadEverywhere(const Texture& texture, const Entry& entry);  // now here, later there
    void UploadWhitePatch(GLuint into, int x, int y);
    Rect2D AreaOf(const Entry& entry) const;

    std::function<void()> flushCollected_;
    std::uint64_t frame_ = 0;
    std::uint64_t roomStartOverFrame_ = 0;  // the last StartOverForRoom's frame, 0 for none
    GLuint names_[2] = {0, 0};
    int heightPixels_ = 0;
    int current_ = 0;
    std::vector<const Texture*> pendingForOther_;  // uploaded to the current copy only
    std::vector<const Texture*> catchUp_;          // BeginFrame's
    std::unordered_map<const Texture*, Entry> entries_;
    stbrp_context packer_{};
    std::vector<stbrp_node> packerNodes_;
    bool full_ = false;
    int startsOver_ = 0;
    int whiteX_ = 0, whiteY_ = 0;  // the white patch, inside its border
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine::gl
