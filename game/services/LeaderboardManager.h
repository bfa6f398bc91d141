#pragma once
// The online leaderboard client: uploads the registered name with the best score, downloads the
// whole board (one "NAME|SCORE|..." line per entry), checks whether a name is taken and whether
// the service can be reached. Reach it through the registry; every operation returns at once and
// answers through its callback from a routine on this component a few frames later:
//
//   auto* leaderboard = ServicesManager::Instance()->LeaderboardManager();
//   leaderboard->GetPlayerLeaderboardData([](std::vector<PlayerLeaderboardData> board) { ... });
//
// Addresses and codes come from the settings file (LeaderboardSettings); the scene that makes
// this component calls LoadSettings(LeaderboardSettings::DefaultPath()). Until settings are in
// place the leaderboard is offline: checks answer false, downloads log and deliver nothing,
// uploads vanish. A failed download logs "Error downloading: " and the reason, and calls nothing.
//
// The wire format, relative to the base address:
//   upload      <privateCode>/add-pipe/<UrlEscape(name)>/<bestScore>
//   download    <publicCode>/pipe           body: lines "name|score[|more fields]"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/LeaderboardSettings.h"
#include "game/services/PlayerLeaderboardData.h"

namespace engine {
class HttpRequest;
}

namespace VantryGames {

class LeaderboardManager : public engine::Component {
public:
    using BoolCallback = std::function<void(bool)>;
    using ListCallback = std::function<void(std::vector<PlayerLeaderboardData>)>;

    static constexpr std::string_view SAVED_USER_NAME_PPK = "RARIDEZ_SAVED_USERNAME";

    // Editor settings. The codes have no built-in values: they come from the settings file.
    int maxUser = 100;                   // entries the leaderboard screen shows at most; -1: all
    std::string leaderboardPrivateCode;  // write code; secret, never logged or shown
    std::string leaderboardPublicCode;   // read code
    std::string leaderboardBaseUrl;      // the service's address, ending where a code follows
    std::string connectivityCheckUrl;    // a page that answers when the internet is reachable

    int MaxUser() const { return maxUser; }
    void ApplySettings(const LeaderboardSettings& settings);
    // Reads and applies the settings file; on failure logs why once and keeps the settings
    // it had (offline when there were none).
    bool LoadSettings(const std::filesystem::path& file);

    void CheckConnectedInternet(BoolCallback callback = {});  // true when the probe page answers
    bool IsSetUsername() const;  // a non-empty name is stored under SAVED_USER_NAME_PPK
    // Downloads the board; callback(true) when an entry has exactly this name (case-sensitive).
    void CheckUsernameExists(std::string username, BoolCallback callback);
    void SetPlayerLeaderboardData();  // uploads the stored name with the score keeper's BestScore
    void GetPlayerLeaderboardData(ListCallback callback = {});  // every entry, highest score first

    // The download format: lines split at '\n' (empty ones skipped), fields at '|'; field 1 the
    // name as received, field 2 a 32-bit decimal score (spaces around it and a sign allowed).
    // A line without a valid score fails the whole download: nullopt, and `error` says which.
    static std::optional<std::vector<PlayerLeaderboardData>> ConvertData(std::string_view text, std::string& error);

private:
    engine::Routine CRUpdatePlayerLeaderboardData();
    engine::Routine CRGetPlayerLeaderboardData(ListCallback callback);
    engine::Routine CRCheckingConnectedInternet(BoolCallback callback);

    std::string SetLeaderboardDataUrl() const { return leaderboardBaseUrl + leaderboardPrivateCode; }
    std::string GetLeaderboardDataUrl() const { return leaderboardBaseUrl + leaderboardPublicCode; }
    // A GET on the engine's HTTP client, or an already failed request when there is no client or
    // the pieces of the address are not configured.
    static std::shared_ptr<engine::HttpRequest> Send(const std::string& url, bool configured, const std::string& what);
};

}  // namespace VantryGames
