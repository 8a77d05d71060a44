// One declaration per class: the same body gives the registry its name, base and fields
// (templates and copies use them without Lua) and gives the scripts methods and properties.
#include "LuaTestEnv.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "luabind/Declare.h"

using namespace luabind_test;

namespace {

// Declares three small classes and checks what the registry and the scripts make of them. Dial and
// its subclass FancyDial are components, so they can sit on scene objects; Gauge is a plain class
// that Lua makes through its constructor. The first test reaches the declared fields from a JSON
// template and an object copy, the second drives the same declarations from a script.
class Dial : public engine::Component {
    SLOT_CLASS(Dial)
public:
    int32_t mTurns = 0;
    luabind::LuaTable mScript;  // no template value holds it: a script property only
    // Returns the running total, not the step: Turn(2) and then Turn(3) give 2 and 5.
    int turn(int by) { return mTurns += by; }
};

class FancyDial : public Dial {
    SLOT_CLASS(FancyDial)
public:
    float mGlow = 0;
};

struct Gauge {
    int level = 1;
    static int max() { return 9; }
};

}  // namespace

SLOT_DECLARE(Dial, "Dial", "Spinfair.Decl") {
    c.base<engine::Component>()
        .field<&Dial::mTurns>("mTurns")
        .field<&Dial::mScript>("mScript")
        .method<&Dial::turn>("Turn");
}

// Naming Dial as the base lets a lookup on FancyDial reach mTurns, and lets a script call Turn on
// a FancyDial.
SLOT_DECLARE(FancyDial, "FancyDial", "Spinfair.Decl") { c.base<Dial>().field<&FancyDial::mGlow>("mGlow"); }

SLOT_EXPORT(Gauge, "Gauge", "Spinfair.Decl") {
    c.constructor<>().field<&Gauge::level>("level").staticFunction<&Gauge::max>("Max");
}

namespace {

TEST(DeclareRegistry, TemplatesAndCopiesUseTheDeclaredFieldsWithoutLua) {
    const engine::ClassInfo& fancy = FancyDial::staticClass();
    EXPECT_EQ(fancy.fullName(), "Spinfair.Decl.FancyDial");
    EXPECT_EQ(fancy.base, &Dial::staticClass());
    EXPECT_TRUE(fancy.isComponent);
    EXPECT_NE(fancy.findField("mTurns"), nullptr);  // through the base
    EXPECT_NE(fancy.findField("mGlow"), nullptr);
    EXPECT_EQ(fancy.findField("mScript"), nullptr);

    std::string error;
    // The type is the full name, namespace and class joined by a dot. The template sets mTurns
    // from the base beside mGlow, both to values other than their defaults of 0.
    auto tpl = engine::TemplateLoader::Parse(
        R"({"name": "dial", "components": [{"type": "Spinfair.Decl.FancyDial", "fields": {"mTurns": 4, "mGlow": 0.5}}]})",
        "dial.json", &error);
    ASSERT_TRUE(tpl) << error;
    engine::World world;
    world.makeCurrent();
    engine::SceneObject* made = tpl->Instantiate(world);
    // Copied from the instance, not from the template, so the values below show that a copy
    // carries the fields of both classes.
    engine::SceneObject* copy = world.instantiate(*made);
    for (engine::SceneObject* o : {made, copy}) {
        auto* d = o->getComponent<FancyDial>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mTurns, 4);
        EXPECT_FLOAT_EQ(d->mGlow, 0.5f);
    }
}

using DeclareExport = LuaTest;

TEST_F(DeclareExport, ScriptsSeeMethodsFieldsBaseAndPlainClasses) {
    env->SetGlobal("obj", world.createObject("obj"));
    run(R"(
        local D = Host.Spinfair.Decl
        local d = obj:AddComponent(D.FancyDial)
        assert(d:Turn(2) == 2 and d:Turn(3) == 5 and d.mTurns == 5)
        d.mGlow = 1.5
        d.mScript = { x = 1 }
        assert(d.mScript.x == 1)
        assert(obj:GetComponent(D.Dial) == d)
        local g = D.Gauge()
        g.level = 3
        assert(g.level == 3 and D.Gauge.Max() == 9)
    )");
    // An unknown name must raise an error rather than quietly add a field to the object.
    std::string err = fail("Host.Spinfair.Decl.Gauge().nope = 1");
    EXPECT_NE(err.find("Spinfair.Decl.Gauge has no property 'nope'"), std::string::npos) << err;
}

}  // namespace
