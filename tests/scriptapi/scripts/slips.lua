-- The slips a new script author makes, and the exact answer each gets: at the line that made
-- it, naming the function, the argument (numbered as Lua numbers them) and what was given.
local V3 = Host.Vector3
local o = Host.SceneObject.CreateObject("slips")
local t, p = o.transform, Host.SceneObject.CreateObject("parent").transform
local cam = o:AddComponent(Host.Camera)
local m = Host.AssetBundleManager.Instance
env = { o = o, t = t, p = p, cam = cam, m = m, V3 = V3 }

local CF = "Host.CameraClearFlags value (Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4)"
local rows = {
    -- '.' for ':' on overloaded operations says which to use.
    { "t.SetParent(p)", "Transform:SetParent: no overload takes (Transform) (Transform.SetParent is an instance method: call it as obj:SetParent(...))" },
    { "Host.SceneManager:LoadScene('art', 'Lobby')", "SceneManager.LoadScene is a static function: call it as SceneManager.LoadScene(...)" },
    { "t.GetChild(0)", "Transform:GetChild: argument 1: expected Transform, got number 0 (Transform.GetChild is an instance method: call it as obj:GetChild(...))" },
    -- A wrong argument is an error at the call.
    { "o:SetActive('false')", 'SceneObject:SetActive: argument 1: expected boolean, got string "false"' },
    { "o:SetActive(0)", "SceneObject:SetActive: argument 1: expected boolean, got number 0" },
    { "Host.Tween.Move(nil, V3(1, 2, 3), 1)", "Tween.Move: argument 1: expected Transform, got nil" },
    { "V3.New('a', 1, 2)", 'Host.Vector3.New: argument 1: expected number, got string "a"' },
    { "Host.Vector2(1, {})", "Host.Vector2.New: argument 2: expected number, got table" },
    { "m:LoadAsset('art', 'coin', 'TextAsset')", "AssetBundleManager:LoadAsset: asked for TextAsset, found Texture at 'coin' in bundle 'art'" },
    { "cam.clearFlags = 99", "Camera.clearFlags: expected " .. CF .. ", got number 99" },
    { "cam.clearFlags = 'Depth'", 'Camera.clearFlags: expected ' .. CF .. ', got string "Depth"' },
    -- A misspelt type name offers the nearest.
    { "m:LoadAsset('art', 'coin', 'Textur')", "AssetBundleManager:LoadAsset: argument 3: unknown class 'Textur' (did you mean 'Texture'?)" },
    { "m:LoadAsset('art', 'coin', 'Host.Sprit')", "AssetBundleManager:LoadAsset: argument 3: unknown class 'Host.Sprit' (did you mean 'Host.Sprite'?)" },
    -- Property slips carry the script line, and unknown members the nearest known one.
    { "t.positon = V3(1, 2, 3)", "Transform has no property 'positon' (did you mean 'position'?)" },
    { "return t.localscale", "Transform has no member 'localscale' (did you mean 'localScale'?)" },
    { "t:GetChlid(0)", "Transform has no member 'GetChlid' (did you mean 'GetChild'?)" },
    { "return t.wobble", "Transform has no member 'wobble'" },
    { "t.childCount = 3", "Transform has a read-only property 'childCount'" },
    { "t.position = 5", "Transform.position: expected Vector3, got number 5" },
    { "return Host.Time.timescale", "Time has no static member 'timescale' (did you mean 'timeScale'?)" },
    -- Arguments count as in Lua's messages: obj:F(a) makes a argument 1.
    { "t:GetChild('x')", 'Transform:GetChild: argument 1: expected integer, got string "x"' },
    { "Host.Transform.GetChild(t, 'x')", 'Transform:GetChild: argument 2: expected integer, got string "x"' },
    { "t:SetParent(p, 'yes')", 'Transform:SetParent: no overload takes (Transform, string "yes")' },
}

local failures = {}
for _, row in ipairs(rows) do
    local chunk = assert(load(row[1], "=slip", "t", setmetatable({}, { __index = function(_, k) return env[k] or _G[k] end })))
    local ok, err = pcall(chunk)
    local want = "slip:1: " .. row[2]
    if ok then
        failures[#failures + 1] = row[1] .. "\n    no error; expected: " .. want
    elseif err ~= want then
        failures[#failures + 1] = row[1] .. "\n    got:      " .. tostring(err) .. "\n    expected: " .. want
    end
end
assert(#failures == 0, "\n" .. table.concat(failures, "\n"))

-- One colour type: every colour a property gives is a Host.Color with r, g, b, a.
local rt = o:AddComponent(Host.RichText)
local sr = Host.SceneObject.CreateObject("sprite"):AddComponent(Host.SpriteRenderer)
rt.color = Host.Color(1, 0.5, 0.25)
sr.color = Host.Color(0.1, 0.2, 0.3, 0.4)
cam.backgroundColor = { r = 0, g = 0, b = 1 }
for _, c in ipairs({ rt.color, sr.color, cam.backgroundColor }) do
    assert(getmetatable(c) == Host.Color, tostring(c))
end
assert(rt.color.r == 1 and rt.color.g == 0.5 and rt.color.a == 1)
assert(math.abs(sr.color.a - 0.4) < 1e-6 and cam.backgroundColor.b == 1 and cam.backgroundColor.a == 1)
-- A Vector4 is still read as a colour where one is asked for.
rt.color = Host.Vector4(0, 1, 0, 0.5)
assert(rt.color.g == 1 and rt.color.a == 0.5 and rt.color == Host.Color(0, 1, 0, 0.5))

-- Every value type a property gives carries its class: vectors, colours, rectangles.
rt.rectSize = Host.Vector2(200, 50)
assert(getmetatable(rt.rectSize) == Host.Vector2 and getmetatable(t.position) == Host.Vector3)
assert(getmetatable(rt.localRect) == Host.Rect and rt.localRect == Host.Rect(-10, -2.5, 20, 5), tostring(rt.localRect))
