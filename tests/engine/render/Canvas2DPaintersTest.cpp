// The painters' list of the 2D pass belongs to an Engine: each engine paints its own, in
// PaintOrder, and an engine that ends takes its list with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Canvas2D.h"

namespace engine {
namespace {

// A canvas that draws nothing.
class NullCanvas final : public Canvas2D {
public:
    int WidthPixels() const override { return 1080; }
    int HeightPixels() const override { return 1920; }
    void DrawQuad(const Rect2D&, const Color&) override {}
    void DrawImage(const Rect2D&, const std::shared_ptr<Texture>&, const Color&, const Rect2D&) override {}
    void DrawCorners(const std::array<Vector2, 4>&, const std::array<Vector2, 4>&, const std::shared_ptr<Texture>&,
                     const Color&) override {}
    void DrawText(std::string_view, const Rect2D&, const TextStyle&) override {}
};

class NamedPainter final : public Canvas2DPainter {
public:
    NamedPainter(std::string paintedName, int order, std::vector<std::string>& paintedLog)
        : name(std::move(paintedName)), order_(order), log(paintedLog) {}
    ~NamedPainter() override { Canvas2DPainters::Remove(*this); }
    int PaintOrder() const override { return order_; }
    void Paint(Canvas2D&) override { log.push_back(name); }

    std::string name;

private:
    int order_;
    std::vector<std::string>& log;
};

TEST(Canvas2DPaintersTest, EachEnginePaintsOnlyItsOwnPaintersInTheirOrder) {
    std::vector<std::string> painted;
    NullCanvas canvas;
    Engine first;
    NamedPainter hud("hud", 10, painted);
    NamedPainter backdrop("backdrop", -5, painted);
    NamedPainter overlay("overlay", 10, painted);
    for (NamedPainter* painter : {&hud, &backdrop, &overlay}) Canvas2DPainters::Add(*painter);
    Canvas2DPainters::Add(hud);  // once only
    {
        Engine second;
        NamedPainter menu("menu", 0, painted);
        Canvas2DPainters::Add(menu);
        Canvas2DPainters::PaintAll(canvas);
        EXPECT_EQ(painted, std::vector<std::string>{"menu"});
        EXPECT_FALSE(Canvas2DPainters::Contains(hud)) << "the first engine's painter is not the second's";
        Canvas2DPainters::Remove(hud);  // leaves the list it joined, whichever engine is current
    }
    painted.clear();
    Canvas2DPainters::PaintAll(canvas);
    EXPECT_EQ(painted, (std::vector<std::string>{"backdrop", "overlay"})) << "equal orders paint in the order added";
    EXPECT_TRUE(Canvas2DPainters::Contains(overlay));
}

// Closing a screen destroys its painter while the pass is walking: it is skipped, not read.
class ClosingPainter final : public Canvas2DPainter {
public:
    explicit ClosingPainter(std::unique_ptr<NamedPainter>& toClose) : closing(toClose) {}
    ~ClosingPainter() override { Canvas2DPainters::Remove(*this); }
    void Paint(Canvas2D&) override { closing.reset(); }
    std::unique_ptr<NamedPainter>& closing;
};

TEST(Canvas2DPaintersTest, APainterDestroyedWhileThePassWalksIsSkipped) {
    std::vector<std::string> painted;
    NullCanvas canvas;
    Engine engine;
    auto menu = std::make_unique<NamedPainter>("menu", 1, painted);
    ClosingPainter closer(menu);
    NamedPainter hud("hud", 2, painted);
    Canvas2DPainters::Add(*menu);
    Canvas2DPainters::Add(closer);
    Canvas2DPainters::Add(hud);
    Canvas2DPainters::PaintAll(canvas);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(painted, std::vector<std::string>{"hud"});
}

}  // namespace
}  // namespace engine
