-- Web requests the way a game script makes them: built, sent, and waited for through a script
-- wait, with a Lua coroutine resumed from the wait's callback. `base` (the local server),
-- `fileUrl` and `downloadPath` are set by the test; `done` and `failure` report back.
local json = require("rapidjson")
local waits = Host.SceneObject.CreateObject("Waits"):AddComponent(Host.LuaCoroutine)

local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

-- Requests to other schemes are refused before anything goes out.
for _, url in ipairs({ "ftp://127.0.0.1/x", "gopher://h/", "data:text/plain,hi", "/etc/passwd", "" }) do
    fails("is refused: only http, https and file", Host.WebRequest.Get, url)
end
fails("is refused", Host.WebRequest.Post, "smb://host/share", "body")
fails("unknown method 'PATCH'", Host.WebRequest.Create, "PATCH", base .. "/echo")

local function run(body)
    local co = coroutine.create(function()
        local ok, err = pcall(body)
        if not ok then failure = tostring(err) end
        done = true
    end)
    local function step(completed)
        local ok, wait = coroutine.resume(co, completed)
        if not ok then
            failure, done = tostring(wait), true
        elseif coroutine.status(co) ~= "dead" then
            waits:YieldAndCallback(wait, step)
        end
    end
    step()
end

-- A Lua function run as a routine waits for a request it yields the same way.
local viaRoutine = Host.WebRequest.Get(base .. "/text")
waits:StartRoutine(function()
    coroutine.yield(viaRoutine:SendWebRequest())
    routineSaw = viaRoutine.isDone and viaRoutine.text
end)

run(function()
    -- POST with a header and a JSON body; the answer is JSON.
    local post = Host.WebRequest.Post(base .. "/echo", json.encode({ coins = 250 }), "application/json")
    assert(post:SetRequestHeader("X-Game", "slots"))
    assert(coroutine.yield(post:SendWebRequest()), "the wait completed")
    assert(post.isDone and post.success, post.error)
    assert(post.responseCode == 200)
    local answer = json.decode(post.text)
    assert(answer.method == "POST" and answer.header == "slots" and answer.type == "application/json", post.text)
    assert(json.decode(answer.body).coins == 250)
    assert(post:GetResponseHeader("x-reply") == "yes" and post:GetResponseHeaders()["x-reply"] == "yes")
    assert(post:GetResponseHeader("X-Nothing") == nil)
    fails("SetBody must come before SendWebRequest", post.SetBody, post, "late")

    -- The other methods, each answered by the same echo.
    for _, m in ipairs({ "GET", "PUT", "DELETE" }) do
        local r = m == "DELETE" and Host.WebRequest.Create(Host.WebMethod.Delete, base .. "/echo")
            or Host.WebRequest.Create(m, base .. "/echo")
        if m == "PUT" then r:SetBody("put body", "text/plain") end
        coroutine.yield(r:SendWebRequest())
        assert(r.success, m .. ": " .. r.error)
        local a = json.decode(r.text)
        assert(a.method == m and r.method == m, r.text)
        if m == "PUT" then assert(a.body == "put body" and a.type == "text/plain", r.text) end
    end

    -- HEAD answers headers only.
    local head = Host.WebRequest.Head(base .. "/text")
    coroutine.yield(head:SendWebRequest())
    assert(head.success and head.text == "" and head.contentLength == 11, head.error)

    -- Bytes, textures and files.
    local get = Host.WebRequest.Get(base .. "/text")
    coroutine.yield(get:SendWebRequest())
    assert(get.bytes == "hello\0world" and get.downloadedBytes == 11)
    local tex = Host.WebRequest.GetTexture(base .. "/coin.png")
    coroutine.yield(tex:SendWebRequest())
    assert(tex.success and tex.texture.width == 6 and tex.texture.height == 4, tex.error)
    local file = Host.WebRequest.DownloadToFile(base .. "/text", downloadPath)
    coroutine.yield(file:SendWebRequest())
    assert(file.success and file.filePath == downloadPath, file.error)
    local local_file = Host.WebRequest.Get(fileUrl)
    coroutine.yield(local_file:SendWebRequest())
    assert(local_file.success and local_file.text == "from disk", local_file.error)

    -- Failures come through the request, never as a crash: a status, a body that is not the
    -- image it should be, an answer cut short, a header that would smuggle another.
    local missing = Host.WebRequest.Get(base .. "/missing")
    coroutine.yield(missing:SendWebRequest())
    assert(not missing.success and missing.responseCode == 404 and missing.error:find("404", 1, true), missing.error)
    local bad = Host.WebRequest.GetTexture(base .. "/bad.png")
    coroutine.yield(bad:SendWebRequest())
    assert(bad.isDone and not bad.success and bad.texture == nil and bad.error ~= "", "a malformed image fails")
    local cut = Host.WebRequest.Get(base .. "/truncated")
    coroutine.yield(cut:SendWebRequest())
    assert(cut.isDone and not cut.success and cut.error ~= "", "a truncated answer fails")
    local smuggle = Host.WebRequest.Get(base .. "/echo")
    assert(not smuggle:SetRequestHeader("X-A", "1\r\nX-B: 2"))
    coroutine.yield(smuggle:SendWebRequest())
    assert(not smuggle.success and smuggle.responseCode == 0, "a refused header fails the request")

    -- A malformed JSON answer fails where the script decodes it.
    local broken = Host.WebRequest.Get(base .. "/broken.json")
    coroutine.yield(broken:SendWebRequest())
    assert(broken.success)
    assert(not pcall(json.decode, broken.text), "malformed JSON is an error the script can catch")

    while routineSaw == nil do coroutine.yield(nil) end
    assert(routineSaw == "hello\0world", "the routine went on only once its request was done")
end)
