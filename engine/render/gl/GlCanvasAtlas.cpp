#include "engine/render/gl/GlCanvasAtlas.h"

#include <algorithm>
#include <utility>

#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {
namespace {
constexpr int kBorderPixels = 1;
constexpr int kWhitePatchPixels = 4;
}  // namespace

GlCanvasAtlas::GlCanvasAtlas(std::function<void()> flushCollected)
    : flushCollected_(std::move(flushCollected)), packerNodes_(kWidthPixels) {}

GlCanvasAtlas::~GlCanvasAtlas() {
    State().Forget();
    if (names_[0] != 0) glDeleteTextures(2, names_);
}

void GlCanvasAtlas::MakeTextures(int heightPixels) {
    glGenTextures(2, names_);
    heightPixels_ = heightPixels;
    for (const GLuint name : names_) {
        State().BindTexture(name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidthPixels, heightPixels_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

void GlCanvasAtlas::Create() {
    MakeTextures(kFirstHeightPixels);
    Clear();
}

void GlCanvasAtlas::UploadWhitePatch(GLuint into, int x, int y) {
    constexpr int kSide = kWhitePatchPixels + 2 * kBorderPixels;
    const std::vector<std::uint8_t> white(kSide * kSide * 4, 255);
    State().BindTexture(into);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x - kBorderPixels, y - kBorderPixels, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
}

void GlCanvasAtlas::Clear() {
    entries_.clear();
    pendingForOther_.clear();
    stbrp_init_target(&packer_, kWidthPixels, kMostHeightPixels, packerNodes_.data(), static_cast<int>(packerNodes_.size()));
    full_ = false;
    // The white patch first, at the bottom left, sampled at its middle so filtering never
    // reaches its edge. Both copies get it now: starting over is rare, and it is only a few
    // pixels.
    Allocate(kWhitePatchPixels, kWhitePatchPixels, whiteX_, whiteY_);
    for (const GLuint name : names_) UploadWhitePatch(name, whiteX_, whiteY_);
}

void GlCanvasAtlas::GrowToReach(int topPixels) {
    int height = heightPixels_;
    while (height < topPixels && height < kMostHeightPixels) height = std::min(kMostHeightPixels, height * 2);
    if (height == heightPixels_) return;
    // The quads collected so far carry uvs of the old height and are drawn with the old names.
    if (flushCollected_) flushCollected_();
    GLuint old[2] = {names_[0], names_[1]};
    MakeTextures(height);  // new names first: GL may hand the deleted ones out again
    glDeleteTextures(2, old);
    State().Forget();
    // Neither new copy is read by a queued frame: both take every picture now.
    pendingForOther_.clear();
    for (const GLuint name : names_) UploadWhitePatch(name, whiteX_, whiteY_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        const std::shared_ptr<Texture> texture = it->second.source.lock();
        if (!texture) {
            it = entries_.erase(it);
            continue;
        }
        // Pixels changed since, at the same size, are as good as the ones placed: Place
        // uploads them again when it meets the new version.
        if (texture->Width() == it->second.width && texture->Height() == it->second.height) {
            for (const GLuint name : names_) Upload(*texture, it->second, name);
        }
        ++it;
    }
}

bool GlCanvasAtlas::StartOverForRoom() {
    // Once in two frames at most: when what one frame draws needs more room, the frame after
    // a start over grows the textures rather than starting over again.
    if (roomStartOverFrame_ != 0 && frame_ < roomStartOverFrame_ + 2) return false;
    const bool idleHoldRoom = std::any_of(entries_.begin(), entries_.end(),
                                          [&](const auto& item) { return item.second.lastPlacedFrame < frame_; });
    if (!idleHoldRoom) return false;
    // The quads collected so far read texels the pictures placed from now on overwrite.
    if (flushCollected_) flushCollected_();
    roomStartOverFrame_ = frame_;
    ++startsOver_;
    Clear();
    return true;
}

void GlCanvasAtlas::BeginFrame() {
    ++frame_;
    if (names_[0] == 0) return;  // made on first use
    if (full_) {
        ++startsOver_;
        Clear();
    }
    // The other copy's turn: it catches up with what the last frame put into this one.
    // Swapped, not moved: both lists keep their room from frame to frame.
    catchUp_.swap(pendingForOther_);
    pendingForOther_.clear();
    current_ = 1 - current_;
    for (const Texture* key : catchUp_) {
        const auto found = entries_.find(key);
        if (found == entries_.end()) continue;
        const std::shared_ptr<Texture> texture = found->second.source.lock();
        // A picture gone or changed since is uploaded again when it is next placed.
        if (!texture || texture->Version() != found->second.version) {
            entries_.erase(found);
            continue;
        }
        Upload(*texture, found->second, names_[current_]);
    }
}

Rect2D GlCanvasAtlas::WhiteArea() {
    if (names_[0] == 0) Create();
    const float texelX = 1.0f / static_cast<float>(kWidthPixels);
    const float texelY = 1.0f / static_cast<float>(heightPixels_);
    return Rect2D{(static_cast<float>(whiteX_) + 1.5f) * texelX, (static_cast<float>(whiteY_) + 1.5f) * texelY, texelX, texelY};
}

bool GlCanvasAtlas::Allocate(int width, int height, int& x, int& y) {
    stbrp_rect rect{0, width + 2 * kBorderPixels, height + 2 * kBorderPixels, 0, 0, 0};
    if (stbrp_pack_rects(&packer_, &rect, 1) == 0 || rect.was_packed == 0) return false;
    x = rect.x + kBorderPixels;
    y = rect.y + kBorderPixels;
    return true;
}

void GlCanvasAtlas::UploadEverywhere(const Texture& texture, const Entry& entry) {
    Upload(texture, entry, names_[current_]);
    if (std::find(pendingForOther_.begin(), pendingForOther_.end(), &texture) == pendingForOther_.end()) {
        pendingForOther_.push_back(&texture);
    }
}

void GlCanvasAtlas::Upload(const Texture& texture, const Entry& entry, GLuint into) {
    // The picture with its edge pixels repeated round it.
    const int w = entry.width + 2 * kBorderPixels;
    const int h = entry.height + 2 * kBorderPixels;
    scratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::vector<std::uint8_t>& pixels = texture.Pixels();
    for (int row = 0; row < h; ++row) {
        const int sourceRow = std::clamp(row - kBorderPixels, 0, entry.height - 1);
        for (int column = 0; column < w; ++column) {
            const int sourceColumn = std::clamp(column - kBorderPixels, 0, entry.width - 1);
            const std::size_t from = (static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(entry.width) +
                                      static_cast<std::size_t>(sourceColumn)) * 4;
            const std::size_t to = (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(column)) * 4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4, scratch_.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    State().BindTexture(into);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, entry.x - kBorderPixels, entry.y - kBorderPixels, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                    scratch_.data());
}

Rect2D GlCanvasAtlas::AreaOf(const Entry& entry) const {
    const float texelX = 1.0f / static_cast<float>(kWidthPixels);
    const float texelY = 1.0f / static_cast<float>(heightPixels_);
    return Rect2D{static_cast<float>(entry.x) * texelX, static_cast<float>(entry.y) * texelY, static_cast<float>(entry.width) * texelX,
                  static_cast<float>(entry.height) * texelY};
}

std::optional<Rect2D> GlCanvasAtlas::Place(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return std::nullopt;
    if (texture->Width() > kLargestSidePixels || texture->Height() > kLargestSidePixels) return std::nullopt;
    if (texture->Pixels().size() < static_cast<std::size_t>(texture->Width()) * static_cast<std::size_t>(texture->Height()) * 4) {
        return std::nullopt;
    }
    if (names_[0] == 0) Create();
    auto found = entries_.find(texture.get());
    if (found != entries_.end()) {
        Entry& entry = found->second;
        entry.lastPlacedFrame = frame_;
        const bool same = !entry.source.expired() && entry.source.lock() == texture;
        if (same && entry.version == texture->Version()) return AreaOf(entry);
        if (same && entry.width == texture->Width() && entry.height == texture->Height()) {
            entry.version = texture->Version();  // new pixels, same size: in place
            UploadEverywhere(*texture, entry);
            return AreaOf(entry);
        }
        entries_.erase(found);  // another picture at a freed one's address, or a new size
    }
    if (full_) return std::nullopt;
    Entry entry{texture, texture->Version(), 0, 0, texture->Width(), texture->Height(), frame_};
    bool placed = Allocate(entry.width, entry.height, entry.x, entry.y);
    const auto above = [&] { return entry.y + entry.height + kBorderPixels > heightPixels_; };
    if ((!placed || above()) && StartOverForRoom()) placed = Allocate(entry.width, entry.height, entry.x, entry.y);
    if (!placed) {
        full_ = true;  // starts over at the next frame; until then such pictures draw alone
        return std::nullopt;
    }
    if (above()) GrowToReach(entry.y + entry.height + kBorderPixels);
    UploadEverywhere(*texture, entry);
    return AreaOf(entries_.emplace(texture.get(), entry).first->second);
}

}  // namespace engine::gl
