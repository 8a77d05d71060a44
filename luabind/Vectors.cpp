// Host.Vector2/3/4 and Host.Quaternion: plain tables {x=,y=,z=,w=} sharing one metatable per
// kind, with arithmetic operators and a few helpers, written in Lua so scripts pay no boundary
// cost for vector math.
#include "luabind/Vectors.h"

#include "luabind/Install.h"

namespace luabind {

namespace {
// The Lua source that defines the value classes, followed by the C++ that installs and describes
// them. openVectors compiles and runs the text once for a state, handing it the Host table. The
// chunk puts its classes there for scripts and also returns them, so that openVectors can keep
// each metatable in the registry through StateData. vectorClasses never runs the Lua: it is a
// separate table written by hand, so a change to a class in the text needs the matching change
// there, and a change to the chunk's return list needs one in openVectors.
const char* const kPrelude = R"LUA(
local Host = ...
local sqrt, acos, sin, cos, abs, min, max = math.sqrt, math.acos, math.sin, math.cos, math.abs, math.min, math.max
local setmetatable, rawget, type, fmt = setmetatable, rawget, type, string.format

-- Constructors a script calls check their numbers (nil means 0), so a slip fails at the call
-- and not later inside an operator or a property write.
local function checked(name, make, n)
  local what = "Host." .. name .. ".New"
  local function bad(i, v)
    local given = type(v) == "string" and fmt("string %q", v) or type(v)
    error(fmt("%s: argument %d: expected number, got %s", what, i, given), 3)
  end
  local function ok(v) return v == nil or type(v) == "number" end
  return function(x, y, z, w)
    if not (ok(x) and ok(y) and ok(z) and ok(w)) then
      if not ok(x) then bad(1, x) elseif not ok(y) then bad(2, y) elseif not ok(z) then bad(3, z) else bad(4, w) end
    end
    if n == 2 then return make(x, y) end
    return make(x, y, z, w)
  end
end

local function class(name, fields, make)
  local V = {}
  V.__index = V
  V.__name = "Host." .. name
  local new = checked(name, make, fields)
  setmetatable(V, { __call = function(_, ...) return new(...) end })
  V.New = new
  return V
end

local V2, V3, V4, Q, C, R
local function v2(x, y) return setmetatable({ x = x or 0, y = y or 0 }, V2) end
local function v3(x, y, z) return setmetatable({ x = x or 0, y = y or 0, z = z or 0 }, V3) end
local function v4(x, y, z, w) return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 0 }, V4) end
local function q(x, y, z, w) return setmetatable({ x = x or 0, y = y or 0, z = z or 0, w = w or 1 }, Q) end
local function c(r, g, b, a) return setmetatable({ r = r or 0, g = g or 0, b = b or 0, a = a or 1 }, C) end
V2 = class("Vector2", 2, v2); V3 = class("Vector3", 3, v3); V4 = class("Vector4", 4, v4); Q = class("Quaternion", 4, q)
C = class("Color", 4, c)
local function rect(x, y, w, h) return setmetatable({ x = x or 0, y = y or 0, width = w or 0, height = h or 0 }, R) end
R = class("Rect", 4, rect)

-- Vector2
V2.__add = function(a, b) return v2(a.x + b.x, a.y + b.y) end
V2.__sub = function(a, b) return v2(a.x - b.x, a.y - b.y) end
V2.__mul = function(a, b) if type(a) == "number" then a, b = b, a end
  if type(b) == "number" then return v2(a.x * b, a.y * b) end return v2(a.x * b.x, a.y * b.y) end
V2.__div = function(a, s) return v2(a.x / s, a.y / s) end
V2.__unm = function(a) return v2(-a.x, -a.y) end
V2.__eq = function(a, b) return a.x == b.x and a.y == b.y end
V2.__tostring = function(a) return fmt("(%.2f, %.2f)", a.x, a.y) end
function V2.Dot(a, b) return a.x * b.x + a.y * b.y end
function V2.Magnitude(a) return sqrt(a.x * a.x + a.y * a.y) end
function V2.Normalize(a) local m = V2.Magnitude(a) if m < 1e-6 then return v2(0, 0) end return v2(a.x / m, a.y / m) end
function V2.Distance(a, b) return V2.Magnitude(V2.__sub(a, b)) end
function V2.Lerp(a, b, t) t = min(max(t, 0), 1) return v2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t) end
function V2.Clone(a) return v2(a.x, a.y) end
V2.zero = function() return v2(0, 0) end
V2.one = function() return v2(1, 1) end

-- Vector3
V3.__add = function(a, b) return v3(a.x + b.x, a.y + b.y, a.z + b.z) end
V3.__sub = function(a, b) return v3(a.x - b.x, a.y - b.y, a.z - b.z) end
V3.__mul = function(a, b) if type(a) == "number" then a, b = b, a end
  if type(b) == "number" then return v3(a.x * b, a.y * b, a.z * b) end return v3(a.x * b.x, a.y * b.y, a.z * b.z) end
V3.__div = function(a, s) return v3(a.x / s, a.y / s, a.z / s) end
V3.__unm = function(a) return v3(-a.x, -a.y, -a.z) end
V3.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z end
V3.__tostring = function(a) return fmt("(%.2f, %.2f, %.2f)", a.x, a.y, a.z) end
function V3.Dot(a, b) return a.x * b.x + a.y * b.y + a.z * b.z end
function V3.Cross(a, b) return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x) end
function V3.Magnitude(a) return sqrt(a.x * a.x + a.y * a.y + a.z * a.z) end
function V3.Normalize(a) local m = V3.Magnitude(a) if m < 1e-6 then return v3(0, 0, 0) end return v3(a.x / m, a.y / m, a.z / m) end
function V3.Distance(a, b) return V3.Magnitude(V3.__sub(a, b)) end
function V3.Lerp(a, b, t) t = min(max(t, 0), 1)
  return v3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t) end
function V3.Clone(a) return v3(a.x, a.y, a.z) end
V3.zero = function() return v3(0, 0, 0) end
V3.one = function() return v3(1, 1, 1) end
V3.up = function() return v3(0, 1, 0) end
V3.right = function() return v3(1, 0, 0) end
V3.forward = function() return v3(0, 0, 1) end

-- Vector4
V4.__add = function(a, b) return v4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w) end
V4.__sub = function(a, b) return v4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w) end
V4.__mul = function(a, b) if type(a) == "number" then a, b = b, a end return v4(a.x * b, a.y * b, a.z * b, a.w * b) end
V4.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
V4.__tostring = function(a) return fmt("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w) end

-- Quaternion (x, y, z, w); Euler angles in degrees, applied Z, X, Y.
Q.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.z == b.z and a.w == b.w end
Q.__mul = function(a, b)
  if rawget(b, "w") == nil then -- rotate a vector
    local x, y, z = b.x, b.y, b.z
    local qx, qy, qz, qw = a.x, a.y, a.z, a.w
    local ix, iy, iz, iw = qw * x + qy * z - qz * y, qw * y + qz * x - qx * z, qw * z + qx * y - qy * x, -qx * x - qy * y - qz * z
    return v3(ix * qw + iw * -qx + iy * -qz - iz * -qy, iy * qw + iw * -qy + iz * -qx - ix * -qz, iz * qw + iw * -qz + ix * -qy - iy * -qx)
  end
  return q(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
           a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)
end
Q.__tostring = function(a) return fmt("(%.3f, %.3f, %.3f, %.3f)", a.x, a.y, a.z, a.w) end
Q.identity = function() return q(0, 0, 0, 1) end
function Q.Euler(x, y, z)
  if type(x) == "table" then x, y, z = x.x, x.y, x.z end
  local r = math.pi / 360 -- half angle, radians
  local qy, qx, qz = q(0, sin(y * r), 0, cos(y * r)), q(sin(x * r), 0, 0, cos(x * r)), q(0, 0, sin(z * r), cos(z * r))
  return Q.__mul(Q.__mul(qy, qx), qz) -- the engine's order: Y * X * Z
end

-- Color (r, g, b, a; linear, nominally 0..1)
C.__add = function(a, b) return c(a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a) end
C.__sub = function(a, b) return c(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a) end
C.__mul = function(a, b) if type(a) == "number" then a, b = b, a end
  if type(b) == "number" then return c(a.r * b, a.g * b, a.b * b, a.a * b) end return c(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a) end
C.__eq = function(a, b) return a.r == b.r and a.g == b.g and a.b == b.b and a.a == b.a end
C.__tostring = function(a) return fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", a.r, a.g, a.b, a.a) end
function C.Lerp(a, b, t) t = min(max(t, 0), 1)
  return c(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t) end
function C.Clone(a) return c(a.r, a.g, a.b, a.a) end
C.white = function() return c(1, 1, 1, 1) end
C.black = function() return c(0, 0, 0, 1) end
C.clear = function() return c(0, 0, 0, 0) end

-- Rect (x, y: the corner with the smallest coordinates; width, height)
R.__eq = function(a, b) return a.x == b.x and a.y == b.y and a.width == b.width and a.height == b.height end
R.__tostring = function(a) return fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", a.x, a.y, a.width, a.height) end
function R.Contains(a, p) return p.x >= a.x and p.x < a.x + a.width and p.y >= a.y and p.y < a.y + a.height end
function R.Clone(a) return rect(a.x, a.y, a.width, a.height) end

Host.Vector2, Host.Vector3, Host.Vector4, Host.Quaternion, Host.Color, Host.Rect = V2, V3, V4, Q, C, R
return V2, V3, V4, Q, C, R
)LUA";
}  // namespace

// Runs the prelude and leaves the stack as it found it, since the six results are popped one by
// one into registry references. Both a failed compile and a failed run leave through a Lua error,
// so the caller must be inside a protected call.
void openVectors(lua_State* L) {
    StateData* sd = stateData(L);
    // The leading "=" makes Lua print the chunk name as it stands in messages and tracebacks,
    // instead of quoting the source. On failure the message is already on top of the stack, which
    // is where lua_error takes it from.
    if (luaL_loadbuffer(L, kPrelude, std::char_traits<char>::length(kPrelude), "=Host.Vectors") != LUA_OK) lua_error(L);
    // The value pushed here becomes the chunk's `...`, which it reads as Host and fills in at its
    // end.
    pushNamespace(L, "");
    // The 6 must equal the number of values the chunk returns: lua_call would pad a shorter list
    // with nil and cut a longer one, and the references below would then go to the wrong classes.
    lua_call(L, 1, 6);
    // luaL_ref pops the top of the stack, so the references are taken in reverse of the return
    // order V2, V3, V4, Q, C, R: Rect first, then Color.
    sd->rectMeta = luaL_ref(L, LUA_REGISTRYINDEX);
    sd->colorMeta = luaL_ref(L, LUA_REGISTRYINDEX);
    // What remains is Quaternion on top and Vector2 at the bottom, so counting down gives index 0
    // to Vector2, 1 to Vector3, 2 to Vector4 and 3 to Quaternion.
    for (int k = 3; k >= 0; --k) sd->vecMeta[k] = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Returns a reference to one table that is built on the first call and lives as long as the
// program, so callers may keep pointers into it.
const std::vector<LuaValueClass>& vectorClasses() {
    using M = LuaValueMember;
    // Describes a vector class of n components, 2 to 4. The count picks the axes, the parameters
    // of New and which operators and helpers are listed.
    auto vector = [](const std::string& name, int n) {
        // Signatures use the qualified name, such as "Host.Vector3", while the class entry itself
        // carries the bare "Vector3".
        const std::string t = "Host." + name;
        LuaValueClass c{name, {}, {}};
        for (const char* op : {"add", "sub"}) c.operators.push_back(std::string(op) + "(" + t + "): " + t);
        // Listed once, though the Lua side swaps its operands when the number stands on the left,
        // so both v * 2 and 2 * v work.
        c.operators.push_back("mul(number): " + t);
        // Vector4's __mul takes only a number as the other operand and the class has no __div, so
        // these two belong to the smaller vectors.
        if (n < 4) {
            c.operators.push_back("mul(" + t + "): " + t);
            c.operators.push_back("div(number): " + t);
        }
        c.operators.push_back("unm: " + t);
        const char* axes[] = {"x", "y", "z", "w"};
        for (int i = 0; i < n; ++i) c.members.push_back(M{axes[i], M::Field, {"number"}, {}});
        // The parentheses select the count constructor: n = 3 gives three "number" entries.
        // Scripts may pass fewer, as a nil component becomes 0.
        c.members.push_back(M{"New", M::Static, std::vector<std::string>(static_cast<size_t>(n), "number"), t});
        // Vector4 has none of the helpers below in the Lua text, so its entry ends with New.
        if (n == 4) return c;
        // A method's parameters leave out the receiver: Dot(a, b) in Lua is called as a:Dot(b), so
        // only `other` is listed.
        c.members.push_back(M{"Dot", M::Method, {t}, "number", {"other"}});
        if (n == 3) c.members.push_back(M{"Cross", M::Method, {t}, t, {"other"}});
        c.members.push_back(M{"Magnitude", M::Method, {}, "number"});
        // A vector shorter than 1e-6 normalizes to zero instead of being divided by a length close
        // to zero.
        c.members.push_back(M{"Normalize", M::Method, {}, t});
        c.members.push_back(M{"Distance", M::Method, {t}, "number", {"other"}});
        // The Lua side clamps t to 0..1, so t = 1.5 gives exactly the `to` end for a step from 0
        // to 10, not 15.
        c.members.push_back(M{"Lerp", M::Method, {t, "number"}, t, {"to", "t"}});
        c.members.push_back(M{"Clone", M::Method, {}, t});
        // These are functions and not fields, because vectors are mutable tables: each call builds
        // a new one, so a script that changes its result can't alter anybody else's.
        for (const char* s : {"zero", "one"}) c.members.push_back(M{s, M::Static, {}, t});
        if (n == 3)
            for (const char* s : {"up", "right", "forward"}) c.members.push_back(M{s, M::Static, {}, t});
        return c;
    };
    // The lambda is called on the spot, so the whole list is filled in before the static becomes
    // visible, and only once even if several threads ask first.
    static const std::vector<LuaValueClass> classes = [&] {
        std::vector<LuaValueClass> out{vector("Vector2", 2), vector("Vector3", 3), vector("Vector4", 4)};
        // One __mul serves both forms. It looks for a raw field w in the right operand: without
        // one the operand is rotated and a Vector3 comes back, with one the two quaternions are
        // multiplied.
        LuaValueClass q{"Quaternion", {}, {"mul(Host.Quaternion): Host.Quaternion", "mul(Host.Vector3): Host.Vector3"}};
        for (const char* a : {"x", "y", "z", "w"}) q.members.push_back(M{a, M::Field, {"number"}, {}});
        // A missing w becomes 1 here, not 0 as in Vector4, so New() without arguments is the
        // identity rotation.
        q.members.push_back(M{"New", M::Static, {"number", "number", "number", "number"}, "Host.Quaternion"});
        q.members.push_back(M{"identity", M::Static, {}, "Host.Quaternion"});
        // Angles are in degrees, and the Lua function also accepts a single table with x, y and z.
        // Each axis uses its half angle: Euler(0, 90, 0) takes the sine and cosine of 45 degrees
        // and gives about (0, 0.707, 0, 0.707).
        q.members.push_back(M{"Euler", M::Static, {"number", "number", "number"}, "Host.Quaternion", {"x", "y", "z"}});
        out.push_back(std::move(q));
        // Both products include alpha: (1, 0.5, 0, 1) * 0.5 is (0.5, 0.25, 0, 0.5).
        LuaValueClass col{"Color", {}, {"add(Host.Color): Host.Color", "sub(Host.Color): Host.Color", "mul(number): Host.Color",
                                        "mul(Host.Color): Host.Color"}};
        for (const char* a : {"r", "g", "b", "a"}) col.members.push_back(M{a, M::Field, {"number"}, {}});
        // A missing alpha becomes 1, so New(1, 0, 0) is opaque red.
        col.members.push_back(M{"New", M::Static, {"number", "number", "number", "number"}, "Host.Color"});
        col.members.push_back(M{"Lerp", M::Method, {"Host.Color", "number"}, "Host.Color", {"to", "t"}});
        col.members.push_back(M{"Clone", M::Method, {}, "Host.Color"});
        for (const char* s : {"white", "black", "clear"}) col.members.push_back(M{s, M::Static, {}, "Host.Color"});
        out.push_back(std::move(col));
        // Rect has no arithmetic, so its operator list stays empty; equality, which the Lua text
        // defines for every class, is not listed for the others either.
        LuaValueClass rc{"Rect", {}, {}};
        for (const char* a : {"x", "y", "width", "height"}) rc.members.push_back(M{a, M::Field, {"number"}, {}});
        rc.members.push_back(M{"New", M::Static, {"number", "number", "number", "number"}, "Host.Rect"});
        // The smallest edges count as inside and the largest as outside, so neighbouring rects
        // never both claim a point: a rect at 0, 0 of size 10 by 10 contains (0, 0) but not (10,
        // 5).
        rc.members.push_back(M{"Contains", M::Method, {"Host.Vector2"}, "boolean", {"point"}});
        // Assigning a rect in Lua shares the same table, so a script needs Clone before changing
        // its own copy.
        rc.members.push_back(M{"Clone", M::Method, {}, "Host.Rect"});
        out.push_back(std::move(rc));
        return out;
    }();
    return classes;
}

}  // namespace luabind
