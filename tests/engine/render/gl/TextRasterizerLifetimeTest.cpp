// The fonts library is shared by every TextRasterizer in the process: one going away must not
// shut it down under another that is still drawing.

#include <gtest/gtest.h>

#include "engine/render/gl/TextRasterizer.h"

namespace engine::testing {
namespace {

TEST(TextRasterizerLifetime, AnotherRasterizerGoingAwayLeavesTheSharedOneDrawing) {
    TextRasterizer& shared = TextRasterizer::Shared();
    ASSERT_NE(shared.Rasterize("before", 20.0f, false, TextAlignX::Left), nullptr);
    {
        TextRasterizer other;
        ASSERT_NE(other.Rasterize("other", 20.0f, false, TextAlignX::Left), nullptr);
    }
    // A new string at a size the shared one has open and at one it has not.
    const TextImage* after = shared.Rasterize("after 12", 20.0f, false, TextAlignX::Left);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->texture, nullptr);
    EXPECT_GT(after->texture->Width(), 0);
    const TextImage* newSize = shared.Rasterize("after 34", 31.0f, true, TextAlignX::Left);
    ASSERT_NE(newSize, nullptr);
    EXPECT_NE(newSize->texture, nullptr);
}

}  // namespace
}  // namespace engine::testing
