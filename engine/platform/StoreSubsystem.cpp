/*
 * Finds the store through the current engine; the reference points into the subsystem and dies
 * with it.
 */
#include "engine/platform/StoreSubsystem.h"

#include <cassert>

namespace engine {

KeyValueStore& PlayerStore() {
    StoreSubsystem* subsystem = Engine::Current().GetSubsystem<StoreSubsystem>();
    assert(subsystem != nullptr && "no key-value store: add a StoreSubsystem to the Engine first");
    return subsystem->Store();
}

}  // namespace engine
