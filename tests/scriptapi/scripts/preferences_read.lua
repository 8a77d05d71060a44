-- Read after the environment and the store were closed and opened again.
local P = Host.Preferences
assert(P.GetString("player") == "Ann")
assert(P.GetInt("coins") == 9007199254740993 and math.type(P.GetInt("coins")) == "integer")
assert(P.GetInt("level") == -3)
assert(P.GetFloat("volume") == 0.1)
assert(not P.HasKey("gone"))
P.DeleteAll()
assert(not P.HasKey("player") and P.GetInt("coins", 5) == 5)
assert(P.Save())
