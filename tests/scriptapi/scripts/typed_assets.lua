-- Assets come back as their own types; the type may be a class table, a class name or nothing.
local m = Host.AssetBundleManager.Instance

local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

-- Without a type, with an explicit nil, with the class table and with its name.
for _, args in ipairs({ {}, { nil }, { Host.TextAsset }, { "TextAsset" }, { "Host.TextAsset" } }) do
    local text = m:LoadAsset("art", "notes.txt", table.unpack(args, 1, 1))
    assert(text ~= nil)
    assert(tostring(text):find("TextAsset", 1, true), tostring(text))
    assert(text.text == "hello\0bytes" and text.bytes == text.text and text.length == 11)
end

local tex = m:LoadAsset("art", "coin.png")
assert(tex.width == 6 and tex.height == 4, "a png loads as a texture")
assert(m:LoadAsset("art", "coin.png", Host.Texture) == tex, "a second load is the same texture")
tex.filter = Host.FilterMode.Point
tex.wrap = Host.TextureWrapMode.Clamp
assert(tex.filterMode == Host.FilterMode.Point and tex.wrapMode == Host.TextureWrapMode.Clamp)
assert(m:LoadAsset("art", "coin.png", Host.Object) == tex, "a base class asks for the natural type")

-- The bundle answers the same way.
local bundle = m:GetBundle("art")
assert(bundle:LoadAsset("assets/resourceabs/art/coin.png", "Texture") == tex)
assert(bundle:LoadAsset("assets/resourceabs/art/missing.png") == nil)

-- Missing assets are none; a type the asset is not is an error naming both.
assert(m:LoadAsset("art", "missing.txt", Host.TextAsset) == nil)
fails("asked for Texture, found TextAsset at 'notes.txt' in bundle 'art'", m.LoadAsset, m, "art", "notes.txt", Host.Texture)
fails("expected class table, class name or nil, got number", m.LoadAsset, m, "art", "notes.txt", 3)
fails("argument 4: unknown class 'NoSuchClass'", m.LoadAsset, m, "art", "notes.txt", "NoSuchClass")
fails("asked for AssetBundleManager, found TextAsset", m.LoadAsset, m, "art", "notes.txt", "AssetBundleManager")
fails("AssetBundleHotUpdateItem is not an asset type", m.LoadAsset, m, "art", "notes.txt", Host.AssetBundleHotUpdateItem)
