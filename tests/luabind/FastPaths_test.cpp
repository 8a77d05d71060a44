// The shortcuts on the hot call paths keep their meaning: the userdata test, the object cache
// keyed by life block, and table fields read and written by C-string key.
#include "LuaTestEnv.h"

#include "engine/core/SceneObject.h"

using namespace luabind_test;

namespace {

class FastPathTest : public LuaTest {};

}  // namespace

TEST_F(FastPathTest, OnlyRealBoxesPassAsSelf) {
    engine::SceneObject* real = world.createObject("real");
    env->SetGlobal("Real", real);
    // A light userdata pointing at a well-formed box of the right type must still be refused.
    luabind::UserBox fake;
    fake.type = &luabind::typeInfoOf<engine::SceneObject>();
    fake.life = real->life();
    lua_pushlightuserdata(env->L(), &fake);
    lua_setglobal(env->L(), "Light");
    struct Row { const char* self; };
    const Row rows[] = {{"Light"}, {"io.stdout"}, {"42"}, {"'Real'"}, {"{}"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.self);
        std::string err = fail(std::string("Host.SceneObject.SetActive(") + row.self + ", false)");
        EXPECT_NE(err.find("argument 1: expected SceneObject"), std::string::npos) << err;
    }
    run("Host.SceneObject.SetActive(Real, false)");
    EXPECT_FALSE(real->activeSelf());
}

TEST_F(FastPathTest, ObjectBoxesFollowTheObjectNotItsAddress) {
    engine::SceneObject* first = world.createObject("first");
    env->SetGlobal("A", first);
    env->SetGlobal("B", first);
    EXPECT_EQ(runAs<bool>("return rawequal(A, B)"), true);  // one box per live object

    engine::Object::destroyImmediate(first);
    // New objects, likely at the old address: each gets a live box of its own.
    bool reused = false;
    for (int i = 0; i < 64 && !reused; ++i) {
        engine::SceneObject* next = world.createObject("next" + std::to_string(i));
        reused = static_cast<void*>(next) == static_cast<void*>(first);
        env->SetGlobal("N", next);
        ASSERT_EQ(runAs<bool>("return not Host.IsNull(N) and Host.IsNull(A) and not rawequal(A, N)"), true) << i;
        ASSERT_EQ(runAs<std::string>("return N.name"), "next" + std::to_string(i));
        if (!reused) engine::Object::destroyImmediate(next);
    }
}

TEST_F(FastPathTest, TableFieldsByCString) {
    run("Plain = { i = 3, f = 3.0, h = 2.5, s = '3' }\n"
        "Log = {}\n"
        "Guarded = setmetatable({ here = 1 }, {\n"
        "  __index = function(_, k) return 'via ' .. k end,\n"
        "  __newindex = function(_, k) Log[#Log + 1] = k end })");
    luabind::LuaTable plain = env->GetTable("Plain");
    EXPECT_EQ(plain.get<int>("i"), 3);
    EXPECT_EQ(plain.get<int>("f"), 3);              // an integral float reads as an integer
    EXPECT_EQ(plain.get<int>("h"), std::nullopt);   // one with a fraction does not
    EXPECT_EQ(plain.get<int>("s"), std::nullopt);   // nor does a numeric string
    EXPECT_EQ(plain.get<double>("i"), 3.0);
    EXPECT_EQ(plain.get<std::string>("s"), "3");
    EXPECT_EQ(plain.get<int>("missing"), std::nullopt);
    EXPECT_TRUE(plain.set("n", 7));
    EXPECT_EQ(plain.get<int64_t>("n"), 7);

    luabind::LuaTable guarded = env->GetTable("Guarded");
    EXPECT_EQ(guarded.get<int>("here"), 1);
    EXPECT_EQ(guarded.get<std::string>("gone"), "via gone");
    EXPECT_TRUE(guarded.set("k", 5));  // raw: __newindex does not run
    EXPECT_EQ(runAs<bool>("return rawget(Guarded, 'k') == 5 and #Log == 0"), true);
}

TEST_F(FastPathTest, ObjectResultsLeaveOnlyThemselves) {
    engine::SceneObject* o = world.createObject("cached");
    lua_State* L = env->L();
    const int top = lua_gettop(L);
    // The first push makes the cached box, the second finds it: each adds exactly one value.
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        luabind::pushResult(L, o);
        ASSERT_EQ(lua_gettop(L), top + i);
        EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    }
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, top);
}
