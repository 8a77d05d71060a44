-- The slot screen's lights and win effects, on a canvas that follows the camera: the gold
-- frame's bulbs blink in two alternating sets (LightEffect); each winning symbol gets the
-- theme's WinHighlight (a blinking glow and sparkles, run by its ElementController); a big win
-- the theme's BigWin glory behind the mascot (a SkeletonEffect, played and stopped by its clip's
-- events); sparkles burst from each winning symbol, clipped by the reel window's rect mask group
-- where they fly out over the frame.
local H = Host
local Vector2 = H.Vector2
local Vector3 = H.Vector3

local WinEffects = {}
WinEffects.__index = WinEffects

local BASE = "Assets/ResourceABs/Themes/Demo/"
-- The frame's rim runs this far inside its edge; bulbs sit on it this far apart (world units).
local RIM_INSET, BULB_STEP, BULB_SIZE = 16, 52, 34
-- The highlight template is laid out for a cell of this many canvas pixels.
local HIGHLIGHT_CELL = 96
-- How long a win stays highlighted (its clip stops it 0.3 s before).
local HIGHLIGHT_TIME = 4.2
-- The glory's centre above the mascot's feet.
local GLORY_RISE = 110
-- A winning symbol's sparkles: how long each lives and how fast it flies (world units), far
-- enough from the middle row to cross the window's edges, where the window cuts them.
local SPARKLE_LIFE, SPARKLE_SPEED, SPARKLE_SIZE, SPARKLE_RATE = 1.6, 190, 40, 14

local function log(text) H.Log.info("WinEffects: " .. text) end

local function optional(file, type)
    local mgr = H.AssetBundleManager.Instance
    local ok, asset
    if type then ok, asset = pcall(mgr.LoadAsset, mgr, "themedemo", BASE .. file, type)
    else ok, asset = pcall(mgr.LoadAsset, mgr, "themedemo", BASE .. file) end
    return ok and asset or nil
end

-- `frame`: the gold frame's transform, `frameSize` its size in world units; the winning row's
-- cells are `cell` apart across `columns` columns centred on the frame; a big win's glory
-- shines out from behind `mascot` (a transform); the sparkles join `window`, the reel window's
-- rect mask group (none without it).
function WinEffects.new(frame, frameSize, cell, columns, mascot, window)
    local camera = H.Camera.main
    local self = setmetatable({
        frame = frame,
        mascot = mascot,
        cell = cell,
        columns = columns,
        camera = camera,
        -- Canvas pixels (screen pixels: scale factor 1) per world unit.
        scale = H.Screen.height / (2 * camera.orthographicSize),
        lit = {},
        window = window,
        sparkle = window and optional("sparkle.png"),
        highlightTemplate = optional("WinHighlight.template.json", H.Template),
        bigWinTemplate = optional("BigWin.template.json", H.Template),
    }, WinEffects)
    local layer = H.SceneObject.CreateObject("WinLayer")
    layer:AddComponent(H.RectTransform)
    local canvas = layer:AddComponent(H.Canvas)
    canvas.renderMode = H.RenderMode.ScreenSpaceCamera
    canvas.worldCamera = camera
    self.layer = layer
    self:BuildLights(frameSize)
    return self
end

-- A world position as a place on the canvas (from its centre).
function WinEffects:ToCanvas(world)
    local p = self.camera:WorldToScreenPoint(world)
    return Vector2(p.x - H.Screen.width / 2, p.y - H.Screen.height / 2)
end

function WinEffects:Place(name, parent, world, size)
    local o = H.SceneObject.CreateObject(name, parent)
    local rt = o:AddComponent(H.RectTransform)
    rt.anchorMin = Vector2(0.5, 0.5)
    rt.anchorMax = Vector2(0.5, 0.5)
    rt.pivot = Vector2(0.5, 0.5)
    rt.anchoredPosition = self:ToCanvas(world)
    rt.sizeDelta = Vector2(size, size)
    return o
end

-- Bulbs all round the frame's rim, in order round the ring so that neighbours blink in turn,
-- each lit one over an unlit socket; the LightEffect goes on last, as it takes the images
-- beneath it when it is created (the sockets are not beneath it: they stay).
function WinEffects:BuildLights(frameSize)
    local sprite, socket = optional("bulb.sprite.json"), optional("bulboff.sprite.json")
    if not sprite or not socket then return end
    local sockets = H.SceneObject.CreateObject("FrameSockets", self.layer)
    sockets:AddComponent(H.RectTransform)
    local lights = H.SceneObject.CreateObject("FrameLights", self.layer)
    lights:AddComponent(H.RectTransform)
    local c = self.frame.position
    local hw, hh = frameSize.x / 2 - RIM_INSET, frameSize.y / 2 - RIM_INSET
    local across = math.max(1, math.floor(2 * hw / BULB_STEP + 0.5))
    local down = math.max(1, math.floor(2 * hh / BULB_STEP + 0.5))
    local spots = {}
    for i = 0, across - 1 do spots[#spots + 1] = { -hw + 2 * hw * i / across, hh } end
    for i = 0, down - 1 do spots[#spots + 1] = { hw, hh - 2 * hh * i / down } end
    for i = 0, across - 1 do spots[#spots + 1] = { hw - 2 * hw * i / across, -hh } end
    for i = 0, down - 1 do spots[#spots + 1] = { -hw, -hh + 2 * hh * i / down } end
    for k, s in ipairs(spots) do
        local at, size = Vector3(c.x + s[1], c.y + s[2], c.z), BULB_SIZE * self.scale
        self:Place("Socket" .. k, sockets, at, size):AddComponent(H.Image).sprite = socket
        self:Place("Bulb" .. k, lights, at, size):AddComponent(H.Image).sprite = sprite
    end
    self.lights = lights:AddComponent(H.LightEffect)
    log(string.format("%d frame lights blinking", #spots))
end

-- The winning row's first `run` cells lit, each by a highlight of its own, for three blinks: the
-- template's clip stops its highlight (the glow and shine fade out), and then it goes.
function WinEffects:Highlight(run)
    self:Clear()
    if not self.highlightTemplate then return end
    local c = self.frame.position
    local k = self.cell * self.scale / HIGHLIGHT_CELL
    for col = 1, run do
        local x = (col - (self.columns + 1) / 2) * self.cell
        local o = self.highlightTemplate:Instantiate(self.layer)
        o.name = "WinHighlight" .. col
        o.transform.localScale = Vector3(k, k, 1)
        o:GetComponent(H.RectTransform).anchoredPosition = self:ToCanvas(Vector3(c.x + x, c.y, c.z))
        self.lit[#self.lit + 1] = o
        self:Sparkles(col, Vector3(c.x + x, c.y, c.z))
    end
    local lit = self.lit
    H.Tween.DelayedCall(HIGHLIGHT_TIME, function() if self.lit == lit then self:Clear() end end)
    log(string.format("%d winning symbols highlighted", run))
end

-- Sparkles bursting from a winning symbol at `at` for as long as it is lit (the last ones die
-- with it), drawn by a masked particle system inside the reel window: the window clips them.
function WinEffects:Sparkles(col, at)
    if not self.window or not self.sparkle then return end
    local o = H.SceneObject.CreateObject("WinSparkles" .. col, self.window.sceneObject)
    o.transform.position = at
    local ps = o:AddComponent(H.ParticleSystem)
    ps.looping = false
    ps.duration = HIGHLIGHT_TIME - SPARKLE_LIFE
    ps.startLifetime = SPARKLE_LIFE
    ps.startSpeed = SPARKLE_SPEED
    ps.startSize = SPARKLE_SIZE
    ps.gravityModifier = 4
    ps.shapeAngle = 180
    ps.shapeRadius = self.cell / 4
    ps.rateOverTime = SPARKLE_RATE
    ps.maxParticles = 32
    ps.useAutoRandomSeed = false
    ps.randomSeed = col
    o:AddComponent(H.ParticleSystemRenderer).sortingOrder = 11
    o:AddComponent(H.CustomerParticleMasked).m_Texture = self.sparkle
    self.lit[#self.lit + 1] = o
end

-- Rays and sparkles shining out from behind the mascot; its clip plays the effect and lets it
-- stop at the end of its first loop (frozen on its first frame, where it is too small to see).
function WinEffects:BigWin()
    if not self.bigWinTemplate then return end
    if self.bigWin then H.Object.Destroy(self.bigWin) end
    local o = self.bigWinTemplate:Instantiate()
    local c = self.mascot.position
    o.transform.position = Vector3(c.x, c.y + GLORY_RISE, c.z)
    self.bigWin = o
    H.Tween.DelayedCall(3, function()
        if self.bigWin == o then
            H.Object.Destroy(o)
            self.bigWin = nil
        end
    end)
    log("big win: glory behind the mascot")
end

-- The highlights go with the next spin.
function WinEffects:Clear()
    for _, o in ipairs(self.lit) do H.Object.Destroy(o) end
    self.lit = {}
end

function WinEffects:Close()
    self:Clear()
    if self.bigWin then H.Object.Destroy(self.bigWin) end
    H.Object.Destroy(self.layer)
    self.bigWin, self.layer = nil, nil
end

return WinEffects
