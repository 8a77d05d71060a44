// The 3D reel theme: the grid between the ruler's markers, the drum bend of every symbol, the
// simulation hand-off, the shadow values and the mask edges.
#include "CurveFixture.h"

#include <numbers>

#include "engine/core/Log.h"
#include "host/script/LuaMainEnv.h"
#include "host/slot/ThemeReal3D.h"
#include "host/slot/ThemeReal3DCustomerShadow.h"
#include "host/slot/ThemeReal3DMaskModify.h"
#include "host/slot/ThemeReal3DModelChangeSkin.h"
#include "host/render/curve/CustomAnimationCurve.h"
#include "host/slot/ThemeRuler.h"
#include "luabind/LuaEnv.h"

namespace curvetest {
namespace {

using Spinfair::ThemeReal3D;
using Spinfair::ThemeRuler;

// Builds the three-level tree Symbol > Art > CurvePos that curvePos() walks by path. A parse
// failure is reported through EXPECT, because ASSERT cannot be used in a function that returns a
// value, so the caller then still gets whatever Parse returned.
std::shared_ptr<Template> symbolTemplate() {
    std::string error;
    auto t = TemplateLoader::Parse(R"({"name": "Symbol", "children": [{"name": "Art", "children": [{"name": "CurvePos"}]}]})",
                                   "Symbol.template.json", &error);
    EXPECT_TRUE(t) << error;
    return t;
}

// Shared ground for the tests below: a ruler with four markers, and a helper that makes a drum
// against it. The expected positions in the tests all follow from these marker places, so moving
// one changes their numbers.
struct ThemeTest : CurveWorld {
    SceneObject* ruler = nullptr;
    // Markers around a board centred on (2, 3, 4): 10 wide, 6 tall.
    void SetUp() override {
        CurveWorld::SetUp();
        ruler = world.createObject("Ruler");
        // The centre is the midpoint of opposite markers: x = (7 + -3) / 2 = 2 and y = (6 + 0) / 2
        // = 3. The names matter as much as the places, since the layout looks the markers up by
        // name under the ruler.
        const std::pair<const char*, glm::vec3> markers[] = {
            {"RIGHT", {7, 3, 4}}, {"LEFT", {-3, 3, 4}}, {"TOP", {2, 6, 4}}, {"BOTTOM", {2, 0, 4}}};
        for (const auto& [name, at] : markers) world.createObject(name, ruler)->transform()->setPosition(at);
    }
    // Only fills in the fields. Nothing is laid out until the test calls SetPosition, which leaves
    // room to change the template or the counts first.
    ThemeReal3D* drum(int reels, int rows, float radius) {
        auto* d = world.createObject("Board")->addComponent<ThemeReal3D>();
        d->goRuler.reset(ruler);
        d->nReelCount = reels;
        d->nRowCount = rows;
        d->fRadius = radius;
        d->mSymbolTemplate = symbolTemplate();
        return d;
    }
    static SceneObject* curvePos(SceneObject* symbol) { return symbol->find("Art/CurvePos"); }
};

// The single cell lies on the board centre, so its bend angle is 0 and the formula reduces to y =
// 5 * sin 0 = 0 and z = 4 - 5 * cos 0 = -1.
TEST_F(ThemeTest, OneReelOneRowSitsAtTheFrontOfTheDrum) {
    ThemeReal3D* d = drum(1, 1, 5);
    d->SetPosition();
    EXPECT_EQ(glm::vec3(d->m_fCentBoardX, d->m_fCentBoardY, d->m_fCentBoardZ), glm::vec3(2, 3, 4));
    SceneObject* reel = d->sceneObject()->find("Reel0");
    ASSERT_TRUE(reel);
    ASSERT_EQ(reel->children().size(), 1u);
    SceneObject* symbol = reel->children()[0];
    EXPECT_EQ(symbol->name(), "Symbol0");
    // The cell itself keeps its flat place in the grid; only the CurvePos below it is moved onto
    // the drum.
    EXPECT_EQ(symbol->transform()->position(), glm::vec3(2, 3, 4));
    const glm::vec3 p = curvePos(symbol)->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);  // not offset by the board centre
    EXPECT_NEAR(p.z, 4 - 5, 1e-5);
    // glm::quat takes w first, so this is the identity: no tilt at angle 0.
    EXPECT_EQ(curvePos(symbol)->transform()->localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(d->sceneObject()->find("StickySymbolsDir"));
    EXPECT_EQ(ThemeReal3D::instance.get(), d);
}

// Five reels share a width of 10 and three rows a height of 6, so the cells are 2 apart both ways.
// With radius 2, one row step is exactly one radian on the drum.
TEST_F(ThemeTest, GridWrapsRowsRoundTheDrumAndRebuildsOnce) {
    ThemeReal3D* d = drum(5, 3, 2);
    d->SetPosition();
    d->SetPosition();  // replaces, not adds
    ASSERT_EQ(d->sceneObject()->children().size(), 6u);  // StickySymbolsDir and five reels
    // Reel centres start half a step inside the left marker: -3 + 2 * (i + 0.5), giving -2 for the
    // first reel and 6 for the last.
    const float xs[] = {-2, 0, 2, 4, 6};
    for (int i = 0; i < 5; ++i) {
        SceneObject* reel = d->sceneObject()->find("Reel" + std::to_string(i));
        ASSERT_TRUE(reel) << i;
        EXPECT_NEAR(reel->transform()->position().x, xs[i], 1e-5);
        ASSERT_EQ(reel->children().size(), 3u);
        for (int j = 0; j < 3; ++j) {
            SceneObject* symbol = reel->children()[size_t(j)];
            const float y = 3 + 2.0f * float(j - 1);  // rows 2 apart, row 0 lowest
            EXPECT_NEAR(symbol->transform()->position().y, y, 1e-5);
            // The flat distance from the centre is taken as arc length, so dividing by the radius
            // gives the angle. The top row has y = 5 and a = 1, which puts CurvePos at y = 2 sin 1
            // = 1.68 and z = 4 - 2 cos 1 = 2.92.
            const float a = (y - 3) / 2;
            const glm::vec3 p = curvePos(symbol)->transform()->position();
            EXPECT_NEAR(p.y, std::sin(a) * 2, 1e-5);
            EXPECT_NEAR(p.z, 4 - std::cos(a) * 2, 1e-5);
            // glm::angle never returns a negative value, hence std::abs for the bottom row, where
            // a is -1. This checks the size of the tilt and not its direction.
            EXPECT_NEAR(glm::angle(curvePos(symbol)->transform()->localRotation()), std::abs(a), 1e-5);
        }
    }
}

TEST_F(ThemeTest, FarSymbolsStopAtTheBackAndEmptyBoardsKeepTheHolder) {
    ThemeReal3D* d = drum(1, 2, 0.4f);  // rows 1.5 above and below: beyond pi * 0.4
    d->SetPosition();
    // Rows count upwards from the lowest, so index 1 is the upper row, at y = 4.5.
    SceneObject* top = d->sceneObject()->find("Reel0")->children()[1];
    const glm::vec3 p = curvePos(top)->transform()->position();
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(p.z, 4 + 0.4f, 1e-5);  // held at angle pi

    // With no reels to build, a new run still clears the old Reel0, and the sticky-symbol holder
    // is the only child left.
    d->nReelCount = 0;
    d->SetPosition();
    ASSERT_EQ(d->sceneObject()->children().size(), 1u);
    EXPECT_EQ(d->sceneObject()->children()[0]->name(), "StickySymbolsDir");
}

// A failed lookup ends the run at that point, without undoing what was already built. The two
// halves fail at different stages: the first while a cell is being made, the second while the
// ruler is being read.
TEST_F(ThemeTest, FailedLookupsStopTheLayoutWhereTheyHappen) {
    LogCapture log;
    ThemeReal3D* d = drum(2, 2, 5);
    // The root has no children, so the search for CurvePos fails on the very first cell, before
    // the second row or the second reel is made.
    d->mSymbolTemplate = TemplateLoader::Parse(R"({"name": "Flat"})", "Flat.template.json");
    d->SetPosition();
    EXPECT_TRUE(log.contains("ThemeReal3D: symbol 'Flat0' has no descendant named CurvePos"));
    ASSERT_TRUE(d->sceneObject()->find("Reel0"));
    EXPECT_EQ(d->sceneObject()->find("Reel0")->children().size(), 1u);  // made before it, kept
    EXPECT_FALSE(d->sceneObject()->find("Reel1"));

    Object::destroyImmediate(ruler->find("TOP"));
    d->SetPosition();
    EXPECT_TRUE(log.contains("ThemeReal3D: the ruler 'Ruler' has no marker child TOP"));
    // The old grid is gone although the markers could not be read, so a failed run does not keep
    // the previous layout.
    EXPECT_FALSE(d->sceneObject()->find("Reel0"));
}

// The spin: the scripts move the cells flat along their reels, the drum bends them after every
// update, and each cell's shadow reads the bent place in the same frame. A second layout run is
// followed too (the cached cells went with the old grid).
TEST_F(ThemeTest, MovedCellsFollowTheDrumEveryFrameWithTheirShadows) {
    ThemeReal3D* d = drum(1, 3, 2);
    d->SetPosition();
    auto theme = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    // Adds the mesh parts and the shadow to the cells that exist right now. It has to be run again
    // after each SetPosition, because the new cells come from the template, which has none of
    // these components.
    auto wire = [&] {
        for (SceneObject* cell : d->sceneObject()->find("Reel0")->children()) {
            SceneObject* pos = curvePos(cell);
            pos->addComponent<MeshFilter>();
            pos->addComponent<MeshRenderer>()->setSharedMaterial(theme);
            cell->addComponent<ThemeReal3DCustomerShadow>();
        }
    };
    wire();
    // Works out the bent place from the cell's flat world height, then compares both the transform
    // and the shadow's property block with it. If the shadow ran before the bend, _WorldPos would
    // still hold the height of the frame before.
    auto expectBent = [&](SceneObject* cell, float flatY) {
        const float a = std::clamp((flatY - 3) / 2.0f, -std::numbers::pi_v<float>, std::numbers::pi_v<float>);
        const glm::vec3 p = curvePos(cell)->transform()->position();
        EXPECT_NEAR(p.y, 2 * std::sin(a), 1e-5) << flatY;
        EXPECT_NEAR(p.z, 4 - 2 * std::cos(a), 1e-5) << flatY;
        const PropertyBlock& b = curvePos(cell)->getComponent<MeshRenderer>()->propertyBlock();
        EXPECT_NEAR(b.getVector("_WorldPos").y, p.y, 1e-5) << flatY;
        EXPECT_NEAR(b.getVector("_ShadowProjDir").y, ThemeReal3DCustomerShadow::ProjectionDirection(p.y).y, 1e-6);
    };
    // The middle cell starts at the board centre, with its CurvePos at y = 0, three below the
    // cell. Moving the cell to world height 3 + 1.25 without bending therefore carries CurvePos to
    // 1.25.
    SceneObject* cell = d->sceneObject()->find("Reel0")->children()[1];
    world.runFrame();
    cell->transform()->setLocalPosition({0, 1.25f, 0});
    world.runFrame();
    EXPECT_NEAR(curvePos(cell)->transform()->position().y, 1.25f, 1e-5);  // carried flat, not bent: the switch is off

    d->bRealTimeCurve = true;
    // Local heights count from the reel, which sits at the board's centre height of 3, hence 3 + y
    // below. The angles are 0.625, 1.25 and -3.5 radians; the last is clamped to -pi, which puts
    // the symbol at y = 0 and z = 6.
    for (float y : {1.25f, 2.5f, -7.0f}) {  // -7: past the back of the drum, held at -pi
        cell->transform()->setLocalPosition({0, y, 0});
        world.runFrame();
        expectBent(cell, 3 + y);
    }
    EXPECT_EQ(d->mObjList.size(), 3u);

    // The new run replaces the cells, so the pointer held in cell is no longer usable and has to
    // be fetched again before the next move.
    d->SetPosition();
    wire();
    cell = d->sceneObject()->find("Reel0")->children()[0];
    world.runFrame();
    cell->transform()->setLocalPosition({0, 0.5f, 0});
    world.runFrame();
    expectBent(cell, 3 + 0.5f);
    // Three entries again and not six: the cells of the first grid are not kept beside the new
    // ones.
    EXPECT_EQ(d->mObjList.size(), 3u);

    // A cell without its part is named once, not every frame.
    LogCapture log;
    // Emptying the cached list makes the next frame gather the cells afresh, with Stray now among
    // them. Three frames run, yet the message may appear only once.
    world.createObject("Stray", d->sceneObject()->find("Reel0"));
    d->mObjList.clear();
    for (int i = 0; i < 3; ++i) world.runFrame();
    EXPECT_EQ(log.count("ThemeReal3D: symbol 'Stray' has no descendant named CurvePos"), 1u);
}

// The flat counterpart of the drum uses the same markers but no bend. Two reels are 5 wide each
// and two rows 3 tall each, so the upper right cell is centred at x = 2 + 2.5 and y = 3 + 1.5.
TEST_F(ThemeTest, FlatRulerMovesTheLevelDataAndClearsItsReels) {
    SceneObject* data = world.createObject("LevelData");
    auto* r = world.createObject("Board")->addComponent<ThemeRuler>();
    r->goRuler.reset(ruler);
    r->goLevelData.reset(data);
    r->nReelCount = 2;
    r->nRowCount = 2;
    r->mSymbolTemplate = symbolTemplate();
    r->SetPosition();
    r->SetPosition();
    EXPECT_EQ(data->transform()->position(), glm::vec3(2, 3, 4));
    // Just the two reels: a second run replaces the first, and this layout makes no holder for
    // sticky symbols.
    EXPECT_EQ(r->sceneObject()->children().size(), 2u);  // one grid
    SceneObject* symbol = r->sceneObject()->find("Reel1")->children()[1];
    EXPECT_EQ(symbol->transform()->position(), glm::vec3(4.5f, 4.5f, 4));
    EXPECT_EQ(curvePos(symbol)->transform()->position(), glm::vec3(4.5f, 4.5f, 4));  // flat
}

// Simulation asks ThemeHelper in Lua which kind of level is running and then calls
// onSimulationFunc on the matching table. The enum arrives there as its number, 3 for Rate200,
// followed by the count. A nil answer counts as not classic, like false.
TEST_F(ThemeTest, SimulationGoesToTheTableTheLevelKindNames) {
    LuaMainEnv::mLuaClientEnv = std::make_shared<luabind::LuaEnv>();
    ThemeReal3D* d = drum(1, 1, 5);
    d->m_enumSimRateType = Spinfair::enumReturnRateTYPE::enumReturnType_Rate200;
    d->m_SimulationCount = 40;
    struct Case { const char* classic; const char* expect; };
    for (const Case c : {Case{"true", "classic 3 40"}, Case{"false", "video 3 40"}, Case{"nil", "video 3 40"}}) {
        // The answer under test is spliced into the script as the return expression. Each handler
        // compares self with its own table and writes "?" on a mismatch, so the result also proves
        // that the table is passed as the first argument.
        auto r = LuaMainEnv::mLuaClientEnv->DoString(std::string(R"(
            got = nil
            ThemeHelper = { isClassicLevel = function(self) return )") + c.classic + R"( end }
            ClassicSlotsGameLua = { onSimulationFunc = function(self, rate, n) got = (self == ClassicSlotsGameLua and "classic " or "?") .. rate .. " " .. n end }
            SlotsGameLua = { onSimulationFunc = function(self, rate, n) got = (self == SlotsGameLua and "video " or "?") .. rate .. " " .. n end }
        )", "setup");
        ASSERT_TRUE(r.ok) << r.error;
        d->Simulation();
        auto got = LuaMainEnv::mLuaClientEnv->DoString("return got", "read");
        ASSERT_EQ(got.values.size(), 1u);
        EXPECT_EQ(std::any_cast<std::string>(got.values[0]), c.expect) << c.classic;
    }
    // No handler: nothing happens.
    ASSERT_TRUE(LuaMainEnv::mLuaClientEnv->DoString("SlotsGameLua = {} ThemeHelper = nil", "clear").ok);
    d->Simulation();
    // The environment is a static shared by the whole program; dropping it here keeps these Lua
    // globals out of later tests.
    LuaMainEnv::mLuaClientEnv.reset();
}

TEST(ThemeShadow, ProjectionDirectionByHeight) {
    struct Case { float y, d; };
    for (const Case c : {Case{0, -0.2f}, Case{-34.5f, 0.1f}, Case{3, -0.2f}, Case{69, -0.2f}, Case{-3.45f, 0.01f}}) {
        const glm::vec4 v = ThemeReal3DCustomerShadow::ProjectionDirection(c.y);
        EXPECT_NEAR(v.y, c.d, 1e-6) << c.y;
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.z, 1);
    }
}

TEST_F(ThemeTest, ShadowReplacesTheThemeMaterialsOnceAndFollowsTheSymbol) {
    SceneObject* symbol = world.createObject("Symbol");
    // Added before any child exists. The created hook runs inside addComponent, so the shadow can
    // only find the renderers below later, once frames run.
    auto* shadow = symbol->addComponent<ThemeReal3DCustomerShadow>();
    SceneObject* centre = world.createObject("ShadowCenter", symbol);
    SceneObject* pos = world.createObject("CurvePos", symbol);
    // At this height the projection value is 0.1, which cannot be confused with the constant -0.2
    // used from 0 upwards.
    pos->transform()->setPosition({1, -34.5f, 2});
    auto tex = solid(4, 4, {255, 255, 255, 255});
    auto theme = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    theme->setTexture("_MainTex", tex.get());
    theme->setVector("_WorldPosMaskPosUp", {0, 5, 0, 1});
    pos->addComponent<MeshFilter>();
    auto* themed = pos->addComponent<MeshRenderer>();
    themed->setSharedMaterial(theme);
    SceneObject* plain = world.createObject("Plain", symbol);
    plain->addComponent<MeshFilter>();
    auto* other = plain->addComponent<MeshRenderer>();
    // A renderer with a different shader, to show that only those with the theme's shader get a
    // shadow material.
    other->setSharedMaterial(std::make_shared<Material>(contentShader("sprite-unlit")));
    world.runFrame();
    // The second frame would list the material again, or add another shadow pass, if the
    // replacement were not limited to one time.
    world.runFrame();

    EXPECT_FALSE(centre->activeSelf());
    ASSERT_EQ(shadow->mMatList.size(), 1u);
    // The shadow material takes the first slot and the theme's own material moves to the second,
    // as the same object and not a copy. The texture and mask values reach the shadow through the
    // renderer's property block.
    ASSERT_EQ(themed->sharedMaterials().size(), 2u);
    EXPECT_EQ(themed->sharedMaterial()->shader()->name(), "Customer/Theme/Lumora/CustomerUnlitTextureShadow");
    EXPECT_EQ(themed->sharedMaterials()[1].get(), theme.get());
    EXPECT_EQ(other->sharedMaterials().size(), 1u);
    const PropertyBlock& b = themed->propertyBlock();
    EXPECT_EQ(b.getTexture("_MainTex"), tex.get());
    EXPECT_EQ(b.getVector("_WorldPosMaskPosUp"), glm::vec4(0, 5, 0, 1));
    EXPECT_EQ(b.getVector("_WorldPos"), glm::vec4(1, -34.5f, 2, 0));
    EXPECT_EQ(b.getVector("_ShadowPlane"), glm::vec4(0, 0, 1, 25));
    EXPECT_NEAR(b.getVector("_ShadowProjDir").y, 0.1f, 1e-6);
    EXPECT_EQ(b.getVector("_ShadowFadeParams"), glm::vec4(500, 0, 0.2f, 0));

    // Without a CurvePos nothing is written that frame.
    pos->setName("Elsewhere");
    pos->transform()->setPosition({9, 9, 9});
    world.runFrame();
    EXPECT_EQ(themed->propertyBlock().getVector("_WorldPos"), glm::vec4(1, -34.5f, 2, 0));
}

// ModifyMaterialInfo is called directly, with no frame needed. Each edge is written as the
// transform's position with w = 1, and two separate materials show that the whole list is served.
TEST_F(ThemeTest, MaskEdgesReachEveryListedMaterial) {
    auto* modify = world.createObject("Mask")->addComponent<ThemeReal3DMaskModify>();
    SceneObject* up = world.createObject("Up");
    up->transform()->setPosition({0, 2.5f, 1});
    SceneObject* down = world.createObject("Down");
    down->transform()->setPosition({0, -2.5f, 1});
    modify->_WorldPosMaskPosUp.reset(up->transform());
    modify->_WorldPosMaskPosDown.reset(down->transform());
    auto a = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    auto b = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    modify->mOriMaterialList = {a, b};
    modify->ModifyMaterialInfo();
    for (const auto& m : {a, b}) {
        EXPECT_EQ(m->getVector("_WorldPosMaskPosUp"), glm::vec4(0, 2.5f, 1, 1));
        EXPECT_EQ(m->getVector("_WorldPosMaskPosDown"), glm::vec4(0, -2.5f, 1, 1));
    }
}


TEST_F(ThemeTest, OneCopyOfTheModelPerSkin) {
    auto* skin = world.createObject("Skins")->addComponent<Spinfair::ThemeReal3DModelChangeSkin>();
    // The model is authored inactive, so the copies can only end up active if Execute switches
    // them on. Hat sits a level deeper than Body, so the skin has to reach renderers at different
    // depths.
    skin->model = TemplateLoader::Parse(R"({"name": "Model", "active": false, "children": [
        {"name": "Body", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]},
        {"name": "Parts", "children": [{"name": "Hat", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]}]}]})",
                                        "Model.template.json");
    ASSERT_TRUE(skin->model);
    auto red = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    red->setName("Red");
    auto gold = std::make_shared<Material>(contentShader("lumora-unlit-texture"));
    gold->setName("Gold");
    skin->mSkinMaterialList = {red, gold};
    skin->Execute();
    for (const auto& m : {red, gold}) {
        // Each copy is named after its material, which is how it is found here.
        SceneObject* copy = world.findObject(m->name());
        ASSERT_TRUE(copy) << m->name();
        EXPECT_TRUE(copy->activeSelf());
        const auto renderers = copy->getComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(renderers.size(), 2u);
        for (MeshRenderer* r : renderers) EXPECT_EQ(r->sharedMaterial(), m.get());
    }
}

// The keys come back sorted by time, whatever order they were authored in, so evaluate can be used
// on the result directly.
TEST(CustomAnimationCurveHolder, HandsTheAuthoredKeysToTheScripts) {
    CustomAnimationCurve holder;
    // (time, value, in-tangent, out-tangent), authored out of order.
    holder.m_AnimationCurve = {{1, 2, 0, 0}, {0, 0, 0, 0}};
    const AnimationCurve c = holder.GetAnimationCurve();
    ASSERT_EQ(c.keys.size(), 2u);
    EXPECT_EQ(c.keys[0].time, 0);
    // With flat tangents the curve is 2 * (3t^2 - 2t^3): 1.0 at t = 0.5 and 0.3125 at t = 0.25,
    // where a straight line would give 0.5.
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 1.0f);   // flat tangents: the Hermite midpoint
    EXPECT_LT(c.evaluate(0.25f), 0.5f);        // eased, not straight
    EXPECT_FLOAT_EQ(c.evaluate(3.0f), 2.0f);   // the last value holds
}

}  // namespace
}  // namespace curvetest
