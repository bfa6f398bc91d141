#pragma once
// The leaderboard view, a hidden child view of the gameplay screen. OnShow() checks the
// connection, then asks for a player name (first use) or lists the online best scores one row
// at a time (0.05 s apart), with the player's own rank and score on a line of their own.
// All network work is the leaderboard client's (ServicesManager::LeaderboardManager()).
//
//   view.Owner().SetActive(true);  view.OnShow();      // the gameplay screen's LeaderboardBtn
//   confirm.onClick.AddListener(&view, &LeaderboardViewController::ConfirmBtn);
//   close.onClick.AddListener(&view, &LeaderboardViewController::CloseBtn);
//
// Name rule: ^[A-z][A-z|\.|\s]+$ on the text as typed (code-point ranges, so [ \ ] ^ _ and `
// count as letters; at least two characters; no digits). A refused name shows
// "Please Choose A Different Username !", a taken one (exact, case-sensitive)
// "The Username Already Exists !"; an accepted name is trimmed, stored and uploaded.
// Rows are pooled: a row is reused when hidden, and a new one is cloned only when none is free.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/services/PlayerLeaderboardData.h"

namespace engine {
class InputField;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

class LeaderboardItemController;

class LeaderboardViewController : public engine::Component {
public:
    static constexpr const char* kRefusedNameMessage = "Please Choose A Different Username !";
    static constexpr const char* kTakenNameMessage = "The Username Already Exists !";

    engine::Ref<engine::SceneObject> noInternetConectionView;  // shown while offline
    engine::Ref<engine::SceneObject> setUsernameView;          // the name entry
    engine::Ref<engine::InputField> usernameInputField;
    engine::Ref<engine::Text> errorTxt;                        // the name entry's error line
    engine::Ref<engine::SceneObject> leaderboardView;          // the list
    engine::Ref<engine::Text> localUsernameTxt;                // "4. Ann"
    engine::Ref<engine::Text> localLevelTxt;                   // "Score: 75"
    engine::Ref<engine::RectTransform> contentTrans;           // receives the rows, top down
    engine::Ref<LeaderboardItemController> leaderboardItemControlPrefab;  // a row template
    float rowHeightUnits = 110.0f;                             // canvas units per row

    void OnShow();      // the connectivity check, then the name entry or the list
    void ConfirmBtn();  // checks and registers the typed name
    void CloseBtn();    // hides the view; the back key (Escape, a phone's back button) too

    // The name rule on a name as typed.
    static bool IsAcceptableName(std::string_view name);
    static std::string TrimName(std::string_view name);  // white space off both ends

    const std::vector<engine::Ref<LeaderboardItemController>>& Rows() const { return listLeaderboardItemControl; }

    void Update() override;

private:
    void OnConnectionChecked(bool isConnect);
    void OnNameChecked(bool isExists);
    void CreateItemsAndSetLocalUser();
    void OnListReceived(std::vector<VantryGames::PlayerLeaderboardData> data);
    engine::Routine CRCreatingLeaderboardItems(std::vector<VantryGames::PlayerLeaderboardData> data, int maxItem);
    LeaderboardItemController* GetLeaderboardItemControl();
    void ShowError(const char* message);

    std::vector<engine::Ref<LeaderboardItemController>> listLeaderboardItemControl;
};
