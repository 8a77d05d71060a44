-- The game's entry module: says hello, counts frames through a per-frame component, waits with
-- a script coroutine, then shows a rewarded ad, reports the reward and schedules a notification.
local H = Host
local Ticker = require("Lua.Ticker")
local Online = require("Lua.Online")

Main = {}

local function log(text) H.Log.info("Main: " .. text) end

-- Waits for the ads library, shows a rewarded ad once one is loaded, and on the reward sends
-- an attribution event and schedules a notification a few seconds ahead.
function Main:StartAds(waits)
    local ads = H.GoogleAdsSDK_AdsInterface.Instance
    local tries = 0
    local rewarded = false
    H.AdsLuaEventManager.Instance:SetLuaOnReceivedRewardEvent(function(format)
        rewarded = true
        log("reward received from " .. format)
        H.AppsFlyerEvent.SendCustomEvent("ad_reward", { format = format, coins = 500 })
        H.VdMobileNotifyInterface.Instance:SendNotification("Free spins", "Your free spins are waiting", os.time() + 3)
    end)
    local function poll()
        tries = tries + 1
        local reward = ads:orGoogleAdsSDKInitFinish() and ads:GetRewardAds() or nil
        if reward and reward:IsLoaded() then
            log("showing a rewarded ad")
            reward:ShowAds()
            -- Stay busy until the ad closed and the notification was delivered.
            waits:YieldAndCallback(8, function() log("ads demo finished (rewarded: " .. tostring(rewarded) .. ")") end)
        elseif tries < 40 then
            waits:YieldAndCallback(0.25, poll)
        else
            log("no rewarded ad arrived")
        end
    end
    poll()
end

function Main:Init()
    log("Lua.Main is running, content from " .. H.GameBootConfig.Instance.ResUrlRoot)
    local welcome = H.AssetBundleManager.Instance:LoadTextAsset("common", "welcome.txt")
    if welcome then log("common bundle says: " .. welcome:gsub("%s+$", "")) end

    -- Only when the settings name a back-end (scripts/run-demo.sh starts a local one).
    if H.BackendClient.HasEndpoint() then Online.Run() end

    local loop = H.SceneObject.CreateObject("MainLoop")
    self.ticker = Ticker.new()
    H.LuaBindUpdateComponent.Bind(loop, self.ticker)

    local waits = loop:AddComponent(H.LuaCoroutine)
    waits:YieldAndCallback(0.5, function(ok)
        log(string.format("waited 0.5 s (%s), %d frames counted", tostring(ok), self.ticker.frames))
        if not ok then return end  -- the object went away first
        waits:YieldAndCallback(nil, function(next)
            log("next frame reached (" .. tostring(next) .. ")")
            self:StartAds(waits)
        end)
    end)
end
