-- A machine built and rearranged the way a game script does it: hierarchy, placement, sibling
-- order, components by type, copies, finding by type, time and screen, and destroyed objects.
local V3 = Host.Vector3
local SO = Host.SceneObject

local function near(a, b, what)
    assert(V3.Distance(a, b) < 1e-3, what .. ": " .. tostring(a) .. " vs " .. tostring(b))
end
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

local machine = SO.CreateObject("Machine")
machine.transform.position = V3(10, 0, 0)
machine.transform.localScale = V3(2, 2, 2)
local reels = {}
for i = 1, 3 do
    reels[i] = SO.CreateObject("Reel" .. i, machine)
    reels[i].transform.localPosition = V3(i, 0, 0)
end
assert(machine.childCount == 3 and machine.children[2] == reels[2] and reels[2].parent == machine)
assert(machine.transform:GetChild(0) == reels[1].transform)
near(reels[2].transform.position, V3(14, 0, 0), "a child's world position")
near(machine.transform:TransformPoint(V3(1, 0, 0)), V3(12, 0, 0), "TransformPoint")
near(machine.transform:InverseTransformPoint(V3(12, 0, 0)), V3(1, 0, 0), "InverseTransformPoint")
near(machine.transform:TransformVector(V3(1, 0, 0)), V3(2, 0, 0), "TransformVector scales")
near(machine.transform:TransformDirection(V3(1, 0, 0)), V3(1, 0, 0), "TransformDirection does not")
machine.transform.localEulerAngles = V3(0, 90, 0)
near(machine.transform:TransformDirection(V3(0, 0, 1)), V3(1, 0, 0), "turned a quarter about up")
near(machine.transform:InverseTransformDirection(V3(1, 0, 0)), V3(0, 0, 1), "and back")
machine.transform.localEulerAngles = V3(0, 0, 0)

-- Sibling order.
reels[3].transform:SetAsFirstSibling()
assert(reels[3].transform:GetSiblingIndex() == 0 and machine.children[1] == reels[3])
reels[3].transform:SetAsLastSibling()
assert(reels[3].transform:GetSiblingIndex() == 2)
reels[1].transform:SetSiblingIndex(1)
assert(machine.children[2] == reels[1] and machine.children[1] == reels[2])

-- Re-parenting with and without keeping the world placement.
local tray = SO.CreateObject("Tray")
tray.transform.position = V3(0, 5, 0)
reels[1].transform:SetParent(tray.transform, true)
near(reels[1].transform.position, V3(12, 0, 0), "world position stays")
assert(reels[1].transform.parent == tray.transform and reels[1].transform.root == tray.transform)
reels[1].transform:SetParent(tray.transform, false)
reels[2]:SetParent(tray, false)
near(reels[2].transform.position, V3(2, 5, 0), "local position kept")
assert(reels[2].transform:IsChildOf(tray.transform) and not reels[2].transform:IsChildOf(machine.transform))
assert(tray.transform:Find("Reel2") == reels[2].transform and SO.Find("Tray/Reel2") == reels[2])

-- Components by type, through children and parents, active and not.
local symbol = SO.CreateObject("Symbol", reels[2])
local box = symbol:AddComponent(Host.BoxCollider)
assert(tray:GetComponentInChildren(Host.Collider) == box, "a base class finds the derived component")
assert(box:GetComponentInParent(Host.Transform) == symbol.transform)
assert(symbol:GetComponentInParent(Host.BoxCollider) == box and reels[2]:GetComponentInParent(Host.BoxCollider) == nil)
symbol:SetActive(false)
assert(tray:GetComponentInChildren(Host.BoxCollider) == nil)
assert(tray:GetComponentInChildren(Host.BoxCollider, true) == box)
assert(#tray:GetComponentsInChildren(Host.Transform) == 3 and #tray:GetComponentsInChildren(Host.Transform, true) == 4)
assert(#symbol:GetComponents(Host.Component) == 2 and box:GetComponents(Host.Collider)[1] == box)
symbol:SetActive(true)
symbol.tag = "Wild"
symbol.layer = 8
assert(box.tag == "Wild" and box:CompareTag("Wild") and symbol.layer == 8)
assert(SO.FindWithTag("Wild") == symbol)

-- Copies: under a parent, keeping or not the world placement; a component copies its object.
local copy = Host.Object.Instantiate(reels[2], machine, true)
assert(copy.name == "Reel2" and copy.parent == machine and copy:GetInstanceID() ~= reels[2]:GetInstanceID())
near(copy.transform.position, reels[2].transform.position, "a copy keeps its world position")
assert(copy.transform:Find("Symbol"):GetComponent(Host.BoxCollider) ~= box)
local local_ = Host.Object.Instantiate(reels[2], machine, false)
near(local_.transform.localPosition, reels[2].transform.localPosition, "a copy keeps its local position")
local boxCopy = Host.Object.Instantiate(box)
assert(boxCopy ~= box and boxCopy.sceneObject.name == "Symbol" and boxCopy.sceneObject.parent == nil)
assert(#Host.Object.FindObjectsOfType(Host.BoxCollider) == 4)
assert(Host.Object.FindObjectOfType(Host.BoxCollider) ~= nil)
fails("Texture is not a component class", Host.Object.FindObjectsOfType, Host.Texture)

-- Time and screen.
assert(Host.Time.fixedDeltaTime > 0 and Host.Time.frameCount >= 0 and Host.Time.realTime >= 0)
Host.Time.timeScale = 0.5
assert(Host.Time.timeScale == 0.5)
Host.Time.timeScale = 1
fails("timeScale must not be negative", function() Host.Time.timeScale = -1 end)
fails("fixedDeltaTime must be at least 0.0001", function() Host.Time.fixedDeltaTime = 0 end)
Host.Time.fixedDeltaTime = 0.01
assert(Host.Time.fixedDeltaTime == 0.01)
local w, h = Host.Screen.width, Host.Screen.height
assert(Host.Screen.orientation == Host.ScreenOrientation.Portrait and Host.Screen.dpi > 0)
Host.Screen.orientation = Host.ScreenOrientation.LandscapeLeft
assert(Host.Screen.width == h and Host.Screen.height == w, "turning to landscape swaps the sides")
Host.Screen.orientation = Host.ScreenOrientation.Portrait
assert(Host.Screen.width == w)

-- Names, ids and destruction.
tray.name = "Tray!"
assert(tray.name == "Tray!" and math.type(tray:GetInstanceID()) == "integer")
Host.Object.DestroyImmediate(tray)
fails("attempt to use a destroyed SceneObject", function() return reels[2].name end)
fails("attempt to use a destroyed BoxCollider", box.GetComponent, box, Host.Transform)
assert(SO.Find("Tray!") == nil)
fails("Object.Instantiate: no overload takes (nil)", Host.Object.Instantiate, nil)
Host.Object.Destroy(nil)
machine:Destroy()
fails("attempt to use a destroyed SceneObject", function() return machine.childCount end)
