// The class export: overloads, properties, statics, bases, enums, namespaces, engine objects
// and their destruction, and errors from Lua-to-host calls.
#include "LuaTestEnv.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

using namespace luabind_test;

namespace {

// Exports a set of small C++ classes to Lua and checks from scripts how calls, properties, errors
// and lifetimes behave. testExports builds one exporter, and ExportTest installs it in the fresh
// environment of each test, on top of the standard exports. The tests run chunks with run, runAs
// and fail, pass values between chunks in Lua globals, and then read the C++ side directly.
// Square::created, relayCapture and hostRoutineSteps are process-wide, so their values outlast a
// test.
struct Shape {
    virtual ~Shape() = default;
    std::string label = "shape";
    int sides() const { return 0; }
    virtual std::string kind() const { return "shape"; }
};
struct Square : Shape {
    int size = 2;
    int area() const { return size * size; }
    std::string kind() const override { return "square"; }
    std::string pick(int n) const { return "int:" + std::to_string(n); }
    std::string pick(const std::string& s) const { return "string:" + s; }
    std::string pick(int a, int b) const { return "two:" + std::to_string(a + b); }
    int secret = 0;
    static inline int created = 0;
    static int twice(int v) { return v * 2; }
};
// The explicit values are not consecutive, so a script that reads 4 for Spades has the C++ value
// and not the position in the list.
enum class Suit { Hearts = 1, Spades = 4 };
// Callbacks the host stores, read back by scripts.
struct Relay {
    // Both members start empty, which a script reads as nil.
    std::function<int(int)> transform;
    engine::Listener<int> listener;
};
std::weak_ptr<int> relayCapture;  // what the host-made function holds, to see it released

// Never exported: errors about it name the C++ class.
struct Hidden {};
int hostRoutineSteps = 0;

class Counter : public engine::Component {
    SLOT_CLASS(Counter)
public:
    int count = 0;
    float speed = 1.5f;
    void bump() { ++count; }
};

// The builder runs on the first call; later calls return the same reference, so the class is
// registered once.
const engine::ClassInfo& Counter::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<Counter>("Counter", "Spinfair")
                                            .field("count", &Counter::count)
                                            .field("speed", &Counter::speed)
                                            .done();
    return c;
}

std::shared_ptr<const luabind::Exporter> testExports() {
    // The static holds the finished exporter, so the lambda runs once however many environments
    // install it.
    static auto ex = [] {
        auto e = std::make_shared<luabind::Exporter>();
        e->cls<Shape>("Shape", "vd_System")
            .field<&Shape::label>("label")
            .method<&Shape::sides>("Sides")
            .method("Kind", [](const Shape& s) { return s.kind(); });
        // Pick is bound three times under one name, and the argument count and types pick the
        // overload. The lambdas fix which C++ pick is meant, since its bare name stands for three
        // functions.
        e->cls<Square>("Square", "TextBeat.Inner")
            .base<Shape>()
            .constructor<>()
            .field<&Square::size>("size")
            .readonly("area", &Square::area)
            .writeonly("secret", [](Square& s, int v) { s.secret = v; })
            .method("Pick", [](const Square& s, int n) { return s.pick(n); })
            .method("Pick", [](const Square& s, const std::string& v) { return s.pick(v); })
            .method("Pick", [](const Square& s, int a, int b) { return s.pick(a, b); })
            .method("Secret", [](const Square& s) { return s.secret; })
            .staticFunction<&Square::twice>("Twice")
            .staticField("created", &Square::created)
            .staticProperty("answer", [] { return 42; })
            .constant("MAX", 9);
        e->enumeration<Suit>("Suit", {{"Hearts", Suit::Hearts}, {"Spades", Suit::Spades}}, "GameLua");
        // No name or fields are given here: both come from the ClassInfo that Counter::staticClass
        // builds, so just the method is added.
        e->cls<Counter>().method<&Counter::bump>("Bump");
        e->function("Throws", [](int) -> int { throw std::runtime_error("host failure"); });
        e->function("TakesHidden", [](Hidden*) { return 0; });
        e->function("MakeShared", [] { return std::make_shared<Square>(); });
        // Takes the pointer by value, so the argument itself counts as an owner: a shared Square
        // held by its Lua box gives 2. A nil arrives as an empty pointer and gives 0.
        e->function("Owners", [](std::shared_ptr<Shape> s) { return s ? static_cast<int>(s.use_count()) : 0; });
        // Calls f on its own result: with x + 10, 1 becomes 11 and then 21. A nil arrives as an
        // empty function, which must be tested because calling it would throw.
        e->function("Twice", [](std::function<int(int)> f) { return f ? f(f(1)) : -1; });
        e->cls<Relay>("Relay").constructor<>().field<&Relay::transform>("transform").field<&Relay::listener>("listener");
        e->function("HostRelay", [] {
            auto held = std::make_shared<int>(100);
            // A weak pointer, so watching the value does not keep it alive. Once this function
            // returns, the copies captured by the two callbacks are what own it.
            relayCapture = held;
            Relay r;
            // Shares its int with the listener below: a value sent to the listener changes what
            // transform adds from then on.
            r.transform = [held](int v) {
                if (v < 0) throw std::runtime_error("negative");
                return v + *held;
            };
            r.listener = engine::Listener<int>({nullptr, nullptr}, [held](const int& v) { *held = v; });
            return r;
        });
        e->function("HostRoutine", []() -> engine::Routine {
            for (int i = 0; i < 3; ++i) {
                // Counted before the wait, so after the third count the routine needs one more
                // resume to leave the loop and finish.
                ++hostRoutineSteps;
                co_await engine::NextFrame{};
            }
        });
        return e;
    }();
    return ex;
}

class ExportTest : public LuaTest {
protected:
    // The LuaTest constructor has already run here, so env exists and holds the engine classes
    // that these exports build on.
    ExportTest() { env->Install(testExports()); }
};

}  // namespace

TEST_F(ExportTest, ClassesMembersStaticsBasesEnumsAndNamespaces) {
    run("s = Host.TextBeat.Inner.Square()");
    struct Row { const char* expr; std::string want; };
    // The rows share one global s and run in order: the default size of 2 must be read before the
    // next row sets 5, which makes the area 25. Rows that assign wrap the statement in a function,
    // because an expression is expected.
    const Row rows[] = {
        {"s.size", "2"},
        {"(function() s.size = 5 return s.area end)()", "25"},
        {"s.label", "shape"},                      // base field
        {"s:Sides()", "0"},                        // base method
        {"s:Kind()", "square"},                    // virtual through the base's binding
        {"s:Pick(3)", "int:3"},
        {"s:Pick('x')", "string:x"},
        {"s:Pick(1, 2)", "two:3"},
        {"Host.TextBeat.Inner.Square.Twice(4)", "8"},
        {"Host.TextBeat.Inner.Square.answer", "42"},
        {"Host.TextBeat.Inner.Square.MAX", "9"},
        {"Host.GameLua.Suit.Spades", "4"},
        {"(function() s.secret = 7 return s:Secret() end)()", "7"},
        {"(function() Host.TextBeat.Inner.Square.created = 3 return Host.TextBeat.Inner.Square.created end)()", "3"},
        {"Host.vd_System.Shape.Sides(s)", "0"},  // instance methods through the class table with '.'
        {"Host.GlobalVariable.nFirstLoginFacebookAwardMoneyCount", "1000000"},
        {"Host.Twice(function(x) return x + 10 end)", "21"},  // a Lua function as std::function
        {"Host.Twice(nil)", "-1"},
        {"Host.MakeShared().area", "4"},            // shared ownership with Lua
        {"Host.Owners(Host.MakeShared())", "2"},     // the box and the argument
        {"Host.Owners(nil)", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expr);
        // tostring brings numbers and strings to one type, so a single comparison serves the whole
        // table.
        EXPECT_EQ(runAs<std::string>(std::string("return tostring(") + row.expr + ")"), row.want);
    }
    // The script's write must reach the C++ variable itself, not a copy kept in Lua.
    EXPECT_EQ(Square::created, 3);
}

TEST_F(ExportTest, LuaToHostErrorsNameFunctionAndArgument) {
    run("s = Host.TextBeat.Inner.Square()");
    struct Row { const char* code; const char* message; };
    // The messages are matched as substrings. 1 << 40 is a valid Lua integer but exceeds
    // 2147483647, so it must be refused rather than cut to 32 bits.
    const Row rows[] = {
        {"s.area = 3", "TextBeat.Inner.Square has a read-only property 'area'"},
        {"return s.secret", "TextBeat.Inner.Square has a write-only property 'secret'"},
        {"return s.nothing", "TextBeat.Inner.Square has no member 'nothing'"},
        {"s.size = 'big'", "Square.size: expected integer, got string"},
        {"s:Pick(true)", "TextBeat.Inner.Square:Pick: no overload takes (boolean true)"},
        {"Host.TextBeat.Inner.Square.Twice('x')", "TextBeat.Inner.Square.Twice: argument 1: expected integer, got string"},
        {"Host.vd_System.Shape.Sides(42)", "vd_System.Shape:Sides: argument 1: expected vd_System.Shape, got number"},
        {"Host.TextBeat.Inner.Square.Twice(1.5)", "expected integer (the number has a fraction), got number"},
        {"Host.TextBeat.Inner.Square.Twice(1 << 40)", "expected integer in -2147483648..2147483647"},
        {"Host.Throws(1)", "Host.Throws: host failure"},
        {"Host.TakesHidden(s)", "Hidden (not exported), got"},  // the namespace is spelt per compiler
        {"Host.Owners(Host.TextBeat.Inner.Square())", "expected shared vd_System.Shape"},
        {"Host.TextBeat.Inner.Square.answer = 1", "read-only static property 'answer'"},
        {"Host.GlobalVariable.nFirstLoginFacebookAwardMoneyCount = 1", "read-only static property"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string err = fail(row.code);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
        EXPECT_NE(err.find("[string \"test\"]:1:"), std::string::npos) << err;  // the script line
    }
}

TEST_F(ExportTest, EngineObjectsComponentsAndDestruction) {
    run("o = Host.SceneObject.CreateObject('root')\n"
        "child = Host.SceneObject.CreateObject('child', o)\n"
        "c = child:AddComponent(Host.Spinfair.Counter)\n"
        "c:Bump() c.count = c.count + 10 c.speed = 3\n"
        "child.transform.localPosition = Host.Vector3(1, 2, 3)\n");
    engine::SceneObject* child = world.findObject("root/child");
    ASSERT_NE(child, nullptr);
    auto* counter = child->getComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    // One from Bump plus the 10 the script adds through the property.
    EXPECT_EQ(counter->count, 11);
    EXPECT_FLOAT_EQ(counter->speed, 3.0f);
    EXPECT_EQ(child->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(runAs<bool>("return o:Find('child') == child and child:GetComponent(Host.Spinfair.Counter) == c"), true);
    EXPECT_EQ(runAs<bool>("return o:GetComponentInChildren(Host.Spinfair.Counter) == c and c.sceneObject == child"), true);
    EXPECT_EQ(runAs<std::string>("return c.transform.parent.sceneObject.name"), "root");
    EXPECT_EQ(runAs<bool>("return Host.IsNull(nil) == true and Host.IsNull(c) == false"), true);
    // Quaternion.Euler follows the engine's angle order.
    EXPECT_EQ(runAs<bool>("local t = child.transform\n"
                          "t.localRotation = Host.Quaternion.Euler(10, 20, 30)\n"
                          "local e = t.localEulerAngles\n"
                          "return math.abs(e.x - 10) < 1e-3 and math.abs(e.y - 20) < 1e-3 and math.abs(e.z - 30) < 1e-3"),
              true);

    // Destroys at once, with no frame in between, while the Lua globals c and child still hold
    // their boxes. Those must now count as null and raise an error on use instead of reaching
    // freed memory.
    engine::Object::destroyImmediate(child);
    EXPECT_EQ(runAs<bool>("return Host.IsNull(c) and Host.IsNull(child)"), true);
    struct Row { const char* code; const char* message; };
    // The last row uses o, which is still alive: it fails because Shape is not a component, not
    // because of the destruction.
    const Row rows[] = {
        {"c:Bump()", "attempt to use a destroyed Spinfair.Counter"},
        {"return c.count", "attempt to use a destroyed Spinfair.Counter"},
        {"return child.transform", "attempt to use a destroyed SceneObject"},
        {"o:AddComponent(Host.vd_System.Shape)", "vd_System.Shape is not a component class that can be added"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string err = fail(row.code);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
}

TEST_F(ExportTest, RoutinesFromLuaAndAScriptErrorInOneIsLogged) {
    // The counter outlives a test, so it is cleared before the count is checked.
    hostRoutineSteps = 0;
    // The last routine yields before it indexes nil, so its error arises on a later resume and not
    // while the chunk is starting it.
    run("o = Host.SceneObject.CreateObject('runner')\n"
        "c = o:AddComponent(Host.Spinfair.Counter)\n"
        "pending = Host.HostRoutine()\n"
        "r = c:StartRoutine(pending)\n"
        "again = c:StartRoutine(pending)\n"  // already started: a finished handle
        "Ticks = 0\n"
        "c:StartRoutine(function() while true do Ticks = Ticks + 1 coroutine.yield() end end)\n"
        "c:StartRoutine(function() coroutine.yield() local t = nil; return t.boom end)\n");
    world.runFrames(5);
    // Handing pending over twice must not run its body twice, which would push the count past 3.
    EXPECT_EQ(hostRoutineSteps, 3);
    EXPECT_EQ(runAs<bool>("return r.finished and again.finished"), true);
    EXPECT_TRUE(log.containsSubstring("script error in routine"));
    EXPECT_TRUE(log.containsSubstring("stack traceback"));
    // The failing routine must not stop this one, which goes on counting in the same frames.
    EXPECT_GE(runAs<int64_t>("return Ticks"), 4);
}

TEST_F(ExportTest, TenThousandObjectsFromLua) {
    run("local root = Host.SceneObject.CreateObject('many')\n"
        "local made = {}\n"
        "for i = 1, 10000 do\n"
        "  local o = Host.SceneObject.CreateObject('o' .. i, root)\n"
        "  local c = o:AddComponent(Host.Spinfair.Counter)\n"
        "  c:Bump() o.transform.localPosition = Host.Vector3(i, 0, 0)\n"
        "  made[i] = o\n"
        "end\n"
        "for i = 1, 10000 do made[i]:Destroy() end\n"
        "Made = made");
    // The script only asked for destruction; a frame passes so that the requests are carried out
    // before the boxes are checked.
    world.runFrame();
    EXPECT_EQ(runAs<bool>("for i = 1, 10000 do if not Host.IsNull(Made[i]) then return false end end return true"), true);
    // Drops the table that kept the 10000 boxes reachable, so the collection meets boxes whose
    // objects are already gone.
    run("Made = nil");
    env->FullGc();
    // Destroyed children must also have left their parent's list; the parent itself was not
    // destroyed.
    EXPECT_EQ(world.findObject("many")->children().size(), 0u);
}

namespace {

// A stored Lua function reads back as the same value; a host-made one as a function that calls
// it, converts its arguments, turns its failure into a Lua error and is released with it.
TEST_F(ExportTest, StoredCallbacksReadBack) {
    // The captured int starts at 100, so t(1) is 101. The listener then stores 5 in the same int,
    // so t(1) becomes 6 and r2.transform(2) becomes 7, which shows that the function passed back
    // still shares that state.
    run(R"(
        local r = Host.Relay()
        assert(r.transform == nil and r.listener == nil)
        local triple = function(v) return v * 3 end
        r.transform = triple
        r.listener = triple
        assert(rawequal(r.transform, triple) and rawequal(r.listener, triple))
        r.transform = nil
        assert(r.transform == nil)

        local h = Host.HostRelay()
        local t = h.transform
        assert(type(t) == "function" and t(1) == 101)
        h.listener(5)
        assert(t(1) == 6)
        local ok, err = pcall(t, -1)
        assert(not ok and tostring(err):find("negative"), tostring(err))
        ok, err = pcall(t, "x")
        assert(not ok and tostring(err):find("integer"), tostring(err))
        local r2 = Host.Relay()
        r2.transform = t  -- a host function given back to the host still works
        assert(r2.transform(2) == 7)
    )");
    // The chunk has ended, but its relays and host functions wait for a collection, so the
    // captured int is still owned.
    EXPECT_FALSE(relayCapture.expired());
    run("collectgarbage() collectgarbage()");
    env->FullGc();
    // Expires only when the last copy of either callback is gone, so one relay or function left
    // behind would fail here.
    EXPECT_TRUE(relayCapture.expired());
}

}  // namespace
