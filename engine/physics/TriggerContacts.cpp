#include "engine/physics/TriggerContacts.h"

#include <algorithm>
#include <iterator>

namespace engine::physics_detail {

std::vector<ColliderPair> TriggerContacts::Update(std::vector<ColliderPair> touchingNow) {
    std::sort(touchingNow.begin(), touchingNow.end());
    touchingNow.erase(std::unique(touchingNow.begin(), touchingNow.end()), touchingNow.end());
    std::vector<ColliderPair> entered;
    std::set_difference(touchingNow.begin(), touchingNow.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(entered));
    touching_ = std::move(touchingNow);
    return entered;
}

void TriggerContacts::Forget(std::uint64_t colliderSequence) {
    std::erase_if(touching_, [colliderSequence](const ColliderPair& pair) {
        return pair.first == colliderSequence || pair.second == colliderSequence;
    });
}

}  // namespace engine::physics_detail
