-- The frame-budget load: the demo's slot screen spinning without end, LABELS rich-text labels
-- whose number changes every frame and COINS coins flying along curved paths for ever. The
-- bench program writes the two counts over the placeholders below.
local H = Host
local Vector3 = H.Vector3
local SlotScreen = require("Lua.SlotScreen")

local LABELS = tonumber("@LABELS@")
local COINS = tonumber("@COINS@")

Main = {}

local Labels = {}
Labels.__index = Labels

function Labels:Update()
    self.frame = self.frame + 1
    for i, label in ipairs(self.list) do label.text = tostring(self.frame * 7 + i) end
end

function Main:Init()
    local screen, missing = SlotScreen.Load()
    if not screen then
        H.Log.error("budget: theme incomplete: " .. missing)
        return
    end
    screen:Build()
    self.screen = screen
    local function again() screen:Spin(nil, function() H.Tween.DelayedCall(0.05, again) end) end
    again()

    local root = screen.root
    local source = screen.balanceLabel.sceneObject
    local labels = setmetatable({ frame = 0, list = {} }, Labels)
    for i = 0, LABELS - 1 do
        local o = H.SceneObject.Instantiate(source, root)
        o.transform.localPosition = Vector3(-216 + 108 * (i % 5), -440 + 40 * math.floor(i / 5) % 880, -2)
        o.transform.localScale = Vector3(4, 4, 1)
        labels.list[#labels.list + 1] = o:GetComponent(H.RichText)
    end
    local loop = H.SceneObject.CreateObject("BudgetLabels")
    H.LuaBindUpdateComponent.Bind(loop, labels)

    local coin = H.AssetBundleManager.Instance:LoadAsset("themedemo", "Assets/ResourceABs/Themes/Demo/coin.sprite.json")
    for i = 0, COINS - 1 do
        local o = H.SceneObject.CreateObject("Coin" .. i)
        o.transform:SetParent(root.transform, false)
        local r = o:AddComponent(H.SpriteRenderer)
        r.sprite = coin
        r.sortingOrder = 20
        local x = -200 + (i * 37) % 400
        o.transform.localPosition = Vector3(x, 0, -3)
        o.transform.localScale = Vector3(0.5, 0.5, 1)
        local path = { Vector3(x, 0, -3), Vector3(x + 80, 300, -3), Vector3(-60, 200, -3), Vector3(-165, -310, -3) }
        H.Tween.MovePath(o.transform, path, 0.9 + (i % 7) * 0.1):SetLoops(-1, H.LoopType.Restart)
    end
    H.Log.info(string.format("budget: %d labels, %d coins", LABELS, COINS))
end
