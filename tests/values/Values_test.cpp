// Field values of every kind through template loading, scene-object copies and clips; asset
// paths resolved in the same bundle or among the built-ins; bad values named with their field.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/AssetBundle.h"
#include "engine/io/AssetTypes.h"
#include "engine/io/BuiltinResources.h"
#include "engine/io/TextAsset.h"
#include "engine/render/Texture.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

using namespace engine;

namespace {

// One field of every kind a value can take.
struct Swatch : Component {
    SLOT_CLASS(Swatch)
public:
    bool bOn = false;
    int32_t nCount = 0;
    float fAlpha = 0;
    std::string strName;
    glm::vec2 mV2{0.0f};
    glm::vec3 mV3{0.0f};
    glm::vec4 mV4{0.0f};
    glm::quat mRot{1, 0, 0, 0};
    Color mColor;
    Rect mRect;
    std::vector<int> mInts;
    std::vector<float> mFloats;
    std::vector<glm::vec4> mVectors;
    std::vector<glm::vec2> mPoints;
    std::shared_ptr<Texture> mTexture;
    std::shared_ptr<Template> mTemplate;
    std::shared_ptr<TextAsset> mText;
    AssetRef mAny;  // whatever type the path gives
};

const ClassInfo& Swatch::staticClass() {
    static const ClassInfo& c = ClassBuilder<Swatch>("Swatch")
                                    .field("bOn", &Swatch::bOn)
                                    .field("nCount", &Swatch::nCount)
                                    .field("fAlpha", &Swatch::fAlpha)
                                    .field("strName", &Swatch::strName)
                                    .field("mV2", &Swatch::mV2)
                                    .field("mV3", &Swatch::mV3)
                                    .field("mV4", &Swatch::mV4)
                                    .field("mRot", &Swatch::mRot)
                                    .field("mColor", &Swatch::mColor)
                                    .field("mRect", &Swatch::mRect)
                                    .field("mInts", &Swatch::mInts)
                                    .field("mFloats", &Swatch::mFloats)
                                    .field("mVectors", &Swatch::mVectors)
                                    .field("mPoints", &Swatch::mPoints)
                                    .field("mTexture", &Swatch::mTexture)
                                    .field("mTemplate", &Swatch::mTemplate)
                                    .field("mText", &Swatch::mText)
                                    .field("mAny", &Swatch::mAny)
                                    .done();
    return c;
}

// Encodes a 2 by 2 picture from 16 RGBA bytes that all equal shade, alpha included. The shade
// tells pictures apart after loading: the built-in logo has 10 and the bundle's has 200.
std::string pngBytes(uint8_t shade) {
    std::vector<uint8_t> rgba(2 * 2 * 4, shade);
    auto png = Texture::EncodePng(2, 2, rgba);
    return {png.begin(), png.end()};
}

// Splices both arguments into the JSON unescaped, so fields must be the ready-made inside of a
// JSON object, such as "nCount": 1.
std::string swatchTemplate(const std::string& name, const std::string& fields) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Swatch", "fields": {)" + fields + "}}]}";
}

// Resolves the way a template stored in the bundle would.
struct InBundle final : AssetResolver {
    AssetBundle* bundle;
    explicit InBundle(AssetBundle* b) : bundle(b) {}
    std::shared_ptr<Object> resolveAsset(std::string_view path, const ClassInfo* kind, std::string* error) override {
        return bundle->resolveAsset(path, kind, error);
    }
};

// Reads a field through its reflected getter, as a Value. The lookup result is used unchecked, so
// name must be one registered in the class's staticClass().
Value fieldOf(const Component& c, std::string_view name) { return c.classInfo()->findField(name)->get(c); }

// Offers two places to find assets, a folder of built-ins and a zip bundle. The built-ins folder
// is global state, set in the constructor and cleared in the destructor.
class ValuesTest : public ::testing::Test {
protected:
    ValuesTest() {
        world.makeCurrent();
        Swatch::staticClass();
        BuiltinResources::setFolder(builtins.path());
        builtins.write("Shared/Logo.png", pngBytes(10));
        builtins.write("Banner.template.json", swatchTemplate("Banner", R"("mTexture": "Shared/Logo")"));
        // This template names itself, the shortest possible cycle.
        builtins.write("Loop.template.json", swatchTemplate("Loop", R"("mTemplate": "Loop")"));
        const std::string path = dir.file("theme_01");
        // The logo is stored under a mixed-case name and looked up in both cases, as the lookup
        // ignores case. Templates a and b refer to each other for the cycle test, while
        // usesbuiltin names two resources that the bundle does not hold.
        testsupport::writeZip(path, {
                                        {"Assets/UI/Logo.png", pngBytes(200)},
                                        {"assets/readme.txt", "read me"},
                                        {"assets/ui/nested.template.json", R"({"name": "Nested"})"},
                                        {"assets/ui/a.template.json", swatchTemplate("A", R"("mTemplate": "assets/ui/b.template.json")")},
                                        {"assets/ui/b.template.json", swatchTemplate("B", R"("mTemplate": "assets/ui/a.template.json")")},
                                        {"assets/ui/usesbuiltin.template.json",
                                         swatchTemplate("UsesBuiltin", R"("mTexture": "Shared/Logo", "mTemplate": "Banner")")},
                                    });
        std::string error;
        bundle = AssetBundle::loadFromFile(path, &error);
        // Not an ASSERT, since GoogleTest's fatal checks return from the function and cannot be
        // used in a constructor. The destructor therefore checks the pointer before unloading.
        EXPECT_TRUE(bundle) << error;
    }
    ~ValuesTest() override {
        if (bundle) bundle->unload(true);
        BuiltinResources::setFolder({});
    }

    // References are resolved during Parse, so the resolver can be a local that is gone when the
    // template is instantiated.
    std::shared_ptr<Template> parse(const std::string& json, std::string* error) {
        InBundle resolver(bundle.get());
        return TemplateLoader::Parse(json, "probe", error, &resolver);
    }

    World world{std::make_unique<FixedStepClock>(0.25)};
    testsupport::TempDir dir;
    testsupport::TempDir builtins;
    std::shared_ptr<AssetBundle> bundle;
};

TEST_F(ValuesTest, EveryKindSurvivesATemplateAndACopy) {
    struct Row {
        const char* field;
        const char* json;
        Value expected;
        const char* assetPath = nullptr;  // expected: the bundle's asset at this path
    };
    const Row rows[] = {
        {"bOn", "true", true},
        {"nCount", "-7", int64_t(-7)},
        {"fAlpha", "0.25", 0.25},
        {"strName", R"("reel")", std::string("reel")},
        {"mV2", "[1, 2]", glm::vec2(1, 2)},
        {"mV3", R"({"x": 1, "y": 2, "z": 3})", glm::vec3(1, 2, 3)},
        {"mV4", "[1, 2, 3, 4]", glm::vec4(1, 2, 3, 4)},
        {"mRot", "[0, 0, 0.6, 0.8]", glm::quat(0.8f, 0, 0, 0.6f)},
        {"mColor", "[1, 0.5, 0.25, 0.75]", Color(1, 0.5f, 0.25f, 0.75f)},
        {"mRect", R"({"x": 1, "y": 2, "width": 30, "height": 40})", Rect{1, 2, 30, 40}},
        {"mInts", "[3, -1, 4]", IntArray{3, -1, 4}},
        {"mFloats", "[0.5, 2, -1.5]", FloatArray{0.5f, 2.0f, -1.5f}},
        {"mVectors", R"([[1, 2, 3, 4], {"x": 5, "y": 6}])", VectorArray{{1, 2, 3, 4}, {5, 6, 0, 0}}},
        {"mPoints", "[[1, 2], [3, 4, 9]]", VectorArray{{1, 2, 0, 0}, {3, 4, 0, 0}}},  // a vec2 keeps x, y
        {"mTexture", R"("Assets/UI/Logo.png")", {}, "assets/ui/logo.png"},
        {"mTemplate", R"("assets/ui/nested.template.json")", {}, "assets/ui/nested.template.json"},
        {"mText", R"("assets/readme.txt")", {}, "assets/readme.txt"},
        {"mAny", R"("assets/ui/nested.template.json")", {}, "assets/ui/nested.template.json"},
    };
    std::string fields;
    for (const Row& r : rows) fields += std::string(fields.empty() ? "" : ", ") + "\"" + r.field + "\": " + r.json;
    std::string error;
    auto tmpl = parse(swatchTemplate("Panel", fields), &error);
    ASSERT_TRUE(tmpl) << error;

    SceneObject* original = tmpl->Instantiate(world);
    SceneObject* copy = world.instantiate(*original);
    for (SceneObject* obj : {original, copy}) {
        auto* s = obj->getComponent<Swatch>();
        ASSERT_TRUE(s);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(obj == copy ? "copy " : "template ") + r.field);
            Value expected = r.expected;
            if (r.assetPath) {
                auto asset = bundle->loadAsset(r.assetPath);
                ASSERT_TRUE(asset);
                expected = AssetRef{nullptr, asset};
            }
            EXPECT_TRUE(fieldOf(*s, r.field) == expected) << "kind " << valueTypeName(valueType(fieldOf(*s, r.field)));
        }
    }
    // The copy owns its arrays and colours; it shares the assets.
    auto* a = original->getComponent<Swatch>();
    auto* b = copy->getComponent<Swatch>();
    a->mInts.push_back(9);
    a->mColor.r = 0;
    EXPECT_EQ(b->mInts, (std::vector<int>{3, -1, 4}));
    EXPECT_EQ(b->mColor.r, 1.0f);
    EXPECT_EQ(a->mTexture, b->mTexture);
    EXPECT_EQ(b->mTexture->width(), 2);
}

// Hex digits come in pairs as red, green, blue and an optional alpha, in either case: 80 is 128,
// so green is 128/255, and 40 gives an alpha of 64/255. Without an alpha part the colour is
// opaque, whichever form it is written in.
TEST_F(ValuesTest, ColoursAlsoReadAsHexAndWithoutAlpha) {
    const std::pair<const char*, Color> rows[] = {
        {R"("#FF8000")", Color(1, 128 / 255.0f, 0, 1)},
        {R"("#ff800040")", Color(1, 128 / 255.0f, 0, 64 / 255.0f)},
        {"[0.1, 0.2, 0.3]", Color(0.1f, 0.2f, 0.3f, 1)},
        {R"({"r": 0.5, "g": 0, "b": 1})", Color(0.5f, 0, 1, 1)},
    };
    for (auto& [json, want] : rows) {
        SCOPED_TRACE(json);
        std::string error;
        auto t = parse(swatchTemplate("C", std::string(R"("mColor": )") + json), &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->Instantiate(world)->getComponent<Swatch>()->mColor, want);
    }
}

TEST_F(ValuesTest, BadValuesNameTheFieldTheObjectAndTheAsset) {
    struct Row {
        const char* fields;
        std::vector<const char*> parts;
    };
    // Element numbers in the messages count from 0, so 2.5 in [1, 2.5] is element 1. "#12345" has
    // five digits, where the accepted forms have six or eight. The readme and logo rows name
    // assets that exist but are of another type.
    const Row rows[] = {
        {R"("mColor": "red")", {"Swatch.mColor", "Color"}},
        {R"("mColor": "#12345")", {"Swatch.mColor"}},
        {R"("mColor": [1, 2])", {"Swatch.mColor"}},
        {R"("mRect": [1, 2, 3])", {"Swatch.mRect", "Rect"}},
        {R"("mInts": 3)", {"Swatch.mInts", "must be an array"}},
        {R"("mInts": [1, 2.5])", {"Swatch.mInts", "element 1 is a number, not an integer"}},
        {R"("mFloats": [1, "a"])", {"Swatch.mFloats", "element 1 is a string"}},
        {R"("mVectors": [[1, 2], 3])", {"Swatch.mVectors", "element 1 is a number"}},
        {R"("mVectors": [[1, 2, 3, 4, 5]])", {"Swatch.mVectors", "element 0"}},
        {R"("mTexture": 5)", {"Swatch.mTexture", "path of a Texture"}},
        {R"("mTexture": "")", {"Swatch.mTexture", "empty asset path"}},
        {R"("mTexture": "assets/ui/missing.png")",
         {"Swatch.mTexture", "asset 'assets/ui/missing.png'", "neither in bundle 'theme_01' nor a built-in"}},
        {R"("mTexture": "assets/readme.txt")", {"Swatch.mTexture", "asset 'assets/readme.txt'", "Texture"}},
        {R"("mTemplate": "Assets/UI/Logo.png")", {"Swatch.mTemplate", "asset 'Assets/UI/Logo.png'", "Template"}},
        {R"("mText": "../outside")", {"Swatch.mText", "'../outside'"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fields);
        std::string error;
        EXPECT_FALSE(parse(swatchTemplate("Broken", r.fields), &error));
        for (const char* part : r.parts) EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;
        EXPECT_NE(error.find("template 'probe'"), std::string::npos) << error;
    }
    // A template parsed with nowhere to look assets up in refuses paths instead of guessing.
    std::string error;
    EXPECT_FALSE(TemplateLoader::Parse(swatchTemplate("Loose", R"("mTexture": "x.png")"), "loose", &error));
    EXPECT_NE(error.find("asset 'x.png'"), std::string::npos) << error;
    // null names no asset, so it needs no resolver and the template loads.
    EXPECT_TRUE(TemplateLoader::Parse(swatchTemplate("Loose", R"("mTexture": null)"), "loose", &error)) << error;
}

TEST_F(ValuesTest, PathsResolveInTheBundleThenAmongBuiltinsAndCyclesAreRefused) {
    auto t = bundle->loadAsset<Template>("assets/ui/usesbuiltin.template.json");
    ASSERT_TRUE(t);
    auto* s = t->Instantiate(world)->getComponent<Swatch>();
    ASSERT_TRUE(s->mTexture && s->mTemplate);
    EXPECT_EQ(s->mTexture, BuiltinResources::loadAsset("Shared/Logo", &Texture::staticClass()));
    EXPECT_EQ(s->mTexture->pixels()[0], 10);  // the built-in picture, not the bundle's
    // The built-in template's own reference resolved among the built-ins too.
    auto* banner = s->mTemplate->Instantiate(world)->getComponent<Swatch>();
    EXPECT_EQ(banner->mTexture, s->mTexture);

    LogCapture log;
    EXPECT_FALSE(bundle->loadAsset("assets/ui/a.template.json"));
    EXPECT_TRUE(log.containsSubstring("refers back to itself")) << testing::PrintToString(log.texts());
    EXPECT_FALSE(Template::loadBuiltin("Loop"));
    EXPECT_TRUE(log.containsSubstring("built-in resource 'Loop' refers back to itself"));
    // After a refused cycle the same entries still load for a sound reference.
    std::string error;
    EXPECT_TRUE(parse(swatchTemplate("Ok", R"("mTemplate": "assets/ui/nested.template.json")"), &error)) << error;
}

TEST_F(ValuesTest, ATemplateHoldsItsAssetsUntilTheyAreDestroyed) {
    std::string error;
    auto t = parse(swatchTemplate("Holder", R"("mTexture": "assets/ui/logo.png")"), &error);
    ASSERT_TRUE(t) << error;
    // unload(false) leaves loaded assets alive and the release call drops those that nothing
    // holds, so the texture survives through the template's reference alone.
    bundle->unload(false);
    AssetBundle::releaseUnusedAssets();
    auto* s = t->Instantiate(world)->getComponent<Swatch>();
    ASSERT_TRUE(s->mTexture);  // the template kept it
    EXPECT_FALSE(s->mTexture->destroyed());
    // Destroying marks the object while shared pointers to it remain. From then on the field's
    // getter reports no asset, and a new instance gets a null pointer in place of the destroyed
    // texture.
    Object::destroyImmediate(s->mTexture.get());
    EXPECT_FALSE(std::get<AssetRef>(fieldOf(*s, "mTexture")));  // reads none
    auto* again = t->Instantiate(world)->getComponent<Swatch>();
    EXPECT_FALSE(again->mTexture);
}

// A later asset type plugs in without any change to the value type.
struct Palette : Object {
    SLOT_CLASS(Palette)
public:
    std::vector<Color> colors;
};
// Registers no fields, since the loader below fills colors directly. The ClassInfo serves as the
// type's identity in the path lookup.
const ClassInfo& Palette::staticClass() {
    static const ClassInfo& c = ClassBuilder<Palette>("Palette").done();
    return c;
}
struct Painter : Component {
    SLOT_CLASS(Painter)
public:
    std::shared_ptr<Palette> mPalette;
};
const ClassInfo& Painter::staticClass() {
    static const ClassInfo& c = ClassBuilder<Painter>("Painter").field("mPalette", &Painter::mPalette).done();
    return c;
}

// Reaches the new type through a direct load and through a template field. The palette "rrg" gives
// red, red and green, hence the size 3, while "rx" fails at the x.
TEST(AssetTypesTest, ARegisteredTypeLoadsFromBundlesAndTemplates) {
    World world;
    world.makeCurrent();
    Painter::staticClass();
    // The loader reports failure by filling in error and returning null; that text later shows up
    // in the log along with the field and asset path.
    AssetTypes::add(Palette::staticClass(), {".palette.txt"}, [](AssetSource& s, std::string* error) {
        auto p = std::make_shared<Palette>();
        p->setName(s.name);
        for (char ch : s.bytes) {
            if (ch == 'r') p->colors.emplace_back(1, 0, 0);
            else if (ch == 'g') p->colors.emplace_back(0, 1, 0);
            else {
                *error = std::string("unknown colour letter '") + ch + "'";
                // A typed null, because both returns of the lambda must deduce the same type; a
                // plain nullptr would not compile.
                return std::shared_ptr<Palette>();
            }
        }
        return p;
    });
    // The longer suffix wins over the plain .txt of TextAsset, and case is ignored.
    EXPECT_EQ(&AssetTypes::typeOfPath("Assets/Warm.PALETTE.txt"), &Palette::staticClass());
    EXPECT_EQ(&AssetTypes::typeOfPath("assets/notes.txt"), &TextAsset::staticClass());

    testsupport::TempDir dir;
    const std::string path = dir.file("palettes");
    testsupport::writeZip(path, {
                                    {"assets/warm.palette.txt", "rrg"},
                                    {"assets/bad.palette.txt", "rx"},
                                    {"assets/painter.template.json",
                                     R"({"name": "P", "components": [{"type": "Painter", "fields": {"mPalette": "assets/warm.palette.txt"}}]})"},
                                    {"assets/broken.template.json",
                                     R"({"name": "Q", "components": [{"type": "Painter", "fields": {"mPalette": "assets/bad.palette.txt"}}]})"},
                                });
    auto bundle = AssetBundle::loadFromFile(path);
    ASSERT_TRUE(bundle);
    auto t = bundle->loadAsset<Template>("assets/painter.template.json");
    ASSERT_TRUE(t);
    auto* painter = t->Instantiate(world)->getComponent<Painter>();
    ASSERT_TRUE(painter->mPalette);
    EXPECT_EQ(painter->mPalette->colors.size(), 3u);
    EXPECT_EQ(painter->mPalette, bundle->loadAsset<Palette>("assets/warm.palette.txt"));

    LogCapture log;
    EXPECT_FALSE(bundle->loadAsset("assets/broken.template.json"));
    EXPECT_TRUE(log.containsSubstring("Painter.mPalette: asset 'assets/bad.palette.txt'"));
    EXPECT_TRUE(log.containsSubstring("unknown colour letter 'x'"));
    bundle->unload(true);
}

// Samples one clip at 0.5 and at its end. Numbers, vectors, colours and rectangles move linearly,
// so a count from 0 to 10 reads 5 halfway. Flags, strings, arrays and asset references cannot be
// mixed and keep the first key's value until the second key is reached.
TEST_F(ValuesTest, ClipsBlendWhatBlendsAndStepTheRest) {
    auto* s = world.createObject("hero")->addComponent<Swatch>();
    auto tex = bundle->loadAsset<Texture>("assets/ui/logo.png");
    const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    struct Row {
        const char* field;
        Value from, to, half;  // `half`: the value halfway through
    };
    const Row rows[] = {
        {"fAlpha", 0.0, 1.0, 0.5},
        {"nCount", int64_t(0), int64_t(10), int64_t(5)},
        {"mV2", glm::vec2(0, 0), glm::vec2(2, 4), glm::vec2(1, 2)},
        {"mV3", glm::vec3(0), glm::vec3(2, 4, 6), glm::vec3(1, 2, 3)},
        {"mV4", glm::vec4(0), glm::vec4(2), glm::vec4(1)},
        {"mColor", Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), Color(0.5f, 0.25f, 0, 0.5f)},
        {"mRect", Rect{0, 0, 10, 20}, Rect{10, 10, 30, 40}, Rect{5, 5, 20, 30}},
        {"bOn", false, true, false},
        {"strName", std::string("a"), std::string("b"), std::string("a")},
        {"mInts", IntArray{1}, IntArray{2, 3}, IntArray{1}},
        {"mTexture", AssetRef{}, AssetRef{&Texture::staticClass(), tex}, AssetRef{}},
    };
    // The clip lasts 1 second, and ClampForever holds the last key there; a looping mode could
    // wrap to the start and break the end checks.
    auto clip = std::make_shared<AnimationClip>("blend", 1.0f, WrapMode::ClampForever);
    // The empty path addresses the player's own object. A curve here carries either float keys or
    // a value curve, so the other of the last two members stays empty.
    for (const Row& r : rows) clip->curves.push_back({"", "Swatch", r.field, {}, ValueCurve{{{0, r.from}, {1, r.to}}}});
    // Kept out of the table because a blended rotation is rounded; its angle is checked with a
    // tolerance instead. Half of the 90 degree turn is 45.
    clip->curves.push_back({"", "Swatch", "mRot", {}, ValueCurve{{{0, glm::quat(1, 0, 0, 0)}, {1, quarterTurn}}}});
    // Float curves on one named part leave the other parts alone.
    s->mPoints = {};
    s->mFloats = {};
    // The child's name must match the "parts" path in the curves below. The parts without a curve
    // get distinct nonzero values, so that a stray write to one of them would show.
    auto* parts = world.createObject("parts", s->sceneObject())->addComponent<Swatch>();
    parts->mColor = Color(0.1f, 0.2f, 0.3f, 0);
    parts->mRect = Rect{1, 2, 0, 4};
    parts->mV3 = glm::vec3(7, 8, 0);
    // The keys run from 0 at time 0 to 2 at time 1, so each named part reads 1 halfway.
    for (const char* f : {"mColor.a", "mRect.width", "mV3.z"}) clip->curves.push_back({"parts", "Swatch", f, {{{0, 0}, {1, 2}}}, {}});

    auto* player = s->sceneObject()->addComponent<AnimationPlayer>();
    player->playAutomatically = false;
    player->addClip(clip);
    ASSERT_TRUE(player->play("blend"));
    player->advance(0.5f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.field);
        EXPECT_TRUE(fieldOf(*s, r.field) == r.half);
    }
    const glm::quat half = s->mRot;
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3);
    EXPECT_EQ(parts->mColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(parts->mRect, (Rect{1, 2, 1, 4}));
    EXPECT_EQ(parts->mV3, glm::vec3(7, 8, 1));

    // 0.5 + 0.5 is exactly 1 in floating point, so this lands on the last key and the stepped
    // fields switch to their second value.
    player->advance(0.5f);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("end ") + r.field);
        EXPECT_TRUE(fieldOf(*s, r.field) == r.to);
    }
    EXPECT_EQ(s->mTexture, tex);
}

}  // namespace
