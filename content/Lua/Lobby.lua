-- The lobby: a horizontal scroll view of theme cards kept light by the item window (only the
-- cards near the view are active), scrolled to the middle of the list, and a loading spinner
-- while the chosen theme opens.
local H = Host
local Vector2 = H.Vector2

local Lobby = {}
Lobby.__index = Lobby

local BASE = "Assets/ResourceABs/Themes/Demo/"
local CARDS, PITCH = 200, 200

local function log(text) H.Log.info("Lobby: " .. text) end

-- Nil when the theme bundle lacks the lobby's pieces.
function Lobby.Show()
    local mgr = H.AssetBundleManager.Instance
    local template = mgr:LoadAsset("themedemo", BASE .. "Lobby.template.json")
    local card = mgr:LoadAsset("themedemo", BASE .. "panel.sprite.json")
    if not template or not card then return nil end
    local self = setmetatable({ root = template:Instantiate() }, Lobby)
    local t = self.root.transform
    self.root:GetComponent(H.Canvas).worldCamera = H.Camera.main
    self.scroll = t:Find("View"):GetComponent(H.ScrollRect)
    local content = t:Find("View/Content")
    self.scroll.content = content:GetComponent(H.RectTransform)
    self.spinner = t:Find("Loading").sceneObject
    -- Cards in a row from the content's left edge, each tinted by its place in the list; the
    -- item window takes them on its first frame.
    self.cards = {}
    for i = 1, CARDS do
        local o = H.SceneObject.CreateObject("Card" .. i)
        o.transform:SetParent(content, false)
        local r = o:AddComponent(H.RectTransform)
        r.anchorMin = Vector2(0, 0.5)
        r.anchorMax = Vector2(0, 0.5)
        r.sizeDelta = Vector2(PITCH - 20, 260)
        r.anchoredPosition = Vector2(PITCH * (i - 1) + PITCH / 2, 0)
        local image = o:AddComponent(H.Image)
        image.sprite = card
        local hue = (i - 1) / CARDS
        image.color = H.Color.New(0.5 + 0.5 * hue, 0.8, 1 - 0.5 * hue, 1)
        self.cards[i] = o
    end
    log(string.format("%d theme cards", CARDS))
    return self
end

-- The cards active now, as "n (first to last)".
function Lobby:ActiveCards()
    local n, first, last = 0, nil, nil
    for i, o in ipairs(self.cards) do
        if o.activeSelf then
            n = n + 1
            first = first or i
            last = i
        end
    end
    return string.format("%d active (%s to %s)", n, tostring(first), tostring(last))
end

-- Scrolls to the middle of the list, then turns the spinner and calls `open(entered)`, which
-- opens the theme and calls `entered()` once it is in: the spinner stops and the lobby goes.
function Lobby:ScrollAndOpen(open)
    H.Tween.Value(0, 0.5, 2, function(v) self.scroll.horizontalNormalizedPosition = v end)
        :SetEase(H.Ease.InOutQuad):OnComplete(function()
            log("scrolled to the middle: " .. self:ActiveCards())
            self.spinner:SetActive(true)
            -- The spinner shows for a moment at least, however fast the theme opens.
            H.Tween.DelayedCall(1.2, function()
                open(function()
                    self.spinner:SetActive(false)
                    self:Close()
                end)
            end)
        end)
end

function Lobby:Close()
    if self.root then H.Object.Destroy(self.root) end
    self.root = nil
end

return Lobby
