-- Writes to read-only properties: luacheck must flag each.
Host.Time.frameCount = 1
Host.Camera.main.aspect = 2
