-- An https request a script sends is checked by the app's certificate handler after the
-- standard validation: `expectSuccess` says whether the handler trusts the test CA.
local waits = Host.SceneObject.CreateObject("Waits"):AddComponent(Host.LuaCoroutine)
local r = Host.WebRequest.Get(base .. "/text")
waits:YieldAndCallback(r:SendWebRequest(), function(completed)
    result = { completed = completed, success = r.success, error = r.error, text = r.text }
    done = true
end)
