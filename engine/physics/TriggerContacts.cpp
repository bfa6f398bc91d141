#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <iterator>

namespace engine::physics_detail {

void TriggerContacts::Reserve(std::size_t pairs) {
    // Update swaps the two sets' buffers: both get the room.
    touching_.reserve(pairs);
    touchingNow_.reserve(pairs);
    entered_.reserve(pairs);
}

const std::vector<ColliderPair>& TriggerContacts::Update() {
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touchingNow_.erase(std::unique(touchingNow_.begin(), touchingNow_.end()), touchingNow_.end());
    entered_.clear();
    std::set_difference(touchingNow_.begin(), touchingNow_.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entered_));
    // The old set's buffer becomes the next step's empty one.
    touching_.swap(touchingNow_);
    touchingNow_.clear();
    return entered_;
}

void TriggerContacts::Forget(std::uint64_t colliderSequence) {
    std::erase_if(touching_, [colliderSequence](const ColliderPair& pair) {
        return pair.first == colliderSequence || pair.second == colliderSequence;
    });
}

}  // namespace engine::physics_detail
