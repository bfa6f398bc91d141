#pragma once
// Goes on the trail template of the player's car: a trail clone that the car has left behind
// (no parent any more, after having been the car's child) removes its object once every point
// it recorded has faded. Without it every steering start would leave two objects in the scene
// for the rest of the run.

#include "engine/core/Component.h"

class TrailRemover : public engine::Component {
protected:
    void LateUpdate() override;

private:
    bool wasAttached_ = false;
};
