/*
 * Checks the PNG encoder and decoder against libpng used directly, so that a mistake shared by
 * both directions cannot hide. The engine's images hold the bottom row first while PNG files hold
 * the top row first, so each direction has to flip the rows. The small image has six different
 * pixels, which makes a wrong flip or channel order visible. Refused input must give an error and
 * leave the caller's image alone.
 */
#include "engine/platform/PngCodec.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>


namespace engine {
namespace {

// 3 x 2 pixels, bottom row first: red green blue / white black grey.
RgbImage SmallImage() {
    return {3, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, /* top: */ 255, 255, 255, 0, 0, 0, 128, 128, 128}};
}

// What libpng itself reads from the file: its header format and the pixels top row first.
struct ReadBack {
    png_uint_32 width = 0, height = 0, format = 0;
    std::vector<std::uint8_t> rgbTopFirst;
};
ReadBack ReadWithLibpng(const std::vector<std::uint8_t>& bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()), 0) << png.message;
    // The file's own format has to be copied here, before the next line replaces it with the
    // format wanted for the output.
    ReadBack result{png.width, png.height, png.format, {}};
    png.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format just set: 3 x 2 pixels of three bytes make 18. The
    // stride of 0 below means rows without padding.
    result.rgbTopFirst.resize(PNG_IMAGE_SIZE(png));
    EXPECT_NE(png_image_finish_read(&png, nullptr, result.rgbTopFirst.data(), 0, nullptr), 0) << png.message;
    return result;
}

TEST(PngCodec, EncodesAnEightBitRgbFileWithoutAlphaAndTheTopRowFirst) {
    const PngBytes png = EncodePngRgb(SmallImage());
    ASSERT_TRUE(png) << png.error;
    ASSERT_GT(png.bytes.size(), 26u);
    // The signature takes 8 bytes, the chunk's length and type 4 each, width and height 4 each, so
    // the bit depth is at offset 24.
    EXPECT_EQ(png.bytes[24], 8);  // IHDR bit depth
    EXPECT_EQ(png.bytes[25], 2);  // IHDR colour type: truecolour, no alpha
    const ReadBack read = ReadWithLibpng(png.bytes);
    EXPECT_EQ(read.width, 3u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(read.rgbTopFirst,
              (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 128, 128, 128, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
}

TEST(PngCodec, DecodingTakesTheImagesSizeAndKeepsRowsBottomFirst) {
    const PngBytes png = EncodePngRgb(SmallImage());
    // Starts far larger than the file and filled with 9, so a size or pixel left over from before
    // would be noticed.
    RgbaImage image{1080, 1920, std::vector<std::uint8_t>(1080 * 1920 * 4, 9)};
    ASSERT_EQ(DecodePngRgba(png.bytes, image), "");
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    // The file has no alpha, so every pixel gets 255: six pixels become 24 bytes.
    EXPECT_EQ(image.rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                          255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 255}));
}

TEST(PngCodec, BadInputIsRefusedWithAnErrorAndLeavesTheImageAsItWas) {
    const PngBytes png = EncodePngRgb(SmallImage());
    const std::vector<std::uint8_t> truncated(png.bytes.begin(), png.bytes.begin() + static_cast<std::ptrdiff_t>(png.bytes.size() / 2));
    const std::vector<std::uint8_t> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};

    // A valid file wider than any texture may be: refused before its pixels are decoded.
    RgbImage wide{kMaxPngSidePixels + 1, 1, {}};
    wide.rgb.assign(static_cast<std::size_t>(wide.width) * 3, 7);
    png_image header;
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    header.width = static_cast<png_uint_32>(wide.width);
    header.height = 1;
    header.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> tooWide(1 << 20);
    // Goes in as the buffer's capacity and comes back as the bytes written, to which the buffer is
    // then cut.
    png_alloc_size_t size = tooWide.size();
    ASSERT_NE(png_image_write_to_memory(&header, tooWide.data(), &size, 0, wide.rgb.data(), 0, nullptr), 0);
    tooWide.resize(size);

    using ByteList = const std::vector<std::uint8_t>*;
    // The null pointer stands for input without any bytes and becomes an empty span below.
    for (ByteList bytes : {ByteList{&truncated}, ByteList{&notPng}, ByteList{&tooWide}, ByteList{nullptr}}) {
        RgbaImage image{2, 2, std::vector<std::uint8_t>(16, 255)};
        const std::string error = DecodePngRgba(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(), image);
        // rfind from position 0 matches only at the start, so this asks for the prefix "png: ".
        EXPECT_EQ(error.rfind("png: ", 0), 0u) << error;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.rgba, std::vector<std::uint8_t>(16, 255));
    }
    // A 2 x 2 image needs 12 bytes and gets 3; the 0 x 0 one has the right number of bytes but no
    // pixels to write.
    EXPECT_FALSE(EncodePngRgb(RgbImage{2, 2, {1, 2, 3}}));
    EXPECT_FALSE(EncodePngRgb(RgbImage{0, 0, {}}));
}

}  // namespace
}  // namespace engine
