#pragma once
// A flow file that reaches the play layer above it: the layer check must refuse it.

#include <vector>

#include "engine/core/Component.h"
#include "game/flow/GameState.h"
#include "game/services/ScoreManager.h"
#include "game/world/RoadBuilder.h"
