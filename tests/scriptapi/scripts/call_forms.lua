-- Statics are called with '.', instance operations with ':'; the other way round says which.
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

local cfg = Host.GameBootConfig.Instance
assert(type(cfg:getStreamingAssetsPathUrl("a")) == "string")  -- the right form works

fails("GameBootConfig.Init is an instance method: call it as GameBootConfig.Instance:Init(...)",
    function() Host.GameBootConfig.Instance.Init() end)
fails("GameBootConfig.Init is an instance method: call it as GameBootConfig.Instance:Init(...)",
    function() Host.GameBootConfig:Init() end)
-- Arguments shifted into self's place keep the type error and add the hint.
fails("argument 1: expected AssetBundleManager, got string \"art\" (AssetBundleManager.LoadAsset is an instance method: call it as AssetBundleManager.Instance:LoadAsset(...)",
    function() Host.AssetBundleManager.Instance.LoadAsset("art", "x") end)
-- Overloaded methods say the same; a class without a singleton names an object.
fails("Transform.SetParent is an instance method: call it as obj:SetParent(...)",
    function() Host.Transform.SetParent(nil) end)

fails("AssetBundleHotUpdateConfig.Parse is a static function: call it as AssetBundleHotUpdateConfig.Parse(...)",
    function() Host.AssetBundleHotUpdateConfig:Parse("{}") end)

-- A wrong argument of the right form keeps its own message.
-- Arguments are numbered as in Lua's own messages: obj:F(a) makes a argument 1, Class.F(obj, a) argument 2.
fails("argument 1: expected string, got table", function() Host.AssetBundleManager.Instance:ContainsBundle({}) end)
fails("argument 2: expected string, got table", function() Host.AssetBundleManager.ContainsBundle(Host.AssetBundleManager.Instance, {}) end)

-- Every singleton component offers its instance without making one.
assert(Host.AssetBundleManager.readOnlyInstance == Host.AssetBundleManager.Instance)
assert(Host.HeadIconManager.readOnlyInstance == nil and Host.HeadIconManager.Instance ~= nil)
assert(Host.HeadIconManager.readOnlyInstance == Host.HeadIconManager.Instance)
