#include "content/Characters.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/screens/CharacterInfo.h"

namespace content {
namespace {

using engine::Color;
using engine::Vector3;

struct Part {
    Vector3 size;
    Vector3 center;
    Color color;
};

struct CarLook {
    const char* name;
    int price;
    bool isFree;
    Color body;
    Color cabin;
    Vector3 bodySize;    // width, height, length
    float cabinLength;   // share of the body's length under the roof
    float cabinOffsetZ;  // roof moved towards the front (+) or the back (-)
    bool roofLight;      // a light bar on the roof
    bool rearWing;       // a spoiler over the tail
};

const Color kWheel{0.08f, 0.08f, 0.09f, 1.0f};
const Color kHeadlight{1.0f, 0.95f, 0.7f, 1.0f};
const Color kTailLight{0.85f, 0.1f, 0.1f, 1.0f};

// Carousel order; the first is the free car every player starts with.
const CarLook kLooks[] = {
    {"Runner", 0, true, {0.2f, 0.45f, 0.9f, 1}, {0.75f, 0.85f, 0.95f, 1}, {1.8f, 0.7f, 4.0f}, 0.5f, -0.1f, false, false},
    {"Taxi", 300, false, {0.98f, 0.8f, 0.1f, 1}, {0.3f, 0.3f, 0.32f, 1}, {1.8f, 0.75f, 4.2f}, 0.55f, 0.0f, true, false},
    {"Police", 800, false, {0.95f, 0.95f, 0.97f, 1}, {0.1f, 0.12f, 0.3f, 1}, {1.85f, 0.75f, 4.3f}, 0.5f, 0.0f, true, false},
    {"Racer", 1500, false, {0.9f, 0.12f, 0.1f, 1}, {0.15f, 0.15f, 0.18f, 1}, {1.95f, 0.5f, 4.4f}, 0.35f, -0.15f, false, true},
    {"Pickup", 2500, false, {0.2f, 0.65f, 0.3f, 1}, {0.6f, 0.8f, 0.65f, 1}, {2.0f, 0.9f, 4.6f}, 0.35f, 0.25f, false, false},
    {"Phantom", 5000, false, {0.45f, 0.2f, 0.65f, 1}, {0.9f, 0.75f, 0.3f, 1}, {1.9f, 0.55f, 4.5f}, 0.4f, -0.05f, false, true},
};

std::vector<Part> PartsOf(const CarLook& look) {
    const float w = look.bodySize.x, h = look.bodySize.y, l = look.bodySize.z;
    const float wheelRadius = 0.35f, bodyBottom = 0.3f;
    const float bodyY = bodyBottom + h * 0.5f;
    const float roofH = 0.5f;
    std::vector<Part> parts{
        {{w, h, l}, {0, bodyY, 0}, look.body},
        {{w * 0.85f, roofH, l * look.cabinLength}, {0, bodyBottom + h + roofH * 0.5f, l * look.cabinOffsetZ}, look.cabin},
        {{w * 0.25f, 0.15f, 0.05f}, {-w * 0.3f, bodyY, l * 0.5f + 0.02f}, kHeadlight},
        {{w * 0.25f, 0.15f, 0.05f}, {w * 0.3f, bodyY, l * 0.5f + 0.02f}, kHeadlight},
        {{w * 0.25f, 0.15f, 0.05f}, {-w * 0.3f, bodyY, -l * 0.5f - 0.02f}, kTailLight},
        {{w * 0.25f, 0.15f, 0.05f}, {w * 0.3f, bodyY, -l * 0.5f - 0.02f}, kTailLight},
    };
    for (float side : {-1.0f, 1.0f}) {
        for (float end : {-1.0f, 1.0f}) {
            parts.push_back({{0.3f, wheelRadius * 2, wheelRadius * 2}, {side * (w * 0.5f), wheelRadius, end * l * 0.32f}, kWheel});
        }
    }
    if (look.roofLight) {
        const float roofTop = bodyBottom + h + roofH;
        parts.push_back({{w * 0.5f, 0.15f, 0.3f}, {0, roofTop + 0.075f, l * look.cabinOffsetZ}, look.name[0] == 'P'
                                                                                                   ? Color{0.1f, 0.3f, 1.0f, 1}
                                                                                                   : Color{1.0f, 0.55f, 0.1f, 1}});
    }
    if (look.rearWing) {
        parts.push_back({{w * 0.95f, 0.08f, 0.4f}, {0, bodyBottom + h + 0.35f, -l * 0.45f}, look.cabin});
        parts.push_back({{0.1f, 0.3f, 0.1f}, {-w * 0.35f, bodyBottom + h + 0.15f, -l * 0.45f}, look.cabin});
        parts.push_back({{0.1f, 0.3f, 0.1f}, {w * 0.35f, bodyBottom + h + 0.15f, -l * 0.45f}, look.cabin});
    }
    return parts;
}

// One mesh of all the parts, coloured per vertex.
std::shared_ptr<engine::Mesh> MakeCarMesh(const CarLook& look) {
    std::vector<Vector3> positions, normals;
    std::vector<engine::Vector2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    for (const Part& part : PartsOf(look)) {
        const engine::Mesh box = engine::Mesh::MakeBox(part.size);
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (const Vector3& p : box.Positions()) positions.push_back(p + part.center);
        normals.insert(normals.end(), box.Normals().begin(), box.Normals().end());
        uvs.insert(uvs.end(), box.Uvs().begin(), box.Uvs().end());
        colors.insert(colors.end(), box.Positions().size(), part.color);
        for (std::uint32_t index : box.Indices()) indices.push_back(first + index);
    }
    auto mesh = std::make_shared<engine::Mesh>(std::string(look.name) + "Mesh");
    mesh->SetGeometry(std::move(positions), std::move(indices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetColors(std::move(colors));
    return mesh;
}

engine::SceneObject& MakeCharacter(const CarLook& look, engine::SceneObject& registry) {
    engine::SceneObject& car = engine::SceneObject::Create(look.name);
    car.SetActive(false);
    car.GetTransform().SetParent(&registry.GetTransform(), false);
    auto& renderer = car.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(MakeCarMesh(look));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(look.name, Color{1, 1, 1, 1}));
    auto& info = car.AddComponent<VantryGames::CharacterInfo>();
    info.characterName = look.name;
    info.characterPrice = look.price;
    info.isFree = look.isFree;
    const float rearZ = -look.bodySize.z * 0.5f;
    for (bool left : {true, false}) {
        engine::SceneObject& anchor = engine::SceneObject::Create(left ? "LeftTrail" : "RightTrail");
        anchor.GetTransform().SetParent(&car.GetTransform(), false);
        anchor.GetTransform().SetLocalPosition(Vector3{(left ? -1.0f : 1.0f) * look.bodySize.x * 0.5f, 0.05f, rearZ * 0.64f});
        (left ? info.leftTrail : info.rightTrail) = anchor;
    }
    return car;
}

}  // namespace

VantryGames::CharacterManager& AddCharacterRoster(engine::SceneObject& registry) {
    auto& roster = registry.AddComponent<VantryGames::CharacterManager>();
    for (const CarLook& look : kLooks) roster.characters.push_back(MakeCharacter(look, registry));
    return roster;
}

}  // namespace content
