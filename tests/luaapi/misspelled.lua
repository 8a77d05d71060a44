-- A script with misspelled names, each of which luacheck must flag.
local manager = Host.AssetBundleManeger
Host.AssetBundleManager.Instance:LoadAset("lua", "main.lua.txt")
print(manager, Host.AssetBundleManager.bundleRotDir, Host.FilterMode.Pointt)
