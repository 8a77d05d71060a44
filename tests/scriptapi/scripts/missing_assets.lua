-- What is not there is nil (the host logs it once); a wrong type names the bundle as written.
local m = Host.AssetBundleManager.Instance
assert(m:LoadAsset("author", "nothing") == nil)
assert(m:LoadAsset("author", "nothing", Host.Texture) == nil)
assert(m:LoadAsset("nobundle", "coin") == nil)
local ok, err = pcall(m.LoadAsset, m, "author", "coin", Host.TextAsset)
assert(not ok and err:find("found Texture at 'coin' in bundle 'author'", 1, true), err)
local b = m:GetBundle("author")
assert(b.name == "author", b.name)
ok, err = pcall(b.LoadAsset, b, "assets/resourceabs/author/coin.png", "TextAsset")
assert(not ok and err:find("in bundle 'author'", 1, true), err)
