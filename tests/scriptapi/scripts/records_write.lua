-- Manifest records are the host's own: a write here is a write there.
local A, B, C = string.rep("a", 32), string.rep("b", 32), string.rep("c", 32)
local manifest = Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig
manifest.nCSharpVersion = "999"
assert(Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig.nCSharpVersion == "999")

-- The entry maps index by bundle name (any case), walk in file order and write through.
local dic = manifest.mInitSceneWebItemDic
assert(#dic == 2 and dic.initscene.mHash == A and dic.InitScene == dic.initscene)
local names = {}
for name, item in pairs(dic) do names[#names + 1] = name .. "=" .. item.mHash end
assert(table.concat(names, ",") == "initscene=" .. A .. ",lua=" .. B, table.concat(names, ","))
dic.initscene.bUpdate = false
assert(manifest:GetInitSceneItem("INITSCENE").bUpdate == false)
assert(Host.AssetBundleHotUpdateConfig.GetHotUpdateItem(dic, "Lua").mHash == B)
dic.lua = nil
local theme = Host.AssetBundleHotUpdateItem()
theme.bundleName, theme.mHash = "slots", C
manifest.mThemeWebItemDic.slots = theme
assert(manifest:GetThemeItem("slots") == theme)

-- The version record, and a record a script sets.
local versions = Host.GameBootConfig.Instance.mCSharpVersionConfig
local list = versions.versionList
list[#list + 1] = "13"
versions.versionList = list
Host.GameBootConfig.Instance.mOldWebAssetBundleHotUpdateConfig = manifest

-- Writes that cannot go through say which field.
local function fails(pattern, f)
    local ok, err = pcall(f)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end
fails("has a read-only property 'mInitSceneWebItemDic'", function() manifest.mInitSceneWebItemDic = {} end)
fails("AssetBundleHotUpdateConfig.mThemeWebItemDic['x']: expected an AssetBundleHotUpdateItem or nil, got string",
    function() manifest.mThemeWebItemDic.x = "entry" end)
fails("AssetBundleHotUpdateConfig.mThemeWebItemDic: keys are bundle names, got number",
    function() manifest.mThemeWebItemDic[1] = theme end)
fails("AssetBundleHotUpdateConfig.nCSharpVersion: expected string, got table", function() manifest.nCSharpVersion = {} end)

kept = { manifest = manifest, dic = dic, entry = dic.initscene }
