#include "content/WorldWallet.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "content/ScreenWidgets.h"
#include "engine/core/Mesh.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector3;

// Sizes in lines of the count's text.
constexpr float kPillWidthLines = 4.6f;
constexpr float kPillHeightLines = 1.35f;
constexpr float kCoinRadiusLines = 0.5f;
constexpr float kCoinInsetLines = 0.68f;       // from the pill's left end to the coin's centre
constexpr float kTextOffsetLines = 0.55f;      // the count's centre, right of the pill's centre
constexpr float kLayerLines = 0.02f;           // between the pill, the coin's discs and the text
constexpr int kSegmentsPerHalfTurn = 16;

// Flat shapes facing -z (towards a camera that looks along +z), built as fans from a centre.
struct FlatMesh {
    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    std::vector<Color> colors;

    // outline: counter-clockwise seen from -z; Mesh.h's front faces run clockwise, hence the
    // reversed fan.
    void AddFan(const Vector3& centre, const std::vector<Vector3>& outline, const Color& color) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        positions.push_back(centre);
        positions.insert(positions.end(), outline.begin(), outline.end());
        colors.insert(colors.end(), outline.size() + 1, color);
        const auto count = static_cast<std::uint32_t>(outline.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            indices.insert(indices.end(), {first, first + 1 + (i + 1) % count, first + 1 + i});
        }
    }
    void AddDisc(const Vector3& centre, float radius, const Color& color) {
        std::vector<Vector3> outline;
        for (int i = 0; i < 2 * kSegmentsPerHalfTurn; ++i) {
            const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / kSegmentsPerHalfTurn;
            outline.push_back(centre + Vector3{std::cos(angle) * radius, std::sin(angle) * radius, 0.0f});
        }
        AddFan(centre, outline, color);
    }
    // A rectangle with half-round ends.
    void AddPill(float width, float height, float z, const Color& color) {
        const float radius = height * 0.5f;
        const float straight = std::max(0.0f, width * 0.5f - radius);
        std::vector<Vector3> outline;
        for (int end = 0; end < 2; ++end) {
            const float side = end == 0 ? straight : -straight;
            for (int i = 0; i <= kSegmentsPerHalfTurn; ++i) {
                const float angle = (static_cast<float>(i) / kSegmentsPerHalfTurn + static_cast<float>(end) - 0.5f) *
                                    std::numbers::pi_v<float>;
                outline.push_back({side + std::cos(angle) * radius, std::sin(angle) * radius, z});
            }
        }
        AddFan({0.0f, 0.0f, z}, outline, color);
    }
    std::shared_ptr<engine::Mesh> Build(std::string name) {
        auto mesh = std::make_shared<engine::Mesh>(std::move(name));
        const std::size_t count = positions.size();
        mesh->SetGeometry(std::move(positions), std::move(indices));
        mesh->SetNormals(std::vector<Vector3>(count, Vector3{0.0f, 0.0f, -1.0f}));
        mesh->SetColors(std::move(colors));
        return mesh;
    }
};

void AddFlatRenderer(engine::SceneObject& object, const std::shared_ptr<engine::Mesh>& mesh,
                     const std::shared_ptr<engine::Material>& material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(material);
    renderer.SetCastShadows(false);  // a sign in the air, not a body standing on the ground
}

// One line high, shared by every wallet so that the renderer draws all their pills (and all
// their coins) as one instanced batch.
struct WalletMeshes {
    std::shared_ptr<engine::Mesh> pill;
    std::shared_ptr<engine::Mesh> coin;
    std::shared_ptr<engine::Material> pillMaterial = std::make_shared<engine::Material>("WalletPill", widgets::kWalletPillColor);
    std::shared_ptr<engine::Material> coinMaterial = std::make_shared<engine::Material>("WalletCoin");

    WalletMeshes() {
        FlatMesh pillShape;
        pillShape.AddPill(kPillWidthLines, kPillHeightLines, kLayerLines, Color{});
        pill = pillShape.Build("WalletPill");
        // The canvas coin's look: a gold face inside a darker rim, with an embossed inner ring.
        FlatMesh coinShape;
        coinShape.AddDisc({0.0f, 0.0f, 0.0f}, kCoinRadiusLines, Color{0.80f, 0.48f, 0.08f, 1.0f});
        coinShape.AddDisc({0.0f, 0.0f, -kLayerLines * 0.25f}, kCoinRadiusLines * 0.84f, Color{1.0f, 0.80f, 0.22f, 1.0f});
        coinShape.AddDisc({0.0f, 0.0f, -kLayerLines * 0.5f}, kCoinRadiusLines * 0.62f, Color{0.92f, 0.62f, 0.12f, 1.0f});
        coinShape.AddDisc({0.0f, 0.0f, -kLayerLines * 0.75f}, kCoinRadiusLines * 0.52f, Color{1.0f, 0.84f, 0.30f, 1.0f});
        coin = coinShape.Build("WalletCoin");
    }
    static const WalletMeshes& Get() {
        static const WalletMeshes meshes;
        return meshes;
    }
};

}  // namespace

engine::TextMesh& MakeWorldWallet(const std::string& name, const Vector3& position, float lineUnits,
                                  const Vector3& eulerDegrees) {
    const WalletMeshes& shapes = WalletMeshes::Get();
    engine::SceneObject& root = engine::SceneObject::Create(name);
    root.GetTransform().SetPosition(position);
    root.GetTransform().SetEulerAngles(eulerDegrees);

    engine::SceneObject& pill = engine::SceneObject::Create(name + "Pill");
    pill.GetTransform().SetParent(&root.GetTransform(), false);
    pill.GetTransform().SetLocalScale(Vector3(lineUnits));
    AddFlatRenderer(pill, shapes.pill, shapes.pillMaterial);

    engine::SceneObject& coin = engine::SceneObject::Create(name + "Coin");
    coin.GetTransform().SetParent(&root.GetTransform(), false);
    coin.GetTransform().SetLocalPosition({(kCoinInsetLines - kPillWidthLines * 0.5f) * lineUnits, 0.0f, 0.0f});
    coin.GetTransform().SetLocalScale(Vector3(lineUnits));
    AddFlatRenderer(coin, shapes.coin, shapes.coinMaterial);

    engine::SceneObject& count = engine::SceneObject::Create(name + "Text");
    count.GetTransform().SetParent(&root.GetTransform(), false);
    count.GetTransform().SetLocalPosition({kTextOffsetLines * lineUnits, 0.0f, -kLayerLines * lineUnits});
    auto& text = count.AddComponent<engine::TextMesh>();
    text.text = "0";
    text.characterSize = lineUnits;
    text.color = widgets::kGoldText;
    text.anchor = engine::TextAlignment::MiddleCenter;
    return text;
}

}  // namespace content
