/*
 * Keeps one component in the shared Instance slot and turns each show call into a routine that
 * waits out its delay and ends.
 */
#include "game/services/AdmobController.h"

namespace VantryGames {

void AdmobController::Awake() {
    if (!Instance) Instance = this;
}

void AdmobController::OnDestroy() {
    // Only the holder clears the slot, so destroying a later facade leaves the first one
    // registered.
    if (Instance.Get() == this) Instance = nullptr;
}

void AdmobController::LoadAndShowBanner(float delay) { StartRoutine(CRLoadAndShowBanner(delay)); }

void AdmobController::ShowInterstitial(float delay) { StartRoutine(CRShowInterstitial(delay)); }

void AdmobController::ShowRewardedVideo(float delay) { StartRoutine(CRShowRewardedVideoAd(delay)); }

engine::Routine AdmobController::CRLoadAndShowBanner(float delay) { co_await engine::WaitForSeconds(delay); }

engine::Routine AdmobController::CRShowInterstitial(float delay) { co_await engine::WaitForSeconds(delay); }

engine::Routine AdmobController::CRShowRewardedVideoAd(float delay) { co_await engine::WaitForSecondsRealtime(delay); }

}  // namespace VantryGames
