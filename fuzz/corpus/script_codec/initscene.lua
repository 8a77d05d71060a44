-- The init script: brings the content up to date through InitSceneHotUpdateManager, retries
-- after a network error, and opens the main environment once every bundle is loaded.
local H = Host

local function log(text) H.Log.info("InitScene: " .. text) end
local function size(n) return H.WebDownloadSizeHelper.GetDownLoadSizeStr(n) end

InitScene = {
    retries = 0,
    maxRetries = 3,     -- network errors retried before giving up
    retryDelay = 0.5,   -- seconds between a network error and its retry
}

function InitScene:OnUpdateDownloadSizeInfo(downloaded, total, doneCount, totalCount)
    log(string.format("download %s / %s, bundles %d/%d", size(downloaded), size(total), doneCount, totalCount))
end

function InitScene:OnUpdateDownloadProgress(progress)
    log(string.format("progress %.4f", progress))
end

function InitScene:OnNetErrorFunc(message)
    log("network error: " .. message)
    if self.retries >= self.maxRetries then
        log("giving up after " .. self.retries .. " retries")
        return
    end
    self.retries = self.retries + 1
    log(string.format("retry %d of %d in %.1f s", self.retries, self.maxRetries, self.retryDelay))
    self.waits:YieldAndCallback(self.retryDelay, function(ok)
        if ok then self:Check() end
    end)
end

function InitScene:OnCSharpVersionUpdate()
    log("this app version is older than the content on the server: please update the app")
end

function InitScene:OnLoadAllBundleFinish()
    log("OnLoadAllBundleFinish")
    H.LuaMainEnv.Init()
end

function InitScene:Check()
    self.manager:StartRoutine(self.manager:CheckUpdate())
end

local holder = H.SceneObject.CreateObject("InitSceneHotUpdateManager")
InitScene.manager = holder:AddComponent(H.InitSceneHotUpdateManager)
InitScene.waits = holder:AddComponent(H.LuaCoroutine)
InitScene.manager:Init()
log("checking for content updates")
InitScene:Check()
