/*
 * Maps each game model and sound to a fixed asset name and a generator function, and hands both to
 * Model or Sound, which choose between a file and the generator. Scenery and pickups pass through
 * RenderOnly on the way out, and distant versions through DistantModel, which may yield nullptr.
 * Sounds go through one name table in SlotSound, used both to fill the sound manager and to
 * measure clips. LoadEverything calls these same getters, so its totals describe the meshes and
 * clips the game would receive.
 */
#include "content/assets/GameAssets.h"

#include <string>

#include "content/GameplayLayout.h"
#include "content/art/PickupModels.h"
#include "content/art/RoadModels.h"
#include "content/assets/AssetOverrides.h"
#include "content/audio/SynthSounds.h"
#include "game/services/SoundManager.h"

namespace content::assets {

namespace L = layout;

std::shared_ptr<engine::Mesh> CarMesh(art::CarModel model) {
    // Not passed through RenderOnly, unlike the other getters here, because this mesh's vertex
    // data must stay readable for collision.
    return Model(art::CarAssetName(model), [model] { return art::MakeCarMesh(model); });
}

namespace {

// The scenery, pickups and distant models: drawn, never read by a collider (cars' own meshes
// are their hulls), so the GL back end lets their CPU copies go once uploaded (Mesh.h).
std::shared_ptr<engine::Mesh> RenderOnly(std::shared_ptr<engine::Mesh> mesh) {
    // The flag is set on the shared mesh itself, so it holds for everyone who has that mesh; null
    // passes through untouched.
    if (mesh != nullptr) mesh->SetRenderOnly(true);
    return mesh;
}

std::shared_ptr<engine::Mesh> DistantModel(const std::string& fullName, const MeshFactory& generate) {
    const std::string name = fullName + std::string(art::kDistantNameSuffix);
    // With a file for "car_bus" but none for "car_bus_distant", generating the distant model would
    // make the replaced bus change back to the built-in look far away. With both files, or
    // neither, the call goes on to Model.
    if (HasModelFile(fullName) && !HasModelFile(name)) return nullptr;
    return RenderOnly(Model(name, generate));
}

// The full and distant getters both build on this name, which keeps their file names paired.
// Variant 0 gives "a" and any other value "b", so a third variant would collide with the second.
std::string GroundDecorName(art::Environment environment, int variant, bool leftSide) {
    return "ground_" + art::EnvironmentAssetName(environment) + (leftSide ? "_left_" : "_right_") + (variant == 0 ? "a" : "b");
}

}  // namespace

std::shared_ptr<engine::Mesh> DistantCarMesh(art::CarModel model) {
    return DistantModel(std::string(art::CarAssetName(model)), [model] { return art::MakeCarMesh(model, art::Detail::Distant); });
}

std::shared_ptr<engine::Mesh> RoadMesh() {
    return RenderOnly(Model("road_segment", [] { return art::MakeRoadMesh(L::kRoadWidth, L::kSegmentLength, L::kRoadThickness); }));
}

std::shared_ptr<engine::Mesh> WallMesh() {
    return RenderOnly(Model("road_wall", [] { return art::MakeWallMesh(1.0f, L::kWallHeight, L::kSegmentLength); }));
}

std::shared_ptr<engine::Mesh> LampMesh(bool leftSide) {
    return RenderOnly(Model(leftSide ? "lamp_left" : "lamp_right", [leftSide] { return art::MakeLampMesh(leftSide); }));
}

std::shared_ptr<engine::Mesh> MoneyPackMesh() { return RenderOnly(Model("money_pack", [] { return art::MakeMoneyPackMesh(); })); }
std::shared_ptr<engine::Mesh> HealthPackMesh() { return RenderOnly(Model("health_pack", [] { return art::MakeHealthPackMesh(); })); }

std::shared_ptr<engine::Mesh> GroundSlabMesh(art::Environment environment) {
    return RenderOnly(Model("ground_" + art::EnvironmentAssetName(environment), [environment] {
        return art::MakeGroundSlabMesh(L::kGroundWidth, 0.5f, L::kSegmentLength, -L::kRoadThickness, environment);
    }));
}

std::shared_ptr<engine::Mesh> GroundDecorMesh(art::Environment environment, int variant, bool leftSide) {
    return RenderOnly(Model(GroundDecorName(environment, variant, leftSide), [=] {
        return art::MakeGroundDecorMesh(environment, variant, leftSide, L::kGroundWidth, L::kSegmentLength);
    }));
}

std::shared_ptr<engine::Mesh> DistantGroundDecorMesh(art::Environment environment, int variant, bool leftSide) {
    return DistantModel(GroundDecorName(environment, variant, leftSide), [=] {
        return art::MakeGroundDecorMesh(environment, variant, leftSide, L::kGroundWidth, L::kSegmentLength, art::Detail::Distant);
    });
}

engine::AudioClipRef SlotSound(std::string_view slot) {
    using Maker = engine::AudioClipRef (*)();
    // Holds function pointers only, so no sound is synthesised until its slot is asked for.
    static const std::pair<std::string_view, Maker> kMakers[] = {
        {"background", audio::MakeMusicLoop}, {"button", audio::MakeButtonSound},   {"coin", audio::MakeCoinSound},
        {"healing", audio::MakeHealingSound}, {"hitCar", audio::MakeHitCarSound},   {"rewarded", audio::MakeRewardedSound},
        {"unlock", audio::MakeUnlockSound},   {"tick", audio::MakeTickSound},
    };
    for (const auto& [name, make] : kMakers) {
        // The match is exact and case-sensitive: "hitcar" finds no row and ends in nullptr.
        if (name == slot) return Sound(slot, make);
    }
    return nullptr;
}

// Replaces only the clip of each slot, leaving its other settings alone. A name missing from
// SlotSound's table would leave that clip null without any message.
void FillSoundSlots(VantryGames::SoundManager& sounds) {
    sounds.background.clip = SlotSound("background");
    sounds.button.clip = SlotSound("button");
    sounds.coin.clip = SlotSound("coin");
    sounds.healing.clip = SlotSound("healing");
    sounds.hitCar.clip = SlotSound("hitCar");
    sounds.rewarded.clip = SlotSound("rewarded");
    sounds.unlock.clip = SlotSound("unlock");
    sounds.tick.clip = SlotSound("tick");
}

namespace {

void Count(Footprint& footprint, const std::shared_ptr<engine::Mesh>& mesh) {
    if (mesh == nullptr) return;  // a distant model that a replacement file stands in for
    ++footprint.meshCount;
    footprint.triangleCount += mesh->TriangleCount();
    // Measured from the CPU-side arrays, so take the figures before render-only meshes are
    // uploaded and may drop them.
    footprint.meshBytes += mesh->Positions().size() * sizeof(engine::Vector3) + mesh->Normals().size() * sizeof(engine::Vector3) +
                           mesh->Colors().size() * sizeof(engine::Color) + mesh->Uvs().size() * sizeof(engine::Vector2) +
                           mesh->Indices().size() * sizeof(std::uint32_t);
}

}  // namespace

Footprint LoadEverything() {
    Footprint footprint;
    for (const art::CarModel model : art::kPlayerCarModels) Count(footprint, CarMesh(model));
    for (const art::CarModel model : art::kTrafficCarModels) {
        Count(footprint, CarMesh(model));
        Count(footprint, DistantCarMesh(model));
    }
    // The braced list makes all six meshes before the first is counted.
    for (const auto& mesh : {RoadMesh(), WallMesh(), LampMesh(true), LampMesh(false), MoneyPackMesh(), HealthPackMesh()}) {
        Count(footprint, mesh);
    }
    for (int e = 0; e < L::kEnvironmentCount; ++e) {
        // Relies on the Environment values running from 0 without gaps up to kEnvironmentCount -
        // 1.
        const auto environment = static_cast<art::Environment>(e);
        Count(footprint, GroundSlabMesh(environment));
        for (int variant = 0; variant < art::kEnvironmentVariants; ++variant) {
            for (const bool left : {true, false}) {
                Count(footprint, GroundDecorMesh(environment, variant, left));
                Count(footprint, DistantGroundDecorMesh(environment, variant, left));
            }
        }
    }
    for (const std::string_view slot : kSoundSlots) {
        // The clip is used without a null test, so a name added to kSoundSlots needs a row in
        // SlotSound's table too.
        const engine::AudioClipRef clip = SlotSound(slot);
        ++footprint.clipCount;
        footprint.clipBytes += clip->Samples().size() * sizeof(std::int16_t);
    }
    return footprint;
}

}  // namespace content::assets
