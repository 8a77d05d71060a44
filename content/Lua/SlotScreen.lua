-- The slot game's screen: the theme's screen template, five reels of three rows on a 3D drum laid
-- out by the theme's ThemeReal3D from the ruler in its scene and scrolled by tweens (the reel
-- window's edges cut the symbols and their shadows; the reels' backs fade into the frame at their
-- ends through a slice mask), a mascot with an endless idle loop, a pulsing spin button, and on a
-- win the winning row lit, coins out of the fountain, the win panel faded in and the win rolled up
-- into the balance; over it a news marquee, a chat bubble that sizes itself to its message and an
-- emoji picker.
local H = Host
local WinEffects = require("Lua.WinEffects")
local Vector3 = H.Vector3
local Vector2 = H.Vector2

local SlotScreen = {}
SlotScreen.__index = SlotScreen

local BASE = "Assets/ResourceABs/Themes/Demo/"
local COLUMNS, ROWS, CELL = 5, 3, 120
-- Cells per reel on the drum: five, 120 apart, cover its front half (the scene's radius is
-- 600 / pi), so a cell wraps from one end to the other where it stands edge-on.
local CELLS = 5
-- The frame picture's clear opening starts this far inside its edge (world units, as its sliced
-- borders are drawn one pixel a unit).
local FRAME_RIM = 28
local BET = 10

-- Each reel's strip, top to bottom.
local STRIPS = {
    { "cherry", "bell", "seven", "lemon", "bar", "star", "diamond", "cherry", "lemon", "seven", "bell", "star" },
    { "lemon", "seven", "bar", "cherry", "diamond", "bell", "star", "lemon", "bar", "seven", "cherry", "bell" },
    { "bell", "star", "cherry", "seven", "lemon", "diamond", "bar", "bell", "seven", "cherry", "star", "lemon" },
    { "diamond", "cherry", "seven", "star", "bell", "lemon", "bar", "seven", "diamond", "star", "cherry", "bell" },
    { "star", "lemon", "bell", "bar", "seven", "cherry", "diamond", "lemon", "seven", "bar", "bell", "cherry" },
}
-- What three of a kind on the middle row pays, in bets.
local PAYS = { seven = 50, diamond = 30, bar = 20, bell = 15, star = 10, lemon = 5, cherry = 4 }

local function log(text) H.Log.info("SlotScreen: " .. text) end

local function commas(n)
    local s = tostring(math.floor(n + 0.5))
    while true do
        local k
        s, k = s:gsub("^(-?%d+)(%d%d%d)", "%1,%2")
        if k == 0 then return s end
    end
end

-- An asset that may be missing or of a type this build cannot load: nil then.
local function optional(mgr, file, type)
    local ok, asset = pcall(mgr.LoadAsset, mgr, "themedemo", BASE .. file, type)
    return ok and asset or nil
end

-- Loads the theme's pieces into a resource list; nil and what is missing when one does not load.
-- The screen blurs while the theme loads, through the common bundle's blur material.
local function blurWhileLoading(mgr)
    local ok, shader = pcall(mgr.LoadAsset, mgr, "common", "Assets/ResourceABs/Common/Shaders/blur.shader.json")
    if ok and shader then H.ThemeLoadScreenBlur.Active(H.Material.New(shader)) end
end

-- One shader list, found by name: the drum's symbols' (their face and their shadow) and the
-- masked renderers' (the newest list is the one searched, so there is only this one). True when
-- the mask shaders loaded, then the drum's face shader.
local MASK_SHADERS = { "sprite-masked", "sprite-soft-slice-masked", "particle-masked" }
local function registerShaders(mgr)
    local holder = H.SceneObject.CreateObject("Shaders")
    local find = holder:AddComponent(H.ShaderAutoFind)
    local face = mgr:LoadAsset("common", "Assets/ResourceABs/Common/Shaders/lumora-unlit-texture.shader.json")
    local list = { mgr:LoadAsset("common", "Assets/ResourceABs/Common/Shaders/curve-item.shader.json"), face,
        mgr:LoadAsset("common", "Assets/ResourceABs/Common/Shaders/lumora-unlit-texture-shadow.shader.json") }
    local masks = 0
    for _, name in ipairs(MASK_SHADERS) do
        local ok, shader = pcall(mgr.LoadAsset, mgr, "common", "Assets/ResourceABs/Common/Shaders/" .. name .. ".shader.json")
        if ok and shader then
            list[#list + 1] = shader
            masks = masks + 1
        end
    end
    find.mShaderList = list
    return masks == #MASK_SHADERS, holder, face
end

function SlotScreen.Load()
    local mgr = H.AssetBundleManager.Instance
    blurWhileLoading(mgr)
    local masked, shaders, face = registerShaders(mgr)
    local function load(file) return mgr:LoadAsset("themedemo", BASE .. file) end
    local holder = H.SceneObject.CreateObject("ThemeRes")
    local res = holder:AddComponent(H.CommonResSerialization)
    res.m_AtlasList = { load("symbols.atlas.json"), load("mascot.atlas.json") }
    res.m_MaterialList = { load("gold.mat.json"), load("coin.mat.json") }
    res.m_ShaderList = { load("gold.shader.json") }
    res.m_TemplateList = { load("SlotScreen.template.json"), load("Symbol.template.json"), load("ReelBack.template.json") }
    local missing = {}
    local function need(what, v) if not v then missing[#missing + 1] = what end return v end
    local self = setmetatable({
        res = res,
        symbols = need("atlas Symbols", res:GetAtlas("Symbols")),
        mascotParts = need("atlas Mascot", res:GetAtlas("Mascot")),
        gold = need("material Gold", res:FindMaterial("Gold")),
        screenTemplate = need("template SlotScreen", res:FindTemplate("SlotScreen")),
        symbolTemplate = need("template Symbol", res:FindTemplate("Symbol")),
        -- Inline coins in the labels; the labels go without them where the sheet does not load.
        coins = optional(mgr, "coins.spritesheet.json", H.TextSpriteSheet),
        icons = optional(mgr, "icons.spritesheet.json", H.TextSpriteSheet),
        font = optional(mgr, "DejaVuSans.font.json", H.Font),
        balance = 1000,
        win = 0,
        spinning = 0,
        -- The drum's symbols and the masked renderers find their shaders by name.
        masked = masked,
        shaders = shaders,
        faceShader = face,
        symbolTexture = load("symbols.png"),
    }, SlotScreen)
    if #missing > 0 then
        H.ThemeLoadScreenBlur.DeActive()
        H.Object.Destroy(shaders)
        return nil, table.concat(missing, ", ")
    end
    return self
end

function SlotScreen:Build()
    if not self.masked then log("mask shaders missing: reels drawn without their fade") end
    self.root = self.screenTemplate:Instantiate()
    local t = self.root.transform
    self.balanceLabel = t:Find("BalancePanel/Value"):GetComponent(H.RichText)
    self.winLabel = t:Find("WinPanel/Value"):GetComponent(H.RichText)
    -- The counters roll with digit grouping; the win beats digit by digit as it changes.
    self.balanceCounter = self.balanceLabel.sceneObject:AddComponent(H.NumberAddAni)
    self.winCounter = self.winLabel.sceneObject:AddComponent(H.NumberAddAni)
    local beat = self.winLabel.sceneObject:AddComponent(H.TextBeat.RichTextBeat)
    beat.fAlphaTime = 0.25
    beat.fAniHeight = 4
    self.winLine = t:Find("WinLine"):GetComponent(H.SpriteRenderer)
    self.fountain = t:Find("CoinFountain"):GetComponent(H.ParticleSystem)
    self.button = t:Find("SpinButton")
    if self.coins then
        for _, path in ipairs({ "BalancePanel/Coin", "WinPanel/Coin" }) do
            local coin = t:Find(path):GetComponent(H.RichText)
            coin.spriteAsset = self.coins
            coin.text = '<sprite name="coin">'
        end
    end

    self:BuildReels(t:Find("Reels"))
    self:BuildMascot(t:Find("Mascot"))
    -- The win panel waits dimmed and fades in on a win.
    self.winPanel = t:Find("WinPanel").sceneObject:AddComponent(H.SpriteGroupAlpha)
    self.winPanel.m_fAlpha = 0.45
    self:BuildCoinLayer()
    -- The frame's bulbs blink; wins are highlighted over the reels, their sparkles clipped to
    -- the reel window.
    local frame = t:Find("Frame")
    local frameSize = frame:GetComponent(H.SpriteRenderer).size
    local window = self.masked and self:BuildWindow(t:Find("Reels"), frame, frameSize) or nil
    self.effects = WinEffects.new(frame, frameSize, CELL, COLUMNS, t:Find("Mascot"), window)
    self:BuildOverlay()
    self:ShowBalance()

    -- A press on the spin button (the pointer let go over it) spins, as a player's tap does.
    local box = self.button.sceneObject:AddComponent(H.BoxCollider)
    box.size = Vector3(192, 192, 10)
    H.GameLua.MouseBehaviour.Bind(self.button.sceneObject, {
        onMouseUpAsButton = function()
            local p = H.PointerInput.position
            log(string.format("spin button pressed at (%d, %d)", math.floor(p.x + 0.5), math.floor(p.y + 0.5)))
            local done = self.onButtonSpun
            self.onButtonSpun = nil
            self:Spin(nil, done)
        end,
    })
    -- The space key spins as the button does.
    H.LuaBindUpdateComponent.Bind(self.button.sceneObject, {
        Update = function()
            if not H.KeyboardInput.GetKeyDown(H.KeyCode.Space) then return end
            log("space key pressed")
            local done = self.onKeySpun
            self.onKeySpun = nil
            self:Spin(nil, done)
        end,
    })
    -- The spin button breathes while it waits for a press.
    H.Tween.Scale(self.button, Vector3(1.05, 1.05, 1), 0.6):SetEase(H.Ease.InOutQuad)
        :SetLoops(-1, H.LoopType.Yoyo):SetId("button-pulse")
    log(string.format("built: %d reels of %d rows, balance %s", COLUMNS, ROWS, commas(self.balance)))
    -- The theme is in: the blur clears once its first frames are up.
    H.Tween.DelayedCall(0.2, function() H.ThemeLoadScreenBlur.DeActive() end)
end

-- The drum: the scene's ThemeReal3D lays five cells per reel out from its ruler and bends them
-- onto the drum every frame; a reel's spin moves its cells flat. The scene's ThemeRuler lays the
-- reels' flat backs out from the same ruler. The symbols' face material gets the reel window's
-- upper and lower edges, which cut the symbols and (copied by each cell's shadow) their shadows.
function SlotScreen:BuildReels(parent)
    self.reels = {}
    local mgr = H.AssetBundleManager.Instance
    if self.masked then
        -- The reels' backs, flat behind the drum, fade into the frame at their ends through a
        -- slice mask over the window: opaque in the middle, its top and bottom borders clear.
        local fade = H.SceneObject.CreateObject("ReelFade")
        fade.transform:SetParent(parent, false)
        self.reelFade = fade:AddComponent(H.SpriteRenderer)
        self.reelFade.sprite = mgr:LoadAsset("themedemo", BASE .. "reelfade.sprite.json")
        self.reelFade.drawMode = H.SpriteDrawMode.Sliced
        self.reelFade.size = Vector2(COLUMNS * CELL, ROWS * CELL)
        self.reelFade.enabled = false
    end
    local face = H.Material.New(self.faceShader)
    face:SetTexture("_MainTex", self.symbolTexture)
    self.face = face
    local edges = parent.sceneObject:GetComponent(H.ThemeReal3DMaskModify)
    edges._WorldPosMaskPosUp = parent:Find("MaskUp")
    edges._WorldPosMaskPosDown = parent:Find("MaskDown")
    edges.mOriMaterialList = { face }
    edges:ModifyMaterialInfo()
    local ruler = parent:Find("Ruler").sceneObject
    local backs = parent:Find("Backs"):GetComponent(H.Spinfair.ThemeRuler)
    backs.goRuler = ruler
    backs:SetPosition()
    local drum = parent:Find("Drum"):GetComponent(H.Spinfair.ThemeReal3D)
    drum.goRuler = ruler
    drum:SetPosition()
    self.drum = drum
    self.meshes = {}
    for c = 1, COLUMNS do
        if self.reelFade then
            local back = backs.transform:Find("Reel" .. (c - 1)):GetChild(0):Find("Back")
            back.sceneObject:AddComponent(H.SpriteSoftSliceMasked).m_mask = self.reelFade
        end

        local cells = drum.transform:Find("Reel" .. (c - 1))
        local reel = { pos = ROWS + 3 * c, cells = {}, shown = {}, strip = STRIPS[c] }
        for k = 1, CELLS do
            local t = cells:GetChild(k - 1)
            local part = t:Find("CurvePos")
            part:GetComponent(H.MeshRenderer).sharedMaterial = face
            reel.cells[k] = { transform = t, filter = part:GetComponent(H.MeshFilter), renderer = part:GetComponent(H.MeshRenderer) }
        end
        self.reels[c] = reel
        self:PlaceReel(reel)
    end
end

-- The reel window as a rect mask group: its hidden white sprite covers the frame's clear opening,
-- so what draws over the reels as one of its members stops at the gold rim.
function SlotScreen:BuildWindow(parent, frame, frameSize)
    local o = H.SceneObject.CreateObject("ReelWindow", parent.sceneObject)
    o.transform.position = frame.position
    local shape = o:AddComponent(H.SpriteRenderer)
    shape.sprite = H.AssetBundleManager.Instance:LoadAsset("themedemo", BASE .. "white.sprite.json")
    shape.drawMode = H.SpriteDrawMode.Sliced
    shape.size = Vector2(frameSize.x - 2 * FRAME_RIM, frameSize.y - 2 * FRAME_RIM)
    return o:AddComponent(H.CustomerRectMaskGroup)
end

function SlotScreen:SymbolMesh(name)
    local m = self.meshes[name]
    if not m then
        m = H.AssetBundleManager.Instance:LoadAsset("themedemo", BASE .. "symbol-" .. name .. ".mesh.json")
        self.meshes[name] = m
    end
    return m
end

-- Strip entry i sits at flat y = (i - pos + 1) * CELL: entry pos on the top row, pos - 2 on the
-- bottom one; a growing pos scrolls the reel down. The five cells hold the entries whose places
-- lie in [-300, 300), the drum's front half.
function SlotScreen:PlaceReel(reel)
    local n = #reel.strip
    local first = math.ceil(reel.pos - 1 - CELLS * CELL / 2 / CELL)
    for k = 1, CELLS do
        local i = first + k - 1
        local cell = reel.cells[k]
        local name = reel.strip[(i - 1) % n + 1]
        if reel.shown[k] ~= name then
            cell.filter.sharedMesh = self:SymbolMesh(name)
            reel.shown[k] = name
        end
        cell.transform.localPosition = Vector3(0, (i - reel.pos + 1) * CELL, 0)
    end
end

-- The strip entry on the middle row when the reel stands still at `pos`.
local function middleEntry(reel, pos) return reel.strip[(pos - 2) % #reel.strip + 1] end

-- Spins every reel; each stops in turn, settling with a little overshoot, on a stop whose middle
-- row shows `want` (any stop when nil). `done(line)` gets the middle row's names. Asked while
-- the reels still turn (a reward paid mid-spin, say), the spin starts once they have settled.
function SlotScreen:Spin(want, done)
    if self.spinning > 0 then
        self.queued = { want = want, done = done }
        return true
    end
    -- A win still counting up is paid in full before the bet is taken.
    if self.countUp and self.countUp:IsActive() then self.countUp:Kill(true) end
    self.balance = self.balance - BET
    self:ShowBalance()
    self:SetWin(0)
    self.winPanel.m_fAlpha = 0.45
    self.winLine.color = { r = 1, g = 0.84, b = 0.29, a = 0 }
    self.fountain.rateOverTime = 0
    self.effects:Clear()
    self.spinning = COLUMNS
    for c, reel in ipairs(self.reels) do
        local from = reel.pos
        local to = math.floor(from) + 14 + 4 * c
        -- The first stop past the spin's length that shows `want` (a strip without it: any).
        for _ = 1, want and #reel.strip or 0 do
            if middleEntry(reel, to) == want then break end
            to = to + 1
        end
        H.Tween.Value(from, to, 1.1 + 0.3 * c, function(v)
            reel.pos = v
            self:PlaceReel(reel)
        end):SetEase(H.Ease.OutBack):OnComplete(function()
            reel.pos = to
            self:PlaceReel(reel)
            self.spinning = self.spinning - 1
            if self.spinning == 0 then self:Settled(done) end
        end)
    end
    log("spin" .. (want and (" for " .. want) or ""))
    return true
end

-- A scripted player's press of the space key: down on one frame, up on the next; `done` gets
-- that spin's result.
function SlotScreen:PressSpinKey(done)
    self.pressWaits = self.pressWaits or self.button.sceneObject:AddComponent(H.LuaCoroutine)
    self.onKeySpun = done
    H.KeyboardInput.Post(H.KeyCode.Space, true)
    self.pressWaits:YieldAndCallback(nil, function() H.KeyboardInput.Post(H.KeyCode.Space, false) end)
end

-- A scripted player's tap on the spin button: the pointer goes down over the button's centre
-- on one frame and up on the next, and the button's own press handler spins; `done` gets that
-- spin's result.
function SlotScreen:PressSpinButton(done)
    self.pressWaits = self.pressWaits or self.button.sceneObject:AddComponent(H.LuaCoroutine)
    local waits = self.pressWaits
    local at = H.Camera.main:WorldToScreenPoint(self.button.position)
    self.onButtonSpun = done
    H.PointerInput.SetPresent(true)
    H.PointerInput.position = Vector2(at.x, at.y)
    H.PointerInput.pressed = true
    waits:YieldAndCallback(nil, function()
        H.PointerInput.pressed = false
        -- The finger lifts away once the release has been seen.
        waits:YieldAndCallback(nil, function() H.PointerInput.SetPresent(false) end)
    end)
end

function SlotScreen:Settled(done)
    local line = {}
    for c, reel in ipairs(self.reels) do line[c] = middleEntry(reel, reel.pos) end
    local first, run = line[1], 1
    while run < COLUMNS and line[run + 1] == first do run = run + 1 end
    local pay = run >= 3 and (PAYS[first] or 0) * BET * (run - 2) or 0
    log("stopped on " .. table.concat(line, " ") .. (pay > 0 and (", win " .. commas(pay)) or ", no win"))
    if pay > 0 then self:Celebrate(run, pay) end
    if done then done(line, pay) end
    local queued = self.queued
    if queued then
        self.queued = nil
        H.Tween.DelayedCall(0.3, function() self:Spin(queued.want, queued.done) end)
    end
end

-- The winning cells are highlighted, the line lights up, coins fly and the win counts up into
-- the balance; a big win bursts over the reels.
function SlotScreen:Celebrate(run, pay)
    self.effects:Highlight(run)
    if run >= 5 then self.effects:BigWin() end
    H.Tween.Value(0, 0.85, 0.25, function(a) self.winLine.color = { r = 1, g = 0.84, b = 0.29, a = a } end)
    H.Tween.Value(0.45, 1, 0.3, function(a) self.winPanel.m_fAlpha = a end)
    self.fountain.rateOverTime = 12
    self.fountain:Emit(16)
    self.fountain:Play()
    -- A big win adds a burst of coins that falls and is pulled into the balance.
    local burst = run >= 5 and optional(H.AssetBundleManager.Instance, "PullBurst.template.json", H.Template)
    if burst then
        local o = burst:Instantiate()
        H.Tween.DelayedCall(4, function() H.Object.Destroy(o) end)
        log("coin burst pulled into the balance")
    end
    if self.coinFly then
        -- A handful of coins from the fountain into the balance; more for a bigger win.
        local count = run >= 5 and H.CoinFlyCount.many or (run == 4 and H.CoinFlyCount.middle or H.CoinFlyCount.Few)
        self.coinFly:Fly(self.fountain.transform.position, self.balanceLabel.transform.position, count,
            function() log("coins flown into the balance") end)
    end
    -- The balance holds the win at once (coins paid meanwhile, a reward, add to it); the two
    -- counters roll it in over a second and a half.
    self.balance = self.balance + pay
    self.win = pay
    self.winCounter:ChangeTo(pay, 1.5)
    self.balanceCounter:ChangeTo(self.balance, 1.5)
    self.countUp = H.Tween.DelayedCall(1.5, function()
        log("paid " .. commas(pay) .. ", balance " .. commas(self.balance))
    end)
    self:Say("Big win! " .. commas(pay) .. ' <sprite name="coin">')
    H.Tween.Scale(self.winLabel.transform, Vector3(12, 12, 1), 0.2):SetLoops(4, H.LoopType.Yoyo)
end

function SlotScreen:ShowBalance()
    self.balanceCounter:End(self.balance)
end

-- No win shows an empty counter.
function SlotScreen:SetWin(v)
    self.win = v
    self.winCounter:End(v)
end

function SlotScreen:AddCoins(n)
    self.balance = self.balance + n
    self.balanceCounter:ChangeTo(self.balance, 0.8)
    log("balance " .. commas(self.balance))
end

-- A canvas in front of the camera holding the flying coins: a pool made when its CoinFly is
-- created, so the count is set on the object before it becomes active.
function SlotScreen:BuildCoinLayer()
    local coin = H.AssetBundleManager.Instance:LoadAsset("themedemo", BASE .. "coin.sprite.json")
    if not coin then return end
    local layer = H.SceneObject.CreateObject("CoinLayer")
    layer:AddComponent(H.RectTransform)
    local canvas = layer:AddComponent(H.Canvas)
    canvas.renderMode = H.RenderMode.ScreenSpaceCamera
    canvas.worldCamera = H.Camera.main
    local pool = H.SceneObject.CreateObject("CoinFly")
    pool.transform:SetParent(layer.transform, false)
    pool.transform.localScale = Vector3(0.3, 0.3, 1)
    pool:SetActive(false)
    local fly = pool:AddComponent(H.CoinFly)
    fly.m_coinCount = H.CoinFlyCount.many
    fly.m_frameTime = 0.06
    fly.coinFlipSprites = { coin }
    pool:SetActive(true)
    self.coinFly = fly
    self.coinLayer = layer
    log(string.format("coin layer: %d coins", #fly.m_coinFlipList))
end

-- A UI rectangle under `parent`, placed by its centre at `pos` from the anchor point.
local function rect(name, parent, anchor, pos, size)
    local o = H.SceneObject.CreateObject(name, parent)
    local rt = o:AddComponent(H.RectTransform)
    rt.anchorMin = anchor
    rt.anchorMax = anchor
    rt.pivot = Vector2(0.5, 0.5)
    rt.anchoredPosition = pos
    rt.sizeDelta = size
    return o
end

-- Screen-space pieces over the game, laid out for a 540-pixel-wide screen and scaled to the
-- real one: the news marquee across the top, the chat bubble by the mascot and the emoji
-- picker's button at the bottom right.
function SlotScreen:BuildOverlay()
    local canvas = H.SceneObject.CreateObject("Overlay")
    self.overlay = canvas
    canvas:AddComponent(H.RectTransform)
    canvas:AddComponent(H.Canvas).scaleFactor = H.Screen.width > 0 and H.Screen.width / 540 or 1

    local window = rect("NewsWindow", canvas, Vector2(0.5, 1), Vector2(0, -14), Vector2(540, 28))
    window:AddComponent(H.Image).color = { r = 0.07, g = 0.04, b = 0.18, a = 0.85 }
    local mask = window:AddComponent(H.RectMask)
    local line = rect("News", window, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(10, 10))
    local news = line:AddComponent(H.Text)
    news.font = "DejaVuSans"
    news.fontSize = 18
    news.alignment = H.TextAnchor.MiddleCenter
    news.horizontalOverflow = 1
    news.color = { r = 1, g = 0.84, b = 0.29, a = 1 }
    news.text = "LUCKY SEVENS JACKPOT NOW 1,250,000 COINS  *  FIVE SEVENS ON THE MIDDLE ROW PAY 50 BETS  *  FREE SPINS TONIGHT"
    local marquee = line:AddComponent(H.MoveTextCenter)
    marquee.parentMaskNode = mask
    marquee.scrollSpeed = 90
    marquee.bAutoRun = true

    if self.font then
        local row = rect("ChatRow", canvas, Vector2(0.5, 0.5), Vector2(120, 310), Vector2(300, 80))
        local bubble = rect("Bubble", row, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(10, 10))
        local bg = bubble:AddComponent(H.Image)
        bg.color = { r = 1, g = 0.97, b = 0.88, a = 0.92 }
        local message = rect("Message", row, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(180, 60)):AddComponent(H.RichText)
        message.isUI = true
        message.font = self.font
        message.spriteAsset = self.coins
        message.fontSize = 16
        message.rectSize = Vector2(180, 60)
        message.alignment = 514
        message.color = H.Color.New(0.2, 0.12, 0.3, 1)
        local fit = row:AddComponent(H.ChatContentFit)
        fit.textBg = bg
        fit.mText = message
        self.chat = message
        self:Say("Good luck!")
    end

    local sheet = self.icons or self.coins
    if sheet then
        local button = rect("EmojiButton", canvas, Vector2(1, 0), Vector2(-36, 32), Vector2(50, 50))
        button:AddComponent(H.Image).color = { r = 0.2, g = 0.1, b = 0.4, a = 0.9 }
        local open = button:AddComponent(H.Button)
        local icon = rect("Icon", button, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(36, 36)):AddComponent(H.RawImage)
        local panel = rect("EmojiPanel", canvas, Vector2(1, 0), Vector2(-128, 32), Vector2(120, 50))
        panel:AddComponent(H.Image).color = { r = 0.1, g = 0.06, b = 0.25, a = 0.9 }
        local items = rect("Items", panel, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(110, 44))
        local template = rect("Emoji", panel, Vector2(0.5, 0.5), Vector2(0, 0), Vector2(38, 38))
        template:AddComponent(H.RawImage)
        template:AddComponent(H.Button)
        local picker = panel:AddComponent(H.RichTextEmojShow)
        picker.OpenBtnImage = icon
        picker.mItemParent = items.transform
        picker.mEmojTemplate = template
        picker.mSpriteAsset = sheet
        picker.mClickFunc = function(id) self:Say('<sprite=' .. id .. '> ' .. (id == 0 and "Coins!" or "Shiny!")) end
        picker:Init()
        -- The picker's buttons side by side.
        for i = 0, items.transform.childCount - 1 do
            items.transform:GetChild(i):GetComponent(H.RectTransform).anchoredPosition = Vector2(-26 + 52 * i, 0)
        end
        panel:SetActive(false)
        open.onClick:AddListener(function() panel:SetActive(not panel.activeSelf) end)
        self.emojiButton = open
        self.emojiItems = items
    end
end

-- A chat message by the mascot; its bubble fits itself to the text.
function SlotScreen:Say(text)
    if self.chat then self.chat.text = text end
end

-- The emoji picker opened as a player's tap would, and its first emoji sent.
function SlotScreen:TapEmoji()
    if not self.emojiButton then return end
    self.emojiButton.onClick:Invoke()
    local first = self.emojiItems.transform.childCount > 0 and self.emojiItems.transform:GetChild(0)
    if first then first:GetComponent(H.Button).onClick:Invoke() end
end

-- The mascot, a round golden bear that bobs, nods and waves in one endless loop: the theme's
-- skeleton where this build loads skeleton assets, else the same three parts as sprites whose
-- loop is a tween.
function SlotScreen:BuildMascot(parent)
    local skeleton = optional(H.AssetBundleManager.Instance, "Mascot.template.json", H.Template)
    if skeleton then
        skeleton:Instantiate(parent.sceneObject)
        log("mascot: skeleton, idle loop")
        return
    end
    local function part(name, sprite, under, x, y, order)
        local o = H.SceneObject.CreateObject(name)
        o.transform:SetParent(under, false)
        o.transform.localPosition = Vector3(x, y, 0)
        local r = o:AddComponent(H.SpriteRenderer)
        r.sprite = self.mascotParts:GetSprite(sprite)
        r.sortingOrder = order
        return o.transform
    end
    local body = part("Body", "body", parent, 0, 0, -32)
    local head = part("Head", "head", body, 0, 96, -30)
    local left = part("PawLeft", "paw", body, -46, 70, -33)
    local right = part("PawRight", "paw", body, 46, 70, -31)
    H.Tween.Value(0, 1, 0.6, function(v)
        body.localPosition = Vector3(0, 8 * v, 0)
        head.localEulerAngles = Vector3(0, 0, -6 + 12 * v)
        left.localEulerAngles = Vector3(0, 0, -20 - 10 * v)
        right.localEulerAngles = Vector3(0, 0, 150 - 30 * v)
    end):SetEase(H.Ease.InOutQuad):SetLoops(-1, H.LoopType.Yoyo):SetId("mascot-idle")
    log("mascot: sprites, idle loop")
end

-- Leaves the theme: its endless loops stop and its objects go (the lobby comes next).
function SlotScreen:Close()
    H.Tween.KillId("mascot-idle")
    H.Tween.KillId("button-pulse")
    if self.countUp and self.countUp:IsActive() then self.countUp:Kill(true) end
    -- The effects first: the win sparkles live in the reel window, under the root.
    if self.effects then self.effects:Close() end
    if self.root then H.Object.Destroy(self.root) end
    if self.coinLayer then H.Object.Destroy(self.coinLayer) end
    if self.overlay then H.Object.Destroy(self.overlay) end
    H.Object.Destroy(self.res.sceneObject)
    -- The next screen registers its own shader list.
    H.Object.Destroy(self.shaders)
    self.root, self.coinLayer, self.overlay, self.shaders = nil, nil, nil, nil
    log("closed")
end

return SlotScreen
