#include "game/screens/SteerHint.h"

#include "engine/platform/StoreSubsystem.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/services/SceneRefSetters.h"

bool SteerHint::Seen() { return engine::PlayerStore().GetInt(kSeenKey, 0) == 1; }

void SteerHint::Start() {
    SetShown(hintUI, false);
    // The key is made while the scene loads, so the first steer of an install rewrites a value
    // rather than adding one in play.
    engine::KeyValueStore& store = engine::PlayerStore();
    if (!store.HasKey(kSeenKey)) store.SetInt(kSeenKey, 0);
}

void SteerHint::Update() {
    const engine::SceneObject* hint = hintUI.Get();
    if (hint == nullptr) return;
    const bool shown = hint->ActiveSelf();
    if (const PlayerController* player = PlayerController::Instance(); player != nullptr && player->HasSteered()) {
        if (!Seen()) engine::PlayerStore().SetInt(kSeenKey, 1);
        if (shown) SetShown(hintUI, false);
        return;
    }
    const GameManager* game = GameManager::Instance();
    const bool playing = game != nullptr && game->GameState() == GameState::Playing;
    const bool wanted = playing && !Seen();
    if (wanted != shown) SetShown(hintUI, wanted);
}
