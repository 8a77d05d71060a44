-- The game's entry module: for now it says hello, counts frames through a per-frame
-- component and waits with a script coroutine.
local H = Host
local Ticker = require("Lua.Ticker")
local Online = require("Lua.Online")

Main = {}

local function log(text) H.Log.info("Main: " .. text) end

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
            log("next frame reached (" .. tostring(next) .. "); the demo is idle")
        end)
    end)
end
