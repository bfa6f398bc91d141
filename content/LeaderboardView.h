#pragma once
// The leaderboard view of the gameplay screen: a full-screen panel with three sub-panels (offline
// notice, name entry, the list with the player's own line), a close button and the row template.
// The gameplay screen shows it and calls OnShow(); CloseBtn() hides it again.
//
//   ui.leaderboardViewController = &BuildLeaderboardView(slot.GetTransform());

#include "engine/core/Transform.h"
#include "game/screens/LeaderboardViewController.h"

namespace content {

// Builds the view as a stretched child of `parent` (a canvas or a rectangle on one). The view
// object itself starts active with all three sub-panels hidden; the gameplay screen hides it
// on its first frame.
LeaderboardViewController& BuildLeaderboardView(engine::Transform& parent);

}  // namespace content
