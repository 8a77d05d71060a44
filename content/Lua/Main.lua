-- The game's entry module: says hello, builds the slot screen from the demo theme and spins it,
-- counts frames through a per-frame component, waits with a script coroutine, logs in to the
-- back-end when one is set, then shows a rewarded ad, pays the reward out with a free spin and
-- schedules a notification.
local H = Host
local Ticker = require("Lua.Ticker")
local Online = require("Lua.Online")
local SlotScreen = require("Lua.SlotScreen")
local Lobby = require("Lua.Lobby")
local DemoConfig = require("Lua.DemoConfig")

-- The theme's bundle: closed while the player is in the lobby, opened again to go back in.
local THEME_BUNDLE = "themedemo"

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
        -- The reward pays out on the screen, then a free spin once the ad is gone.
        if self.screen then
            self.screen:AddCoins(500)
            H.Tween.DelayedCall(0.3, function() self.screen:Spin("seven") end)
        end
    end)
    local function poll()
        tries = tries + 1
        local reward = ads:orGoogleAdsSDKInitFinish() and ads:GetRewardAds() or nil
        if reward and reward:IsLoaded() then
            log("showing a rewarded ad")
            reward:ShowAds()
            -- Stay busy until the ad closed and the notification was delivered.
            waits:YieldAndCallback(8, function()
                log("ads demo finished (rewarded: " .. tostring(rewarded) .. ")")
                self:VisitLobby()
            end)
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

    self:ShowTheme()

    -- Only when the settings name a back-end (scripts/run-demo.sh starts a local one).
    if H.BackendClient.HasEndpoint() then Online.Run() end

    local loop = H.SceneObject.CreateObject("MainLoop")
    self.loop = loop
    self.ticker = Ticker.new()
    H.LuaBindUpdateComponent.Bind(loop, self.ticker)

    local waits = loop:AddComponent(H.LuaCoroutine)
    self.waits = waits
    waits:YieldAndCallback(0.5, function(ok)
        log(string.format("waited 0.5 s (%s), %d frames counted", tostring(ok), self.ticker.frames))
        if not ok then return end  -- the object went away first
        waits:YieldAndCallback(nil, function(next)
            log("next frame reached (" .. tostring(next) .. ")")
            self:StartAds(waits)
        end)
    end)
end

-- The theme's bundle opened again from the update's cache, on a routine of the main loop;
-- `done(ok)` once it is open or failed to.
function Main:OpenThemeBundle(done)
    local mgr = H.AssetBundleManager.Instance
    local config = H.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig
    local item = config and config:GetInitSceneItem(THEME_BUNDLE)
    if not item then
        log("no manifest entry for the theme's bundle")
        done(false)
        return
    end
    local routine = self.loop:GetComponent(H.LuaCoroutine):StartRoutine(mgr:AsyncLoadWebBundle(item))
    local function poll()
        if routine.finished then
            done(mgr:ContainsBundle(THEME_BUNDLE))
        else
            self.waits:YieldAndCallback(nil, poll)
        end
    end
    poll()
end

-- Back to the lobby, along its cards to the middle, and into the theme again for one spin;
-- `trip` counts the visits. The theme's bundle is closed while the lobby shows (the lobby keeps
-- the few assets it took) and opened again behind the spinner.
function Main:VisitLobby(trip)
    trip = trip or 1
    -- The player's coins go with them to the lobby and back.
    if self.screen then
        self.balance = self.screen.balance
        self.screen:Close()
    end
    self.screen = nil
    local lobby = Lobby.Show()
    if not lobby then
        log("no lobby in this content")
        return
    end
    H.AssetBundleManager.Instance:UnLoadBundle(THEME_BUNDLE, false)
    log(string.format("theme bundle closed (open: %s)", tostring(H.AssetBundleManager.Instance:ContainsBundle(THEME_BUNDLE))))
    -- The run stays busy (a headless run stops once idle) until the theme has spun again.
    self.waits:YieldAndCallback(9, function() end)
    lobby:ScrollAndOpen(function(entered)
        self:OpenThemeBundle(function(ok)
            if not ok then
                log("the theme's bundle did not open again")
                lobby:Close()
                return
            end
            log("theme bundle opened again")
            entered()
            self:ShowTheme(function(line, pay)
                log(string.format("back in the theme: %s, win %d", table.concat(line, " "), pay))
                log(string.format("lobby round trip %d finished", trip))
                if trip < DemoConfig.lobbyRoundTrips then
                    H.Tween.DelayedCall(0.5, function() self:VisitLobby(trip + 1) end)
                end
            end)
        end)
    end)
end

-- The demo theme: the slot screen built from the theme's resource list, and a first spin.
function Main:ShowTheme(spun)
    local screen, missing = SlotScreen.Load()
    if not screen then
        log("theme demo incomplete: " .. missing)
        return
    end
    if self.balance then screen.balance = self.balance end
    screen:Build()
    self.screen = screen
    log(string.format("theme ready: %d symbols, material %s (glow %s), screen %s",
        screen.symbols.spriteCount, screen.gold.name, tostring(screen.gold:IsKeywordEnabled("GLOW_ON")), screen.root.name))
    -- The first spin is a press on the spin button, through the pointer as a player's tap;
    -- back from the lobby the player spins with the space key.
    local back = self.balance ~= nil
    H.Tween.DelayedCall(0.2, function()
        if self.screen ~= screen then return end
        if back then screen:PressSpinKey(spun) else screen:PressSpinButton(spun) end
    end)
    -- A player's tap on the emoji button a little later: the picker opens and sends one.
    H.Tween.DelayedCall(3, function() if self.screen == screen then screen:TapEmoji() end end)
end
