-- Scenes from a bundle: single and additive loads, the active scene, its roots, unloading, the
-- scene-loaded event, and broken scene assets failing without touching the loaded scenes.
local SM = Host.SceneManager
local bundle = Host.AssetBundleManager.Instance:GetBundle("scenes")

local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

heard = {}
local function onLoaded(event) heard[#heard + 1] = event.scene.name .. "/" .. event.mode end
SM.AddSceneLoaded(onLoaded)
SM.AddSceneLoaded(onLoaded)  -- the same function twice is one listener

local first = SM.GetActiveScene()
local lobby = SM.LoadScene(bundle, "Lobby")
assert(lobby.name == "Lobby" and lobby.isLoaded)
assert(SM.GetActiveScene() == lobby and SM.sceneCount == 1)
fails("attempt to use a destroyed Scene", function() return first.name end)
assert(#heard == 1 and heard[1] == "Lobby/" .. Host.LoadSceneMode.Single, table.concat(heard, ","))

-- Its objects, found the ways a game script finds them.
local roots = lobby:GetRootObjects()
assert(#roots == 2 and lobby.rootCount == 2 and roots[1].name == "Main Camera" and roots[2].name == "Machine")
local reel = Host.SceneObject.Find("Machine/Reel")
assert(reel and reel.scene == lobby and reel.transform.localPosition.y == 2)
assert(reel.transform:Find("Symbol").sceneObject.parent == reel)
assert(Host.SceneObject.Find("Lever") == nil, "inactive objects are not found")
local lever = roots[2].transform:Find("Lever").sceneObject
assert(not lever.activeSelf and lever:GetComponent(Host.BoxCollider) ~= nil)
local cam = Host.Camera.main
assert(cam and cam.sceneObject == roots[1] and cam.orthographic and cam.orthographicSize == 5)
assert(Host.Object.FindObjectOfType(Host.Camera) == cam)

-- Additive: a second scene beside the first; the active one stays until set.
local hud = SM.LoadScene(bundle, "assets/scenes/hud.scene.json", Host.LoadSceneMode.Additive)
assert(hud.name == "hud", "a scene without a name is named by its file")
assert(SM.sceneCount == 2 and SM.GetActiveScene() == lobby and SM.GetSceneAt(1) == hud)
assert(SM.GetSceneByName("hud") == hud and hud:GetRootObjects()[1].layer == 5)
assert(heard[2] == "hud/" .. Host.LoadSceneMode.Additive)
assert(SM.SetActiveScene(hud) and SM.GetActiveScene() == hud)
local made = Host.SceneObject.CreateObject("Made")
assert(made.scene == hud, "new objects go to the active scene")
SM.UnloadScene(hud)
assert(SM.GetActiveScene() == lobby and SM.sceneCount == 1)
fails("attempt to use a destroyed SceneObject", function() return made.name end)
fails("cannot be unloaded: it is the last loaded scene", SM.UnloadScene, lobby)
fails("cannot be unloaded: it holds the objects kept across loads", SM.UnloadScene, Host.AssetBundleManager.Instance.sceneObject.scene)

-- The same scene asset as an asset of its own type.
local asset = bundle:LoadAsset("assets/scenes/hud.scene.json", Host.SceneAsset)
assert(asset.sceneName == "hud" and asset.rootCount == 1)
assert(SM.LoadScene(asset, Host.LoadSceneMode.Additive).name == "hud")

-- Broken scene assets fail through the load's error; the loaded scenes stay as they were.
local before = SM.sceneCount
for _, case in ipairs({
    { "notjson", "scene 'assets/scenes/notjson.scene.json'" },
    { "noroots", "\"roots\" must be an array of scene objects" },
    { "badname", "\"name\" must be a non-empty string" },
    { "badtype", "NoSuchThing" },
    { "badfield", "depth" },
    { "binary", "scene 'binary' in bundle 'scenes'" },
    { "readme.txt", "no such scene asset" },
    { "missing", "scene 'missing' in bundle 'scenes': no such scene asset" },
}) do
    fails(case[2], SM.LoadScene, bundle, case[1])
    assert(SM.sceneCount == before and SM.GetActiveScene() == lobby, case[1])
end
assert(Host.SceneObject.Find("Machine/Reel") == reel)
fails("SceneManager.LoadScene: no overload takes (nil, string \"Lobby\")", SM.LoadScene, nil, "Lobby")

SM.RemoveSceneLoaded(onLoaded)
local count = #heard
SM.LoadScene(bundle, "hud", Host.LoadSceneMode.Additive)
assert(#heard == count, "a removed listener hears nothing")
