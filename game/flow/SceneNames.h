#pragma once
// The names the game's scenes are registered and loaded under: the scene builders register
// them (content/Scenes.cpp) and every scene change in game/ loads one of them.
//
//   engine::SceneManager::LoadScene(scenes::kGameplay);

namespace scenes {

inline constexpr const char* kBoot = "Boot";            // the InitLoader, then kGameplay
inline constexpr const char* kGameplay = "Gameplay";    // the run
inline constexpr const char* kUpgrade = "Upgrade";      // the upgrade shop
inline constexpr const char* kCharacter = "Character";  // the character carousel

}  // namespace scenes
