#pragma once
// The advertising facade: the calls a game makes to show a banner, an interstitial or a
// rewarded video. Every call is inert here: requests do nothing, nothing is ever ready, and the
// show calls only wait out their delay (game time for banners and interstitials, real time for
// the rewarded video) and end. No advertising service is contacted.
//
//   if (auto* ads = AdmobController::Instance.Get()) ads->ShowInterstitial(1.0f);
//
// The first facade created takes Instance and keeps it until it is destroyed; later ones stay
// alive without it. The service registry does not hold it and it does not survive scene loads.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/PerEngine.h"
#include "engine/core/Routine.h"

namespace VantryGames {

class AdmobController;

// The facade's slot, one per engine (engine/core/PerEngine.h).
struct AdmobControllerStatics {
    engine::Ref<AdmobController> instance;
};

class AdmobController : public engine::Component {
public:
    // The engine's first live facade; public read and write.
    static inline engine::PerEngineRef<&AdmobControllerStatics::instance> Instance;

    void HideBanner() {}
    void LoadAndShowBanner(float delay);  // starts CRLoadAndShowBanner(delay)
    void RequestInterstitial() {}
    void RequestRewardedVideo() {}
    bool IsInterstitialReady() const { return false; }
    void ShowInterstitial(float delay);   // starts CRShowInterstitial(delay)
    bool IsRewardedVideoReady() const { return false; }
    void ShowRewardedVideo(float delay);  // starts CRShowRewardedVideoAd(delay)

    engine::Routine CRLoadAndShowBanner(float delay);    // waits delay seconds of game time
    engine::Routine CRShowInterstitial(float delay);     // waits delay seconds of game time
    engine::Routine CRShowRewardedVideoAd(float delay);  // waits delay seconds of real time

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace VantryGames
