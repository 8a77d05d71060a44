-- A table bound to a per-frame component: counts the frames it sees.
local Ticker = {}
Ticker.__index = Ticker

function Ticker.new()
    return setmetatable({ frames = 0 }, Ticker)
end

function Ticker:Update()
    self.frames = self.frames + 1
end

return Ticker
