-- The host replaced the manifest and dropped its own references; what the script kept is
-- still the old record, whole.
local A, C = string.rep("a", 32), string.rep("c", 32)
assert(Host.AssetBundleConfig.Instance.mAssetBundleHotUpdateConfig.nCSharpVersion == "13")
assert(kept.manifest.nCSharpVersion == "999")
assert(kept.entry.mHash == A and kept.entry.bUpdate == false)
assert(kept.dic.initscene == kept.entry and #kept.dic == 1)
for name, item in pairs(kept.manifest.mThemeWebItemDic) do assert(name == "slots" and item.mHash == C) end
assert(kept.manifest:ToJson():find('"999"', 1, true))
