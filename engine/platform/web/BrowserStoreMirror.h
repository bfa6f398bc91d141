#pragma once
// Keeps the player's store in the page's IndexedDB. In the browser the store's SQLite file lives
// in emscripten's IDBFS, an in-memory file system that the page copies to IndexedDB on request
// (and back, before the game starts: the page's script does that). Added after the
// StoreSubsystem, this copies it after every frame whose commit reached the file and whenever the
// page is hidden or closed, so a phone that kills the tab loses at most what a killed desktop
// process would: the frame in flight.
//
//   auto& store = engine.AddSubsystem(std::make_unique<StoreSubsystem>("/swerve/store.sqlite"));
//   engine.AddSubsystem(std::make_unique<BrowserStoreMirror>(store.Store()));
//
// One copy runs at a time; writes during a copy are copied again when it ends. A failed copy
// is logged once ("store: ...") and retried at the next write. The page can see the copies in
// Module.swerveStoreMirror ({running, again, completed}). Browser build only.

#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/platform/KeyValueStore.h"

namespace engine {

class BrowserStoreMirror final : public EngineSubsystem {
public:
    explicit BrowserStoreMirror(const KeyValueStore& store);  // the store must outlive it
    ~BrowserStoreMirror() override;

    void EndFrame() override;  // after the store's commit
    void CopyNow();            // a page about to be hidden or closed

private:
    const KeyValueStore& store_;
    std::uint64_t copiedWrittenCount_ = 0;
};

}  // namespace engine
