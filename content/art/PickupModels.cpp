#include "content/art/PickupModels.h"

#include "content/art/MeshBuilder.h"

namespace content::art {

using engine::Color;
using engine::Vector3;

std::shared_ptr<engine::Mesh> MakeMoneyPackMesh() {
    const Color note{0.36f, 0.78f, 0.4f, 1.0f};
    const Color band{1.0f, 0.97f, 0.85f, 1.0f};
    const Color gold{1.0f, 0.8f, 0.15f, 1.0f};
    MeshBuilder money;
    // Three bundles of notes, each with a paper band round its middle.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.42f + 0.22f * static_cast<float>(i);
        const float twist = (i % 2 == 0 ? 0.06f : -0.06f);
        money.Box({1.3f, 0.2f, 0.7f}, {twist, y, 0.0f}, i % 2 == 0 ? note : Shade(note, 0.15f));
        money.Box({0.26f, 0.22f, 0.72f}, {twist, y, 0.0f}, band);
    }
    // A short stack of coins on top, one coin leaning against it.
    for (int i = 0; i < 3; ++i) {
        money.Cylinder(Axis::Y, 0.3f, 0.09f, {0.25f, 0.0f + 0.1f * static_cast<float>(i), 0.05f}, 12,
                       i % 2 == 0 ? gold : Shade(gold, 0.2f));
    }
    money.Cylinder(Axis::Z, 0.32f, 0.09f, {-0.32f, 0.28f, 0.2f}, 12, gold);
    money.Cylinder(Axis::Z, 0.18f, 0.1f, {-0.32f, 0.28f, 0.2f}, 8, Shade(gold, -0.2f));
    return money.Build("money_pack");
}

std::shared_ptr<engine::Mesh> MakeHealthPackMesh() {
    const Color white{0.97f, 0.97f, 0.97f, 1.0f};
    const Color red{0.92f, 0.1f, 0.15f, 1.0f};
    MeshBuilder pack;
    pack.Box({1.0f, 0.8f, 1.0f}, {0.0f, -0.05f, 0.0f}, white);
    pack.Box({1.02f, 0.12f, 1.02f}, {0.0f, 0.33f, 0.0f}, Shade(red, -0.1f));  // the lid's rim
    pack.Box({0.4f, 0.1f, 0.12f}, {0.0f, 0.43f, 0.0f}, Shade(white, -0.4f));   // handle
    // The cross on the top and on each side, standing just proud of the faces.
    pack.Box({0.6f, 0.04f, 0.18f}, {0.0f, 0.4f, 0.0f}, red);
    pack.Box({0.18f, 0.04f, 0.6f}, {0.0f, 0.4f, 0.0f}, red);
    for (const float side : {-1.0f, 1.0f}) {
        pack.Box({0.04f, 0.5f, 0.16f}, {side * 0.51f, -0.05f, 0.0f}, red);
        pack.Box({0.04f, 0.16f, 0.5f}, {side * 0.51f, -0.05f, 0.0f}, red);
        pack.Box({0.16f, 0.5f, 0.04f}, {0.0f, -0.05f, side * 0.51f}, red);
        pack.Box({0.5f, 0.16f, 0.04f}, {0.0f, -0.05f, side * 0.51f}, red);
    }
    return pack.Build("health_pack");
}

}  // namespace content::art
