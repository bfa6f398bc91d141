#pragma once
// Puts the key-value store into the frame loop: the store's pending writes are committed at
// the end of every frame (after a pending scene load), and game code reaches the store of
// the current engine through PlayerStore().
//
//   engine.AddSubsystem(std::make_unique<StoreSubsystem>(dataFolder / "store.sqlite"));
//   PlayerStore().SetInt("BESTSCORE", 12);

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

class StoreSubsystem final : public EngineSubsystem {
public:
    explicit StoreSubsystem(const std::filesystem::path& filePath) : store_(filePath) {}
    KeyValueStore& Store() { return store_; }
    void EndFrame() override { store_.CommitPending(); }

private:
    KeyValueStore store_;
};

// The store of the current engine; asserts that a StoreSubsystem was added.
KeyValueStore& PlayerStore();

}  // namespace engine
