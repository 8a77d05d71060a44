// Registry fields of the newer value kinds seen from scripts: colours and rectangles as
// tables, arrays as Lua arrays, asset references as the asset objects themselves.
#include "LuaTestEnv.h"

#include "engine/core/ClassRegistry.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"

using namespace luabind_test;

namespace {

// Registers a component with fields of several kinds, exports it to Lua and checks how values
// cross between the two. The fixture creates the component from a script as the global c and keeps
// a C++ pointer to the same object in tint, so a write through c can be read through either. One
// test writes values and reads them back, the other covers shared ownership of an asset and
// assignments that must raise an error.
class Tint : public engine::Component {
    SLOT_CLASS(Tint)
public:
    engine::Color mColor;
    engine::Rect mRect;
    glm::vec2 mSize{0.0f};
    std::vector<int> mIds;
    std::vector<float> mWeights;
    std::vector<glm::vec4> mCorners;
    std::shared_ptr<engine::Texture> mTexture;
};

// The names given here are the ones scripts use: the class is reached as Host.Spinfair.Tint and
// its fields as c.mColor and so on. The static reference makes the registration run once, however
// often the class is asked for.
const engine::ClassInfo& Tint::staticClass() {
    static const engine::ClassInfo& c = engine::ClassBuilder<Tint>("Tint", "Spinfair")
                                            .field("mColor", &Tint::mColor)
                                            .field("mRect", &Tint::mRect)
                                            .field("mSize", &Tint::mSize)
                                            .field("mIds", &Tint::mIds)
                                            .field("mWeights", &Tint::mWeights)
                                            .field("mCorners", &Tint::mCorners)
                                            .field("mTexture", &Tint::mTexture)
                                            .done();
    return c;
}

class LuaValuesTest : public LuaTest {
protected:
    LuaValuesTest() {
        // Built on first use and shared by the later tests of this fixture, while the install
        // below is repeated for each test's own environment.
        static auto ex = [] {
            auto e = std::make_shared<luabind::Exporter>();
            e->cls<Tint>();
            return e;
        }();
        // Has to come before the script below, which looks up Host.Spinfair.Tint.
        env->Install(ex);
        run("o = Host.SceneObject.CreateObject('tinted') c = o:AddComponent(Host.Spinfair.Tint)");
        tint = world.findObject("tinted")->getComponent<Tint>();
    }
    Tint* tint = nullptr;
};

TEST_F(LuaValuesTest, NewKindsGoBothWays) {
    struct Row {
        const char* code;  // returns true when the value came back as written
    };
    // The rows run in order on the same c, so a later write to a field replaces an earlier one.
    // Omitted parts are covered too: a colour without a gets alpha 1, and a corner given as x and
    // y gets z 0.
    const Row rows[] = {
        {"c.mColor = {r = 1, g = 0.5, b = 0.25, a = 0.75} local k = c.mColor "
         "return k.r == 1 and k.g == 0.5 and k.b == 0.25 and k.a == 0.75"},
        {"c.mColor = {r = 0, g = 1, b = 0} return c.mColor.a == 1"},
        {"c.mColor = Host.Vector4(1, 0, 0, 0.5) return c.mColor.r == 1 and c.mColor.a == 0.5"},
        {"c.mRect = {x = 1, y = 2, width = 30, height = 40} local r = c.mRect "
         "return r.x == 1 and r.y == 2 and r.width == 30 and r.height == 40"},
        {"c.mSize = {x = 3, y = 4} return c.mSize.y == 4 and getmetatable(c.mSize) == Host.Vector2"},
        {"c.mIds = {3, 1, 4} local a = c.mIds return #a == 3 and a[1] == 3 and a[3] == 4 and math.type(a[1]) == 'integer'"},
        {"c.mIds = {} return #c.mIds == 0"},
        {"c.mWeights = {0.5, 2} return #c.mWeights == 2 and c.mWeights[1] == 0.5"},
        {"c.mCorners = {Host.Vector4(1, 2, 3, 4), {x = 5, y = 6}} local v = c.mCorners "
         "return #v == 2 and v[1].w == 4 and v[2].y == 6 and v[2].z == 0 and getmetatable(v[1]) == Host.Vector4"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_TRUE(runAs<bool>(r.code));
    }
    // What the last write to each field left behind: the empty list replaced {3, 1, 4}, and the
    // colour is the one given as a Vector4.
    EXPECT_EQ(tint->mIds, std::vector<int>{});
    EXPECT_EQ(tint->mCorners.size(), 2u);
    EXPECT_EQ(tint->mColor, engine::Color(1, 0, 0, 0.5f));
}

TEST_F(LuaValuesTest, AssetFieldsHoldTheAssetAndRefuseWhatIsNotOne) {
    // 2 x 2 texels of four bytes make the 16 bytes.
    auto tex = std::make_shared<engine::Texture>(2, 2, std::vector<uint8_t>(16, 255));
    env->SetGlobal("tex", tex);
    EXPECT_TRUE(runAs<bool>("c.mTexture = tex return c.mTexture == tex"));
    EXPECT_EQ(tint->mTexture, tex);
    EXPECT_EQ(tex.use_count(), 3);  // here, in the field, and in the script's box
    EXPECT_TRUE(runAs<bool>("c.mTexture = nil return c.mTexture == nil"));
    EXPECT_FALSE(tint->mTexture);

    struct Row {
        const char* code;
        const char* message;
    };
    // Each chunk must fail with an error that names the field. A rectangle without its width and
    // height is refused, unlike a colour without alpha, and 1.5 is not cut down to an integer.
    const Row rows[] = {
        {"c.mTexture = c", "mTexture"},  // a component is no texture asset
        {"c.mTexture = 'a.png'", "mTexture"},
        {"c.mIds = {1, 'two'}", "mIds"},
        {"c.mIds = {1.5}", "mIds"},
        {"c.mColor = 5", "mColor"},
        {"c.mRect = {x = 1, y = 2}", "mRect"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        std::string err = fail(r.code);
        EXPECT_NE(err.find(r.message), std::string::npos) << err;
    }
}

}  // namespace
