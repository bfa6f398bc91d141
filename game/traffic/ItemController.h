#pragma once
// A pickup on the road: the money pack or the health pack. Put it on the pickup template next
// to a trigger BoxCollider and set itemType; the traffic spawner's pools place and reuse it.
//
//   auto& item = pack.AddComponent<ItemController>();
//   item.itemType = ItemType::HealthPack;
//
// It turns about the vertical axis at 150 degrees per second while the run is Playing. When
// the player's car (tag "Player") touches it, in any state of the run: a money pack plays the
// coin sound, adds 10 coins to the wallet and bursts at the top centre of its box (the box's
// own size, scale not applied); a health pack asks the car to heal (which may be locked out).
// Either way the pickup then deactivates itself, which returns it to its pool.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/traffic/ItemType.h"

namespace engine {
class BoxCollider;
}

class ItemController : public engine::Component {
public:
    static constexpr int kMoneyPackCoins = 10;
    static constexpr float kTurningDegreesPerSecond = 150.0f;

    ItemType itemType = ItemType::MoneyPack;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::BoxCollider> boxCollider;  // looked up before the first frame
};
