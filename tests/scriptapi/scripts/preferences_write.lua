-- Preferences a script stores; preferences_read.lua reads them after a restart.
local P = Host.Preferences
local function fails(pattern, f, ...)
    local ok, err = pcall(f, ...)
    assert(not ok, "expected an error matching " .. pattern)
    assert(tostring(err):find(pattern, 1, true), tostring(err))
end

P.SetString("player", "Ann")
P.SetInt("coins", 9007199254740993)
P.SetInt("level", -3)
P.SetFloat("volume", 0.1)
P.SetString("gone", "x")
P.SetString("notANumber", "12abc")
assert(P.HasKey("gone"))
P.DeleteKey("gone")
assert(not P.HasKey("gone") and P.GetString("gone") == "" and P.GetString("gone", "none") == "none")
assert(P.GetInt("coins") == 9007199254740993 and P.GetFloat("volume") == 0.1)
assert(P.GetInt("notANumber", 7) == 7 and P.GetFloat("player", 2.5) == 2.5, "text that is no number reads as the default")
assert(P.GetInt("level") == -3 and P.GetFloat("level") == -3.0)
fails("SetInt", P.SetInt, "coins", 1.5)
fails("SetString", P.SetString, nil, "x")
assert(P.Save())
