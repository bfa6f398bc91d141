#pragma once
// Goes on the trail template of the player's car: a trail that the car has left behind (no
// parent any more, after having been the car's child) stops recording, and once every point
// it recorded has faded it puts its object away (inactive), where the car's trail pool takes
// it again at the next steering start. Switched on again, the trail records once more.

#include "engine/core/Component.h"

class TrailRemover : public engine::Component {
protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    bool wasAttached_ = false;
    bool stoppedEmitting_ = false;  // it turned the trail's emitting off, to turn it on again
};
