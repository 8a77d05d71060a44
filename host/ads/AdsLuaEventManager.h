// Passes ad events from the bridge on to the game scripts: the reward and banner-arrival
// callbacks the scripts set, each called with the format name.
#pragma once
#include <functional>
#include <string>

#include "host/ads/AdsEventTarget.h"
#include "host/base/Singleton.h"

class AdsLuaEventManager : public Singleton<AdsLuaEventManager>, public AdsEventTarget {
public:
    using StringCallback = std::function<void(const std::string&)>;

    // Registers on the bridge for the reward event, then for the banner-arrival event.
    void Init();
    void SetLuaOnReceivedRewardEvent(StringCallback mEvent) { mLuaOnReceivedRewardEvent = std::move(mEvent); }
    void SetLuaOnAdLoadedEvent(StringCallback mEvent) { mLuaOnAdLoadedEvent = std::move(mEvent); }

    void MainThread_HandleUserEarnedReward(const EventObject& o);
    void MainThread_HandleOnAdLoaded(const EventObject& o);

    const HandlerTable& adsHandlers() const override;

    StringCallback mLuaOnReceivedRewardEvent;
    StringCallback mLuaOnAdLoadedEvent;
};

// The payload as text ("" when it is not a string).
std::string AdsPayloadText(const EventObject& o);
