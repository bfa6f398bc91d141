/*
 * Runs the leaderboard dialog as a chain of questions to the leaderboard client, each answered
 * through a callback. OnShow asks about the connection, and OnConnectionChecked picks the name
 * entry or the list. ConfirmBtn checks a typed name, and OnNameChecked stores it and moves on to
 * the list. Both ways meet in CreateItemsAndSetLocalUser, which hides the old rows and requests
 * the data; OnListReceived then starts the routine that places the rows. The stored name is the
 * link between the two halves: it decides which row is also copied to the player's own line.
 */
#include "game/screens/LeaderboardViewController.h"

#include <regex>
#include <utility>

#include "engine/core/Expect.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/KeyboardInput.h"
#include "engine/platform/StoreSubsystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/LeaderboardItemController.h"
#include "game/services/SceneRefSetters.h"
#include "game/services/LeaderboardManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/ObjectPool.h"

namespace {

// Null when there is no registry or it has no leaderboard client; callers test the result before
// using it.
VantryGames::LeaderboardManager* Leaderboard() {
    VantryGames::ServicesManager* services = VantryGames::ServicesManager::Instance();
    return services != nullptr ? services->LeaderboardManager() : nullptr;
}

// Reads the key that OnNameChecked writes, so the list can recognise the player's entry.
std::string StoredName() {
    return engine::PlayerStore().GetString(VantryGames::LeaderboardManager::SAVED_USER_NAME_PPK, "");
}

// Plain comparisons, so the answer does not depend on the locale, and a negative char is no
// problem as it would be for std::isspace.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool LeaderboardViewController::IsAcceptableName(std::string_view name) {
    // Ranges by code point: A-z spans A..Z, [ \ ] ^ _ ` and a..z. Bytes of other UTF-8
    // characters fall outside every range, so such names are refused.
    static const std::regex rule(R"(^[A-z][A-z|\.|\s]+$)");
    // The whole name must match, not just a part. "Al" passes; "A" fails because the second class
    // needs at least one character, and "A1" fails on the digit. Inside the brackets "|" is an
    // ordinary character, so it is accepted too.
    return std::regex_match(name.begin(), name.end(), rule);
}

std::string LeaderboardViewController::TrimName(std::string_view name) {
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && IsWhiteSpace(name[first])) ++first;
    while (last > first && IsWhiteSpace(name[last - 1])) --last;
    // For "  Ann " the indices stop at 2 and 5, which leaves "Ann". A name of white space alone
    // ends with both indices equal and gives an empty string.
    return std::string(name.substr(first, last - first));
}

void LeaderboardViewController::ShowError(const char* message) {
    if (engine::Text* error = errorTxt.Get(); SWERVE_EXPECT(error != nullptr, "leaderboard view: errorTxt needs its Text")) {
        error->text = message;
        error->Owner().SetActive(true);
    }
}

// Answers come from the client's routines in later frames; the view may be gone by then, so
// the callbacks hold it by handle.
void LeaderboardViewController::OnShow() {
    // An error left from an earlier visit must not greet the player again.
    if (engine::Text* error = errorTxt.Get(); SWERVE_EXPECT(error != nullptr, "leaderboard view: errorTxt needs its Text")) {
        error->Owner().SetActive(false);
    }
    VantryGames::LeaderboardManager* leaderboard = Leaderboard();
    if (leaderboard == nullptr) return;
    leaderboard->CheckConnectedInternet([view = engine::Ref<LeaderboardViewController>(this)](bool isConnect) {
        if (LeaderboardViewController* v = view.Get()) v->OnConnectionChecked(isConnect);
    });
}

void LeaderboardViewController::OnConnectionChecked(bool isConnect) {
    if (!isConnect) {
        SetShown(noInternetConectionView, true);
        return;
    }
    SetShown(noInternetConectionView, false);
    VantryGames::LeaderboardManager* leaderboard = Leaderboard();
    if (leaderboard != nullptr && leaderboard->IsSetUsername()) {
        // The own line is blanked first because it is refilled only if the player's name turns up
        // among the listed rows; otherwise it stays blank.
        SetText(localUsernameTxt, "");
        SetText(localLevelTxt, "");
        SetShown(setUsernameView, false);
        SetShown(leaderboardView, true);
        CreateItemsAndSetLocalUser();
    } else {
        SetShown(setUsernameView, true);
        SetShown(leaderboardView, false);
    }
}

void LeaderboardViewController::ConfirmBtn() {
    engine::InputField* field = usernameInputField.Get();
    if (field == nullptr) return;
    // The rule sees the untrimmed text, and its first character cannot be white space: " Ann" is
    // refused, while "Ann " passes and is trimmed below.
    if (!IsAcceptableName(field->GetText())) {
        ShowError(kRefusedNameMessage);
        return;
    }
    // The trimmed name goes back into the field because OnNameChecked reads it from there when the
    // answer arrives.
    field->SetText(TrimName(field->GetText()));
    VantryGames::LeaderboardManager* leaderboard = Leaderboard();
    if (leaderboard == nullptr) return;
    leaderboard->CheckUsernameExists(field->GetText(), [view = engine::Ref<LeaderboardViewController>(this)](bool isExists) {
        if (LeaderboardViewController* v = view.Get()) v->OnNameChecked(isExists);
    });
}

void LeaderboardViewController::OnNameChecked(bool isExists) {
    if (isExists) {
        ShowError(kTakenNameMessage);
        return;
    }
    if (engine::Text* error = errorTxt.Get()) error->Owner().SetActive(false);
    SetShown(setUsernameView, false);
    SetShown(leaderboardView, true);
    const engine::InputField* field = usernameInputField.Get();
    // The name is stored before the upload and the list request: SetPlayerLeaderboardData is given
    // no name, and the row routine looks for the stored one.
    engine::PlayerStore().SetString(VantryGames::LeaderboardManager::SAVED_USER_NAME_PPK, field != nullptr ? field->GetText() : "");
    if (VantryGames::LeaderboardManager* leaderboard = Leaderboard()) leaderboard->SetPlayerLeaderboardData();
    CreateItemsAndSetLocalUser();
}

void LeaderboardViewController::CloseBtn() { Owner().SetActive(false); }

// The view is a dialog over the menu: the back key closes it, as its X does.
void LeaderboardViewController::Update() {
    if (engine::KeyboardInput::BackPressedThisFrame()) CloseBtn();
}

void LeaderboardViewController::CreateItemsAndSetLocalUser() {
    // Hiding the rows is what returns them to the pool, and it clears the old list while the new
    // one is on its way.
    for (const auto& row : listLeaderboardItemControl) {
        if (LeaderboardItemController* r = row.Get()) r->Owner().SetActive(false);
    }
    VantryGames::LeaderboardManager* leaderboard = Leaderboard();
    if (leaderboard == nullptr) return;
    leaderboard->GetPlayerLeaderboardData([view = engine::Ref<LeaderboardViewController>(this)](std::vector<VantryGames::PlayerLeaderboardData> data) {
        if (LeaderboardViewController* v = view.Get()) v->OnListReceived(std::move(data));
    });
}

void LeaderboardViewController::OnListReceived(std::vector<VantryGames::PlayerLeaderboardData> data) {
    const VantryGames::LeaderboardManager* leaderboard = Leaderboard();
    // The size is taken before the vector is moved into the routine below.
    const int entries = static_cast<int>(data.size());
    const int maxUser = leaderboard != nullptr ? leaderboard->MaxUser() : -1;
    // A limit of -1 means no limit and also stands in for a missing client. With 12 entries, a
    // limit of 10 lists 10, while 50 or -1 lists all 12.
    const int maxItem = (maxUser == -1 || maxUser > entries) ? entries : maxUser;
    StartRoutine(CRCreatingLeaderboardItems(std::move(data), maxItem));
}

// The routine takes the vector by value, so the entries live in its own frame across the waits; a
// reference to the caller's data would dangle after the first one.
engine::Routine LeaderboardViewController::CRCreatingLeaderboardItems(std::vector<VantryGames::PlayerLeaderboardData> data,
                                                                      int maxItem) {
    const std::string ownName = StoredName();
    // The second test keeps the index inside the data whatever maxItem says; a maxItem of 0 or
    // less lists nothing.
    for (int i = 0; i < maxItem && i < static_cast<int>(data.size()); ++i) {
        LeaderboardItemController* row = GetLeaderboardItemControl();
        if (row == nullptr) co_return;
        engine::SceneObject& rowObject = row->Owner();
        if (engine::RectTransform* content = contentTrans.Get();
            SWERVE_EXPECT(content != nullptr, "leaderboard view: contentTrans needs the rows' RectTransform")) {
            rowObject.GetTransform().SetParent(&content->GetTransform(), false);
            // Rows stack from the content's top edge, one row height apart, by rank.
            if (auto* rect = rowObject.GetComponent<engine::RectTransform>()) {
                rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
                rect->pivot = {0.5f, 1.0f};
                // With the default height of 110, the third row (i = 2) sits at y = -220.
                rect->anchoredPosition = {0.0f, -rowHeightUnits * static_cast<float>(i)};
            }
        }
        // The row must be shown before the next pass asks the pool, since a hidden row counts as
        // free and would be handed out again.
        rowObject.SetActive(true);
        const VantryGames::PlayerLeaderboardData& entry = data[static_cast<std::size_t>(i)];
        row->OnSetup(i + 1, entry);
        // The match is exact and covers just the rows listed, so a player ranked below the limit
        // gets no own line.
        if (entry.Name() == ownName) {
            SetText(localUsernameTxt, LeaderboardItemController::RankAndNameText(i + 1, entry));
            SetText(localLevelTxt, LeaderboardItemController::ScoreText(entry));
        }
        co_await engine::WaitForSeconds(0.05);
    }
}

// Without a prefab the pool is given null as its template; the row routine ends early if it gets
// no row back.
LeaderboardItemController* LeaderboardViewController::GetLeaderboardItemControl() {
    const LeaderboardItemController* prefab = leaderboardItemControlPrefab.Get();
    return pool::TakeFree(listLeaderboardItemControl, prefab != nullptr ? &prefab->Owner() : nullptr, "leaderboard row");
}
