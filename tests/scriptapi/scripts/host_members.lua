-- Members of the host's classes that scripts read: bundle and texture maps, listener tables,
-- queued events, pending waits and the singletons' class-wide instances.
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

-- The open bundles by lower-case name; the table is the map as it is now.
local m = Host.AssetBundleManager.Instance
assert(Host.AssetBundleManager.m_Instance == m and Host.AssetBundleManager.readOnlyInstance == m)
local bundles = m.mBundleDic
assert(bundles.art ~= nil and bundles.art == m:GetBundle("art"), "mBundleDic holds the open bundle")
fails("mBundleDic", function() m.mBundleDic = {} end)
assert(next(Host.HeadIconManager.Instance.mCacheTexDic) == nil, "no avatar requested yet")

-- Listener tables hold the scripts' own functions.
local function onWin() end
local g = Host.GlobalEventManager.Instance
assert(Host.GlobalEventManager.readOnlyInstance == g and Host.GlobalEventManager.instance == g)
g:AddListener("Win", onWin)
local inner = g.mEventManager
assert(inner:orContainListenFunc("Win", onWin), "mEventManager is the manager itself, not a copy")
local dic = inner.mEventManager.mEventDic
assert(#dic.Win == 1 and dic.Win[1] == onWin)
g:RemoveListener("Win")

-- A script's own manager: the inner manager it hands out keeps it alive once the outer one
-- is dropped (the inner one is part of it).
do
    local kept = Host.EventManager()
    kept:AddListener("Bonus", onWin)
    local keptInner = kept.mEventManager
    kept = nil
    collectgarbage()
    collectgarbage()
    assert(keptInner:orContainListenFunc("Bonus", onWin), "the inner manager outlived its manager")
    keptInner:Brocast("Bonus")
end

local holder = Host.SceneObject.CreateObject("Events")
local mt = holder:AddComponent(Host.MainThreadEventManager)
mt:AddListener("Spin", onWin)
mt:Brocast("Spin", 3)
mt:Brocast("Stop")
local queue = mt.mEventQueue
assert(#queue == 2 and queue[1][1] == "Spin" and queue[1][2] == 3 and queue[2][1] == "Stop")
assert(mt.mEventManager.mEventDic.Spin[1] == onWin)
mt:Clear()

-- Pending script waits and their callbacks.
local function later() end
local waits = holder:AddComponent(Host.LuaCoroutine)
waits:YieldAndCallback(5, later)
waits:YieldAndCallback(6, onWin)
local pending = waits.mCallBackQueue
assert(#pending == 2 and pending[1] == later and pending[2] == onWin)
local global = holder:AddComponent(Host.LuaGlobalCoroutine)
global:YieldAndCallback(holder, 5, later)
assert(global.mCallBackQueue[holder][1] == later)
assert(global.mCallBackDic[later] ~= nil and not global.mCallBackDic[later].finished)
assert(#global.removeSceneObject == 0)
fails("mCallBackQueue", function() waits.mCallBackQueue = {} end)

-- The update manager's script handles are none until Init reads them.
local update = holder:AddComponent(Host.InitSceneHotUpdateManager)
assert(update.mLuaTable == nil and update.mLuaOnNetErrorFunc == nil and update.mLuaOnLoadAllBundleFinish == nil)
fails("CheckCSharpVersionConfig", function() return update:CheckCSharpVersionConfig() end)
