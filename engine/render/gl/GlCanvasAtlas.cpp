#include "engine/render/gl/GlCanvasAtlas.h"

#include <algorithm>

#include "engine/render/gl/GlStateCache.h"

namespace engine::gl {
namespace {
constexpr int kBorderPixels = 1;
constexpr int kWhitePatchPixels = 4;
}  // namespace

GlCanvasAtlas::~GlCanvasAtlas() {
    State().Forget();
    if (names_[0] != 0) glDeleteTextures(2, names_);
}

void GlCanvasAtlas::Create() {
    glGenTextures(2, names_);
    for (const GLuint name : names_) {
        State().BindTexture(name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSizePixels, kSizePixels, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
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
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    full_ = false;
    // The white patch first, sampled at its middle so filtering never reaches its edge. Both
    // copies get it now: starting over is rare, and it is only a few pixels.
    int x = 0, y = 0;
    Allocate(kWhitePatchPixels, kWhitePatchPixels, x, y);
    for (const GLuint name : names_) UploadWhitePatch(name, x, y);
    const float texel = 1.0f / static_cast<float>(kSizePixels);
    white_ = Rect2D{(static_cast<float>(x) + 1.5f) * texel, (static_cast<float>(y) + 1.5f) * texel, texel, texel};
}

void GlCanvasAtlas::BeginFrame() {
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
    return white_;
}

bool GlCanvasAtlas::Allocate(int width, int height, int& x, int& y) {
    const int w = width + 2 * kBorderPixels;
    const int h = height + 2 * kBorderPixels;
    if (shelfX_ + w > kSizePixels) {  // a new shelf above this one
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSizePixels || w > kSizePixels) return false;
    x = shelfX_ + kBorderPixels;
    y = shelfY_ + kBorderPixels;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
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
    const float texel = 1.0f / static_cast<float>(kSizePixels);
    return Rect2D{static_cast<float>(entry.x) * texel, static_cast<float>(entry.y) * texel, static_cast<float>(entry.width) * texel,
                  static_cast<float>(entry.height) * texel};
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
    Entry entry{texture, texture->Version(), 0, 0, texture->Width(), texture->Height()};
    if (!Allocate(entry.width, entry.height, entry.x, entry.y)) {
        full_ = true;  // starts over at the next frame; until then such pictures draw alone
        return std::nullopt;
    }
    UploadEverywhere(*texture, entry);
    return AreaOf(entries_.emplace(texture.get(), entry).first->second);
}

}  // namespace engine::gl
