#pragma once
// A flow file that includes only its own layer, the services below it and the engine; an
// upward include in a comment is not an include.

#include "engine/core/Component.h"
#include "game/flow/GameState.h"
#include "game/services/ScoreManager.h"
// #include "game/screens/UIManager.h"
