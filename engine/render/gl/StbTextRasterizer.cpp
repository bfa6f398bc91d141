// Text rasterised with stb_truetype. Sections (search for "// ----"): reading a font file |
// FreeType's rounding | laying out a line | the rasteriser.
#include "engine/render/gl/StbTextRasterizer.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/Utf8.h"

namespace engine {

// One loaded font. info keeps a pointer into bytes, so the two live and die together, and bytes
// must not be resized or replaced once LoadFontBytes has initialised info.
struct StbTextRasterizer::Face {
    std::vector<std::uint8_t> bytes;  // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    // Divides the pixel size in MetricsAt; LoadFontBytes keeps it within 16 to 16384, so it is not
    // zero there.
    int unitsPerEm = 0;
    int ascenderUnits = 0;
    int descenderUnits = 0;  // negative: below the baseline
    int lineHeightUnits = 0;  // ascender - descender + line gap, FreeType's face height
};

namespace {

// ---- Reading a font file ---------------------------------------------------------------------

std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Font files are big-endian: bytes 01 02 read as 0x0102. There is no bounds check here, so the
    // caller must know that at + 1 lies inside the file.
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The high half is widened before the shift, so a top bit that is set cannot land in a signed
    // int's sign.
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) << 16 | ReadU16(bytes, at + 2);
}

// Where a table lies, counted from the start of the file. found tells a missing table from one
// that is present but empty, which a length of 0 alone could not.
struct TableSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool found = false;
};

// Scans the directory in order and returns the first record with this tag. CheckTrueTypeLayout
// must have accepted the directory's size first, since the records are read unchecked.
TableSpan FindTable(const std::vector<std::uint8_t>& bytes, const char (&tag)[5]) {
    const std::size_t count = ReadU16(bytes, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // The header takes 12 bytes and each record 16: tag, checksum, offset, length. Record 2
        // therefore starts at byte 44, with its offset at 52 and its length at 56.
        const std::size_t record = 12 + 16 * i;
        if (std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(record))) {
            return {ReadU32(bytes, record + 8), ReadU32(bytes, record + 12), true};
        }
    }
    return {};
}

// stb_truetype trusts every offset in the file. The table directory, the tables it needs and
// the glyph locations are checked against the file's length first, so that a truncated or
// foreign file is refused instead of read past its end.
std::string CheckTrueTypeLayout(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 12) return "too short for a font";
    const std::uint32_t version = ReadU32(bytes, 0);
    // Fonts with CFF outlines start with another value and stop here, as there would be no glyf
    // table to draw from.
    if (version != 0x00010000u && version != 0x74727565u) return "not a TrueType font (no glyf outlines)";
    const std::size_t tableCount = ReadU16(bytes, 4);
    if (12 + 16 * tableCount > bytes.size()) return "its table directory runs past the end";
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t record = 12 + 16 * i;
        // Added in 64 bits: 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and look like a table
        // near the start of the file.
        const std::uint64_t end = std::uint64_t{ReadU32(bytes, record + 8)} + ReadU32(bytes, record + 12);
        if (end > bytes.size()) return "a table runs past the end";
    }
    // Each minimum reaches past the last field read at a fixed place: the glyph count at maxp + 4,
    // the metric count at hhea + 34, the offset format at head + 50. Tables with 0 have a length
    // that depends on the glyph count, so they are measured further down.
    const struct {
        const char tag[5];
        std::size_t minimumLength;
    } required[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 0}, {"loca", 0}, {"glyf", 0}, {"maxp", 6}};
    for (const auto& table : required) {
        const TableSpan span = FindTable(bytes, table.tag);
        if (!span.found || span.length < table.minimumLength) return std::string("no usable '") + table.tag + "' table";
    }
    const TableSpan cmap = FindTable(bytes, "cmap");
    // The cmap header is 4 bytes, followed by 8 for each character map it lists.
    if (cmap.length < 4 + 8 * std::size_t{ReadU16(bytes, cmap.offset + 2)}) return "its character maps are cut short";
    const TableSpan head = FindTable(bytes, "head");
    const TableSpan hhea = FindTable(bytes, "hhea");
    const std::size_t glyphCount = ReadU16(bytes, FindTable(bytes, "maxp").offset + 4);
    const std::size_t metricCount = ReadU16(bytes, hhea.offset + 34);
    // A full metric is 4 bytes (advance and bearing), and glyphs beyond the last full one store
    // only a 2-byte bearing: 100 glyphs with 60 metrics need 240 + 80 = 320 bytes. The test
    // against glyphCount has to come first, or the unsigned subtraction would wrap. Zero metrics
    // are refused because the later glyphs reuse the last advance.
    if (metricCount == 0 || metricCount > glyphCount ||
        FindTable(bytes, "hmtx").length < 4 * metricCount + 2 * (glyphCount - metricCount)) {
        return "its horizontal metrics do not cover its glyphs";
    }
    const bool longOffsets = ReadU16(bytes, head.offset + 50) != 0;
    const TableSpan loca = FindTable(bytes, "loca");
    const TableSpan glyf = FindTable(bytes, "glyf");
    // There is one entry more than there are glyphs, as a glyph ends where the next begins: 100
    // glyphs take 202 bytes in the short format and 404 in the long one.
    if (loca.length < (glyphCount + 1) * (longOffsets ? 4u : 2u)) return "its glyph locations are cut short";
    for (std::size_t glyph = 0; glyph <= glyphCount; ++glyph) {
        // Short entries store half the byte offset, so 300 means byte 600.
        const std::size_t location = longOffsets ? ReadU32(bytes, loca.offset + 4 * glyph)
                                                 : std::size_t{ReadU16(bytes, loca.offset + 2 * glyph)} * 2;
        // A location equal to the length is allowed: it is the end of the last glyph, or the place
        // of an empty one.
        if (location > glyf.length) return "a glyph lies outside its outlines";
    }
    return {};
}

// The character map stb_truetype chose must lie within the cmap table: every glyph lookup
// walks it.
bool CharacterMapFits(const std::vector<std::uint8_t>& bytes, std::size_t mapOffset) {
    const TableSpan cmap = FindTable(bytes, "cmap");
    const std::size_t tableEnd = cmap.offset + cmap.length;
    // The 8 bytes cover both forms of the header read below, whose furthest field ends at
    // mapOffset + 8.
    if (mapOffset < cmap.offset || mapOffset + 8 > tableEnd) return false;
    const std::uint16_t format = ReadU16(bytes, mapOffset);
    // Formats below 8 keep a 16-bit length right after the format number; the later ones have a
    // 32-bit length at byte 4.
    const std::size_t length = format < 8 ? ReadU16(bytes, mapOffset + 2) : ReadU32(bytes, mapOffset + 4);
    return length <= tableEnd - mapOffset;
}

// ---- FreeType's rounding ---------------------------------------------------------------------
// SDL_ttf takes its line metrics from FreeType: the font's units scaled by a 16.16 fixed-point
// factor into 26.6 pixels, then rounded up to whole pixels. The same arithmetic gives the same
// line boxes here.

std::int64_t FreeTypeDivFix(std::int64_t a, std::int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    const std::int64_t ua = a < 0 ? -a : a;
    const std::int64_t ub = b < 0 ? -b : b;
    const std::int64_t q = ub == 0 ? 0x7FFFFFFF : (ua * 65536 + ub / 2) / ub;
    return negative ? -q : q;
}

// a times a 16.16 factor, rounded like FreeTypeDivFix: 1901 by 32768 (0.5) gives 951 and -1901
// gives -951. Shifting the magnitude matters, since shifting a negative value would round it
// downwards.
std::int64_t FreeTypeMulFix(std::int64_t a, std::int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    const std::int64_t ua = a < 0 ? -a : a;
    const std::int64_t ub = b < 0 ? -b : b;
    const std::int64_t c = (ua * ub + 0x8000) >> 16;
    return negative ? -c : c;
}

// Adding 63 before the division by 64 rounds up while leaving whole pixels alone: 64 gives 1, 65
// gives 2.
int CeilPixels(std::int64_t value26Dot6) { return static_cast<int>(std::floor(static_cast<double>(value26Dot6 + 63) / 64.0)); }

// Zero and negative sizes become 1. Clamping twice changes nothing, so MetricsAt may clamp again
// what Measure and Rasterize have already clamped.
int ClampSize(int sizePixels) { return std::clamp(sizePixels, 1, StbTextRasterizer::kMaxSizePixels); }

// ---- Laying out a line -----------------------------------------------------------------------

struct PlacedGlyph {
    int glyph = 0;
    int originX = 0;       // whole pixels from the line's pen origin
    float shiftX = 0.0f;   // and the fraction of a pixel beyond it
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its ink box about the origin, y down from the baseline
};

// What LayOutLine found for one line. Measure needs just the width; Rasterize also needs the
// glyphs, and minX to shift ink that starts left of the origin back into the image.
struct LaidOutLine {
    // The line's box in pixels about its pen origin, as SDL_ttf measures one: from the leftmost
    // ink (or the origin) to the rightmost ink (or the pen's end).
    std::int64_t minX = 0;
    std::int64_t maxX = 0;
    // When set by an early stop, the box and the glyphs cover just the part of the line laid out
    // so far.
    bool tooWide = false;  // stopped at the width limit
    // Filled only on request, and only with glyphs that have ink to draw.
    std::vector<PlacedGlyph> glyphs;
    std::int64_t Width() const { return maxX - minX; }
};

// Walks the line's UTF-8 one character at a time, moving a pen by kerning and advance and growing
// the box by each glyph's ink. Measure and Rasterize both go through here, so a measured width is
// the width of the image drawn. The line must hold no line break: SplitLines has taken them out.
LaidOutLine LayOutLine(const stbtt_fontinfo& font, std::string_view line, int sizePixels, bool keepGlyphs,
                       std::int64_t widthLimitPixels) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(sizePixels));
    // A sane glyph spans about an em; a box far beyond that comes from a broken font.
    const int largestGlyphSide = std::min(Texture::kMaxDimensionPixels, 4 * sizePixels + 16);
    LaidOutLine laidOut;
    // The pen adds up in whole font units and is scaled afresh for each glyph, so rounding does
    // not build up along a long line.
    std::int64_t penUnits = 0;
    int previous = -1;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t length = Utf8::SequenceLength(line, at);
        // Bytes that do not form a valid sequence show as U+FFFD, and one byte is skipped, so the
        // loop moves on and picks up at the next valid character.
        const std::uint32_t codePoint = length == 0 ? 0xFFFDu : Utf8::CodePoint(line.substr(at, length));
        at += length == 0 ? 1 : length;
        // Skipped before previous is updated, so kerning still pairs the characters on either
        // side.
        if (codePoint == '\r' || codePoint == 0xFEFFu) continue;  // a CR before the line break, a byte-order mark
        int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(codePoint));
        if (glyph < 0 || glyph >= font.numGlyphs) glyph = 0;  // a broken map: the missing-glyph box
        if (previous >= 0) penUnits += stbtt_GetGlyphKernAdvance(&font, previous, glyph);
        previous = glyph;
        const double penPixels = static_cast<double>(penUnits) * scale;
        PlacedGlyph placed;
        placed.glyph = glyph;
        // floor rather than truncation keeps the fraction positive when kerning pulls the pen left
        // of the origin: 10.6 splits into 10 and 0.6, and -0.25 into -1 and 0.75.
        placed.originX = static_cast<int>(std::floor(penPixels));
        placed.shiftX = static_cast<float>(penPixels - placed.originX);
        stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, placed.shiftX, 0.0f, &placed.x0, &placed.y0, &placed.x1,
                                        &placed.y1);
        // A space has an empty box and adds no ink, yet still advances the pen below. A box over
        // the limit, 96 pixels a side at size 20, is treated the same way, which also bounds the
        // coverage buffer Rasterize allocates for a glyph.
        const bool hasInk = placed.x1 > placed.x0 && placed.y1 > placed.y0 && placed.x1 - placed.x0 <= largestGlyphSide &&
                            placed.y1 - placed.y0 <= largestGlyphSide;
        if (hasInk) {
            laidOut.minX = std::min<std::int64_t>(laidOut.minX, std::int64_t{placed.originX} + placed.x0);
            laidOut.maxX = std::max<std::int64_t>(laidOut.maxX, std::int64_t{placed.originX} + placed.x1);
            if (keepGlyphs) laidOut.glyphs.push_back(placed);
        }
        int advanceUnits = 0;
        int leftBearingUnits = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advanceUnits, &leftBearingUnits);
        penUnits += advanceUnits;
        // Tested for each glyph so that a huge string stops soon after passing the limit instead
        // of being laid out to its end.
        if (laidOut.Width() > widthLimitPixels) {
            laidOut.tooWide = true;
            return laidOut;
        }
    }
    // The pen's end counts too, so trailing spaces widen the line. It was not part of the box
    // inside the loop, hence the second test of the limit.
    laidOut.maxX = std::max<std::int64_t>(laidOut.maxX, std::llround(static_cast<double>(penUnits) * scale));
    laidOut.tooWide = laidOut.Width() > widthLimitPixels;
    return laidOut;
}

// Splits at each line feed and keeps empty lines: "a\n" gives "a" and "", and an empty string
// gives one empty line, so the result has at least one entry. The views point into the caller's
// text and must not outlive it.
std::vector<std::string_view> SplitLines(std::string_view utf8) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        // Without another line feed, find returns npos, which min turns into the end of the text;
        // start then passes the size and the loop ends.
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        lines.push_back(utf8.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The last line takes its full height and the ones before it a line skip each: three lines with a
// skip of 20 and a height of 19 make 59 pixels. lineCount must be at least 1, as the subtraction
// is unsigned.
std::int64_t TextHeight(std::size_t lineCount, const StbTextRasterizer::LineMetrics& metrics) {
    return static_cast<std::int64_t>(lineCount - 1) * metrics.lineSkipPixels + metrics.heightPixels;
}

// Adds one glyph's coverage into the text's (top-down) alpha, clipped to it: neighbours that
// share an edge pixel each add their part of it.
void AddCoverage(const std::vector<std::uint8_t>& glyph, int glyphWidth, int glyphHeight, std::int64_t left,
                 std::int64_t top, std::vector<std::uint8_t>& alpha, int width, int height) {
    for (int row = 0; row < glyphHeight; ++row) {
        const std::int64_t y = top + row;
        if (y < 0 || y >= height) continue;
        for (int column = 0; column < glyphWidth; ++column) {
            const std::int64_t x = left + column;
            if (x < 0 || x >= width) continue;
            std::uint8_t& target = alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // The sum is formed as an int and capped: 200 + 100 stays at 255 instead of wrapping
            // to 44.
            target = static_cast<std::uint8_t>(
                std::min(255, target + glyph[static_cast<std::size_t>(row) * static_cast<std::size_t>(glyphWidth) +
                                             static_cast<std::size_t>(column)]));
        }
    }
}

}  // namespace

// The constructor and destructor are defined here because Face is complete only in this file, and
// destroying the faces needs its full type.
StbTextRasterizer::StbTextRasterizer() = default;
StbTextRasterizer::~StbTextRasterizer() = default;

// ---- The rasteriser -----------------------------------------------------------------------------

std::string StbTextRasterizer::LoadFont(bool bold, const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return "text: cannot open the font " + path.string();
    std::vector<std::uint8_t> bytes;
    // One byte past the limit tells a file that is too large without reading all of it.
    bytes.resize(kMaxFontFileBytes + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A shorter file ends the read early, so the buffer is cut to what arrived. A file over the
    // limit keeps its extra byte, and LoadFontBytes refuses it by size.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    if (file.bad()) return "text: cannot read the font " + path.string();
    std::string error = LoadFontBytes(bold, std::move(bytes));
    if (!error.empty()) error += " (" + path.string() + ")";
    return error;
}

// Checks the bytes, lets stb_truetype open them, then reads the metrics. The face goes into faces_
// only once every step has passed, and the returned string is empty on success.
std::string StbTextRasterizer::LoadFontBytes(bool bold, std::vector<std::uint8_t> fileBytes) {
    // The old face goes first, so a failed load leaves this weight without a font rather than with
    // the former one.
    faces_[bold ? 1 : 0].reset();
    if (fileBytes.size() > kMaxFontFileBytes) {
        return "text: a font file over " + std::to_string(kMaxFontFileBytes) + " bytes is refused";
    }
    if (const std::string layout = CheckTrueTypeLayout(fileBytes); !layout.empty()) return "text: cannot use the font: " + layout;
    auto face = std::make_unique<Face>();
    // The bytes move into the face before stbtt_InitFont, which keeps the pointer it is given.
    // Moving the unique_ptr into faces_ later does not disturb them.
    face->bytes = std::move(fileBytes);
    if (stbtt_InitFont(&face->info, face->bytes.data(), 0) == 0) return "text: cannot use the font: stb_truetype refused it";
    // Possible only now, as stb_truetype picks the character map during its own set-up.
    if (!CharacterMapFits(face->bytes, static_cast<std::size_t>(face->info.index_map))) {
        return "text: cannot use the font: its character map runs past its table";
    }
    face->unitsPerEm = ReadU16(face->bytes, static_cast<std::size_t>(face->info.head) + 18);
    if (face->unitsPerEm < 16 || face->unitsPerEm > 16384) return "text: cannot use the font: its em is out of range";
    int lineGap = 0;
    stbtt_GetFontVMetrics(&face->info, &face->ascenderUnits, &face->descenderUnits, &lineGap);
    if (face->ascenderUnits == 0 && face->descenderUnits == 0) {
        // FreeType falls back on the OS/2 typographic metrics when hhea has none.
        stbtt_GetFontVMetricsOS2(&face->info, &face->ascenderUnits, &face->descenderUnits, &lineGap);
    }
    face->lineHeightUnits = face->ascenderUnits - face->descenderUnits + lineGap;
    faces_[bold ? 1 : 0] = std::move(face);
    return {};
}

bool StbTextRasterizer::HasFont(bool bold) const { return faces_[bold ? 1 : 0] != nullptr; }

// Line metrics in whole pixels, or the default LineMetrics when this weight has no font. With an
// em of 2048 units at size 16, the factor is 1024 / 2048 = 0.5; an ascender of 1901 becomes 951 in
// 26.6 pixels, or 14.86, and rounds up to 15.
StbTextRasterizer::LineMetrics StbTextRasterizer::MetricsAt(int sizePixels, bool bold) const {
    const Face* face = faces_[bold ? 1 : 0].get();
    if (face == nullptr) return {};
    const std::int64_t scale = FreeTypeDivFix(std::int64_t{ClampSize(sizePixels)} * 64, face->unitsPerEm);
    LineMetrics metrics;
    metrics.ascentPixels = CeilPixels(FreeTypeMulFix(face->ascenderUnits, scale));
    // The sum is scaled and rounded once: rounding the ascent and descent up separately could add
    // a pixel.
    metrics.heightPixels = CeilPixels(FreeTypeMulFix(std::int64_t{face->ascenderUnits} - face->descenderUnits, scale));
    metrics.lineSkipPixels = CeilPixels(FreeTypeMulFix(face->lineHeightUnits, scale));
    return metrics;
}

// The size of the box Rasterize would fill, found without drawing. No width limit applies, so text
// that Rasterize refuses still gets a size. Empty text or a missing font measures zero, while a
// lone line break has no width but the height of two lines.
Vector2 StbTextRasterizer::Measure(std::string_view utf8, int sizePixels, bool bold) const {
    const Face* face = faces_[bold ? 1 : 0].get();
    if (face == nullptr || utf8.empty()) return Vector2(0.0f);
    const int size = ClampSize(sizePixels);
    std::int64_t widest = 0;
    const std::vector<std::string_view> lines = SplitLines(utf8);
    for (std::string_view line : lines) {
        widest = std::max(widest, LayOutLine(face->info, line, size, false, std::numeric_limits<std::int64_t>::max()).Width());
    }
    return {static_cast<float>(widest), static_cast<float>(TextHeight(lines.size(), MetricsAt(size, bold)))};
}

// Lays out every line to find the image size, then draws the glyphs into one alpha plane and turns
// that into a texture. A missing font, empty text or zero width returns an image with neither
// texture nor error set here; text over a size limit returns an error.
StbTextRasterizer::Image StbTextRasterizer::Rasterize(std::string_view utf8, int sizePixels, bool bold,
                                                      TextAlignX alignX) const {
    Image image;
    const Face* face = faces_[bold ? 1 : 0].get();
    if (face == nullptr || utf8.empty()) return image;
    const int size = ClampSize(sizePixels);
    const LineMetrics metrics = MetricsAt(size, bold);
    const std::vector<std::string_view> lines = SplitLines(utf8);
    const auto tooLarge = [&](const std::string& what) {
        image.error = "text: a string of " + std::to_string(utf8.size()) + " bytes at " + std::to_string(size) +
                      " pixels would be " + what + "; draw it smaller or split it";
        return image;
    };
    // The height needs only the line count, so text that is too tall is refused before any line is
    // laid out.
    const std::int64_t height = TextHeight(lines.size(), metrics);
    if (height > Texture::kMaxDimensionPixels) return tooLarge(std::to_string(height) + " pixels tall");

    std::vector<LaidOutLine> laidOut;
    laidOut.reserve(lines.size());
    std::int64_t width = 0;
    for (std::string_view line : lines) {
        laidOut.push_back(LayOutLine(face->info, line, size, true, Texture::kMaxDimensionPixels));
        if (laidOut.back().tooWide) return tooLarge("wider than " + std::to_string(Texture::kMaxDimensionPixels) + " pixels");
        width = std::max(width, laidOut.back().Width());
    }
    if (width == 0) return image;  // nothing but line breaks
    // The product is taken in 64 bits and tested before the pixel buffers are allocated.
    if (width * height > kMaxImagePixels) {
        return tooLarge(std::to_string(width) + " x " + std::to_string(height) + " pixels");
    }

    const int imageWidth = static_cast<int>(width);
    const int imageHeight = static_cast<int>(height);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(size));
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight), 0);
    std::vector<std::uint8_t> glyphCoverage;
    for (std::size_t index = 0; index < laidOut.size(); ++index) {
        const LaidOutLine& line = laidOut[index];
        // SDL_ttf's placement: right-aligned lines end at the right edge, centred ones are
        // offset by half the difference of the halved widths.
        std::int64_t offsetX = 0;
        if (alignX == TextAlignX::Right) offsetX = width - line.Width();
        if (alignX == TextAlignX::Center) offsetX = width / 2 - line.Width() / 2;
        // Subtracting minX brings the line's leftmost ink inside the image: with minX at -2, a
        // left-aligned line has its pen origin at column 2.
        offsetX = std::max<std::int64_t>(0, offsetX) - line.minX;
        const std::int64_t baseline = static_cast<std::int64_t>(index) * metrics.lineSkipPixels + metrics.ascentPixels;
        for (const PlacedGlyph& placed : line.glyphs) {
            const int glyphWidth = placed.x1 - placed.x0;
            const int glyphHeight = placed.y1 - placed.y0;
            // The buffer is reused from glyph to glyph, so assign both sizes and clears it;
            // leftovers of the last glyph would otherwise show.
            glyphCoverage.assign(static_cast<std::size_t>(glyphWidth) * static_cast<std::size_t>(glyphHeight), 0);
            // Scale and shift must be those LayOutLine used for the box, or the glyph would not
            // fit the bitmap sized from it.
            stbtt_MakeGlyphBitmapSubpixel(&face->info, glyphCoverage.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale,
                                          placed.shiftX, 0.0f, placed.glyph);
            AddCoverage(glyphCoverage, glyphWidth, glyphHeight, offsetX + placed.originX + placed.x0, baseline + placed.y0,
                        alpha, imageWidth, imageHeight);
        }
    }

    // White everywhere, the coverage as alpha; the alpha rows run top down, a Texture's bottom up.
    std::vector<std::uint8_t> rgba(alpha.size() * 4, 255);
    for (int row = 0; row < imageHeight; ++row) {
        const std::size_t source = static_cast<std::size_t>(row) * static_cast<std::size_t>(imageWidth);
        // Turns the rows over: in an image 3 rows high, row 0 goes to row 2.
        const std::size_t target = static_cast<std::size_t>(imageHeight - 1 - row) * static_cast<std::size_t>(imageWidth);
        for (int column = 0; column < imageWidth; ++column) {
            // Only the fourth byte of each pixel is written, leaving the colour bytes at 255.
            rgba[(target + static_cast<std::size_t>(column)) * 4 + 3] = alpha[source + static_cast<std::size_t>(column)];
        }
    }
    image.texture = std::make_shared<Texture>("Text", 0, 0);
    image.texture->Reset(imageWidth, imageHeight, std::move(rgba));
    return image;
}

}  // namespace engine
