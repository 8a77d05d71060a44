-- The clip player a game script drives: play by name, listen to the clip's events.
local player = Host.SceneObject.Find("Dancer"):GetComponent(Host.AnimationPlayer)
assert(player.clipCount == 1 and not player.isPlaying and not player.playAutomatically)
local clip = player:GetClip("spin")
assert(clip.name == "spin" and clip.length == 0.5 and #clip.events == 2)
assert(clip.events[2].functionName == "OnStep" and clip.events[2].stringParameter == "second")
assert(player:GetClip("nope") == nil and player:Play("nope") == false and not player.isPlaying)

steps = {}
onStep = function(event) steps[#steps + 1] = event.stringParameter .. "@" .. string.format("%.1f", event.time) end
player:AddEventListener(onStep)
player:AddEventListener(onStep)  -- once only
assert(player:Play("spin") and player.isPlaying and player.clip == clip and player.time == 0)
