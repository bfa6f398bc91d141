#include "engine/platform/web/BrowserStoreMirror.h"

#include <emscripten/emscripten.h>

#include "engine/platform/web/BrowserPage.h"

namespace engine {
namespace {

// FS.syncfs(false) copies the in-memory files to IndexedDB. A copy asked for while one runs is
// remembered and started when it ends, so the last write always gets its own copy.
EM_JS(void, swerve_store_copy_to_indexeddb, (), {
    var state = Module.swerveStoreMirror || (Module.swerveStoreMirror = {running: false, again: false, completed: 0, failed: false});
    if (state.running) { state.again = true; return; }
    state.running = true;
    FS.syncfs(false, function(error) {
        state.running = false;
        if (error) {
            if (!state.failed) console.warn('store: the saved game could not be copied to the browser storage: ' + error);
            state.failed = true;
        } else {
            state.failed = false;
            state.completed++;
        }
        if (state.again) {
            state.again = false;
            _swerve_store_copy_again();
        }
    });
});

bool mirrorAlive = false;

}  // namespace

BrowserStoreMirror::BrowserStoreMirror(const KeyValueStore& store) : store_(store), copiedWrittenCount_(store.WrittenCount()) {
    mirrorAlive = true;
    OnPageHidden([] {
        if (mirrorAlive) swerve_store_copy_to_indexeddb();
    });
}

BrowserStoreMirror::~BrowserStoreMirror() {
    mirrorAlive = false;
    swerve_store_copy_to_indexeddb();
}

void BrowserStoreMirror::EndFrame() {
    const std::uint64_t written = store_.WrittenCount();
    if (written == copiedWrittenCount_) return;
    copiedWrittenCount_ = written;
    CopyNow();
}

void BrowserStoreMirror::CopyNow() { swerve_store_copy_to_indexeddb(); }

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void swerve_store_copy_again() { engine::swerve_store_copy_to_indexeddb(); }
