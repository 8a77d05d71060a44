-- After 0.3 s of frames: both events heard once each, in order; then stopped and quiet.
local player = Host.SceneObject.Find("Dancer"):GetComponent(Host.AnimationPlayer)
assert(table.concat(steps, ",") == "first@0.1,second@0.2", table.concat(steps, ","))
assert(player.isPlaying and player.time > 0.29)
player:RemoveEventListener(onStep)
player:Stop()
assert(not player.isPlaying)
