/*
 * Talks to the online leaderboard through routines that each send one HTTP GET, wait for it and
 * act on the outcome. The public operations only start such a routine, and the name check is a
 * board download with a lambda that searches the entries. Send supplies the request for all of
 * them and gives back an already failed one when settings or client are missing, so the routines
 * need no separate offline path. Settings have to be applied before an operation that is to reach
 * the service.
 */
#include "game/services/LeaderboardManager.h"

#include <cassert>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Http.h"
#include "engine/platform/StoreSubsystem.h"
#include "game/services/ScoreManager.h"
#include "game/services/ServicesManager.h"
#include "game/services/UrlEscape.h"

namespace VantryGames {

// Copies the values without checking them. The checks on addresses and codes run in
// LeaderboardSettings::Parse, so a caller that fills the settings itself must keep to the same
// rules.
void LeaderboardManager::ApplySettings(const LeaderboardSettings& settings) {
    leaderboardBaseUrl = settings.baseUrl;
    connectivityCheckUrl = settings.probeUrl;
    leaderboardPrivateCode = settings.privateCode;
    leaderboardPublicCode = settings.publicCode;
}

bool LeaderboardManager::LoadSettings(const std::filesystem::path& file) {
    auto loaded = LeaderboardSettings::Load(file);
    // The variant holds either the reason as a text or the settings. Leaving on the reason first
    // means the std::get below cannot throw.
    if (const auto* error = std::get_if<std::string>(&loaded)) {
        engine::Log::Warning(*error + "; the leaderboard stays offline");
        return false;
    }
    ApplySettings(std::get<LeaderboardSettings>(loaded));
    return true;
}

// --- operations ----------------------------------------------------------------------------

void LeaderboardManager::CheckConnectedInternet(BoolCallback callback) {
    StartRoutine(CRCheckingConnectedInternet(std::move(callback)));
}

bool LeaderboardManager::IsSetUsername() const {
    return !engine::PlayerStore().GetString(SAVED_USER_NAME_PPK, "").empty();
}

void LeaderboardManager::CheckUsernameExists(std::string username, BoolCallback callback) {
    // The lambda below calls callback without testing it, and an empty std::function throws
    // std::bad_function_call.
    assert(callback && "LeaderboardManager::CheckUsernameExists needs a callback for its answer");
    // The lambda owns the name and the callback because it runs after this method has returned.
    // The first match returns at once, so callback is not called a second time with false.
    GetPlayerLeaderboardData([username = std::move(username), callback = std::move(callback)](
                                 std::vector<PlayerLeaderboardData> board) {
        for (const PlayerLeaderboardData& entry : board) {
            if (entry.Name() == username) {
                callback(true);
                return;
            }
        }
        callback(false);
    });
}

void LeaderboardManager::SetPlayerLeaderboardData() { StartRoutine(CRUpdatePlayerLeaderboardData()); }

void LeaderboardManager::GetPlayerLeaderboardData(ListCallback callback) {
    StartRoutine(CRGetPlayerLeaderboardData(std::move(callback)));
}

// --- routines ------------------------------------------------------------------------------

engine::Routine LeaderboardManager::CRUpdatePlayerLeaderboardData() {
    // Name and score are read here, not passed in, so the upload carries what is stored when the
    // routine runs. Name ANN with a best score of 120 ends the address in /add-pipe/ANN/120.
    const std::string name = engine::PlayerStore().GetString(SAVED_USER_NAME_PPK, "");
    const ServicesManager* services = ServicesManager::Instance();
    const VantryGames::ScoreManager* scores = services != nullptr ? services->ScoreManager() : nullptr;
    if (scores == nullptr) co_return;  // no score keeper, no score to send
    const std::string address =
        SetLeaderboardDataUrl() + "/add-pipe/" + UrlEscape(name) + "/" + std::to_string(scores->BestScore());
    // The address holds the private code: Send logs it by host only.
    std::shared_ptr<engine::HttpRequest> request =
        Send(address, !leaderboardBaseUrl.empty() && !leaderboardPrivateCode.empty(), "leaderboard upload");
    co_await engine::WaitUntilDone(*request);
    // Whatever the answer, an upload reports nothing.
}

// The callback is taken by value so that it lives in the coroutine's frame; a reference could
// dangle once the starting method has returned.
engine::Routine LeaderboardManager::CRGetPlayerLeaderboardData(ListCallback callback) {
    std::shared_ptr<engine::HttpRequest> request = Send(
        GetLeaderboardDataUrl() + "/pipe", !leaderboardBaseUrl.empty() && !leaderboardPublicCode.empty(),
        "leaderboard download");
    // The local shared_ptr keeps the request alive across this wait, which itself only gets a
    // reference.
    co_await engine::WaitUntilDone(*request);
    if (request->HasFailed()) {
        engine::Log::Info("Error downloading: " + request->Error());
        co_return;
    }
    // Without a callback the body is not parsed, so a malformed board goes unlogged in that case.
    if (!callback) co_return;
    std::string error;
    std::optional<std::vector<PlayerLeaderboardData>> board = ConvertData(request->Body(), error);
    // One bad line makes the whole board nullopt; the callback gets a complete board or is not
    // called.
    if (!board) {
        engine::Log::Info("Error downloading: " + error);
        co_return;
    }
    callback(std::move(*board));
}

engine::Routine LeaderboardManager::CRCheckingConnectedInternet(BoolCallback callback) {
    std::shared_ptr<engine::HttpRequest> request =
        Send(connectivityCheckUrl, !connectivityCheckUrl.empty(), "connectivity check");
    co_await engine::WaitUntilDone(*request);
    // Unlike the download, this answers on failure too: an empty probe address arrives here as a
    // failed request and gives false.
    if (callback) callback(!request->HasFailed());
}

std::shared_ptr<engine::HttpRequest> LeaderboardManager::Send(const std::string& url, bool configured,
                                                              const std::string& what) {
    // The caller works out configured from the separate pieces, since the joined url cannot show a
    // gap: with an empty code it would still hold the base address and "/pipe".
    if (!configured) {
        return engine::HttpRequest::Failed(
            "leaderboard: not configured (no settings file loaded; see LeaderboardSettings)", what);
    }
    engine::HttpClient* client = engine::HttpClient::Of(engine::Engine::Current());
    if (client == nullptr) {
        return engine::HttpRequest::Failed("http: this engine has no HttpClient (add engine::HttpClient as a subsystem)",
                                           what);
    }
    // The label stops at "to " so that the host can follow it. The rest of the address, which may
    // hold the private code, must stay out of the label.
    return client->Get(url, what + " to ", engine::HttpClient::HostInLabel::After);
}

}  // namespace VantryGames
