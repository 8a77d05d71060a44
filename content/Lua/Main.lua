-- The game's entry module: says hello, shows the demo theme's reel symbol found through a
-- resource list, counts frames through a per-frame component, waits with a script coroutine,
-- logs in to the back-end when one is set, then shows a rewarded ad, reports the reward and
-- schedules a notification.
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

    self:ShowTheme()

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

-- The demo theme: its atlas, material, shader and reel template go into a resource list, and
-- everything after that is found by name.
function Main:ShowTheme()
    local mgr = H.AssetBundleManager.Instance
    local base = "Assets/ResourceABs/Themes/Demo/"
    local function load(file) return mgr:LoadAsset("themedemo", base .. file) end
    local holder = H.SceneObject.CreateObject("ThemeRes")
    local res = holder:AddComponent(H.CommonResSerialization)
    res.m_AtlasList = { load("symbols.atlas.json") }
    res.m_MaterialList = { load("gold.mat.json") }
    res.m_ShaderList = { load("gold.shader.json") }
    res.m_TemplateList = { load("DemoReel.template.json") }

    local seven = res:GetSpriteByAtlas("Symbols", "seven")
    local gold = res:FindMaterial("Gold")
    local shader = res:FindShader("Customer/Theme/Demo/Gold")
    local reel = res:FindTemplate("DemoReel")
    if not (seven and gold and shader and reel) then
        log("theme demo incomplete: sprite " .. tostring(seven ~= nil) .. ", material " .. tostring(gold ~= nil) ..
            ", shader " .. tostring(shader ~= nil) .. ", template " .. tostring(reel ~= nil))
        return
    end
    local obj = reel:Instantiate()
    local renderer = obj:GetComponent(H.SpriteRenderer)
    log(string.format("theme ready: sprite %s %dx%d, material %s (glow %s), reel %s drawn %s",
        seven.name, seven.rect.width, seven.rect.height, gold.name, tostring(gold:IsKeywordEnabled("GLOW_ON")),
        obj.name, renderer.sprite.name))
    self.reel = obj
end
