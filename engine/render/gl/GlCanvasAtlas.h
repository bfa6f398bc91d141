#pragma once
// The canvas's small pictures (text runs, icons, button skins) packed into one texture, so that
// a screen of labels, icons and panels draws in a few calls rather than one per picture.
//
//   GlCanvasAtlas atlas;
//   atlas.BeginFrame();                                       // once a frame, before drawing
//   if (std::optional<Rect2D> area = atlas.Place(texture)) {  // uploads it on first use
//       // draw with atlas.Name(), uv (0..1 of the picture) mapped into *area
//   } else {
//       // too large, or the atlas is full until the next frame: the picture's own texture
//   }
//
// Pictures are kept while their Texture lives and re-uploaded when its Version() changes. Each
// has a one-pixel border of its own edge pixels, so linear filtering at its edges reads what
// clamping to the edge would. When the atlas fills up, it starts over at the next frame with
// the pictures still in use. A white patch stands in for "no texture" (flat quads).
//
// There are two copies, used by turns from frame to frame: a new picture (the clock's next
// second) goes into the copy this frame draws with, which the frame before last used, and
// reaches the other copy when that one's turn comes. With GlRenderer keeping at most one frame
// queued, neither write touches a texture a queued frame still reads, so the driver never has
// to stop and wait before it.

#include <cstdint>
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
    static constexpr int kSizePixels = 1024;
    static constexpr int kLargestSidePixels = 512;  // larger pictures keep their own texture

    GlCanvasAtlas() = default;
    ~GlCanvasAtlas();
    GlCanvasAtlas(const GlCanvasAtlas&) = delete;
    GlCanvasAtlas& operator=(const GlCanvasAtlas&) = delete;

    void BeginFrame();
    // The picture's area in the atlas's uv space, or nullopt when it has to be drawn alone.
    std::optional<Rect2D> Place(const std::shared_ptr<Texture>& texture);
    Rect2D WhiteArea();  // a patch of white: flat-colour quads batch with the pictures
    GLuint Name() const { return names_[current_]; }

    std::size_t PictureCount() const { return entries_.size(); }
    int StartsOver() const { return startsOver_; }  // how many times it has filled up

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        std::uint64_t version = 0;
        int x = 0, y = 0, width = 0, height = 0;  // the picture, inside its border
    };
    void Create();
    void Clear();
    bool Allocate(int width, int height, int& x, int& y);  // with the border, on shelves
    void Upload(const Texture& texture, const Entry& entry, GLuint into);
    void UploadEverywhere(const Texture& texture, const Entry& entry);  // now here, later there
    void UploadWhitePatch(GLuint into, int x, int y);
    Rect2D AreaOf(const Entry& entry) const;

    GLuint names_[2] = {0, 0};
    int current_ = 0;
    std::vector<const Texture*> pendingForOther_;  // uploaded to the current copy only
    std::vector<const Texture*> catchUp_;          // BeginFrame's
    std::unordered_map<const Texture*, Entry> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    int startsOver_ = 0;
    Rect2D white_{};
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine::gl
