// swerve-icons: the game's app icons, drawn from its own interface art (content/art/UiIconArt):
// the orange PLAY button's raised tile with the garage's white car on it, over the screens'
// blue backdrop. The browser build runs it at build time (under Node.js) for its web app
// manifest, the desktop build for the Debian package's menu entry; it needs no GPU and no window.
//
//   swerve-icons OUT_DIR              writes icon-192.png, icon-512.png, icon-maskable-512.png
//   swerve-icons --desktop OUT_DIR    writes OUT_DIR/NxN/apps/swerve.png, the hicolor theme's
//                                     layout, for N = 16, 24, 32, 48, 64, 128, 256 and 512
//
// The maskable icon keeps the tile inside the central 80 % circle that launchers may crop to.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/art/UiIconArt.h"
#include "engine/platform/Files.h"
#include "engine/platform/PngCodec.h"
#include "engine/render/Texture.h"

namespace {

struct Rgb {
    float r, g, b;
};

// The screens' backdrop (content/ScreenWidgets.h) and the PLAY button (content/GameplayUi.cpp).
constexpr Rgb kBackdropTop{0.22f, 0.32f, 0.58f};
constexpr Rgb kBackdropBottom{0.12f, 0.16f, 0.32f};
constexpr Rgb kTile{0.98f, 0.6f, 0.15f};
constexpr Rgb kCar{1.0f, 1.0f, 1.0f};

// Draws `source` (RGBA, rows bottom first) tinted by `tint` over the square at (left, bottom)
// of `sizePixels`, with the source's alpha as coverage.
void Blend(engine::RgbImage& image, const engine::Texture& source, int left, int bottom, Rgb tint) {
    const int size = source.Width();
    const auto& pixels = source.Pixels();
    for (int y = 0; y < size; ++y) {
        const int imageY = bottom + y;
        if (imageY < 0 || imageY >= image.height) continue;
        for (int x = 0; x < size; ++x) {
            const int imageX = left + x;
            if (imageX < 0 || imageX >= image.width) continue;
            const std::size_t from = (static_cast<std::size_t>(y) * size + x) * 4;
            const float alpha = pixels[from + 3] / 255.0f;
            if (alpha <= 0.0f) continue;
            const float channel[3] = {pixels[from] / 255.0f * tint.r, pixels[from + 1] / 255.0f * tint.g,
                                      pixels[from + 2] / 255.0f * tint.b};
            const std::size_t to = (static_cast<std::size_t>(imageY) * image.width + imageX) * 3;
            for (int c = 0; c < 3; ++c) {
                const float below = image.rgb[to + c] / 255.0f;
                const float mixed = below + (channel[c] - below) * alpha;
                image.rgb[to + c] = static_cast<std::uint8_t>(std::clamp(mixed, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }
}

// tileFraction: the tile's side as a share of the icon's.
engine::RgbImage DrawIcon(int sizePixels, float tileFraction) {
    engine::RgbImage image;
    image.width = sizePixels;
    image.height = sizePixels;
    image.rgb.resize(static_cast<std::size_t>(sizePixels) * sizePixels * 3);
    for (int y = 0; y < sizePixels; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(sizePixels - 1);  // 0 at the bottom
        const Rgb row{kBackdropBottom.r + (kBackdropTop.r - kBackdropBottom.r) * t,
                      kBackdropBottom.g + (kBackdropTop.g - kBackdropBottom.g) * t,
                      kBackdropBottom.b + (kBackdropTop.b - kBackdropBottom.b) * t};
        for (int x = 0; x < sizePixels; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * sizePixels + x) * 3;
            image.rgb[at] = static_cast<std::uint8_t>(row.r * 255.0f + 0.5f);
            image.rgb[at + 1] = static_cast<std::uint8_t>(row.g * 255.0f + 0.5f);
            image.rgb[at + 2] = static_cast<std::uint8_t>(row.b * 255.0f + 0.5f);
        }
    }
    const int tileSize = static_cast<int>(static_cast<float>(sizePixels) * tileFraction);
    const int tileInset = (sizePixels - tileSize) / 2;
    const auto tile = content::art::MakeRaisedButtonTexture(tileSize, tileSize * 0.22f, tileSize * 0.06f);
    Blend(image, *tile, tileInset, tileInset, kTile);
    const int carSize = static_cast<int>(static_cast<float>(tileSize) * 0.78f);
    const int carInset = (sizePixels - carSize) / 2;
    const auto car = content::art::MakeIconTexture(content::art::UiIcon::Characters, carSize);
    Blend(image, *car, carInset, carInset + tileSize / 40, kCar);
    return image;
}

bool Write(const engine::RgbImage& image, const std::filesystem::path& file) {
    const engine::PngBytes png = engine::EncodePngRgb(image);
    if (!png) {
        std::fprintf(stderr, "swerve-icons: %s\n", png.error.c_str());
        return false;
    }
    if (const engine::FileResult written = engine::WriteWholeFile(file, png.bytes); !written) {
        std::fprintf(stderr, "swerve-icons: %s\n", written.error.c_str());
        return false;
    }
    return true;
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::fprintf(stderr, "swerve-icons: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

bool WriteWebIcons(const std::filesystem::path& folder) {
    return MakeFolder(folder) && Write(DrawIcon(192, 0.9f), folder / "icon-192.png") &&
           Write(DrawIcon(512, 0.9f), folder / "icon-512.png") &&
           Write(DrawIcon(512, 0.62f), folder / "icon-maskable-512.png");
}

bool WriteDesktopIcons(const std::filesystem::path& themeFolder) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = themeFolder / sizeName / "apps";
        if (!MakeFolder(folder) || !Write(DrawIcon(size, 0.9f), folder / "swerve.png")) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return WriteWebIcons(argv[1]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--desktop") return WriteDesktopIcons(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: swerve-icons [--desktop] OUT_DIR\n");
    return 2;
}
