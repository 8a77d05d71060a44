// Scene-object fields written as paths inside a template: resolved against the built tree before
// any hook runs, kept pointing into the copy by the scene-object copy, and refused or reported
// with the template, the object, the field and the path when they name nothing usable.
#include <gtest/gtest.h>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateLoader.h"

using namespace engine;

namespace {

struct Lamp : Component {
    SLOT_CLASS(Lamp)
};

const ClassInfo& Lamp::staticClass() {
    static const ClassInfo& c = ClassBuilder<Lamp>("Lamp").base<Component>().done();
    return c;
}

// Remembers what its references held when it was created, as a component's own set-up would.
struct Wiring : Component {
    SLOT_CLASS(Wiring)
public:
    Ref<Lamp> mLamp;
    Ref<SceneObject> mTarget;
    Ref<Transform> mPlace;
    Lamp* lampAtCreation = nullptr;
    void onCreated() override { lampAtCreation = mLamp.get(); }
};

const ClassInfo& Wiring::staticClass() {
    static const ClassInfo& c = ClassBuilder<Wiring>("Wiring")
                                    .base<Component>()
                                    .field("mLamp", &Wiring::mLamp)
                                    .field("mTarget", &Wiring::mTarget)
                                    .field("mPlace", &Wiring::mPlace)
                                    .done();
    return c;
}

// A cabinet: a panel carrying the wiring, a row of two bulbs (the second lit), a sign.
std::string cabinet(const std::string& fields) {
    return R"({"name": "Cabinet", "components": [{"type": "Lamp"}], "children": [
        {"name": "Panel", "components": [{"type": "Wiring", "fields": {)" +
           fields + R"(}}], "children": [{"name": "Knob"}]},
        {"name": "Row", "children": [{"name": "Bulb"}, {"name": "Bulb", "components": [{"type": "Lamp"}]}]},
        {"name": "Sign"}]})";
}

class TemplateReferencesTest : public ::testing::Test {
protected:
    TemplateReferencesTest() {
        world.makeCurrent();
        Lamp::staticClass();
        Wiring::staticClass();
    }
    World world{std::make_unique<FixedStepClock>(0.25)};
};

TEST_F(TemplateReferencesTest, PathsNameObjectsAndComponentsOfTheirOwnCopy) {
    std::string error;
    auto t = TemplateLoader::Parse(cabinet(R"("mLamp": "..", "mTarget": "../Sign", "mPlace": "Knob")"), "cabinet", &error);
    ASSERT_TRUE(t) << error;
    SceneObject* a = t->Instantiate(world);
    SceneObject* b = t->Instantiate(world);
    for (SceneObject* root : {a, b}) {
        auto* w = root->find("Panel")->getComponent<Wiring>();
        EXPECT_EQ(w->mLamp.get(), root->getComponent<Lamp>()) << "a component field takes that component there";
        EXPECT_EQ(w->lampAtCreation, root->getComponent<Lamp>()) << "resolved before the hooks ran";
        EXPECT_EQ(w->mTarget.get(), root->find("Sign"));
        EXPECT_EQ(w->mPlace.get(), root->find("Panel/Knob")->transform()) << "a transform field takes the transform";
    }
    // The engine's copy of an instance points into the copy, not back at the original.
    SceneObject* c = world.instantiate(*a);
    EXPECT_EQ(c->find("Panel")->getComponent<Wiring>()->mTarget.get(), c->find("Sign"));

    struct Row {
        const char* path;
        const char* target;  // from the root, "" the root itself
    };
    const Row rows[] = {
        {"/", ""}, {"..", ""}, {".", "Panel"}, {"Knob", "Panel/Knob"}, {"/Row/Bulb", "Row/Bulb"},
        {"../Row/./Bulb/..", "Row"}, {"Knob/../../Sign/", "Sign"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        auto row = TemplateLoader::Parse(cabinet(std::string(R"("mTarget": ")") + r.path + "\""), "cabinet", &error);
        ASSERT_TRUE(row) << error;
        SceneObject* root = row->Instantiate(world);
        SceneObject* want = *r.target ? root->find(r.target) : root;
        EXPECT_EQ(root->find("Panel")->getComponent<Wiring>()->mTarget.get(), want);
    }

    // A path that reaches an object without what the field takes: one error line, the field none.
    // (Of two children of one name the first is taken, as Find does: the lit bulb is second.)
    LogCapture log;
    auto unlit = TemplateLoader::Parse(cabinet(R"("mLamp": "../Row/Bulb")"), "cabinet", &error);
    ASSERT_TRUE(unlit) << error;
    auto* w = unlit->Instantiate(world)->find("Panel")->getComponent<Wiring>();
    EXPECT_FALSE(w->mLamp.get());
    EXPECT_TRUE(log.contains("template 'cabinet': root.children[0] 'Panel'.components[0]: Wiring.mLamp: path "
                             "'../Row/Bulb' leads to 'Bulb', which has no Lamp"))
        << (log.texts().empty() ? "(nothing logged)" : log.texts().back());
}

TEST_F(TemplateReferencesTest, PathsThatNameNothingFailTheLoadWithTheTemplateObjectFieldAndPath) {
    const char* bad[] = {"Missing", "/Row/Lamp", "../../Cabinet", "..//..", "/.."};
    for (const char* path : bad) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(TemplateLoader::Parse(cabinet(std::string(R"("mTarget": ")") + path + "\""), "cabinet", &error));
        for (const std::string part : {std::string("template 'cabinet'"), std::string("'Panel'"),
                                       std::string("Wiring.mTarget"), "path '" + std::string(path) + "'",
                                       std::string("names no object in the template")})
            EXPECT_NE(error.find(part), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TemplateLoader::Parse(cabinet(R"("mTarget": "")"), "cabinet", &error));
    EXPECT_NE(error.find("Wiring.mTarget: an empty path"), std::string::npos) << error;
    EXPECT_FALSE(TemplateLoader::Parse(cabinet(R"("mTarget": 3)"), "cabinet", &error));
    EXPECT_NE(error.find("must be a path inside the template"), std::string::npos) << error;
    EXPECT_TRUE(TemplateLoader::Parse(cabinet(R"("mTarget": null)"), "cabinet", &error)) << error;

    // Scenes check each root's paths within that root.
    std::string name;
    std::vector<TemplateNode> roots;
    const std::string scene = R"({"name": "Hall", "roots": [{"name": "Sign"}, )" + cabinet(R"("mTarget": "/../Sign")") + "]}";
    EXPECT_FALSE(TemplateLoader::ParseScene(scene, "hall", name, roots, &error));
    EXPECT_NE(error.find("path '/../Sign'"), std::string::npos) << error;
}

TEST_F(TemplateReferencesTest, ATreeBuiltInCodeReportsAPathItCannotResolveAndStillBuilds) {
    TemplateNode root;
    root.name = "Cabinet";
    TemplateComponent wiring;
    wiring.type = &Wiring::staticClass();
    wiring.references.push_back({Wiring::staticClass().findField("mTarget"), "Gone", "template 'made': root 'Cabinet'"});
    root.components.push_back(wiring);
    LogCapture log;
    SceneObject* o = TemplateLoader::Instantiate(root, world);
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->getComponent<Wiring>()->mTarget.get());
    EXPECT_TRUE(log.contains("template 'made': root 'Cabinet': Wiring.mTarget: path 'Gone' names no object in the template"))
        << (log.texts().empty() ? "" : log.texts().front());
}

}  // namespace
