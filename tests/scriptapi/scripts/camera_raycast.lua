-- A camera made by a script: every field, points through screen and viewport, a ray from a
-- screen point hitting a collider, triggers, distance limits, and a hit outliving its collider.
local V3 = Host.Vector3

local function near(a, b, what)
    assert(V3.Distance(a, b) < 1e-3, what .. ": " .. tostring(a) .. " vs " .. tostring(b))
end
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

local camObject = Host.SceneObject.CreateObject("Main Camera")
camObject.tag = "MainCamera"
camObject.transform.position = V3(0, 0, -10)
local cam = camObject:AddComponent(Host.Camera)
assert(Host.Camera.main == cam)
cam.orthographic = true
cam.orthographicSize = 5
cam.nearClipPlane = 0.5
cam.farClipPlane = 50
cam.depth = 2
cam.clearFlags = Host.CameraClearFlags.Depth
cam.backgroundColor = Host.Color(0, 0, 0, 1)
assert(cam.nearClipPlane == 0.5 and cam.farClipPlane == 50 and cam.depth == 2)
assert(cam.clearFlags == Host.CameraClearFlags.Depth and cam.backgroundColor.a == 1)
assert(cam.pixelWidth == Host.Screen.width and cam.pixelHeight == Host.Screen.height and cam.output ~= nil)
assert(math.abs(cam.aspect - Host.Screen.width / Host.Screen.height) < 1e-6)

-- The point (1, 2, 0): 5 world units is half the screen's height.
local p = V3(1, 2, 0)
local halfW = 5 * cam.aspect
local vp = cam:WorldToViewportPoint(p)
near(vp, V3(1 / halfW * 0.5 + 0.5, 0.7, 10), "viewport")
local sp = cam:WorldToScreenPoint(p)
near(sp, V3(vp.x * Host.Screen.width, vp.y * Host.Screen.height, 10), "screen")
near(cam:ScreenToWorldPoint(sp), p, "screen back to world")
near(cam:ViewportToWorldPoint(vp), p, "viewport back to world")
near(cam:ScreenToViewportPoint(sp), vp, "screen to viewport")
near(cam:ViewportToScreenPoint(vp), sp, "viewport to screen")

-- A ray from that screen point hits a box there.
local box = Host.SceneObject.CreateObject("Coin")
box.transform.position = p
local collider = box:AddComponent(Host.BoxCollider)
local ray = cam:ScreenPointToRay(sp)
near(ray.direction, V3(0, 0, 1), "orthographic rays look forward")
local hit = Host.Physics.Raycast(ray)
assert(hit and hit.collider == collider and hit.sceneObject == box and hit.transform == box.transform)
assert(math.abs(hit.distance - 9.0) < 1e-3, hit.distance)  -- from the near plane at z -9.5 to the face at -0.5
near(hit.point, V3(1, 2, -0.5), "hit point")
near(ray:GetPoint(hit.distance), hit.point, "GetPoint")
assert(Host.Physics.Raycast(ray, 8) == nil, "the box is beyond 8")
assert(Host.Physics.Raycast(cam:ViewportPointToRay(V3(0.1, 0.1, 0))) == nil, "a ray past the box")

-- Triggers are hit unless asked otherwise.
collider.isTrigger = true
assert(Host.Physics.Raycast(ray, 100) ~= nil)
assert(Host.Physics.Raycast(ray, 100, false) == nil)
collider.isTrigger = false

-- Perspective: the centre of the screen looks straight ahead from the camera.
cam.orthographic = false
cam.fieldOfView = 60
local centre = cam:ScreenPointToRay(V3(Host.Screen.width / 2, Host.Screen.height / 2, 0))
near(centre.origin, V3(0, 0, -10), "perspective rays start at the camera")
box.transform.position = V3(0, 0, 0)
local ahead = Host.Physics.Raycast(centre, 100)
assert(ahead and math.abs(ahead.distance - 9.5) < 1e-3, ahead and ahead.distance)
near(cam:WorldToScreenPoint(V3(0, 0, 0)), V3(Host.Screen.width / 2, Host.Screen.height / 2, 10), "centre")

-- A script-made ray; bad input is an error naming the argument or the reason.
local own = Host.Ray(V3(0, 0, -3), V3(0, 0, 2))
assert(math.abs(Host.Physics.Raycast(own).distance - 2.5) < 1e-3)
fails("maxDistance must not be negative", Host.Physics.Raycast, own, -1)
fails("the ray has no direction", Host.Physics.Raycast, Host.Ray(V3(0, 0, 0), V3(0, 0, 0)))
fails("Physics.Raycast: no overload takes (string \"ray\")", Host.Physics.Raycast, "ray")

-- A hit held after its collider went reads the collider as nil.
Host.Object.DestroyImmediate(box)
assert(hit.collider == nil and hit.sceneObject == nil and hit.distance > 0)
fails("attempt to use a destroyed BoxCollider", function() return collider.isTrigger end)
assert(Host.Physics.Raycast(centre) == nil)
Host.Object.DestroyImmediate(camObject)
assert(Host.Camera.main == nil)
