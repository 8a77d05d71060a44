---@meta
-- The scripts' API (the global table Host), written by slot-host --lua-api from the export
-- declarations. Regenerate it rather than editing it.

---@class Host
Host = {}

---@param value any
---@return boolean
function Host.IsNull(value) end

---@enum Host.BlendOption
Host.BlendOption = {
    Normal = 0,
    Addictive = 1,
    Lighten = 3,
}

---@enum Host.BlendOption
Host.BlendOption = {
    Normal = 0,
    Addictive = 1,
    Lighten = 3,
}

---@enum Host.CameraClearFlags
Host.CameraClearFlags = {
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
}

---@enum Host.CoinFlyCount
Host.CoinFlyCount = {
    Few = 6,
    middle = 10,
    many = 14,
}

---@enum Host.DateTimeKind
Host.DateTimeKind = {
    Unspecified = 0,
    Utc = 1,
    Local = 2,
}

---@enum Host.Ease
Host.Ease = {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    InCubic = 4,
    OutCubic = 5,
    InOutCubic = 6,
    OutBack = 7,
}

---@enum Host.FilterMode
Host.FilterMode = {
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
}

---@enum Host.FontStyle
Host.FontStyle = {
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
}

---@enum Host.ImageType
Host.ImageType = {
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
}

---@enum Host.KeyCode
Host.KeyCode = {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1 = 49,
    Alpha2 = 50,
    Alpha3 = 51,
    Alpha4 = 52,
    Alpha5 = 53,
    Alpha6 = 54,
    Alpha7 = 55,
    Alpha8 = 56,
    Alpha9 = 57,
    A = 97,
    B = 98,
    C = 99,
    D = 100,
    E = 101,
    F = 102,
    G = 103,
    H = 104,
    I = 105,
    J = 106,
    K = 107,
    L = 108,
    M = 109,
    N = 110,
    O = 111,
    P = 112,
    Q = 113,
    R = 114,
    S = 115,
    T = 116,
    U = 117,
    V = 118,
    W = 119,
    X = 120,
    Y = 121,
    Z = 122,
    Delete = 127,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    F1 = 282,
    F2 = 283,
    F3 = 284,
    F4 = 285,
    F5 = 286,
    F6 = 287,
    F7 = 288,
    F8 = 289,
    F9 = 290,
    F10 = 291,
    F11 = 292,
    F12 = 293,
    LeftShift = 304,
    RightShift = 305,
    LeftControl = 306,
    RightControl = 307,
    LeftAlt = 308,
    RightAlt = 309,
}

---@enum Host.LoadSceneMode
Host.LoadSceneMode = {
    Single = 0,
    Additive = 1,
}

---@enum Host.LoopType
Host.LoopType = {
    Restart = 0,
    Yoyo = 1,
}

---@enum Host.ParticleSystemSimulationSpace
Host.ParticleSystemSimulationSpace = {
    Local = 0,
    World = 1,
}

---@enum Host.RenderMode
Host.RenderMode = {
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
}

---@enum Host.ScreenOrientation
Host.ScreenOrientation = {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
}

---@enum Host.SpriteDrawMode
Host.SpriteDrawMode = {
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
}

---@enum Host.TextAlignment
Host.TextAlignment = {
    Left = 0,
    Center = 1,
    Right = 2,
}

---@enum Host.TextAlignmentOptions
Host.TextAlignmentOptions = {
    TopLeft = 257,
    Top = 258,
    TopRight = 260,
    Left = 513,
    Center = 514,
    Right = 516,
    BottomLeft = 1025,
    Bottom = 1026,
    BottomRight = 1028,
}

---@enum Host.TextAnchor
Host.TextAnchor = {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
}

---@enum Host.TextureWrapMode
Host.TextureWrapMode = {
    Repeat = 0,
    Clamp = 1,
    Mirror = 2,
}

---@enum Host.WebMethod
Host.WebMethod = {
    Get = 0,
    Head = 1,
    Post = 2,
    Put = 3,
    Delete = 4,
}

---@enum Host.enumReturnRateTYPE
Host.enumReturnRateTYPE = {
    enumReturnType_None = 0,
    enumReturnType_Rate50 = 1,
    enumReturnType_Rate95 = 2,
    enumReturnType_Rate200 = 3,
}
Host.Spinfair = {}

---@enum Host.Spinfair.enumLEVELTYPE
Host.Spinfair.enumLEVELTYPE = {
    enumLevelType_Null = 0,
}

---@enum Host.Spinfair.enumReturnRateTYPE
Host.Spinfair.enumReturnRateTYPE = {
    enumReturnType_None = 0,
    enumReturnType_Rate50 = 1,
    enumReturnType_Rate95 = 2,
    enumReturnType_Rate200 = 3,
}

---@class Host.AdsLuaEventManager
---@field readOnlyInstance Host.AdsLuaEventManager read-only property, static
---@field instance Host.AdsLuaEventManager read-only property, static
---@field Instance Host.AdsLuaEventManager read-only property, static
local Host_AdsLuaEventManager = {}
Host.AdsLuaEventManager = Host_AdsLuaEventManager
function Host_AdsLuaEventManager:Init() end
---@param mEvent fun(adFormat: string)
function Host_AdsLuaEventManager:SetLuaOnReceivedRewardEvent(mEvent) end
---@param mEvent fun(adFormat: string)
function Host_AdsLuaEventManager:SetLuaOnAdLoadedEvent(mEvent) end

---@class Host.AdsTypeUnitName
---@field AppOpenAds string constant, static
---@field BannerAds string constant, static
---@field InterstitialAds string constant, static
---@field RewardedAds string constant, static
---@field RewardedInterstitialAds string constant, static
local Host_AdsTypeUnitName = {}
Host.AdsTypeUnitName = Host_AdsTypeUnitName

---@class Host.AnchorPosition0Fixed : Host.Component
---@field anchorMin Host.Vector2 property
---@field anchorMax Host.Vector2 property
local Host_AnchorPosition0Fixed = {}
Host.AnchorPosition0Fixed = Host_AnchorPosition0Fixed

---@class Host.AnimationClip : Host.Object
---@field events Host.AnimationEvent[] read-only property
---@field length number property
---@field wrapMode integer property
---@field curveCount integer read-only property
local Host_AnimationClip = {}
Host.AnimationClip = Host_AnimationClip
---@param time number
---@param functionName string
---@param parameter string
function Host_AnimationClip:AddEvent(time, functionName, parameter) end
---@param json string
---@param name string
---@return Host.AnimationClip
function Host_AnimationClip.Parse(json, name) end

---@class Host.AnimationCurve
---@field length integer read-only property
local Host_AnimationCurve = {}
Host.AnimationCurve = Host_AnimationCurve
---@param time number
---@return number
function Host_AnimationCurve:Evaluate(time) end
---@return Host.AnimationCurve
function Host_AnimationCurve.New() end

---@class Host.AnimationEvent
---@field time number read-only property
---@field functionName string read-only property
---@field stringParameter string read-only property
local Host_AnimationEvent = {}
Host.AnimationEvent = Host_AnimationEvent

---@class Host.AnimationPlayer : Host.Component
---@field playAutomatically boolean property
---@field speed number property
---@field clip Host.AnimationClip read-only property
---@field clipCount integer read-only property
---@field isPlaying boolean read-only property
---@field time number read-only property
local Host_AnimationPlayer = {}
Host.AnimationPlayer = Host_AnimationPlayer
---@overload fun(self: Host.AnimationPlayer, name: string): boolean
---@return boolean
function Host_AnimationPlayer:Play() end
function Host_AnimationPlayer:Stop() end
---@param name string
---@return Host.AnimationClip
function Host_AnimationPlayer:GetClip(name) end
---@param listener function
function Host_AnimationPlayer:AddEventListener(listener) end
---@param listener function
function Host_AnimationPlayer:RemoveEventListener(listener) end

---@class Host.AppsFlyerEvent
local Host_AppsFlyerEvent = {}
Host.AppsFlyerEvent = Host_AppsFlyerEvent
---@param strEventName string
---@param paramDic1 table<string, any>?
function Host_AppsFlyerEvent.SendCustomEvent(strEventName, paramDic1) end
---@param productId string
---@param fDollar number
function Host_AppsFlyerEvent.SendBuyEvent(productId, fDollar) end

---@class Host.AppsFlyerSDKInterface : Host.Component
---@field readOnlyInstance Host.AppsFlyerSDKInterface read-only property, static
---@field m_Instance Host.AppsFlyerSDKInterface read-only property, static
---@field Instance Host.AppsFlyerSDKInterface read-only property, static
local Host_AppsFlyerSDKInterface = {}
Host.AppsFlyerSDKInterface = Host_AppsFlyerSDKInterface
function Host_AppsFlyerSDKInterface.Init() end

---@class Host.AssetBundle : Host.Object
local Host_AssetBundle = {}
Host.AssetBundle = Host_AssetBundle
---@return string[]
function Host_AssetBundle:GetAllAssetNames() end
---@param name string
---@return boolean
function Host_AssetBundle:Contains(name) end
---@param unloadAllLoadedObjects boolean
function Host_AssetBundle:Unload(unloadAllLoadedObjects) end
---@param path string
---@param type table|string|nil
---@return Host.Object
function Host_AssetBundle:LoadAsset(path, type) end

---@class Host.AssetBundleConfig
---@field readOnlyInstance Host.AssetBundleConfig read-only property, static
---@field instance Host.AssetBundleConfig read-only property, static
---@field Instance Host.AssetBundleConfig read-only property, static
---@field mAssetBundleHotUpdateConfig Host.AssetBundleHotUpdateConfig property
local Host_AssetBundleConfig = {}
Host.AssetBundleConfig = Host_AssetBundleConfig

---@class Host.AssetBundleHotUpdateConfig
---@field nCSharpVersion string property
---@field mInitSceneWebItemDic table<string, Host.AssetBundleHotUpdateItem> read-only property
---@field mThemeWebItemDic table<string, Host.AssetBundleHotUpdateItem> read-only property
local Host_AssetBundleHotUpdateConfig = {}
Host.AssetBundleHotUpdateConfig = Host_AssetBundleHotUpdateConfig
---@param dic table<string, Host.AssetBundleHotUpdateItem>
---@param name string
---@return Host.AssetBundleHotUpdateItem?
function Host_AssetBundleHotUpdateConfig.GetHotUpdateItem(dic, name) end
---@param name string
---@return Host.AssetBundleHotUpdateItem
function Host_AssetBundleHotUpdateConfig:GetInitSceneItem(name) end
---@param name string
---@return Host.AssetBundleHotUpdateItem
function Host_AssetBundleHotUpdateConfig:GetThemeItem(name) end
---@param text string
---@return Host.AssetBundleHotUpdateConfig
function Host_AssetBundleHotUpdateConfig.Parse(text) end
---@return string
function Host_AssetBundleHotUpdateConfig:ToJson() end
---@return Host.AssetBundleHotUpdateConfig
function Host_AssetBundleHotUpdateConfig.New() end

---@class Host.AssetBundleHotUpdateItem
---@field bundleName string property
---@field mHash string property
---@field bundleNameWithHash string property
---@field bUpdate boolean property
local Host_AssetBundleHotUpdateItem = {}
Host.AssetBundleHotUpdateItem = Host_AssetBundleHotUpdateItem
---@return string
function Host_AssetBundleHotUpdateItem:GetHash128() end
---@return string
function Host_AssetBundleHotUpdateItem:GetBundleFileName() end
---@return string
function Host_AssetBundleHotUpdateItem:GetWebUrl() end
---@return string
function Host_AssetBundleHotUpdateItem:GetStreamingAssetsUrl() end
---@return string
function Host_AssetBundleHotUpdateItem:GetUrl() end
---@return boolean
function Host_AssetBundleHotUpdateItem:IsVersionCached() end
---@return Host.AssetBundleHotUpdateItem
function Host_AssetBundleHotUpdateItem.New() end

---@class Host.AssetBundleManager : Host.Component
---@field m_bInitSceneResUpdateFinish boolean property
---@field readOnlyInstance Host.AssetBundleManager read-only property, static
---@field m_Instance Host.AssetBundleManager read-only property, static
---@field mBundleDic table<string, Host.AssetBundle> read-only property
---@field Instance Host.AssetBundleManager read-only property, static
---@field bundleRootDir string constant, static
local Host_AssetBundleManager = {}
Host.AssetBundleManager = Host_AssetBundleManager
function Host_AssetBundleManager:InitSceneReStart() end
---@param bundleName string
---@param unloadAllAssets boolean
function Host_AssetBundleManager:UnLoadBundle(bundleName, unloadAllAssets) end
function Host_AssetBundleManager:SetInitSceneResUpdateFinish() end
---@return boolean
function Host_AssetBundleManager:orInitSceneResUpdateFinish() end
---@param bundleName string
---@param bundle Host.AssetBundle
---@return boolean
function Host_AssetBundleManager:SaveBundleToDic(bundleName, bundle) end
---@param ExternalStorePath string
---@param mItem Host.AssetBundleHotUpdateItem
---@return Host.PendingRoutine
function Host_AssetBundleManager:AsyncLoadLocalBundle(ExternalStorePath, mItem) end
---@param mItem Host.AssetBundleHotUpdateItem
---@return Host.PendingRoutine
function Host_AssetBundleManager:AsyncLoadWebBundle(mItem) end
---@param name string
---@return Host.AssetBundle
function Host_AssetBundleManager:GetBundle(name) end
---@param bundleName string
---@return boolean
function Host_AssetBundleManager:ContainsBundle(bundleName) end
---@param bundleName string
---@param assetPath string
---@return boolean
function Host_AssetBundleManager:ContainsAsset(bundleName, assetPath) end
---@param bundleName string
---@param assetPath string
---@param type table|string|nil
---@return Host.Object
function Host_AssetBundleManager:LoadAsset(bundleName, assetPath, type) end
---@param bundleName string
---@param assetPath string
---@return string?
function Host_AssetBundleManager:LoadTextAsset(bundleName, assetPath) end

---@class Host.AudioClip : Host.Object
---@field length number read-only property
local Host_AudioClip = {}
Host.AudioClip = Host_AudioClip

---@class Host.BackendClient
local Host_BackendClient = {}
Host.BackendClient = Host_BackendClient
---@param method string
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.Call(method, request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.LoginWithAndroidDeviceID(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.LoginWithCustomID(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.GetTime(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.ExecuteCloudScript(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.UpdatePlayerStatistics(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.UpdateUserTitleDisplayName(request, onSuccess, onError) end
---@param request table?
---@param onSuccess fun(data: table)?
---@param onError fun(error: table)?
function Host_BackendClient.UpdateAvatarUrl(request, onSuccess, onError) end
---@return boolean
function Host_BackendClient.IsClientLoggedIn() end
---@return string
function Host_BackendClient.GetDeviceId() end
---@return boolean
function Host_BackendClient.HasEndpoint() end

---@class Host.BaseSoftSliceMasked : Host.Component
---@field m_mask Host.Object property
---@field nSliceCount integer read-only property
---@field nTiledSliceCount integer read-only property
---@field nArrayLength integer constant, static
local Host_BaseSoftSliceMasked = {}
Host.BaseSoftSliceMasked = Host_BaseSoftSliceMasked
function Host_BaseSoftSliceMasked:UpdateMask() end
---@return boolean
function Host_BaseSoftSliceMasked:HasSliceBorder() end

---@class Host.BaseUISoftSliceMasked : Host.Component
---@field m_mask Host.Object property
---@field nSliceCount integer read-only property
---@field nTiledSliceCount integer read-only property
---@field nArrayLength integer constant, static
---@field maskBounds Host.RenderBounds read-only property
---@field maskPivot Host.Vector2 read-only property
local Host_BaseUISoftSliceMasked = {}
Host.BaseUISoftSliceMasked = Host_BaseUISoftSliceMasked
function Host_BaseUISoftSliceMasked:UpdateMask() end
---@return boolean
function Host_BaseUISoftSliceMasked:HasSliceBorder() end

---@class Host.BoxCollider : Host.Collider
---@field center Host.Vector3 property
---@field size Host.Vector3 property
local Host_BoxCollider = {}
Host.BoxCollider = Host_BoxCollider

---@class Host.BuildItem
---@field m_bSelect boolean property
---@field themeName string property
local Host_BuildItem = {}
Host.BuildItem = Host_BuildItem
---@return Host.BuildItem
function Host_BuildItem.New() end

---@class Host.Button : Host.Component
---@field interactable boolean property
---@field onClick Host.UIEvent read-only property
local Host_Button = {}
Host.Button = Host_Button

---@class Host.CSharpVersionConfig
---@field versionList string[] property
---@field testUsers string[] property
local Host_CSharpVersionConfig = {}
Host.CSharpVersionConfig = Host_CSharpVersionConfig
---@param text string
---@return Host.CSharpVersionConfig
function Host_CSharpVersionConfig.Parse(text) end
---@return string
function Host_CSharpVersionConfig:ToJson() end
---@return Host.CSharpVersionConfig
function Host_CSharpVersionConfig.New() end

---@class Host.Camera : Host.Component
---@field orthographic boolean property
---@field orthographicSize number property
---@field fieldOfView number property
---@field nearClipPlane number property
---@field farClipPlane number property
---@field clearFlags integer property
---@field depth number property
---@field backgroundColor Host.Color property
---@field aspect number read-only property
---@field pixelWidth integer read-only property
---@field pixelHeight integer read-only property
---@field output Host.RenderTexture read-only property
---@field main Host.Camera read-only property, static
local Host_Camera = {}
Host.Camera = Host_Camera
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:WorldToScreenPoint(position) end
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:ScreenToWorldPoint(position) end
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:WorldToViewportPoint(position) end
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:ViewportToWorldPoint(position) end
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:ScreenToViewportPoint(position) end
---@param position Host.Vector3
---@return Host.Vector3
function Host_Camera:ViewportToScreenPoint(position) end
---@param point Host.Vector3
---@return Host.Ray
function Host_Camera:ScreenPointToRay(point) end
---@param position Host.Vector3
---@return Host.Ray
function Host_Camera:ViewportPointToRay(position) end

---@class Host.Canvas : Host.Component
---@field renderMode integer property
---@field worldCamera Host.Object property
---@field scaleFactor number property
---@field planeDistance number property
---@field sortingOrder integer property
local Host_Canvas = {}
Host.Canvas = Host_Canvas
function Host_Canvas:Refresh() end

---@class Host.CharacterInfo
---@field index integer read-only property
---@field size integer read-only property
---@field advance integer read-only property
---@field minX integer read-only property
---@field maxX integer read-only property
---@field minY integer read-only property
---@field maxY integer read-only property
---@field uvBottomLeft Host.Vector2 read-only property
---@field uvBottomRight Host.Vector2 read-only property
---@field uvTopLeft Host.Vector2 read-only property
---@field uvTopRight Host.Vector2 read-only property
---@field missing boolean read-only property
local Host_CharacterInfo = {}
Host.CharacterInfo = Host_CharacterInfo

---@class Host.ChatContentFit : Host.Component
---@field textBg Host.Object property
---@field mText Host.Object property
---@field fHeight number property
local Host_ChatContentFit = {}
Host.ChatContentFit = Host_ChatContentFit
function Host_ChatContentFit:DoFit() end

---@class Host.CoinFly : Host.Component
---@field m_coinCount integer property
---@field m_frameTime number property
---@field coinFlipSprites Host.Sprite[] property
---@field m_coinFlipList any[] property
---@field instance Host.CoinFly property, static
local Host_CoinFly = {}
Host.CoinFly = Host_CoinFly
---@param worldStart Host.Vector3
---@param worldEnd Host.Vector3
---@param coinFlyCount integer
---@param doneAction fun()
function Host_CoinFly:Fly(worldStart, worldEnd, coinFlyCount, doneAction) end
function Host_CoinFly:Clear() end

---@class Host.Collider : Host.Component
---@field isTrigger boolean property
---@field bounds Host.RenderBounds read-only property
---@field velocity Host.Vector3 read-only property
local Host_Collider = {}
Host.Collider = Host_Collider

---@class Host.Collision
---@field collider Host.Collider read-only property
---@field sceneObject Host.SceneObject read-only property
---@field point Host.Vector3 read-only property
---@field normal Host.Vector3 read-only property
---@field relativeVelocity Host.Vector3 read-only property
local Host_Collision = {}
Host.Collision = Host_Collision

---@class Host.Color
---@overload fun(r: number, g: number, b: number, a: number): Host.Color
---@operator add(Host.Color): Host.Color
---@operator sub(Host.Color): Host.Color
---@operator mul(number): Host.Color
---@operator mul(Host.Color): Host.Color
---@field r number property
---@field g number property
---@field b number property
---@field a number property
local Host_Color = {}
Host.Color = Host_Color
---@param r number
---@param g number
---@param b number
---@param a number
---@return Host.Color
function Host_Color.New(r, g, b, a) end
---@param to Host.Color
---@param t number
---@return Host.Color
function Host_Color:Lerp(to, t) end
---@return Host.Color
function Host_Color:Clone() end
---@return Host.Color
function Host_Color.white() end
---@return Host.Color
function Host_Color.black() end
---@return Host.Color
function Host_Color.clear() end

---@class Host.CommonResSerialization : Host.Component
---@field m_TemplateList Host.Template[] property
---@field m_AtlasList Host.SpriteAtlas[] property
---@field m_SpriteList Host.Sprite[] property
---@field m_TextureList Host.Texture[] property
---@field m_AudoClipList Host.AudioClip[] property
---@field m_ShaderList Host.Shader[] property
---@field m_MaterialList Host.Material[] property
local Host_CommonResSerialization = {}
Host.CommonResSerialization = Host_CommonResSerialization
---@param name string
---@return Host.Template
function Host_CommonResSerialization:FindTemplate(name) end
---@param name string
---@return Host.Sprite
function Host_CommonResSerialization:FindSprite(name) end
---@param name string
---@return Host.Texture
function Host_CommonResSerialization:FindTexture(name) end
---@param name string
---@return Host.AudioClip
function Host_CommonResSerialization:FindAudioClip(name) end
---@param name string
---@return Host.Shader
function Host_CommonResSerialization:FindShader(name) end
---@param name string
---@return Host.Material
function Host_CommonResSerialization:FindMaterial(name) end
---@param name string
---@return Host.SpriteAtlas
function Host_CommonResSerialization:GetAtlas(name) end
---@param atlasName string
---@param spriteName string
---@return Host.Sprite
function Host_CommonResSerialization:GetSpriteByAtlas(atlasName, spriteName) end

---@class Host.Component : Host.Object
---@field sceneObject Host.SceneObject read-only property
---@field transform Host.Transform read-only property
---@field tag string read-only property
---@field enabled boolean property
---@field isActiveAndEnabled boolean read-only property
local Host_Component = {}
Host.Component = Host_Component
---@param tag string
---@return boolean
function Host_Component:CompareTag(tag) end
---@param type table
---@return Host.Component
function Host_Component:GetComponent(type) end
---@param type table
---@return Host.Component[]
function Host_Component:GetComponents(type) end
---@overload fun(self: Host.Component, type: table, includeInactive: boolean): Host.Component
---@param type table
---@return Host.Component
function Host_Component:GetComponentInChildren(type) end
---@overload fun(self: Host.Component, type: table, includeInactive: boolean): Host.Component[]
---@param type table
---@return Host.Component[]
function Host_Component:GetComponentsInChildren(type) end
---@param type table
---@return Host.Component
function Host_Component:GetComponentInParent(type) end
---@param routine function|Host.PendingRoutine
---@return any
function Host_Component:StartRoutine(routine) end
---@param routine any
function Host_Component:StopRoutine(routine) end
function Host_Component:StopAllRoutines() end

---@class Host.CurveAlphaMask : Host.Component
---@field showMask boolean property
local Host_CurveAlphaMask = {}
Host.CurveAlphaMask = Host_CurveAlphaMask
---@param item Host.CurveItem
function Host_CurveAlphaMask:AddCurveChild(item) end
---@param member Host.CurveSkeleton
function Host_CurveAlphaMask:AddCurveSkeletonChild(member) end

---@class Host.CurveGroup : Host.Component
---@field m_curveRadius number property
---@field m_areaSize Host.Vector2 property
local Host_CurveGroup = {}
Host.CurveGroup = Host_CurveGroup
function Host_CurveGroup:UpdateAllMaskChild() end
---@return any
function Host_CurveGroup:GetWorldRect() end
---@param child Host.CurveGroupChildren
function Host_CurveGroup:AddMaskChild(child) end
---@param child Host.CurveGroupChildren
function Host_CurveGroup:RemoveMaskChild(child) end

---@class Host.CurveGroupChildren : Host.Component
---@field m_RectMaskGroup Host.Object property
---@field m_ValidParentMaskGroup boolean property
---@field ValidParentMaskGroup boolean property
local Host_CurveGroupChildren = {}
Host.CurveGroupChildren = Host_CurveGroupChildren
---@param group Host.CurveGroup
function Host_CurveGroupChildren:SetGroupMask(group) end
function Host_CurveGroupChildren:UpdateMaskGroupClipRect() end

---@class Host.CurveItem : Host.CurveGroupChildren
---@field m_material Host.Object property
---@field m_color Host.Vector4 property
---@field m_mainSprite Host.Object property
---@field m_size Host.Vector2 property
---@field m_sortingLayerName string property
---@field m_sortingOrder integer property
---@field blendOption integer property
---@field m_mainTexPropertyId integer property
---@field m_centerPropertyId integer property
---@field m_colorPropertyId integer property
---@field m_areaWidthPropertyId integer property
---@field m_areaHeightPropertyId integer property
---@field m_alphaMaskPropertyId integer property
---@field m_alphaMaskSTPropertyId integer property
---@field m_alphaAreaPropertyId integer property
---@field mVector3Pool Host.vd_System.ArrayGCPool property
---@field sortingOrder integer property
---@field alpha number write-only property
---@field color Host.Vector4 write-only property
---@field center Host.Vector3 write-only property
---@field worldRect any read-only property
---@field worldCorners Host.Vector3[] read-only property
---@field sharedMaterial Host.Material read-only property
local Host_CurveItem = {}
Host.CurveItem = Host_CurveItem
function Host_CurveItem:Build() end
function Host_CurveItem:UpdateMaskGroupClipRect() end
---@param areaMin Host.Vector3
---@param areaMax Host.Vector3
---@param sprite Host.Sprite
function Host_CurveItem:SetMaskArea(areaMin, areaMax, sprite) end
---@param block Host.PropertyBlock
function Host_CurveItem:GetPropertyBlock(block) end
---@param block Host.PropertyBlock
function Host_CurveItem:SetPropertyBlock(block) end

---@class Host.CurveItemRGBtoHSVControl : Host.Component
---@field _Hue number property
---@field _Saturation number property
---@field _Value number property
local Host_CurveItemRGBtoHSVControl = {}
Host.CurveItemRGBtoHSVControl = Host_CurveItemRGBtoHSVControl

---@class Host.CurveParticle : Host.CurveGroupChildren
---@field m_sprite Host.Object property
---@field m_color Host.Vector4 property
---@field blendOption integer property
---@field m_material Host.Object property
local Host_CurveParticle = {}
Host.CurveParticle = Host_CurveParticle
function Host_CurveParticle:Build() end
function Host_CurveParticle:UpdateMaskGroupClipRect() end

---@class Host.CurveRichTextMasked : Host.CurveGroupChildren
---@field m_Material Host.Object property
local Host_CurveRichTextMasked = {}
Host.CurveRichTextMasked = Host_CurveRichTextMasked
function Host_CurveRichTextMasked:UpdateMaskGroupClipRect() end

---@class Host.CurveSkeleton : Host.CurveGroupChildren
---@field m_sortingLayerName string property
---@field m_sortingOrder integer property
---@field m_color Host.Vector4 property
---@field sortingOrder integer property
---@field color Host.Vector4 property
---@field alpha number property
---@field center Host.Vector3 write-only property
local Host_CurveSkeleton = {}
Host.CurveSkeleton = Host_CurveSkeleton
function Host_CurveSkeleton:Build() end
---@param areaMin Host.Vector3
---@param areaMax Host.Vector3
---@param sprite Host.Sprite
function Host_CurveSkeleton:SetMaskArea(areaMin, areaMax, sprite) end
function Host_CurveSkeleton:UpdateMaskGroupClipRect() end

---@class Host.CurveTextMeshFontMasked : Host.CurveGroupChildren
---@field m_Color Host.Vector4 property
---@field m_Material Host.Object property
local Host_CurveTextMeshFontMasked = {}
Host.CurveTextMeshFontMasked = Host_CurveTextMeshFontMasked
function Host_CurveTextMeshFontMasked:UpdateMaskGroupClipRect() end

---@class Host.CustomAnimationCurve : Host.Component
---@field m_AnimationCurve Host.Vector4[] property
local Host_CustomAnimationCurve = {}
Host.CustomAnimationCurve = Host_CustomAnimationCurve
---@return Host.AnimationCurve
function Host_CustomAnimationCurve:GetAnimationCurve() end

---@class Host.CustomerParticleForSliceMask : Host.BaseSoftSliceMasked
---@field m_OriginalMmaterial Host.Object property
---@field mTexture2D Host.Object property
local Host_CustomerParticleForSliceMask = {}
Host.CustomerParticleForSliceMask = Host_CustomerParticleForSliceMask

---@class Host.CustomerParticleMasked : Host.CustomerRectMaskGroupChildren
---@field m_SelfSoftMask Host.Object property
---@field m_Texture Host.Object property
---@field m_CustomMaterial Host.Object property
local Host_CustomerParticleMasked = {}
Host.CustomerParticleMasked = Host_CustomerParticleMasked

---@class Host.CustomerRectMaskGroup : Host.Component
---@field m_SpriteMask Host.Object property
local Host_CustomerRectMaskGroup = {}
Host.CustomerRectMaskGroup = Host_CustomerRectMaskGroup
function Host_CustomerRectMaskGroup:UpdateAllMaskChild() end
---@return Host.Rect
function Host_CustomerRectMaskGroup:GetWorldRect() end
---@param child Host.CustomerRectMaskGroupChildren
function Host_CustomerRectMaskGroup:AddMaskChild(child) end
---@param child Host.CustomerRectMaskGroupChildren
function Host_CustomerRectMaskGroup:RemoveMaskChild(child) end

---@class Host.CustomerRectMaskGroupChildren : Host.Component
---@field m_RectMaskGroup Host.Object property
---@field m_ValidParentMaskGroup boolean property
---@field ValidParentMaskGroup boolean property
local Host_CustomerRectMaskGroupChildren = {}
Host.CustomerRectMaskGroupChildren = Host_CustomerRectMaskGroupChildren
---@param group Host.CustomerRectMaskGroup
function Host_CustomerRectMaskGroupChildren:SetGroupMask(group) end
function Host_CustomerRectMaskGroupChildren:UpdateMaskGroupClipRect() end

---@class Host.CustomerRichTextMasked : Host.CustomerRectMaskGroupChildren
---@field m_Material Host.Object property
local Host_CustomerRichTextMasked = {}
Host.CustomerRichTextMasked = Host_CustomerRichTextMasked

---@class Host.CustomerSkeletonAnimatorMasked : Host.CustomerSkeletonMasked
local Host_CustomerSkeletonAnimatorMasked = {}
Host.CustomerSkeletonAnimatorMasked = Host_CustomerSkeletonAnimatorMasked

---@class Host.CustomerSkeletonMasked : Host.CustomerRectMaskGroupChildren
---@field m_Color Host.Color property
---@field m_SelfSoftMask Host.Object property
local Host_CustomerSkeletonMasked = {}
Host.CustomerSkeletonMasked = Host_CustomerSkeletonMasked

---@class Host.CustomerSpriteMasked : Host.CustomerRectMaskGroupChildren
---@field m_SelfSoftMask Host.Object property
---@field m_blendOption integer property
---@field m_CustomMaterial Host.Object property
local Host_CustomerSpriteMasked = {}
Host.CustomerSpriteMasked = Host_CustomerSpriteMasked

---@class Host.CustomerTextMesh : Host.Component
---@field m_Text string property
---@field m_Font Host.Object property
---@field mTextAlignment integer property
---@field m_OffsetY number property
---@field m_CharacterSize number property
---@field m_AutoSize boolean property
---@field m_AutoSizeMaxWidth number property
---@field m_AutoSizeMaxSize number property
---@field vertexCount integer property
---@field vertices Host.Vector4[] property
---@field uvs0 Host.Vector4[] property
---@field triangles integer[] property
---@field colors32 Host.Color[] property
---@field mProperityChangedEvent Host.CustomerTextMeshChangedEvent read-only property
---@field m_Color Host.Color property
---@field text string property
---@field color Host.Color property
---@field characterSize number property
---@field font Host.Font read-only property
---@field mesh Host.Mesh read-only property
---@field alignment integer read-only property
local Host_CustomerTextMesh = {}
Host.CustomerTextMesh = Host_CustomerTextMesh
function Host_CustomerTextMesh:ForceUpdateMesh() end
---@param fSize integer
function Host_CustomerTextMesh:ResetMeshSize(fSize) end
function Host_CustomerTextMesh:ClearUnusedVertices() end

---@class Host.CustomerTextMeshChangedEvent
---@field count integer read-only property
local Host_CustomerTextMeshChangedEvent = {}
Host.CustomerTextMeshChangedEvent = Host_CustomerTextMeshChangedEvent
---@param callback fun()
function Host_CustomerTextMeshChangedEvent:add(callback) end
---@param callback fun()
function Host_CustomerTextMeshChangedEvent:remove(callback) end

---@class Host.CustomerTextMeshFontMasked : Host.CustomerRectMaskGroupChildren
---@field orUseMaterialBlock boolean property
local Host_CustomerTextMeshFontMasked = {}
Host.CustomerTextMeshFontMasked = Host_CustomerTextMeshFontMasked

---@class Host.CustomerUIImageForSliceMask : Host.BaseUISoftSliceMasked
---@field m_CommonMat Host.Object property
---@field mMat Host.Object property
---@field mImage Host.Object property
local Host_CustomerUIImageForSliceMask = {}
Host.CustomerUIImageForSliceMask = Host_CustomerUIImageForSliceMask

---@class Host.CustomerUIParticleForSliceMask : Host.BaseUISoftSliceMasked
---@field m_OriginalMmaterial Host.Object property
local Host_CustomerUIParticleForSliceMask = {}
Host.CustomerUIParticleForSliceMask = Host_CustomerUIParticleForSliceMask

---@class Host.DateTime
---@field Ticks integer property
---@field Kind integer property
---@field Year integer read-only property
---@field Month integer read-only property
---@field Day integer read-only property
---@field Hour integer read-only property
---@field Minute integer read-only property
---@field Second integer read-only property
---@field Millisecond integer read-only property
---@field DayOfWeek integer read-only property
---@field DayOfYear integer read-only property
---@field Date Host.DateTime read-only property
---@field TimeOfDay Host.TimeSpan read-only property
---@field UtcNow Host.DateTime read-only property, static
---@field Now Host.DateTime read-only property, static
---@field Today Host.DateTime read-only property, static
local Host_DateTime = {}
Host.DateTime = Host_DateTime
---@overload fun(self: Host.DateTime, format: string): string
---@return string
function Host_DateTime:ToString() end
---@param ticks integer
---@return Host.DateTime
function Host_DateTime:AddTicks(ticks) end
---@param milliseconds number
---@return Host.DateTime
function Host_DateTime:AddMilliseconds(milliseconds) end
---@param seconds number
---@return Host.DateTime
function Host_DateTime:AddSeconds(seconds) end
---@param minutes number
---@return Host.DateTime
function Host_DateTime:AddMinutes(minutes) end
---@param hours number
---@return Host.DateTime
function Host_DateTime:AddHours(hours) end
---@param days number
---@return Host.DateTime
function Host_DateTime:AddDays(days) end
---@param timeSpan Host.TimeSpan
---@return Host.DateTime
function Host_DateTime:Add(timeSpan) end
---@overload fun(self: Host.DateTime, timeSpan: Host.TimeSpan): Host.DateTime
---@param other Host.DateTime
---@return Host.TimeSpan
function Host_DateTime:Subtract(other) end
---@param other Host.DateTime
---@return integer
function Host_DateTime:CompareTo(other) end
---@param other Host.DateTime
---@return boolean
function Host_DateTime:Equals(other) end
---@return Host.DateTime
function Host_DateTime:ToUniversalTime() end
---@return Host.DateTime
function Host_DateTime:ToLocalTime() end
---@overload fun(year: integer, month: integer, day: integer, hour: integer, minute: integer, second: integer): Host.DateTime
---@overload fun(year: integer, month: integer, day: integer, hour: integer, minute: integer, second: integer, kind: integer): Host.DateTime
---@param year integer
---@param month integer
---@param day integer
---@return Host.DateTime
function Host_DateTime.FromDate(year, month, day) end
---@return Host.DateTime
function Host_DateTime.New() end

---@class Host.DbParser
local Host_DbParser = {}
Host.DbParser = Host_DbParser
---@param hexString string?
---@return string?
function Host_DbParser.Decode(hexString) end
---@param text string?
---@return string?
function Host_DbParser.Encode(text) end

---@class Host.DebugUtility
local Host_DebugUtility = {}
Host.DebugUtility = Host_DebugUtility
---@param message string
function Host_DebugUtility.LogWithColor(message) end

---@class Host.DelegateUtility
local Host_DelegateUtility = {}
Host.DelegateUtility = Host_DelegateUtility
---@param list function[]
---@param func function
---@return boolean
function Host_DelegateUtility.CheckFunIsExist(list, func) end

---@class Host.EngineHelper
local Host_EngineHelper = {}
Host.EngineHelper = Host_EngineHelper
---@param bundlePath string
---@param mFinishEvent fun(exists: boolean)
function Host_EngineHelper.orStreamingAssetsBundleExist(bundlePath, mFinishEvent) end
---@param bundlePath string
---@param mFinishEvent fun(exists: boolean)
---@return Host.PendingRoutine
function Host_EngineHelper.orStreamingAssetsBundleExistByIEnumerator(bundlePath, mFinishEvent) end

---@class Host.EnglishNameGenerator
local Host_EnglishNameGenerator = {}
Host.EnglishNameGenerator = Host_EnglishNameGenerator
---@return string
function Host_EnglishNameGenerator.GetName() end
function Host_EnglishNameGenerator.Test() end

---@class Host.EventData
---@field type integer property
---@field position Host.Vector2 property
---@field delta Host.Vector2 property
---@field target Host.SceneObject property
---@field used boolean property
local Host_EventData = {}
Host.EventData = Host_EventData

---@class Host.EventManager
---@field mEventManager Host.ObjectEventManager read-only property
local Host_EventManager = {}
Host.EventManager = Host_EventManager
---@param eventId string
---@param func function
function Host_EventManager:AddListener(eventId, func) end
---@overload fun(self: Host.EventManager, eventId: string, func: function)
---@param eventId string
function Host_EventManager:RemoveListener(eventId) end
---@overload fun(self: Host.EventManager, eventId: string, o: any)
---@param eventId string
function Host_EventManager:Brocast(eventId) end
function Host_EventManager:Clear() end
---@param eventId string
---@param func function
---@return boolean
function Host_EventManager:orContainListenFunc(eventId, func) end
---@return Host.EventManager
function Host_EventManager.New() end

---@class Host.EventTrigger : Host.Component
local Host_EventTrigger = {}
Host.EventTrigger = Host_EventTrigger

---@class Host.EventTriggerListener : Host.EventTrigger
local Host_EventTriggerListener = {}
Host.EventTriggerListener = Host_EventTriggerListener
---@param go Host.SceneObject
---@return Host.EventTriggerListener
function Host_EventTriggerListener.Get(go) end
---@param nType integer
---@param func function
function Host_EventTriggerListener:AddListener(nType, func) end
---@param nType integer
---@param func function
function Host_EventTriggerListener:RemoveListener(nType, func) end
function Host_EventTriggerListener:RemoveAllListener() end
---@param func function
function Host_EventTriggerListener:TestAllEvent(func) end

---@class Host.FaceBookCommonLogin
---@field readOnlyInstance Host.FaceBookCommonLogin read-only property, static
---@field instance Host.FaceBookCommonLogin read-only property, static
---@field Instance Host.FaceBookCommonLogin read-only property, static
---@field bLoginSuccess boolean read-only property
local Host_FaceBookCommonLogin = {}
Host.FaceBookCommonLogin = Host_FaceBookCommonLogin
---@param mLoginFinishEvent fun(success: boolean)
function Host_FaceBookCommonLogin:InitLogin(mLoginFinishEvent) end
---@param callback fun(userId: string?)
function Host_FaceBookCommonLogin:LoginAsync(callback) end
---@return boolean
function Host_FaceBookCommonLogin:orLoginSuccessed() end
function Host_FaceBookCommonLogin:RemoveLuaEvent() end
function Host_FaceBookCommonLogin:LogOut() end
function Host_FaceBookCommonLogin:Init() end

---@class Host.FaceBookSDKAppEvent
local Host_FaceBookSDKAppEvent = {}
Host.FaceBookSDKAppEvent = Host_FaceBookSDKAppEvent
---@param strEventName string
---@param paramDic1 table<string, any>?
function Host_FaceBookSDKAppEvent.SendCustomEvent(strEventName, paramDic1) end
---@param productId string
---@param fDollar number
function Host_FaceBookSDKAppEvent.SendBuyEvent(productId, fDollar) end

---@class Host.FaceBookSDKData
---@field readOnlyInstance Host.FaceBookSDKData read-only property, static
---@field instance Host.FaceBookSDKData read-only property, static
---@field Instance Host.FaceBookSDKData read-only property, static
---@field mFaceBookInfo Host.FaceBookUserInfo? read-only property
---@field mFaceBookFriendInfoList Host.FaceBookUserInfo[] read-only property
local Host_FaceBookSDKData = {}
Host.FaceBookSDKData = Host_FaceBookSDKData

---@class Host.FaceBookSDKInit : Host.Component
---@field readOnlyInstance Host.FaceBookSDKInit read-only property, static
---@field m_Instance Host.FaceBookSDKInit read-only property, static
---@field Instance Host.FaceBookSDKInit read-only property, static
local Host_FaceBookSDKInit = {}
Host.FaceBookSDKInit = Host_FaceBookSDKInit
function Host_FaceBookSDKInit.Init() end

---@class Host.FaceBookUserInfo
---@field UserId string property
---@field Name string property
---@field avatarUrl string property
local Host_FaceBookUserInfo = {}
Host.FaceBookUserInfo = Host_FaceBookUserInfo
---@return Host.FaceBookUserInfo
function Host_FaceBookUserInfo.New() end

---@class Host.FindCamera : Host.Component
local Host_FindCamera = {}
Host.FindCamera = Host_FindCamera

---@class Host.Font : Host.Object
---@field fontSize integer read-only property
---@field lineHeight integer read-only property
---@field ascent integer read-only property
---@field material Host.Material read-only property
---@field texture Host.Texture read-only property
local Host_Font = {}
Host.Font = Host_Font
---@param text string
function Host_Font:RequestCharactersInTexture(text) end
---@param codePoint integer
---@return boolean
function Host_Font:HasCharacter(codePoint) end
---@param codePoint integer
---@return Host.CharacterInfo
function Host_Font:GetCharacterInfo(codePoint) end

---@class Host.GameBootConfig
---@field readOnlyInstance Host.GameBootConfig read-only property, static
---@field instance Host.GameBootConfig read-only property, static
---@field Instance Host.GameBootConfig read-only property, static
---@field LocalStreamingAssetsBundlePathRoot string property
---@field LocalStreamingAssetsBundleWebUrlRoot string property
---@field mOldWebAssetBundleHotUpdateConfig Host.AssetBundleHotUpdateConfig property
---@field mResourcesAssetBundleHotUpdateConfig Host.AssetBundleHotUpdateConfig property
---@field CSharpVersionWebUrl string property
---@field WebUrlRoot string property
---@field ResUrlRoot string property
---@field mCSharpVersionConfig Host.CSharpVersionConfig property
---@field mTestUserId string property
---@field bOpenDebugTest boolean property
---@field mInitSceneBundleName string constant, static
---@field mCSharpVersionConfigFileName string constant, static
---@field mHotUpdateConfigDBName string constant, static
---@field mHotUpdateConfigFileName string constant, static
local Host_GameBootConfig = {}
Host.GameBootConfig = Host_GameBootConfig
function Host_GameBootConfig:Init() end
---@param relativePath string
---@return string
function Host_GameBootConfig:getStreamingAssetsPathUrl(relativePath) end

---@class Host.GameConfig : Host.Component
---@field orUseAssetBundle boolean property
---@field m_nThemeTestType integer property
---@field m_enumReturnRateTYPE integer property
---@field readOnlyInstance Host.GameConfig read-only property, static
---@field m_Instance Host.GameConfig read-only property, static
---@field Instance Host.GameConfig read-only property, static
---@field PLATFORM_EDITOR boolean read-only property, static
---@field PLATFORM_ANDROID boolean read-only property, static
---@field PLATFORM_IOS boolean read-only property, static
local Host_GameConfig = {}
Host.GameConfig = Host_GameConfig
function Host_GameConfig.Init() end
---@return boolean
function Host_GameConfig.orTestUser() end

---@class Host.GameEngine : Host.Component
---@field readOnlyInstance Host.GameEngine read-only property, static
---@field m_Instance Host.GameEngine read-only property, static
---@field Instance Host.GameEngine read-only property, static
local Host_GameEngine = {}
Host.GameEngine = Host_GameEngine
---@return Host.PendingRoutine
function Host_GameEngine:StartInitSystem() end
Host.GameLua = {}

---@class Host.GameLua.CameraRenderLuaBehaviour : Host.Component
---@field _Material Host.Object property
---@field renderImageAction function property
local Host_GameLua_CameraRenderLuaBehaviour = {}
Host.GameLua.CameraRenderLuaBehaviour = Host_GameLua_CameraRenderLuaBehaviour

---@class Host.GameLua.CollisionBehaviour : Host.LuaBindComponentBase
local Host_GameLua_CollisionBehaviour = {}
Host.GameLua.CollisionBehaviour = Host_GameLua_CollisionBehaviour
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.GameLua.CollisionBehaviour
function Host_GameLua_CollisionBehaviour.Bind(obj, mLuaTable) end
function Host_GameLua_CollisionBehaviour:Start() end

---@class Host.GameLua.MouseBehaviour : Host.LuaBindComponentBase
local Host_GameLua_MouseBehaviour = {}
Host.GameLua.MouseBehaviour = Host_GameLua_MouseBehaviour
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.GameLua.MouseBehaviour
function Host_GameLua_MouseBehaviour.Bind(obj, mLuaTable) end
function Host_GameLua_MouseBehaviour:Start() end

---@class Host.GameLua.TriggerBehaviour : Host.LuaBindComponentBase
local Host_GameLua_TriggerBehaviour = {}
Host.GameLua.TriggerBehaviour = Host_GameLua_TriggerBehaviour
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.GameLua.TriggerBehaviour
function Host_GameLua_TriggerBehaviour.Bind(obj, mLuaTable) end
function Host_GameLua_TriggerBehaviour:Start() end

---@class Host.GlobalComponent : Host.Component
---@field m_Instance Host.GlobalComponent read-only property, static
---@field Instance Host.GlobalComponent read-only property, static
---@field readOnlyInstance Host.GlobalComponent read-only property, static
local Host_GlobalComponent = {}
Host.GlobalComponent = Host_GlobalComponent

---@class Host.GlobalEventManager
---@field readOnlyInstance Host.GlobalEventManager read-only property, static
---@field instance Host.GlobalEventManager read-only property, static
---@field Instance Host.GlobalEventManager read-only property, static
---@field mEventManager Host.EventManager read-only property
local Host_GlobalEventManager = {}
Host.GlobalEventManager = Host_GlobalEventManager
---@param eventId string
---@param func function
function Host_GlobalEventManager:AddListener(eventId, func) end
---@overload fun(self: Host.GlobalEventManager, eventId: string, func: function)
---@param eventId string
function Host_GlobalEventManager:RemoveListener(eventId) end
---@overload fun(self: Host.GlobalEventManager, eventId: string, o: any)
---@param eventId string
function Host_GlobalEventManager:Brocast(eventId) end
function Host_GlobalEventManager:Clear() end
---@param eventId string
---@param func function
---@return boolean
function Host_GlobalEventManager:orContainListenFunc(eventId, func) end

---@class Host.GlobalVariable
---@field bInitSceneViewProgressFullShow boolean property, static
---@field bMainSceneInitFinish boolean property, static
---@field nFirstLoginFacebookAwardMoneyCount integer read-only property, static
local Host_GlobalVariable = {}
Host.GlobalVariable = Host_GlobalVariable

---@class Host.GoogleAdsSDK_AdsInterface : Host.Component
---@field readOnlyInstance Host.GoogleAdsSDK_AdsInterface read-only property, static
---@field m_Instance Host.GoogleAdsSDK_AdsInterface read-only property, static
---@field Instance Host.GoogleAdsSDK_AdsInterface read-only property, static
local Host_GoogleAdsSDK_AdsInterface = {}
Host.GoogleAdsSDK_AdsInterface = Host_GoogleAdsSDK_AdsInterface
function Host_GoogleAdsSDK_AdsInterface.Init() end
---@return boolean
function Host_GoogleAdsSDK_AdsInterface:orGoogleAdsSDKInitFinish() end
---@return Host.GoogleAdsSDK_InterstitialAds
function Host_GoogleAdsSDK_AdsInterface:GetInterstitialAds() end
---@return Host.GoogleAdsSDK_RewardedAds
function Host_GoogleAdsSDK_AdsInterface:GetRewardAds() end
---@return Host.GoogleAdsSDK_RewardedInterstitialAds
function Host_GoogleAdsSDK_AdsInterface:GetRewardedInterstitialAds() end
---@return Host.GoogleAdsSDK_AppOpenAds
function Host_GoogleAdsSDK_AdsInterface:GetAppOpenAds() end
---@return Host.GoogleAdsSDK_BannerAds
function Host_GoogleAdsSDK_AdsInterface:GetBannerAds() end

---@class Host.GoogleAdsSDK_AppOpenAds : Host.Component
---@field bIsLoadingAds boolean read-only property
local Host_GoogleAdsSDK_AppOpenAds = {}
Host.GoogleAdsSDK_AppOpenAds = Host_GoogleAdsSDK_AppOpenAds
function Host_GoogleAdsSDK_AppOpenAds:Init() end
---@return boolean
function Host_GoogleAdsSDK_AppOpenAds:IsLoaded() end
function Host_GoogleAdsSDK_AppOpenAds:ShowAds() end

---@class Host.GoogleAdsSDK_BannerAds : Host.Component
local Host_GoogleAdsSDK_BannerAds = {}
Host.GoogleAdsSDK_BannerAds = Host_GoogleAdsSDK_BannerAds
---@return boolean
function Host_GoogleAdsSDK_BannerAds:IsLoaded() end
---@return Host.Vector2
function Host_GoogleAdsSDK_BannerAds:GetBannerViewSize() end
function Host_GoogleAdsSDK_BannerAds:ShowAds() end
function Host_GoogleAdsSDK_BannerAds:HideAds() end

---@class Host.GoogleAdsSDK_InterstitialAds : Host.Component
---@field bIsLoadingAds boolean read-only property
local Host_GoogleAdsSDK_InterstitialAds = {}
Host.GoogleAdsSDK_InterstitialAds = Host_GoogleAdsSDK_InterstitialAds
function Host_GoogleAdsSDK_InterstitialAds:Init() end
---@return boolean
function Host_GoogleAdsSDK_InterstitialAds:IsLoaded() end
function Host_GoogleAdsSDK_InterstitialAds:ShowAds() end

---@class Host.GoogleAdsSDK_RewardedAds : Host.Component
---@field bIsLoadingAds boolean read-only property
local Host_GoogleAdsSDK_RewardedAds = {}
Host.GoogleAdsSDK_RewardedAds = Host_GoogleAdsSDK_RewardedAds
function Host_GoogleAdsSDK_RewardedAds:Init() end
---@return boolean
function Host_GoogleAdsSDK_RewardedAds:IsLoaded() end
function Host_GoogleAdsSDK_RewardedAds:ShowAds() end

---@class Host.GoogleAdsSDK_RewardedInterstitialAds : Host.Component
---@field bIsLoadingAds boolean read-only property
local Host_GoogleAdsSDK_RewardedInterstitialAds = {}
Host.GoogleAdsSDK_RewardedInterstitialAds = Host_GoogleAdsSDK_RewardedInterstitialAds
function Host_GoogleAdsSDK_RewardedInterstitialAds:Init() end
---@return boolean
function Host_GoogleAdsSDK_RewardedInterstitialAds:IsLoaded() end
function Host_GoogleAdsSDK_RewardedInterstitialAds:ShowAds() end

---@class Host.GoogleLogin
---@field readOnlyInstance Host.GoogleLogin read-only property, static
---@field instance Host.GoogleLogin read-only property, static
---@field Instance Host.GoogleLogin read-only property, static
local Host_GoogleLogin = {}
Host.GoogleLogin = Host_GoogleLogin
---@param callback fun(success: boolean)
function Host_GoogleLogin:LoginAsync(callback) end

---@class Host.Graphic : Host.Component
---@field raycastTarget boolean property
---@field color Host.Color property
---@field material Host.Material property
---@field mainTexture Host.Texture read-only property
---@field rectTransform Host.RectTransform read-only property
---@field canvas Host.Canvas read-only property
local Host_Graphic = {}
Host.Graphic = Host_Graphic
---@param alpha number
function Host_Graphic:SetAlpha(alpha) end

---@class Host.HeadIconManager : Host.Component
---@field readOnlyInstance Host.HeadIconManager read-only property, static
---@field m_Instance Host.HeadIconManager read-only property, static
---@field Instance Host.HeadIconManager read-only property, static
---@field mCacheTexDic table<string, Host.Texture> read-only property
local Host_HeadIconManager = {}
Host.HeadIconManager = Host_HeadIconManager
function Host_HeadIconManager:Init() end
---@param avatarUrl string
---@param mFinishEvent fun(texture: Host.Texture?)
---@return Host.PendingRoutine
function Host_HeadIconManager:AsyncRequestOrUpdateHeadIcon(avatarUrl, mFinishEvent) end

---@class Host.IOS14AdsSupport : Host.Component
---@field m_Instance Host.IOS14AdsSupport read-only property, static
---@field Instance Host.IOS14AdsSupport read-only property, static
---@field readOnlyInstance Host.IOS14AdsSupport read-only property, static
local Host_IOS14AdsSupport = {}
Host.IOS14AdsSupport = Host_IOS14AdsSupport
---@return boolean
function Host_IOS14AdsSupport:orNeedTrack() end
function Host_IOS14AdsSupport:RequestAuthorizationTracking() end

---@class Host.IPAddressHelper
---@field readOnlyInstance Host.IPAddressHelper read-only property, static
---@field instance Host.IPAddressHelper read-only property, static
---@field Instance Host.IPAddressHelper read-only property, static
local Host_IPAddressHelper = {}
Host.IPAddressHelper = Host_IPAddressHelper
---@param ip string
---@return boolean
function Host_IPAddressHelper:IsJuYuWangIp(ip) end
---@return string[]
function Host_IPAddressHelper:GetLocalNetIpList() end
---@return string
function Host_IPAddressHelper:GetLocalNetIp() end
---@param name string
---@param callback fun(address: string?, error: string?)
function Host_IPAddressHelper:GetInterNetIp(name, callback) end

---@class Host.Image : Host.Graphic
---@field type integer property
---@field fillMethod integer property
---@field fillAmount number property
---@field fillOrigin boolean property
---@field preserveAspect boolean property
---@field sprite Host.Sprite property
local Host_Image = {}
Host.Image = Host_Image
function Host_Image:SetNativeSize() end

---@class Host.InitSceneHotUpdateManager : Host.Component
---@field nCheckUpdateCount integer property
---@field fProgress number property
---@field nSumDownloadUpdateCount integer property
---@field nDownloadUpdateCount integer property
---@field nDownloadedSize integer property
---@field nSumDownloadedSize integer property
---@field bHaveError boolean property
---@field mLuaTable table read-only property
---@field mLuaOnNetErrorFunc function read-only property
---@field mLuaOnCSharpVersionUpdateFunc function read-only property
---@field mLuaOnUpdateDownloadSizeInfo function read-only property
---@field mLuaOnUpdateDownloadProgress function read-only property
---@field mLuaOnLoadAllBundleFinish function read-only property
local Host_InitSceneHotUpdateManager = {}
Host.InitSceneHotUpdateManager = Host_InitSceneHotUpdateManager
function Host_InitSceneHotUpdateManager:Init() end
---@return Host.PendingRoutine
function Host_InitSceneHotUpdateManager:CheckUpdate() end

---@class Host.InitSceneLuaEnv : Host.Component
---@field lastGCTime number property
---@field readOnlyInstance Host.InitSceneLuaEnv read-only property, static
---@field m_Instance Host.InitSceneLuaEnv read-only property, static
---@field Instance Host.InitSceneLuaEnv read-only property, static
---@field luaEnv Host.LuaEnv? read-only property, static
local Host_InitSceneLuaEnv = {}
Host.InitSceneLuaEnv = Host_InitSceneLuaEnv
function Host_InitSceneLuaEnv.Init() end
---@return Host.LuaEnv?
function Host_InitSceneLuaEnv.GetEnv() end
---@return Host.PendingRoutine
function Host_InitSceneLuaEnv.LoadInitScene() end
function Host_InitSceneLuaEnv:DestroyLuaEnv() end

---@class Host.JsonHelper
local Host_JsonHelper = {}
Host.JsonHelper = Host_JsonHelper
---@param str string?
---@return string?
function Host_JsonHelper.FormatJsonString(str) end

---@class Host.KeyboardInput
---@field anyKey boolean read-only property, static
local Host_KeyboardInput = {}
Host.KeyboardInput = Host_KeyboardInput
---@param key integer
---@return boolean
function Host_KeyboardInput.GetKey(key) end
---@param key integer
---@return boolean
function Host_KeyboardInput.GetKeyDown(key) end
---@param key integer
---@return boolean
function Host_KeyboardInput.GetKeyUp(key) end
---@param key integer
---@param down boolean
---@return boolean
function Host_KeyboardInput.Post(key, down) end

---@class Host.LightEffect : Host.Component
local Host_LightEffect = {}
Host.LightEffect = Host_LightEffect

---@class Host.Log
local Host_Log = {}
Host.Log = Host_Log
---@param text string
function Host_Log.info(text) end
---@param text string
function Host_Log.warning(text) end
---@param text string
function Host_Log.error(text) end

---@class Host.LogShowSecret : Host.Component
---@field readOnlyInstance Host.LogShowSecret read-only property, static
---@field m_Instance Host.LogShowSecret read-only property, static
---@field Instance Host.LogShowSecret read-only property, static
---@field mLogObj Host.SceneObject read-only property
local Host_LogShowSecret = {}
Host.LogShowSecret = Host_LogShowSecret
function Host_LogShowSecret.LoadLogManager() end

---@class Host.LuaBindApplicationBehaviour : Host.LuaBindComponentBase
local Host_LuaBindApplicationBehaviour = {}
Host.LuaBindApplicationBehaviour = Host_LuaBindApplicationBehaviour
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.LuaBindApplicationBehaviour
function Host_LuaBindApplicationBehaviour.Bind(obj, mLuaTable) end
function Host_LuaBindApplicationBehaviour:Start() end

---@class Host.LuaBindBasicComponent : Host.LuaBindComponentBase
local Host_LuaBindBasicComponent = {}
Host.LuaBindBasicComponent = Host_LuaBindBasicComponent
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.LuaBindBasicComponent
function Host_LuaBindBasicComponent.Bind(obj, mLuaTable) end
function Host_LuaBindBasicComponent:Start() end

---@class Host.LuaBindComponentBase : Host.Component
---@field mLuaTable table property
local Host_LuaBindComponentBase = {}
Host.LuaBindComponentBase = Host_LuaBindComponentBase
---@param obj Host.SceneObject
---@param mLuaTable table
function Host_LuaBindComponentBase.UnBind(obj, mLuaTable) end
---@param obj Host.SceneObject
function Host_LuaBindComponentBase.UnBindAll(obj) end

---@class Host.LuaBindEmptyComponent : Host.LuaBindComponentBase
local Host_LuaBindEmptyComponent = {}
Host.LuaBindEmptyComponent = Host_LuaBindEmptyComponent
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.LuaBindEmptyComponent
function Host_LuaBindEmptyComponent.Bind(obj, mLuaTable) end

---@class Host.LuaBindOtherUpdateLuaBehaviour : Host.LuaBindComponentBase
local Host_LuaBindOtherUpdateLuaBehaviour = {}
Host.LuaBindOtherUpdateLuaBehaviour = Host_LuaBindOtherUpdateLuaBehaviour
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.LuaBindOtherUpdateLuaBehaviour
function Host_LuaBindOtherUpdateLuaBehaviour.Bind(obj, mLuaTable) end
function Host_LuaBindOtherUpdateLuaBehaviour:Start() end

---@class Host.LuaBindUpdateComponent : Host.LuaBindComponentBase
local Host_LuaBindUpdateComponent = {}
Host.LuaBindUpdateComponent = Host_LuaBindUpdateComponent
---@param obj Host.SceneObject
---@param mLuaTable table
---@return Host.LuaBindUpdateComponent
function Host_LuaBindUpdateComponent.Bind(obj, mLuaTable) end
function Host_LuaBindUpdateComponent:Start() end

---@class Host.LuaCoroutine : Host.Component
---@field mCallBackQueue function[] read-only property
local Host_LuaCoroutine = {}
Host.LuaCoroutine = Host_LuaCoroutine
---@param wait nil|number|Host.WaitSeconds|Host.Routine|Host.WebRequest|Host.AssetBundleOpenOperation
---@param callback fun(completed: boolean)
function Host_LuaCoroutine:YieldAndCallback(wait, callback) end

---@class Host.LuaEnv
local Host_LuaEnv = {}
Host.LuaEnv = Host_LuaEnv
---@param chunk string
---@param chunkName string
---@return boolean
function Host_LuaEnv:DoString(chunk, chunkName) end
function Host_LuaEnv:Tick() end
function Host_LuaEnv:FullGc() end
---@return boolean
function Host_LuaEnv:IsDisposed() end

---@class Host.LuaGlobalCoroutine : Host.Component
---@field mCallBackQueue table<Host.SceneObject, function[]> read-only property
---@field mCallBackDic table<function, Host.Routine> read-only property
---@field removeSceneObject integer[] read-only property
local Host_LuaGlobalCoroutine = {}
Host.LuaGlobalCoroutine = Host_LuaGlobalCoroutine
---@param owner Host.SceneObject
---@param wait nil|number|Host.WaitSeconds|Host.Routine|Host.WebRequest|Host.AssetBundleOpenOperation
---@param callback fun(completed: boolean)
function Host_LuaGlobalCoroutine:YieldAndCallback(owner, wait, callback) end

---@class Host.LuaMainEnv : Host.Component
---@field lastGCTime number property
---@field readOnlyInstance Host.LuaMainEnv read-only property, static
---@field m_Instance Host.LuaMainEnv read-only property, static
---@field Instance Host.LuaMainEnv read-only property, static
---@field mLuaClientEnv Host.LuaEnv? read-only property, static
local Host_LuaMainEnv = {}
Host.LuaMainEnv = Host_LuaMainEnv
function Host_LuaMainEnv.Init() end
---@return Host.LuaEnv?
function Host_LuaMainEnv.GetLuaClientEnv() end
---@param env Host.LuaEnv
function Host_LuaMainEnv.InitLuaLoader(env) end

---@class Host.MainThreadEventManager : Host.Component
---@field queuedCount integer read-only property
---@field mEventManager Host.ObjectEventManager read-only property
---@field mEventQueue any[][] read-only property
local Host_MainThreadEventManager = {}
Host.MainThreadEventManager = Host_MainThreadEventManager
---@param eventId string
---@param func function
function Host_MainThreadEventManager:AddListener(eventId, func) end
---@overload fun(self: Host.MainThreadEventManager, eventId: string, func: function)
---@param eventId string
function Host_MainThreadEventManager:RemoveListener(eventId) end
---@overload fun(self: Host.MainThreadEventManager, eventId: string, o: any)
---@param eventId string
function Host_MainThreadEventManager:Brocast(eventId) end
function Host_MainThreadEventManager:Clear() end

---@class Host.Material : Host.Object
---@field shader Host.Shader property
---@field renderQueue integer property
---@field color Host.Color property
---@field mainTexture Host.Texture property
---@field shaderKeywords string[] read-only property
local Host_Material = {}
Host.Material = Host_Material
---@param shader Host.Shader
---@return Host.Material
function Host_Material.New(shader) end
---@param material Host.Material
---@return Host.Material
function Host_Material.Copy(material) end
---@param name string
---@return boolean
function Host_Material:HasProperty(name) end
---@param keyword string
function Host_Material:EnableKeyword(keyword) end
---@param keyword string
function Host_Material:DisableKeyword(keyword) end
---@param keyword string
---@return boolean
function Host_Material:IsKeywordEnabled(keyword) end
---@param name string
---@param scale Host.Vector2
function Host_Material:SetTextureScale(name, scale) end
---@param name string
---@param offset Host.Vector2
function Host_Material:SetTextureOffset(name, offset) end
---@param name string
---@return Host.Vector2
function Host_Material:GetTextureScale(name) end
---@param name string
---@return Host.Vector2
function Host_Material:GetTextureOffset(name) end
---@param material Host.Material
function Host_Material:CopyPropertiesFromMaterial(material) end
---@param name string
---@param value integer
function Host_Material:SetInt(name, value) end
---@param name string
---@param value number
function Host_Material:SetFloat(name, value) end
---@param name string
---@param vector Host.Vector4
function Host_Material:SetVector(name, vector) end
---@param name string
---@param color Host.Color
function Host_Material:SetColor(name, color) end
---@param name string
---@param texture Host.Texture
function Host_Material:SetTexture(name, texture) end
---@param name string
---@param values number[]
function Host_Material:SetFloatArray(name, values) end
---@param name string
---@param vectors Host.Vector4[]
function Host_Material:SetVectorArray(name, vectors) end
---@param name string
---@param matrix number[]
function Host_Material:SetMatrix(name, matrix) end
---@param name string
---@return number[]
function Host_Material:GetMatrix(name) end
---@param name string
---@return integer
function Host_Material:GetInt(name) end
---@param name string
---@return number
function Host_Material:GetFloat(name) end
---@param name string
---@return Host.Vector4
function Host_Material:GetVector(name) end
---@param name string
---@return Host.Color
function Host_Material:GetColor(name) end
---@param name string
---@return Host.Texture
function Host_Material:GetTexture(name) end
---@param name string
---@return number[]
function Host_Material:GetFloatArray(name) end
---@param name string
---@return Host.Vector4[]
function Host_Material:GetVectorArray(name) end

---@class Host.MaterialResource : Host.Component
---@field m_ShaderList Host.Shader[] property
---@field mTextureList Host.Texture[] property
local Host_MaterialResource = {}
Host.MaterialResource = Host_MaterialResource
---@param name string
---@return Host.Shader
function Host_MaterialResource:GetShader(name) end
---@param name string
---@return Host.Texture
function Host_MaterialResource:GetTexture(name) end

---@class Host.Mesh : Host.Object
---@field vertices Host.Vector3[] property
---@field uv Host.Vector2[] property
---@field uv2 Host.Vector2[] property
---@field colors Host.Color[] property
---@field normals Host.Vector3[] property
---@field tangents Host.Vector4[] property
---@field triangles integer[] property
---@field bounds Host.RenderBounds read-only property
---@field vertexCount integer read-only property
local Host_Mesh = {}
Host.Mesh = Host_Mesh
---@return Host.Mesh
function Host_Mesh.New() end
function Host_Mesh:Apply() end
function Host_Mesh:Clear() end
function Host_Mesh:RecalculateBounds() end
function Host_Mesh:MarkDynamic() end

---@class Host.MeshFilter : Host.Component
---@field sharedMesh Host.Mesh property
---@field mesh Host.Mesh read-only property
local Host_MeshFilter = {}
Host.MeshFilter = Host_MeshFilter

---@class Host.MeshRenderer : Host.Renderer
local Host_MeshRenderer = {}
Host.MeshRenderer = Host_MeshRenderer

---@class Host.MoveTextCenter : Host.Component
---@field bAutoRun boolean property
---@field parentMaskNode Host.Object property
---@field scrollSpeed number property
local Host_MoveTextCenter = {}
Host.MoveTextCenter = Host_MoveTextCenter
function Host_MoveTextCenter:ReBuild() end

---@class Host.NumberAddAni : Host.Component
---@field nTargetNumber integer property
---@field nAddNumber integer property
---@field fBeginUpdateTime number property
---@field fDuringTime number property
---@field bUpdate boolean property
local Host_NumberAddAni = {}
Host.NumberAddAni = Host_NumberAddAni
---@param nTarget integer
---@param fDuringTime number
function Host_NumberAddAni:ChangeTo(nTarget, fDuringTime) end
---@param nTarget integer
function Host_NumberAddAni:End(nTarget) end

---@class Host.Object
---@field name string property
local Host_Object = {}
Host.Object = Host_Object
---@return integer
function Host_Object:GetInstanceID() end
---@overload fun(self: Host.Object)
---@param obj Host.Object
function Host_Object.Destroy(obj) end
---@overload fun(self: Host.Object)
---@param obj Host.Object
function Host_Object.DestroyImmediate(obj) end
---@overload fun(original: Host.SceneObject, parent: Host.SceneObject): Host.SceneObject
---@overload fun(original: Host.SceneObject, parent: Host.SceneObject, worldPositionStays: boolean): Host.SceneObject
---@overload fun(original: Host.Component): Host.Component
---@overload fun(original: Host.Component, parent: Host.SceneObject): Host.Component
---@overload fun(original: Host.Component, parent: Host.SceneObject, worldPositionStays: boolean): Host.Component
---@param original Host.SceneObject
---@return Host.SceneObject
function Host_Object.Instantiate(original) end
---@overload fun(type: table, includeInactive: boolean): Host.Component
---@param type table
---@return Host.Component
function Host_Object.FindObjectOfType(type) end
---@overload fun(type: table, includeInactive: boolean): Host.Component[]
---@param type table
---@return Host.Component[]
function Host_Object.FindObjectsOfType(type) end

---@class Host.ObjectEventManager
---@field mEventDic table<string, function[]> read-only property
local Host_ObjectEventManager = {}
Host.ObjectEventManager = Host_ObjectEventManager
---@param eventId string
---@param func function
function Host_ObjectEventManager:AddListener(eventId, func) end
---@overload fun(self: Host.ObjectEventManager, eventId: string, func: function)
---@param id string
function Host_ObjectEventManager:RemoveListener(id) end
---@overload fun(self: Host.ObjectEventManager, eventId: string, o: any)
---@param id string
function Host_ObjectEventManager:Brocast(id) end
function Host_ObjectEventManager:Clear() end
---@param eventId string
---@param func function
---@return boolean
function Host_ObjectEventManager:orContainListenFunc(eventId, func) end

---@class Host.Particle
---@field position Host.Vector3 property
---@field velocity Host.Vector3 property
---@field startSize number property
---@field startLifetime number property
---@field remainingLifetime number property
---@field startColor Host.Color property
---@field randomSeed integer property
local Host_Particle = {}
Host.Particle = Host_Particle
---@return Host.Particle
function Host_Particle.New() end

---@class Host.ParticleSystem : Host.Component
---@field duration number property
---@field looping boolean property
---@field playOnCreate boolean property
---@field startLifetime number property
---@field startSpeed number property
---@field startSize number property
---@field gravityModifier number property
---@field maxParticles integer property
---@field simulationSpace integer property
---@field rateOverTime number property
---@field shapeAngle number property
---@field shapeRadius number property
---@field velocityOverLifetime Host.Vector3 property
---@field randomSeed integer property
---@field useAutoRandomSeed boolean property
---@field startColor Host.Color property
---@field isPlaying boolean read-only property
---@field isEmitting boolean read-only property
---@field particleCount integer read-only property
---@field time number read-only property
local Host_ParticleSystem = {}
Host.ParticleSystem = Host_ParticleSystem
function Host_ParticleSystem:Play() end
---@overload fun(self: Host.ParticleSystem, clear: boolean)
function Host_ParticleSystem:Stop() end
function Host_ParticleSystem:Pause() end
function Host_ParticleSystem:Clear() end
---@param count integer
function Host_ParticleSystem:Emit(count) end
---@param deltaTime number
function Host_ParticleSystem:Simulate(deltaTime) end
---@param time number
---@param count integer
function Host_ParticleSystem:AddBurst(time, count) end
---@return Host.Particle[]
function Host_ParticleSystem:GetParticles() end
---@param list Host.Particle[]
function Host_ParticleSystem:SetParticles(list) end
---@return Host.Vector4[]
function Host_ParticleSystem:GetCustomParticleData() end
---@param list Host.Vector4[]
function Host_ParticleSystem:SetCustomParticleData(list) end

---@class Host.ParticleSystemRenderer : Host.Renderer
local Host_ParticleSystemRenderer = {}
Host.ParticleSystemRenderer = Host_ParticleSystemRenderer

---@class Host.PendingRoutine
local Host_PendingRoutine = {}
Host.PendingRoutine = Host_PendingRoutine

---@class Host.Physics
local Host_Physics = {}
Host.Physics = Host_Physics
---@overload fun(ray: Host.Ray, maxDistance: number): Host.RaycastHit?
---@overload fun(ray: Host.Ray, maxDistance: number, hitTriggers: boolean): Host.RaycastHit?
---@param ray Host.Ray
---@return Host.RaycastHit?
function Host_Physics.Raycast(ray) end

---@class Host.PlayFabCloudScriptHelper
local Host_PlayFabCloudScriptHelper = {}
Host.PlayFabCloudScriptHelper = Host_PlayFabCloudScriptHelper
---@param FunctionName string
---@param param any
---@param resultFunc fun(result: table)?
---@param errorFunc fun(error: table)?
function Host_PlayFabCloudScriptHelper.ExecuteRevisionsCloudScript(FunctionName, param, resultFunc, errorFunc) end
function Host_PlayFabCloudScriptHelper.ExecuteAzureCloudScript() end

---@class Host.PlayFabHelper
local Host_PlayFabHelper = {}
Host.PlayFabHelper = Host_PlayFabHelper
---@param onLogin fun(result: table)
---@param onError fun(error: table)
function Host_PlayFabHelper.LoginWithGuest(onLogin, onError) end
---@param onLogin fun(playFabId: string)
---@param onError fun(error: table)
function Host_PlayFabHelper.LoginWithFaceBook(onLogin, onError) end
---@param onLogin fun(result: table)
---@param onError fun(error: table)
function Host_PlayFabHelper.LoginWithGoogle(onLogin, onError) end
---@param onTime fun(stamp: integer)?
---@param onError fun(error: table)?
function Host_PlayFabHelper.GetServerTime(onTime, onError) end

---@class Host.PlayFabRobotGen : Host.Component
---@field TitleId string property
---@field nRobotGenIndex integer property
---@field bLoginFinish boolean property
---@field bFinishName boolean property
---@field bFinishImageUrl boolean property
---@field bFinishScore boolean property
---@field nMaxRobotCount integer constant, static
local Host_PlayFabRobotGen = {}
Host.PlayFabRobotGen = Host_PlayFabRobotGen
function Host_PlayFabRobotGen:Build() end

---@class Host.PointerInput
---@field position Host.Vector2 property, static
---@field pressed boolean property, static
local Host_PointerInput = {}
Host.PointerInput = Host_PointerInput
---@param present boolean
function Host_PointerInput.SetPresent(present) end

---@class Host.Preferences
local Host_Preferences = {}
Host.Preferences = Host_Preferences
---@overload fun(key: string, otherwise: string): string
---@param key string
---@return string
function Host_Preferences.GetString(key) end
---@param key string
---@param value string
function Host_Preferences.SetString(key, value) end
---@overload fun(key: string, otherwise: integer): integer
---@param key string
---@return integer
function Host_Preferences.GetInt(key) end
---@param key string
---@param value integer
function Host_Preferences.SetInt(key, value) end
---@overload fun(key: string, otherwise: number): number
---@param key string
---@return number
function Host_Preferences.GetFloat(key) end
---@param key string
---@param value number
function Host_Preferences.SetFloat(key, value) end
---@param key string
---@return boolean
function Host_Preferences.HasKey(key) end
---@param key string
function Host_Preferences.DeleteKey(key) end
function Host_Preferences.DeleteAll() end
---@return boolean
function Host_Preferences.Save() end

---@class Host.PropertyBlock
---@field isEmpty boolean read-only property
local Host_PropertyBlock = {}
Host.PropertyBlock = Host_PropertyBlock
function Host_PropertyBlock:Clear() end
---@param name string
---@return boolean
function Host_PropertyBlock:HasProperty(name) end
---@param name string
---@param value integer
function Host_PropertyBlock:SetInt(name, value) end
---@param name string
---@param value number
function Host_PropertyBlock:SetFloat(name, value) end
---@param name string
---@param vector Host.Vector4
function Host_PropertyBlock:SetVector(name, vector) end
---@param name string
---@param color Host.Color
function Host_PropertyBlock:SetColor(name, color) end
---@param name string
---@param texture Host.Texture
function Host_PropertyBlock:SetTexture(name, texture) end
---@param name string
---@param values number[]
function Host_PropertyBlock:SetFloatArray(name, values) end
---@param name string
---@param vectors Host.Vector4[]
function Host_PropertyBlock:SetVectorArray(name, vectors) end
---@param name string
---@param matrix number[]
function Host_PropertyBlock:SetMatrix(name, matrix) end
---@param name string
---@return number[]
function Host_PropertyBlock:GetMatrix(name) end
---@param name string
---@return integer
function Host_PropertyBlock:GetInt(name) end
---@param name string
---@return number
function Host_PropertyBlock:GetFloat(name) end
---@param name string
---@return Host.Vector4
function Host_PropertyBlock:GetVector(name) end
---@param name string
---@return Host.Color
function Host_PropertyBlock:GetColor(name) end
---@param name string
---@return Host.Texture
function Host_PropertyBlock:GetTexture(name) end
---@param name string
---@return number[]
function Host_PropertyBlock:GetFloatArray(name) end
---@param name string
---@return Host.Vector4[]
function Host_PropertyBlock:GetVectorArray(name) end
---@return Host.PropertyBlock
function Host_PropertyBlock.New() end

---@class Host.Quaternion
---@overload fun(x: number, y: number, z: number, w: number): Host.Quaternion
---@operator mul(Host.Quaternion): Host.Quaternion
---@operator mul(Host.Vector3): Host.Vector3
---@field x number property
---@field y number property
---@field z number property
---@field w number property
local Host_Quaternion = {}
Host.Quaternion = Host_Quaternion
---@param x number
---@param y number
---@param z number
---@param w number
---@return Host.Quaternion
function Host_Quaternion.New(x, y, z, w) end
---@return Host.Quaternion
function Host_Quaternion.identity() end
---@param x number
---@param y number
---@param z number
---@return Host.Quaternion
function Host_Quaternion.Euler(x, y, z) end

---@class Host.RandomUtility
local Host_RandomUtility = {}
Host.RandomUtility = Host_RandomUtility
---@param x integer?
---@param y integer?
---@return number
function Host_RandomUtility.Random(x, y) end

---@class Host.RawImage : Host.Graphic
---@field texture Host.Texture property
---@field uvRect Host.Rect property
local Host_RawImage = {}
Host.RawImage = Host_RawImage

---@class Host.Ray
---@field origin Host.Vector3 property
---@field direction Host.Vector3 property
local Host_Ray = {}
Host.Ray = Host_Ray
---@param distance number
---@return Host.Vector3
function Host_Ray:GetPoint(distance) end
---@param origin Host.Vector3
---@param direction Host.Vector3
---@return Host.Ray
function Host_Ray.New(origin, direction) end

---@class Host.RaycastHit
---@field collider Host.Collider read-only property
---@field distance number read-only property
---@field point Host.Vector3 read-only property
---@field sceneObject Host.SceneObject read-only property
---@field transform Host.Transform read-only property
local Host_RaycastHit = {}
Host.RaycastHit = Host_RaycastHit

---@class Host.Rect
---@overload fun(x: number, y: number, width: number, height: number): Host.Rect
---@field x number property
---@field y number property
---@field width number property
---@field height number property
local Host_Rect = {}
Host.Rect = Host_Rect
---@param x number
---@param y number
---@param width number
---@param height number
---@return Host.Rect
function Host_Rect.New(x, y, width, height) end
---@param point Host.Vector2
---@return boolean
function Host_Rect:Contains(point) end
---@return Host.Rect
function Host_Rect:Clone() end

---@class Host.RectMask : Host.Component
local Host_RectMask = {}
Host.RectMask = Host_RectMask

---@class Host.RectTransform : Host.Component
---@field anchorMin Host.Vector2 property
---@field anchorMax Host.Vector2 property
---@field anchoredPosition Host.Vector2 property
---@field sizeDelta Host.Vector2 property
---@field pivot Host.Vector2 property
---@field rect Host.Rect read-only property
---@field hasChanged boolean property
local Host_RectTransform = {}
Host.RectTransform = Host_RectTransform
---@return Host.Vector3[]
function Host_RectTransform:GetWorldCorners() end
---@param axis integer
---@param size number
function Host_RectTransform:SetSizeWithCurrentAnchors(axis, size) end
function Host_RectTransform:ForceUpdateRectTransforms() end

---@class Host.RenderBounds
---@field center Host.Vector3 property
---@field extents Host.Vector3 property
---@field size Host.Vector3 read-only property
---@field min Host.Vector3 read-only property
---@field max Host.Vector3 read-only property
local Host_RenderBounds = {}
Host.RenderBounds = Host_RenderBounds
---@param point Host.Vector3
---@return boolean
function Host_RenderBounds:Contains(point) end

---@class Host.RenderTexture : Host.Object
---@field width integer read-only property
---@field height integer read-only property
local Host_RenderTexture = {}
Host.RenderTexture = Host_RenderTexture
---@param source Host.RenderTexture
function Host_RenderTexture:CopyFrom(source) end
---@param color Host.Vector4
function Host_RenderTexture:Fill(color) end
---@param x integer
---@param y integer
---@return Host.Color
function Host_RenderTexture:GetPixel(x, y) end
---@param width integer
---@param height integer
---@return Host.RenderTexture
function Host_RenderTexture.GetTemporary(width, height) end
---@param renderTexture Host.RenderTexture
function Host_RenderTexture.ReleaseTemporary(renderTexture) end

---@class Host.Renderer : Host.Component
---@field sortingOrder integer property
---@field sortingLayerName string property
---@field sortingLayerID integer property
---@field sharedMaterial Host.Material property
---@field sharedMaterials Host.Material[] property
---@field material Host.Material property
---@field bounds Host.RenderBounds read-only property
---@field HasPropertyBlock boolean read-only property
local Host_Renderer = {}
Host.Renderer = Host_Renderer
---@param propertyBlock Host.PropertyBlock
function Host_Renderer:GetPropertyBlock(propertyBlock) end
---@param properties Host.PropertyBlock
function Host_Renderer:SetPropertyBlock(properties) end

---@class Host.RichText : Host.Renderer
---@field text string property
---@field font Host.Object property
---@field spriteAsset Host.Object property
---@field fontSize number property
---@field alignment integer property
---@field enableWordWrapping boolean property
---@field rectSize Host.Vector2 property
---@field isUI boolean property
---@field enableAutoSizing boolean property
---@field fontSizeMin number property
---@field fontSizeMax number property
---@field color Host.Color property
---@field fontSharedMaterial Host.Material property
---@field fontMaterial Host.Material property
---@field localRect Host.Rect read-only property
---@field layoutSize Host.Vector2 read-only property
---@field preferredWidth number read-only property
---@field preferredHeight number read-only property
---@field characterCount integer read-only property
---@field materialCount integer read-only property
---@field lineCount integer read-only property
local Host_RichText = {}
Host.RichText = Host_RichText
function Host_RichText:ForceMeshUpdate() end
---@param alpha number
function Host_RichText:SetAlpha(alpha) end
---@overload fun(self: Host.RichText, source: Host.Material): Host.Material
---@return Host.Material
function Host_RichText:MakeClipMaterial() end
function Host_RichText:UpdateVertexData() end
---@param index integer
---@return Host.TextCharacterInfo
function Host_RichText:GetCharacterInfo(index) end
---@param material integer
---@return integer
function Host_RichText:GetVertexCount(material) end
---@param material integer
---@param vertex integer
---@return Host.Color
function Host_RichText:GetVertexColor(material, vertex) end
---@param material integer
---@param vertex integer
---@param color Host.Color
function Host_RichText:SetVertexColor(material, vertex, color) end
---@param material integer
---@param vertex integer
---@return Host.Vector3
function Host_RichText:GetVertex(material, vertex) end
---@param material integer
---@param vertex integer
---@param position Host.Vector3
function Host_RichText:SetVertex(material, vertex, position) end
---@param listener fun(text: Host.RichText)
---@return integer
function Host_RichText.AddTextChangedListener(listener) end
---@param id integer
function Host_RichText.RemoveTextChangedListener(id) end

---@class Host.RichTextEmojShow : Host.Component
---@field OpenBtnImage Host.Object property
---@field mItemParent Host.Object property
---@field mEmojTemplate Host.Object property
---@field mSpriteAsset Host.Object property
---@field mClickFunc fun(id: integer) property
local Host_RichTextEmojShow = {}
Host.RichTextEmojShow = Host_RichTextEmojShow
function Host_RichTextEmojShow:Init() end

---@class Host.Routine
---@field finished boolean read-only property
local Host_Routine = {}
Host.Routine = Host_Routine

---@class Host.Scene : Host.Object
---@field isLoaded boolean read-only property
---@field rootCount integer read-only property
local Host_Scene = {}
Host.Scene = Host_Scene
---@return Host.SceneObject[]
function Host_Scene:GetRootObjects() end

---@class Host.SceneAsset : Host.Object
---@field sceneName string read-only property
---@field rootCount integer read-only property
local Host_SceneAsset = {}
Host.SceneAsset = Host_SceneAsset

---@class Host.SceneLoadEvent
---@field scene Host.Scene read-only property
---@field mode integer read-only property
local Host_SceneLoadEvent = {}
Host.SceneLoadEvent = Host_SceneLoadEvent

---@class Host.SceneManager
---@field sceneCount integer read-only property, static
local Host_SceneManager = {}
Host.SceneManager = Host_SceneManager
---@overload fun(bundle: Host.AssetBundle, nameOrPath: string, mode: integer): Host.Scene
---@overload fun(sceneAsset: Host.SceneAsset): Host.Scene
---@overload fun(sceneAsset: Host.SceneAsset, mode: integer): Host.Scene
---@param bundle Host.AssetBundle
---@param nameOrPath string
---@return Host.Scene
function Host_SceneManager.LoadScene(bundle, nameOrPath) end
---@param scene Host.Scene
function Host_SceneManager.UnloadScene(scene) end
---@return Host.Scene
function Host_SceneManager.GetActiveScene() end
---@param scene Host.Scene
---@return boolean
function Host_SceneManager.SetActiveScene(scene) end
---@param name string
---@return Host.Scene
function Host_SceneManager.GetSceneByName(name) end
---@param index integer
---@return Host.Scene
function Host_SceneManager.GetSceneAt(index) end
---@param listener function
function Host_SceneManager.AddSceneLoaded(listener) end
---@param listener function
function Host_SceneManager.RemoveSceneLoaded(listener) end

---@class Host.SceneObject : Host.Object
---@field tag string property
---@field layer integer property
---@field activeSelf boolean read-only property
---@field activeInHierarchy boolean read-only property
---@field transform Host.Transform read-only property
---@field parent Host.SceneObject read-only property
---@field children Host.SceneObject[] read-only property
---@field childCount integer read-only property
---@field scene Host.Scene read-only property
local Host_SceneObject = {}
Host.SceneObject = Host_SceneObject
---@param value boolean
function Host_SceneObject:SetActive(value) end
---@param tag string
---@return boolean
function Host_SceneObject:CompareTag(tag) end
---@param type table
---@return Host.Component
function Host_SceneObject:AddComponent(type) end
---@param type table
---@return Host.Component
function Host_SceneObject:GetComponent(type) end
---@param type table
---@return Host.Component[]
function Host_SceneObject:GetComponents(type) end
---@overload fun(self: Host.SceneObject, type: table, includeInactive: boolean): Host.Component
---@param type table
---@return Host.Component
function Host_SceneObject:GetComponentInChildren(type) end
---@overload fun(self: Host.SceneObject, type: table, includeInactive: boolean): Host.Component[]
---@param type table
---@return Host.Component[]
function Host_SceneObject:GetComponentsInChildren(type) end
---@param type table
---@return Host.Component
function Host_SceneObject:GetComponentInParent(type) end
---@overload fun(self: Host.SceneObject, parent: Host.SceneObject, worldPositionStays: boolean)
---@param parent Host.SceneObject
function Host_SceneObject:SetParent(parent) end
function Host_SceneObject:KeepAcrossSceneLoads() end
---@overload fun(name: string, parent: Host.SceneObject): Host.SceneObject
---@param name string
---@return Host.SceneObject
function Host_SceneObject.CreateObject(name) end
---@overload fun(original: Host.SceneObject, parent: Host.SceneObject): Host.SceneObject
---@overload fun(original: Host.SceneObject, parent: Host.SceneObject, worldPositionStays: boolean): Host.SceneObject
---@param original Host.SceneObject
---@return Host.SceneObject
function Host_SceneObject.Instantiate(original) end
---@overload fun(self: Host.SceneObject, path: string): Host.SceneObject
---@param path string
---@return Host.SceneObject
function Host_SceneObject.Find(path) end
---@param tag string
---@return Host.SceneObject
function Host_SceneObject.FindWithTag(tag) end

---@class Host.SceneObjectExtention
local Host_SceneObjectExtention = {}
Host.SceneObjectExtention = Host_SceneObjectExtention
---@param aParent Host.Transform
---@param aName string
---@return Host.Transform
function Host_SceneObjectExtention.FindDeepChild(aParent, aName) end
---@overload fun(text: Host.RichText, alpha: number)
---@param graphic Host.Graphic
---@param alpha number
function Host_SceneObjectExtention.SetAlpha(graphic, alpha) end
---@param mRootRectTransform Host.RectTransform
---@param mRectTransform1 Host.RectTransform
---@param mCamera Host.Camera
---@return boolean
function Host_SceneObjectExtention.orContainRectTransform(mRootRectTransform, mRectTransform1, mCamera) end

---@class Host.Screen
---@field width integer read-only property, static
---@field height integer read-only property, static
---@field dpi number read-only property, static
---@field orientation integer property, static
local Host_Screen = {}
Host.Screen = Host_Screen

---@class Host.ScrollRect : Host.Component
---@field content Host.Object property
---@field viewport Host.Object property
---@field horizontal boolean property
---@field vertical boolean property
---@field normalizedPosition Host.Vector2 property
---@field horizontalNormalizedPosition number property
---@field verticalNormalizedPosition number property
---@field onValueChanged Host.UIEventVector2 read-only property
local Host_ScrollRect = {}
Host.ScrollRect = Host_ScrollRect

---@class Host.ScrollRectZoneHideHelper : Host.Component
---@field mScrollRect Host.Object property
---@field leftobj Host.Object property
---@field rightObj Host.Object property
---@field hideOffsetValue number property
local Host_ScrollRectZoneHideHelper = {}
Host.ScrollRectZoneHideHelper = Host_ScrollRectZoneHideHelper
function Host_ScrollRectZoneHideHelper:ClearAllItem() end
---@param goItem Host.SceneObject
function Host_ScrollRectZoneHideHelper:AddItem(goItem) end
---@param items Host.SceneObject[]
function Host_ScrollRectZoneHideHelper:SetAllItem(items) end
function Host_ScrollRectZoneHideHelper:Active() end

---@class Host.ServerTimeHelper : Host.Component
---@field readOnlyInstance Host.ServerTimeHelper read-only property, static
---@field m_Instance Host.ServerTimeHelper read-only property, static
---@field Instance Host.ServerTimeHelper read-only property, static
local Host_ServerTimeHelper = {}
Host.ServerTimeHelper = Host_ServerTimeHelper
---@param stamp integer
function Host_ServerTimeHelper:SetTimeStamp(stamp) end
---@overload fun(self: Host.ServerTimeHelper, nTimeStamp: integer): integer
---@return integer
function Host_ServerTimeHelper:GetTimeStamp() end

---@class Host.Shader : Host.Object
---@field renderQueue integer read-only property
local Host_Shader = {}
Host.Shader = Host_Shader
---@param name string
---@return boolean
function Host_Shader:HasProperty(name) end

---@class Host.ShaderAutoFind : Host.Component
---@field mShaderList Host.Shader[] property
---@field Instance Host.ShaderAutoFind read-only property, static
local Host_ShaderAutoFind = {}
Host.ShaderAutoFind = Host_ShaderAutoFind
---@param shaderName string
---@return Host.Shader
function Host_ShaderAutoFind.Find(shaderName) end

---@class Host.SkeletonAnimation : Host.Component
---@field skeletonDataAsset Host.Object property
---@field animationName string property
---@field loop boolean property
---@field timeScale number property
---@field skeletonData Host.SkeletonData read-only property
local Host_SkeletonAnimation = {}
Host.SkeletonAnimation = Host_SkeletonAnimation
---@param trackIndex integer
---@param animationName string
---@param loop boolean
---@return boolean
function Host_SkeletonAnimation:SetAnimation(trackIndex, animationName, loop) end
---@param trackIndex integer
---@param animationName string
---@param loop boolean
---@param delay number
---@return boolean
function Host_SkeletonAnimation:AddAnimation(trackIndex, animationName, loop, delay) end
---@param trackIndex integer
---@return Host.TrackEntry
function Host_SkeletonAnimation:GetCurrent(trackIndex) end
---@param track integer
---@param time number
function Host_SkeletonAnimation:SetTrackTime(track, time) end
---@param track integer
---@param scale number
function Host_SkeletonAnimation:SetTrackTimeScale(track, scale) end
---@param track integer
function Host_SkeletonAnimation:ClearTrack(track) end
---@param deltaTime number
function Host_SkeletonAnimation:Advance(deltaTime) end
---@param listener fun(trackIndex: integer)
function Host_SkeletonAnimation:OnComplete(listener) end
---@param listener fun(trackIndex: integer, eventName: string)
function Host_SkeletonAnimation:OnEvent(listener) end
---@param page integer
---@return Host.Material
function Host_SkeletonAnimation:PageMaterial(page) end
---@param original Host.Material
---@param replacement Host.Material
function Host_SkeletonAnimation:SetMaterialOverride(original, replacement) end
function Host_SkeletonAnimation:ClearMaterialOverrides() end
---@param slotName string
---@param material Host.Material
function Host_SkeletonAnimation:SetSlotMaterial(slotName, material) end
function Host_SkeletonAnimation:ClearSlotMaterials() end
---@param boneName string
---@return Host.Vector3
function Host_SkeletonAnimation:FindBonePosition(boneName) end

---@class Host.SkeletonAnimator : Host.Component
---@field skeletonDataAsset Host.Object property
---@field animationName string property
---@field loop boolean property
---@field timeScale number property
---@field animationTime number property
---@field skeletonData Host.SkeletonData read-only property
local Host_SkeletonAnimator = {}
Host.SkeletonAnimator = Host_SkeletonAnimator
function Host_SkeletonAnimator:Refresh() end
---@param page integer
---@return Host.Material
function Host_SkeletonAnimator:PageMaterial(page) end
---@param original Host.Material
---@param replacement Host.Material
function Host_SkeletonAnimator:SetMaterialOverride(original, replacement) end
function Host_SkeletonAnimator:ClearMaterialOverrides() end
---@param slotName string
---@param material Host.Material
function Host_SkeletonAnimator:SetSlotMaterial(slotName, material) end
function Host_SkeletonAnimator:ClearSlotMaterials() end
---@param boneName string
---@return Host.Vector3
function Host_SkeletonAnimator:FindBonePosition(boneName) end

---@class Host.SkeletonData : Host.Object
---@field boneCount integer read-only property
---@field slotCount integer read-only property
---@field animationNames string[] read-only property
local Host_SkeletonData = {}
Host.SkeletonData = Host_SkeletonData
---@param animationName string
---@return number
function Host_SkeletonData:FindAnimationDuration(animationName) end

---@class Host.SkeletonGraphic : Host.Graphic
---@field skeletonDataAsset Host.Object property
---@field animationName string property
---@field loop boolean property
---@field timeScale number property
---@field skeletonData Host.SkeletonData read-only property
local Host_SkeletonGraphic = {}
Host.SkeletonGraphic = Host_SkeletonGraphic
---@param trackIndex integer
---@param animationName string
---@param loop boolean
---@return boolean
function Host_SkeletonGraphic:SetAnimation(trackIndex, animationName, loop) end
---@param trackIndex integer
---@param animationName string
---@param loop boolean
---@param delay number
---@return boolean
function Host_SkeletonGraphic:AddAnimation(trackIndex, animationName, loop, delay) end
---@param trackIndex integer
---@return Host.TrackEntry
function Host_SkeletonGraphic:GetCurrent(trackIndex) end
---@param track integer
---@param time number
function Host_SkeletonGraphic:SetTrackTime(track, time) end
---@param track integer
---@param scale number
function Host_SkeletonGraphic:SetTrackTimeScale(track, scale) end
---@param track integer
function Host_SkeletonGraphic:ClearTrack(track) end
---@param deltaTime number
function Host_SkeletonGraphic:Advance(deltaTime) end
---@param listener fun(trackIndex: integer)
function Host_SkeletonGraphic:OnComplete(listener) end
---@param listener fun(trackIndex: integer, eventName: string)
function Host_SkeletonGraphic:OnEvent(listener) end
---@param page integer
---@return Host.Material
function Host_SkeletonGraphic:PageMaterial(page) end
---@param original Host.Material
---@param replacement Host.Material
function Host_SkeletonGraphic:SetMaterialOverride(original, replacement) end
function Host_SkeletonGraphic:ClearMaterialOverrides() end
---@param slotName string
---@param material Host.Material
function Host_SkeletonGraphic:SetSlotMaterial(slotName, material) end
function Host_SkeletonGraphic:ClearSlotMaterials() end
---@param boneName string
---@return Host.Vector3
function Host_SkeletonGraphic:FindBonePosition(boneName) end

---@class Host.SkeletonRenderSeparator : Host.Component
---@field separatorSlotNames string[] property
---@field partsRenderers Host.MeshRenderer[] property
---@field slotMaterials table<string, Host.Material> property
local Host_SkeletonRenderSeparator = {}
Host.SkeletonRenderSeparator = Host_SkeletonRenderSeparator

---@class Host.SkeletonSoftMasked : Host.Component
---@field m_mask Host.Object property
---@field m_stencilRef integer property
---@field m_stencilComp integer property
---@field m_stencilOp integer property
local Host_SkeletonSoftMasked = {}
Host.SkeletonSoftMasked = Host_SkeletonSoftMasked

---@class Host.Spinfair.ThemeReal3D : Host.Component
---@field goRuler Host.Object property
---@field m_enumLevelType integer property
---@field nRowCount integer property
---@field nReelCount integer property
---@field mSymbolTemplate Host.Object property
---@field m_enumSimRateType integer property
---@field m_SimulationCount integer property
---@field m_nSimRateType integer property
---@field m_nSimulationMaxCoins integer property
---@field m_nSimulationCoin0Count integer property
---@field center Host.Vector3 property
---@field fRadius number property
---@field bRealTimeCurve boolean property
---@field m_fCentBoardX number property
---@field m_fCentBoardY number property
---@field m_fCentBoardZ number property
---@field currentSceneName string property
---@field m_LuaTable table property
---@field m_LuaSimulationFunc function property
---@field m_LuaInitLevelParamFunc function property
---@field mObjList Host.SceneObject[] property
---@field instance Host.Spinfair.ThemeReal3D read-only property, static
local Host_Spinfair_ThemeReal3D = {}
Host.Spinfair.ThemeReal3D = Host_Spinfair_ThemeReal3D
function Host_Spinfair_ThemeReal3D:SetPosition() end
function Host_Spinfair_ThemeReal3D:Simulation() end

---@class Host.Spinfair.ThemeReal3DModelChangeSkin : Host.Component
---@field model Host.Object property
---@field mSkinMaterialList Host.Material[] property
local Host_Spinfair_ThemeReal3DModelChangeSkin = {}
Host.Spinfair.ThemeReal3DModelChangeSkin = Host_Spinfair_ThemeReal3DModelChangeSkin
function Host_Spinfair_ThemeReal3DModelChangeSkin:Execute() end

---@class Host.Spinfair.ThemeRuler : Host.Component
---@field m_enumLevelType integer property
---@field m_enumSimRateType integer property
---@field m_SimulationCount integer property
---@field goRuler Host.Object property
---@field goLevelData Host.Object property
---@field nRowCount integer property
---@field nReelCount integer property
---@field mSymbolTemplate Host.Object property
---@field m_fCentBoardX number property
---@field m_fCentBoardY number property
---@field m_fCentBoardZ number property
local Host_Spinfair_ThemeRuler = {}
Host.Spinfair.ThemeRuler = Host_Spinfair_ThemeRuler
function Host_Spinfair_ThemeRuler:SetPosition() end
function Host_Spinfair_ThemeRuler:Simulation() end

---@class Host.Sprite : Host.Object
---@field texture Host.Texture read-only property
---@field rect Host.Rect read-only property
---@field textureRect Host.Rect read-only property
---@field textureRectOffset Host.Vector2 read-only property
---@field pivot Host.Vector2 read-only property
---@field border Host.Vector4 read-only property
---@field pixelsPerUnit number read-only property
---@field bounds Host.RenderBounds read-only property
local Host_Sprite = {}
Host.Sprite = Host_Sprite

---@class Host.SpriteAtlas : Host.Object
---@field spriteCount integer read-only property
local Host_SpriteAtlas = {}
Host.SpriteAtlas = Host_SpriteAtlas
---@param name string
---@return Host.Sprite
function Host_SpriteAtlas:GetSprite(name) end
---@return Host.Sprite[]
function Host_SpriteAtlas:GetSprites() end

---@class Host.SpriteGroupAlpha : Host.Component
---@field m_fAlpha number property
local Host_SpriteGroupAlpha = {}
Host.SpriteGroupAlpha = Host_SpriteGroupAlpha

---@class Host.SpriteGroupAlphaChildren : Host.Component
---@field m_Parent Host.Object property
---@field m_AlphaValue number property
---@field m_OriMaterial Host.Object property
local Host_SpriteGroupAlphaChildren = {}
Host.SpriteGroupAlphaChildren = Host_SpriteGroupAlphaChildren
---@param bDestroy boolean
function Host_SpriteGroupAlphaChildren:UpdateAlpha(bDestroy) end

---@class Host.SpriteRenderer : Host.Renderer
---@field color Host.Color property
---@field drawMode integer property
---@field size Host.Vector2 property
---@field flipX boolean property
---@field flipY boolean property
---@field sprite Host.Sprite property
local Host_SpriteRenderer = {}
Host.SpriteRenderer = Host_SpriteRenderer

---@class Host.SpriteRendererRGBtoHSVControl : Host.Component
---@field _Hue number property
---@field _Saturation number property
---@field _Value number property
local Host_SpriteRendererRGBtoHSVControl = {}
Host.SpriteRendererRGBtoHSVControl = Host_SpriteRendererRGBtoHSVControl

---@class Host.SpriteSoftMasked : Host.Component
---@field m_mask Host.Object property
---@field m_blendOption integer property
local Host_SpriteSoftMasked = {}
Host.SpriteSoftMasked = Host_SpriteSoftMasked

---@class Host.SpriteSoftSliceMasked : Host.BaseSoftSliceMasked
---@field m_blendOption integer property
local Host_SpriteSoftSliceMasked = {}
Host.SpriteSoftSliceMasked = Host_SpriteSoftSliceMasked

---@class Host.StreamingAssetsBundlePathDir
---@field mBundleNameList string[] read-only property, static
local Host_StreamingAssetsBundlePathDir = {}
Host.StreamingAssetsBundlePathDir = Host_StreamingAssetsBundlePathDir
---@param subfilePath string
---@return boolean
function Host_StreamingAssetsBundlePathDir.orExistFile(subfilePath) end

---@class Host.Template : Host.Object
local Host_Template = {}
Host.Template = Host_Template
---@overload fun(self: Host.Template, parent: Host.SceneObject): Host.SceneObject
---@return Host.SceneObject
function Host_Template:Instantiate() end

---@class Host.TestUserHelper
---@field readOnlyInstance Host.TestUserHelper read-only property, static
---@field instance Host.TestUserHelper read-only property, static
---@field Instance Host.TestUserHelper read-only property, static
local Host_TestUserHelper = {}
Host.TestUserHelper = Host_TestUserHelper
---@return string
function Host_TestUserHelper:GetTestUserId() end

---@class Host.Test_SceenSetting : Host.Component
---@field orLandScape boolean property
---@field fActualReferenceWidth integer property
---@field fActualReferenceHeight integer property
---@field bLandScape boolean property
local Host_Test_SceenSetting = {}
Host.Test_SceenSetting = Host_Test_SceenSetting

---@class Host.Text : Host.Graphic
---@field text string property
---@field font string property
---@field fontSize integer property
---@field fontStyle integer property
---@field alignment integer property
---@field lineSpacing number property
---@field supportRichText boolean property
---@field horizontalOverflow integer property
---@field preferredWidth number read-only property
---@field preferredHeight number read-only property
local Host_Text = {}
Host.Text = Host_Text

---@class Host.TextAsset : Host.Object
---@field text string read-only property
---@field bytes string read-only property
---@field length integer read-only property
local Host_TextAsset = {}
Host.TextAsset = Host_TextAsset
Host.TextBeat = {}

---@class Host.TextBeat.CustomerTextMeshBeat : Host.Component
---@field fAlphaTime number property
---@field fAniHeightScale number property
local Host_TextBeat_CustomerTextMeshBeat = {}
Host.TextBeat.CustomerTextMeshBeat = Host_TextBeat_CustomerTextMeshBeat

---@class Host.TextBeat.RichTextBeat : Host.Component
---@field fAlphaTime number property
---@field fAniHeight number property
local Host_TextBeat_RichTextBeat = {}
Host.TextBeat.RichTextBeat = Host_TextBeat_RichTextBeat

---@class Host.TextCharacterInfo
---@field character integer read-only property
---@field materialReferenceIndex integer read-only property
---@field vertexIndex integer read-only property
---@field isVisible boolean read-only property
local Host_TextCharacterInfo = {}
Host.TextCharacterInfo = Host_TextCharacterInfo

---@class Host.TextMesh : Host.Component
---@field text string property
---@field font Host.Object property
---@field fontSize integer property
---@field fontStyle integer property
---@field characterSize number property
---@field alignment integer property
---@field anchor integer property
---@field lineSpacing number property
---@field color Host.Color property
---@field size Host.Vector2 read-only property
local Host_TextMesh = {}
Host.TextMesh = Host_TextMesh
function Host_TextMesh:Rebuild() end

---@class Host.TextMeshAutoSize : Host.Component
---@field m_maxWidth number property
---@field m_maxCharacterSize number property
---@field m_textMesh Host.Object property
---@field maxWitdh number property
---@field maxCharacterSize number property
local Host_TextMeshAutoSize = {}
Host.TextMeshAutoSize = Host_TextMeshAutoSize
function Host_TextMeshAutoSize:Build() end

---@class Host.TextMeshFontMasked : Host.CustomerRectMaskGroupChildren
---@field orUseMaterialBlock boolean property
---@field m_Color Host.Color property
local Host_TextMeshFontMasked = {}
Host.TextMeshFontMasked = Host_TextMeshFontMasked

---@class Host.TextSpriteSheet : Host.Object
---@field texture Host.Texture read-only property
---@field spriteCount integer read-only property
local Host_TextSpriteSheet = {}
Host.TextSpriteSheet = Host_TextSpriteSheet
---@param name string
---@return boolean
function Host_TextSpriteSheet:HasSprite(name) end
---@param id integer
---@return boolean
function Host_TextSpriteSheet:HasSpriteId(id) end

---@class Host.Texture : Host.Object
---@field width integer read-only property
---@field height integer read-only property
---@field filterMode integer property
---@field wrapMode integer property
---@field filter integer property
---@field wrap integer property
---@field whiteTexture Host.Texture read-only property, static
local Host_Texture = {}
Host.Texture = Host_Texture

---@class Host.ThemeBuild : Host.Component
---@field m_BuildThemeClassicList Host.BuildItem[] property
---@field m_BuildThemeVideoList Host.BuildItem[] property
local Host_ThemeBuild = {}
Host.ThemeBuild = Host_ThemeBuild

---@class Host.ThemeLoadScreenBlur : Host.Component
---@field DownSampleNum integer property
---@field mMaterial Host.Object property
local Host_ThemeLoadScreenBlur = {}
Host.ThemeLoadScreenBlur = Host_ThemeLoadScreenBlur
---@param mMaterial Host.Material
function Host_ThemeLoadScreenBlur.Active(mMaterial) end
function Host_ThemeLoadScreenBlur.DeActive() end

---@class Host.ThemeReal3DCustomerShadow : Host.Component
---@field fDistance number property
---@field _ShadowFalloff number property
---@field _ShadowInvLen number property
---@field _ShadowFadeParams Host.Vector4 property
local Host_ThemeReal3DCustomerShadow = {}
Host.ThemeReal3DCustomerShadow = Host_ThemeReal3DCustomerShadow

---@class Host.ThemeReal3DMaskModify : Host.Component
---@field _WorldPosMaskPosUp Host.Object property
---@field _WorldPosMaskPosDown Host.Object property
---@field mOriMaterialList Host.Material[] property
local Host_ThemeReal3DMaskModify = {}
Host.ThemeReal3DMaskModify = Host_ThemeReal3DMaskModify
function Host_ThemeReal3DMaskModify:ModifyMaterialInfo() end

---@class Host.Time
---@field time number read-only property, static
---@field deltaTime number read-only property, static
---@field unscaledTime number read-only property, static
---@field unscaledDeltaTime number read-only property, static
---@field realTime number read-only property, static
---@field fixedTime number read-only property, static
---@field fixedDeltaTime number property, static
---@field frameCount integer read-only property, static
---@field timeScale number property, static
local Host_Time = {}
Host.Time = Host_Time

---@class Host.TimeOutGenerator
---@field fInternalTime number property
---@field nLastTime number property
local Host_TimeOutGenerator = {}
Host.TimeOutGenerator = Host_TimeOutGenerator
---@return boolean
function Host_TimeOutGenerator:orTimeOut() end
---@param fInternalTime number
---@return Host.TimeOutGenerator
function Host_TimeOutGenerator.New(fInternalTime) end

---@class Host.TimeSpan
---@field Ticks integer property
---@field Days integer read-only property
---@field Hours integer read-only property
---@field Minutes integer read-only property
---@field Seconds integer read-only property
---@field Milliseconds integer read-only property
---@field TotalDays number read-only property
---@field TotalHours number read-only property
---@field TotalMinutes number read-only property
---@field TotalSeconds number read-only property
---@field TotalMilliseconds number read-only property
---@field Zero Host.TimeSpan constant, static
local Host_TimeSpan = {}
Host.TimeSpan = Host_TimeSpan
---@param timeSpan Host.TimeSpan
---@return Host.TimeSpan
function Host_TimeSpan:Add(timeSpan) end
---@param timeSpan Host.TimeSpan
---@return Host.TimeSpan
function Host_TimeSpan:Subtract(timeSpan) end
---@return Host.TimeSpan
function Host_TimeSpan:Negate() end
---@return Host.TimeSpan
function Host_TimeSpan:Duration() end
---@param timeSpan Host.TimeSpan
---@return integer
function Host_TimeSpan:CompareTo(timeSpan) end
---@param timeSpan Host.TimeSpan
---@return boolean
function Host_TimeSpan:Equals(timeSpan) end
---@return string
function Host_TimeSpan:ToString() end
---@param ticks integer
---@return Host.TimeSpan
function Host_TimeSpan.FromTicks(ticks) end
---@param milliseconds number
---@return Host.TimeSpan
function Host_TimeSpan.FromMilliseconds(milliseconds) end
---@param seconds number
---@return Host.TimeSpan
function Host_TimeSpan.FromSeconds(seconds) end
---@param minutes number
---@return Host.TimeSpan
function Host_TimeSpan.FromMinutes(minutes) end
---@param hours number
---@return Host.TimeSpan
function Host_TimeSpan.FromHours(hours) end
---@param days number
---@return Host.TimeSpan
function Host_TimeSpan.FromDays(days) end
---@param text string
---@return Host.TimeSpan
function Host_TimeSpan.Parse(text) end
---@return Host.TimeSpan
function Host_TimeSpan.New() end

---@class Host.TimeUtility
local Host_TimeUtility = {}
Host.TimeUtility = Host_TimeUtility
---@param timeSpan Host.TimeSpan
---@return string
function Host_TimeUtility.GetFormatStringByTimeSpan(timeSpan) end
---@param dateString string
---@return Host.TimeSpan
function Host_TimeUtility.GetTimeSpanFromDateString(dateString) end
---@param dateString string
---@return Host.DateTime
function Host_TimeUtility.GetLocalTimeFromDateString(dateString) end
---@param dateString string
---@return integer
function Host_TimeUtility.GetTimeStampFromDateString(dateString) end
---@param dateTime Host.DateTime
---@return integer
function Host_TimeUtility.GetTimeStampFromLocalTime(dateTime) end
---@param dateTime Host.DateTime
---@return integer
function Host_TimeUtility.GetTimeStampFromUTCTime(dateTime) end
---@param stamp integer
---@return Host.DateTime
function Host_TimeUtility.GetUTCTimeFromTimeStamp(stamp) end
---@param stamp integer
---@return Host.DateTime
function Host_TimeUtility.GetLocalTimeFromTimeStamp(stamp) end
---@param dateTime Host.DateTime
---@return Host.DateTime
function Host_TimeUtility.GetLocalTimeFromUTCTime(dateTime) end
---@param dateTime Host.DateTime
---@return Host.DateTime
function Host_TimeUtility.GetUtcTimeFromLocalTime(dateTime) end

---@class Host.TrackEntry
---@field animationName string read-only property
---@field loop boolean read-only property
---@field trackTime number read-only property
---@field timeScale number read-only property
---@field delay number read-only property
---@field isComplete boolean read-only property
local Host_TrackEntry = {}
Host.TrackEntry = Host_TrackEntry

---@class Host.Transform : Host.Component
---@field localPosition Host.Vector3 property
---@field position Host.Vector3 property
---@field localRotation Host.Quaternion property
---@field rotation Host.Quaternion property
---@field localEulerAngles Host.Vector3 property
---@field eulerAngles Host.Vector3 property
---@field localScale Host.Vector3 property
---@field lossyScale Host.Vector3 read-only property
---@field right Host.Vector3 read-only property
---@field up Host.Vector3 read-only property
---@field forward Host.Vector3 read-only property
---@field parent Host.Transform property
---@field root Host.Transform read-only property
---@field childCount integer read-only property
local Host_Transform = {}
Host.Transform = Host_Transform
---@overload fun(self: Host.Transform, parent: Host.Transform, worldPositionStays: boolean)
---@param parent Host.Transform
function Host_Transform:SetParent(parent) end
---@param index integer
---@return Host.Transform
function Host_Transform:GetChild(index) end
---@param parent Host.Transform
---@return boolean
function Host_Transform:IsChildOf(parent) end
---@return integer
function Host_Transform:GetSiblingIndex() end
---@param index integer
function Host_Transform:SetSiblingIndex(index) end
function Host_Transform:SetAsFirstSibling() end
function Host_Transform:SetAsLastSibling() end
---@param path string
---@return Host.Transform
function Host_Transform:Find(path) end
---@param point Host.Vector3
---@return Host.Vector3
function Host_Transform:TransformPoint(point) end
---@param point Host.Vector3
---@return Host.Vector3
function Host_Transform:InverseTransformPoint(point) end
---@param direction Host.Vector3
---@return Host.Vector3
function Host_Transform:TransformDirection(direction) end
---@param direction Host.Vector3
---@return Host.Vector3
function Host_Transform:InverseTransformDirection(direction) end
---@param vector Host.Vector3
---@return Host.Vector3
function Host_Transform:TransformVector(vector) end
---@param vector Host.Vector3
---@return Host.Vector3
function Host_Transform:InverseTransformVector(vector) end
---@param aName string
---@return Host.Transform
function Host_Transform:FindDeepChild(aName) end

---@class Host.Tween
---@field id integer read-only property
local Host_Tween = {}
Host.Tween = Host_Tween
---@param ease integer
---@return Host.Tween
function Host_Tween:SetEase(ease) end
---@param seconds number
---@return Host.Tween
function Host_Tween:SetDelay(seconds) end
---@overload fun(self: Host.Tween, count: integer): Host.Tween
---@param count integer
---@param loopType integer
---@return Host.Tween
function Host_Tween:SetLoops(count, loopType) end
---@param id string
---@return Host.Tween
function Host_Tween:SetId(id) end
---@param ignoreTimeScale boolean
---@return Host.Tween
function Host_Tween:SetUpdate(ignoreTimeScale) end
---@param onComplete fun()
---@return Host.Tween
function Host_Tween:OnComplete(onComplete) end
---@return boolean
function Host_Tween:IsActive() end
---@return number
function Host_Tween:Elapsed() end
---@return integer
function Host_Tween:CompletedLoops() end
---@overload fun(self: Host.Tween): integer
---@param complete boolean
---@return integer
function Host_Tween:Kill(complete) end
---@overload fun(from: number, to: number, duration: number, onUpdate: fun(value: number), target: Host.Object): Host.Tween
---@param from number
---@param to number
---@param duration number
---@param onUpdate fun(value: number)
---@return Host.Tween
function Host_Tween.Value(from, to, duration, onUpdate) end
---@overload fun(spriteRenderer: Host.SpriteRenderer, to: number, duration: number): Host.Tween
---@param graphic Host.Graphic
---@param to number
---@param duration number
---@return Host.Tween
function Host_Tween.Fade(graphic, to, duration) end
---@param transform Host.Transform
---@param to Host.Vector3
---@param duration number
---@return Host.Tween
function Host_Tween.Scale(transform, to, duration) end
---@param transform Host.Transform
---@param to Host.Vector3
---@param duration number
---@return Host.Tween
function Host_Tween.Move(transform, to, duration) end
---@param transform Host.Transform
---@param to Host.Vector3
---@param duration number
---@return Host.Tween
function Host_Tween.MoveLocal(transform, to, duration) end
---@param transform Host.Transform
---@param points Host.Vector3[]
---@param duration number
---@return Host.Tween
function Host_Tween.MovePath(transform, points, duration) end
---@param seconds number
---@param callback fun()
---@return Host.Tween
function Host_Tween.DelayedCall(seconds, callback) end
---@overload fun(obj: Host.Object): integer
---@param obj Host.Object
---@param complete boolean
---@return integer
function Host_Tween.KillTarget(obj, complete) end
---@overload fun(id: string): integer
---@param id string
---@param complete boolean
---@return integer
function Host_Tween.KillId(id, complete) end
function Host_Tween.KillAll() end
---@return integer
function Host_Tween.ActiveCount() end

---@class Host.UIEvent
local Host_UIEvent = {}
Host.UIEvent = Host_UIEvent
---@param callback function
function Host_UIEvent:AddListener(callback) end
---@param callback function
function Host_UIEvent:RemoveListener(callback) end
function Host_UIEvent:RemoveAllListeners() end
function Host_UIEvent:Invoke() end

---@class Host.UIEventVector2
local Host_UIEventVector2 = {}
Host.UIEventVector2 = Host_UIEventVector2
---@param listener function
function Host_UIEventVector2:AddListener(listener) end
---@param listener function
function Host_UIEventVector2:RemoveListener(listener) end
function Host_UIEventVector2:RemoveAllListeners() end
---@param vector Host.Vector2
function Host_UIEventVector2:Invoke(vector) end

---@class Host.UIFrameAnimation : Host.Component
---@field mSpriteAtlas Host.Object property
---@field fPerFrameTime number property
---@field nBeginIndex integer property
---@field nEndIndex integer property
---@field prefix string property
---@field bLoop boolean property
---@field mImage Host.Object property
---@field fCdTime number property
---@field nFrameIndex integer property
---@field bInit boolean property
local Host_UIFrameAnimation = {}
Host.UIFrameAnimation = Host_UIFrameAnimation
---@overload fun(self: Host.UIFrameAnimation, prefix: string, nBeginIndex: integer, nEndIndex: integer, bLoop: boolean)
---@overload fun(self: Host.UIFrameAnimation, nBeginIndex: integer, nEndIndex: integer, bLoop: boolean)
---@param mSpriteAtlas Host.SpriteAtlas
---@param prefix string
---@param nBeginIndex integer
---@param nEndIndex integer
---@param bLoop boolean
function Host_UIFrameAnimation:SwitchAnimation(mSpriteAtlas, prefix, nBeginIndex, nEndIndex, bLoop) end

---@class Host.UISoftMasked : Host.Component
---@field m_maskGraphic Host.Object property
---@field blendOption integer property
---@field inverse boolean property
local Host_UISoftMasked = {}
Host.UISoftMasked = Host_UISoftMasked
function Host_UISoftMasked:Build() end
---@return Host.Rect
function Host_UISoftMasked:GetCanvasRect() end

---@class Host.UITextAutoSize : Host.Component
---@field m_text Host.Object property
---@field m_maxFontSize integer property
---@field maxFontSize integer property
local Host_UITextAutoSize = {}
Host.UITextAutoSize = Host_UITextAutoSize
function Host_UITextAutoSize:Build() end

---@class Host.VdMobileNotifyInterface : Host.Component
---@field readOnlyInstance Host.VdMobileNotifyInterface read-only property, static
---@field m_Instance Host.VdMobileNotifyInterface read-only property, static
---@field Instance Host.VdMobileNotifyInterface read-only property, static
local Host_VdMobileNotifyInterface = {}
Host.VdMobileNotifyInterface = Host_VdMobileNotifyInterface
function Host_VdMobileNotifyInterface.Init() end
---@param title string
---@param body string
---@param deliveryTime integer|Host.DateTime
function Host_VdMobileNotifyInterface:SendNotification(title, body, deliveryTime) end
function Host_VdMobileNotifyInterface:CancelAllNotifications() end

---@class Host.Vector2
---@overload fun(x: number, y: number): Host.Vector2
---@operator add(Host.Vector2): Host.Vector2
---@operator sub(Host.Vector2): Host.Vector2
---@operator mul(number): Host.Vector2
---@operator mul(Host.Vector2): Host.Vector2
---@operator div(number): Host.Vector2
---@operator unm: Host.Vector2
---@field x number property
---@field y number property
local Host_Vector2 = {}
Host.Vector2 = Host_Vector2
---@param x number
---@param y number
---@return Host.Vector2
function Host_Vector2.New(x, y) end
---@param other Host.Vector2
---@return number
function Host_Vector2:Dot(other) end
---@return number
function Host_Vector2:Magnitude() end
---@return Host.Vector2
function Host_Vector2:Normalize() end
---@param other Host.Vector2
---@return number
function Host_Vector2:Distance(other) end
---@param to Host.Vector2
---@param t number
---@return Host.Vector2
function Host_Vector2:Lerp(to, t) end
---@return Host.Vector2
function Host_Vector2:Clone() end
---@return Host.Vector2
function Host_Vector2.zero() end
---@return Host.Vector2
function Host_Vector2.one() end

---@class Host.Vector3
---@overload fun(x: number, y: number, z: number): Host.Vector3
---@operator add(Host.Vector3): Host.Vector3
---@operator sub(Host.Vector3): Host.Vector3
---@operator mul(number): Host.Vector3
---@operator mul(Host.Vector3): Host.Vector3
---@operator div(number): Host.Vector3
---@operator unm: Host.Vector3
---@field x number property
---@field y number property
---@field z number property
local Host_Vector3 = {}
Host.Vector3 = Host_Vector3
---@param x number
---@param y number
---@param z number
---@return Host.Vector3
function Host_Vector3.New(x, y, z) end
---@param other Host.Vector3
---@return number
function Host_Vector3:Dot(other) end
---@param other Host.Vector3
---@return Host.Vector3
function Host_Vector3:Cross(other) end
---@return number
function Host_Vector3:Magnitude() end
---@return Host.Vector3
function Host_Vector3:Normalize() end
---@param other Host.Vector3
---@return number
function Host_Vector3:Distance(other) end
---@param to Host.Vector3
---@param t number
---@return Host.Vector3
function Host_Vector3:Lerp(to, t) end
---@return Host.Vector3
function Host_Vector3:Clone() end
---@return Host.Vector3
function Host_Vector3.zero() end
---@return Host.Vector3
function Host_Vector3.one() end
---@return Host.Vector3
function Host_Vector3.up() end
---@return Host.Vector3
function Host_Vector3.right() end
---@return Host.Vector3
function Host_Vector3.forward() end

---@class Host.Vector4
---@overload fun(x: number, y: number, z: number, w: number): Host.Vector4
---@operator add(Host.Vector4): Host.Vector4
---@operator sub(Host.Vector4): Host.Vector4
---@operator mul(number): Host.Vector4
---@operator unm: Host.Vector4
---@field x number property
---@field y number property
---@field z number property
---@field w number property
local Host_Vector4 = {}
Host.Vector4 = Host_Vector4
---@param x number
---@param y number
---@param z number
---@param w number
---@return Host.Vector4
function Host_Vector4.New(x, y, z, w) end

---@class Host.VideoPlayer : Host.Component
---@field url string property
---@field renderMode integer property
---@field targetCamera Host.Object property
---@field isLooping boolean property
---@field playOnCreate boolean property
---@field isPlaying boolean read-only property
local Host_VideoPlayer = {}
Host.VideoPlayer = Host_VideoPlayer
function Host_VideoPlayer:Play() end
function Host_VideoPlayer:Pause() end
function Host_VideoPlayer:Stop() end

---@class Host.WaitSeconds
---@field seconds number property
local Host_WaitSeconds = {}
Host.WaitSeconds = Host_WaitSeconds
---@param seconds number
---@return Host.WaitSeconds
function Host_WaitSeconds.New(seconds) end

---@class Host.WebDownloadSizeHelper
local Host_WebDownloadSizeHelper = {}
Host.WebDownloadSizeHelper = Host_WebDownloadSizeHelper
---@param urlList string[]
---@param finishFunc fun(bHaveError: boolean, nSumSize: integer)
function Host_WebDownloadSizeHelper.GetAllUrlDownloadSize(urlList, finishFunc) end
---@param urlList string[]
---@param finishFunc fun(bHaveError: boolean, nSumSize: integer)
---@return Host.PendingRoutine
function Host_WebDownloadSizeHelper.GetAllUrlDownloadSizeByIEnumerator(urlList, finishFunc) end
---@param nSumSize integer
---@return string
function Host_WebDownloadSizeHelper.GetDownLoadSizeStr(nSumSize) end

---@class Host.WebRequest
---@field url string read-only property
---@field method string read-only property
---@field isSent boolean read-only property
---@field isDone boolean read-only property
---@field success boolean read-only property
---@field progress number read-only property
---@field responseCode integer read-only property
---@field error string read-only property
---@field text string read-only property
---@field bytes string read-only property
---@field texture Host.Texture read-only property
---@field filePath string read-only property
---@field downloadedBytes integer read-only property
---@field contentLength integer read-only property
local Host_WebRequest = {}
Host.WebRequest = Host_WebRequest
---@overload fun(method: string, url: string): Host.WebRequest
---@param method integer
---@param url string
---@return Host.WebRequest
function Host_WebRequest.Create(method, url) end
---@param url string
---@return Host.WebRequest
function Host_WebRequest.Get(url) end
---@param url string
---@return Host.WebRequest
function Host_WebRequest.Head(url) end
---@overload fun(url: string, body: string, contentType: string): Host.WebRequest
---@param url string
---@param body string
---@return Host.WebRequest
function Host_WebRequest.Post(url, body) end
---@overload fun(url: string, body: string, contentType: string): Host.WebRequest
---@param url string
---@param body string
---@return Host.WebRequest
function Host_WebRequest.Put(url, body) end
---@param url string
---@return Host.WebRequest
function Host_WebRequest.Delete(url) end
---@param url string
---@return Host.WebRequest
function Host_WebRequest.GetTexture(url) end
---@param url string
---@param path string
---@return Host.WebRequest
function Host_WebRequest.DownloadToFile(url, path) end
---@param name string
---@param value string
---@return boolean
function Host_WebRequest:SetRequestHeader(name, value) end
---@overload fun(self: Host.WebRequest, body: string, contentType: string)
---@param body string
function Host_WebRequest:SetBody(body) end
---@param path string
function Host_WebRequest:SetDownloadPath(path) end
function Host_WebRequest:SetTextureAnswer() end
---@return Host.WebRequest
function Host_WebRequest:SendWebRequest() end
function Host_WebRequest:Abort() end
---@param name string
---@return string?
function Host_WebRequest:GetResponseHeader(name) end
---@return table<string, string>
function Host_WebRequest:GetResponseHeaders() end

---@class Host.WebRequestCertificateHandler
local Host_WebRequestCertificateHandler = {}
Host.WebRequestCertificateHandler = Host_WebRequestCertificateHandler
---@param certificateData string
---@return boolean
function Host_WebRequestCertificateHandler.ValidateCertificate(certificateData) end
Host.vd_System = {}

---@class Host.vd_System.ArrayGCPool
local Host_vd_System_ArrayGCPool = {}
Host.vd_System.ArrayGCPool = Host_vd_System_ArrayGCPool
---@param Length integer
---@return Host.Vector3[]
function Host_vd_System_ArrayGCPool:Pop(Length) end
---@param array Host.Vector3[]
function Host_vd_System_ArrayGCPool:recycle(array) end
function Host_vd_System_ArrayGCPool:release() end
---@return Host.vd_System.ArrayGCPool
function Host_vd_System_ArrayGCPool.New() end
