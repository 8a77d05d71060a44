-- The demo's online flow: a guest login, the server time, one cloud function, each logged.
local H = Host

local Online = {}

local function log(text) H.Log.info("Online: " .. text) end

local function failed(step)
    return function(err)
        if err == nil then log(step .. " timed out") else log(step .. " failed: " .. err.ErrorReport) end
    end
end

function Online.Run()
    log("logging in as a guest (device " .. H.BackendClient.GetDeviceId() .. ")")
    H.PlayFabHelper.LoginWithGuest(function(result)
        log("guest login ok, player " .. result.PlayFabId .. ", new account: " .. tostring(result.NewlyCreated))
        H.PlayFabHelper.GetServerTime(function(stamp)
            H.ServerTimeHelper.Instance:SetTimeStamp(stamp)
            log("server time " .. H.TimeUtility.GetUTCTimeFromTimeStamp(stamp):ToString() .. " UTC (stamp " .. stamp .. ")")
        end, failed("server time"))
        H.PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript("Hello", { name = "demo" }, function(r)
            if r.Error then
                log("cloud function Hello raised " .. r.Error.Error .. ": " .. r.Error.Message)
                return
            end
            log("cloud function Hello answered: " .. r.FunctionResult.greeting .. " coins=" .. r.FunctionResult.coins)
        end, failed("cloud function Hello"))
    end, failed("guest login"))
end

return Online
