// Asset bundles: listing order and case, typed loads, templates with registered fields,
// unloading, errors, and the asynchronous open.
#include <gtest/gtest.h>

#include <random>

#include "engine/io/AssetBundle.h"
#include "engine/io/FragmentIndex.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/TemplateLoader.h"
#include "engine/io/TextAsset.h"
#include "engine/render/Texture.h"
#include "engine/core/Transform.h"
#include "tests/engineio/IoFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ZipWriter.h"

using engine::AssetBundle;
using testsupport::TempDir;

namespace engineio_test {

// A component with one field of each kind a template writes.
struct ProbeComponent : engine::Component {
    // Pairs with the staticClass() definition below, which names the fields a template can set.
    SLOT_CLASS(ProbeComponent)
public:
    int32_t mCount = 0;
    float fScale = 0;
    std::string strLabel;
    bool bFlag = false;
    glm::vec3 mOffset{0};
    int createdWithCount = -1;  // what onCreated saw
    void onCreated() override { createdWithCount = mCount; }
};

const engine::ClassInfo& ProbeComponent::staticClass() {
    // Five fields are registered and createdWithCount is left out, so its value can come only from
    // the hook.
    static const engine::ClassInfo& c = engine::ClassBuilder<ProbeComponent>("ProbeComponent")
                                            .field("mCount", &ProbeComponent::mCount)
                                            .field("fScale", &ProbeComponent::fScale)
                                            .field("strLabel", &ProbeComponent::strLabel)
                                            .field("bFlag", &ProbeComponent::bFlag)
                                            .field("mOffset", &ProbeComponent::mOffset)
                                            .done();
    return c;
}

namespace {

// A root and one inactive child, both with a probe. The counts 7 and 2 differ so that a test can
// tell whose fields it reads, and the child's disabled component is a separate flag from its
// object being inactive.
const char* kTemplate = R"({
  "name": "Panel", "tag": "UI", "position": [1, 2, 3],
  "components": [{"type": "ProbeComponent",
                  "fields": {"mCount": 7, "fScale": 0.5, "strLabel": "hi", "bFlag": true, "mOffset": [4, 5, 6]}}],
  "children": [{"name": "Hidden", "active": false,
                "components": [{"type": "ProbeComponent", "enabled": false, "fields": {"mCount": 2}}]}]
})";

std::string pngBytes() {
    // Four pixels of four channels, 16 bytes in all. The encoded image travels in a string built
    // from iterators, so zero bytes inside it are kept.
    std::vector<uint8_t> rgba(2 * 2 * 4, 200);
    auto png = engine::Texture::EncodePng(2, 2, rgba);
    return {png.begin(), png.end()};
}

class AssetBundleTest : public IoTest {
protected:
    AssetBundleTest() {
        // The class has to be registered before a template names it, and asking for its
        // description does that; repeated calls do no harm because the static is built once.
        ProbeComponent::staticClass();
        path = dir.file("lua_0123");
        // Eight entries in mixed case, of which one is a folder, one a template with broken JSON
        // and one an image that isn't an image. The constructor runs for each test, so no test
        // sees another's archive.
        testsupport::writeZip(path, {
                                        {"Assets/ResourceABs/Lua/Main.lua.txt", "4C5541"},
                                        {"assets/resourceabs/lua/", ""},
                                        {"Assets/ResourceABs/Config.JSON", "{\"a\":1}"},
                                        {"assets/resourceabs/readme.txt", "read me"},
                                        {"Assets/ResourceABs/Icons/Head.png", pngBytes()},
                                        {"assets/resourceabs/ui/panel.template.json", kTemplate},
                                        {"assets/resourceabs/ui/broken.template.json", "{\"name\": 3"},
                                        {"assets/resourceabs/bad.png", "not png"},
                                    });
    }
    TempDir dir;
    std::string path;
};

TEST_F(AssetBundleTest, ListsLowerCasePathsInArchiveOrder) {
    std::string error;
    auto b = AssetBundle::loadFromFile(path, &error);
    ASSERT_TRUE(b) << error;
    // The name is the last part of the path, without the directory it was opened from.
    EXPECT_EQ(b->name(), "lua_0123");
    const std::vector<std::string> expected = {
        "assets/resourceabs/lua/main.lua.txt",       "assets/resourceabs/config.json",
        "assets/resourceabs/readme.txt",             "assets/resourceabs/icons/head.png",
        "assets/resourceabs/ui/panel.template.json", "assets/resourceabs/ui/broken.template.json",
        "assets/resourceabs/bad.png",
    };
    EXPECT_EQ(b->getAllAssetNames(), expected);  // the folder entry is not an asset
    // The question is folded to lower case like the listing, so the spelling used in the archive
    // finds its entry.
    EXPECT_TRUE(b->contains("Assets/ResourceABs/Lua/Main.lua.txt"));
    EXPECT_FALSE(b->contains("main.lua.txt"));  // exact paths only
}

TEST_F(AssetBundleTest, LoadsEachTypeByEndingOrAsAsked) {
    auto b = AssetBundle::loadFromFile(path);
    ASSERT_TRUE(b);
    struct Case {
        const char* path;
        // When this is null the file's ending decides the type; otherwise the caller's wish
        // counts, and the load fails if the content can't be read that way.
        const engine::ClassInfo* asked;
        const engine::ClassInfo* expected;  // none: the load fails
    };
    const auto* text = &engine::TextAsset::staticClass();
    const auto* tex = &engine::Texture::staticClass();
    const auto* tmpl = &engine::Template::staticClass();
    const Case cases[] = {
        {"assets/resourceabs/lua/main.lua.txt", nullptr, text},
        {"assets/resourceabs/config.json", nullptr, text},
        {"assets/resourceabs/readme.txt", nullptr, text},
        {"assets/resourceabs/icons/head.png", nullptr, tex},
        {"assets/resourceabs/ui/panel.template.json", nullptr, tmpl},
        {"assets/resourceabs/icons/head.png", text, text},            // raw bytes when asked
        {"assets/resourceabs/ui/panel.template.json", text, text},
        {"assets/resourceabs/readme.txt", tex, nullptr},              // not an image
        {"assets/resourceabs/bad.png", nullptr, nullptr},
        {"assets/resourceabs/ui/broken.template.json", nullptr, nullptr},
        {"assets/resourceabs/absent.txt", nullptr, nullptr},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.asked ? " as " + c.asked->name : ""));
        auto asset = b->loadAsset(c.path, c.asked);
        if (!c.expected) {
            EXPECT_FALSE(asset);
            continue;
        }
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->classInfo(), c.expected);
        // The same object comes back for the same path and type. The type has to be part of the
        // key: head.png is loaded as a texture first and asked for as text later in the table,
        // where a match on the path alone would return the texture.
        EXPECT_EQ(b->loadAsset(c.path, c.asked), asset);  // loaded once
    }
    EXPECT_EQ(b->loadAsset<engine::TextAsset>("ASSETS/resourceabs/readme.txt")->text(), "read me");
    EXPECT_EQ(b->loadAsset<engine::Texture>("assets/resourceabs/icons/head.png")->width(), 2);
}

TEST_F(AssetBundleTest, TemplateInstantiatesWithFieldsBeforeHooks) {
    auto b = AssetBundle::loadFromFile(path);
    auto t = b->loadAsset<engine::Template>("assets/resourceabs/ui/panel.template.json");
    ASSERT_TRUE(t);
    // Two copies from one template, to show that instantiating neither uses it up nor changes what
    // the next copy gets.
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        engine::SceneObject* root = t->Instantiate(world);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), "Panel");
        EXPECT_EQ(root->tag(), "UI");
        EXPECT_EQ(root->transform()->localPosition(), glm::vec3(1, 2, 3));
        auto* p = root->getComponent<ProbeComponent>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->mCount, 7);
        EXPECT_EQ(p->createdWithCount, 7);  // fields were set before the created hook
        EXPECT_FLOAT_EQ(p->fScale, 0.5f);
        EXPECT_EQ(p->strLabel, "hi");
        EXPECT_TRUE(p->bFlag);
        EXPECT_EQ(p->mOffset, glm::vec3(4, 5, 6));
        ASSERT_EQ(root->children().size(), 1u);
        engine::SceneObject* hidden = root->children()[0];
        EXPECT_FALSE(hidden->activeSelf());
        auto* hp = hidden->getComponent<ProbeComponent>();
        ASSERT_TRUE(hp);
        EXPECT_EQ(hp->mCount, 2);
        // The probe's own flag, read from "enabled" in the template; it would be false here even
        // if the object were active.
        EXPECT_FALSE(hp->enabled());
    }
}

TEST(TemplateLoader, RejectsBadTemplatesWithTheReason) {
    // A plain test without the fixture, so it registers the probe itself. Otherwise the cases
    // about its fields would already end at the unknown type.
    ProbeComponent::staticClass();
    struct Case {
        const char* json;
        const char* reason;
    };
    // Deep nesting is refused while parsing: the node depth limit alone came after a recursive parse.
    std::string deep;
    // 13 characters a level make about 1.3 MB that is never closed. The depth limit has to stop
    // the parser early: reading on to the end would report invalid JSON instead.
    for (int i = 0; i < 100000; ++i) deep += "{\"children\":[";
    // The table holds a pointer into deep, which therefore must stay unchanged and alive until the
    // loop is done.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {deep.c_str(), "nesting deeper than 512 levels"},
        {"[]", "must be a JSON object"},
        {R"({"components": [{"type": "NoSuchThing"}]})", "unknown component type 'NoSuchThing'"},
        {R"({"components": [{"type": "ProbeComponent", "fields": {"mMissing": 1}}]})", "no field 'mMissing'"},
        {R"({"components": [{"type": "ProbeComponent", "fields": {"mCount": "seven"}}]})", "ProbeComponent.mCount"},
        {R"({"components": [{"type": "ProbeComponent", "fields": {"mOffset": [1, 2]}}]})", "ProbeComponent.mOffset"},
        {R"({"children": [{"active": "yes"}]})", "root.children[0]"},
        {R"({"position": [1, 2]})", "\"position\""},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters so that a failure in the deep case doesn't print the whole text.
        SCOPED_TRACE(std::string(c.json).substr(0, 60));
        std::string error;
        EXPECT_FALSE(engine::TemplateLoader::Parse(c.json, "probe", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The name given to Parse must appear as well. "ProbeComponent" doesn't satisfy this, as
        // the search minds upper and lower case.
        EXPECT_NE(error.find("probe"), std::string::npos) << error;
    }
}

TEST_F(AssetBundleTest, UnloadDestroysLoadedAssetsOnlyWhenAsked) {
    for (bool destroyLoaded : {true, false}) {
        SCOPED_TRACE(destroyLoaded);
        auto b = AssetBundle::loadFromFile(path);
        auto text = b->loadAsset("assets/resourceabs/readme.txt");
        // Watches the asset without holding it, so what it reads depends on the bundle and on the
        // shared pointer above.
        engine::Ref<engine::Object> ref(text.get());
        // The count covers all open bundles of the process, so the test compares it with its
        // earlier value and not with a fixed number.
        const size_t open = AssetBundle::openCount();
        b->unload(destroyLoaded);
        EXPECT_EQ(AssetBundle::openCount(), open - 1);
        EXPECT_TRUE(b->unloaded());
        EXPECT_FALSE(b->loadAsset("assets/resourceabs/readme.txt"));
        // Unloading with true ends the asset although text still shares it: holding the pointer
        // keeps the memory, not the engine object. With false it lives on.
        EXPECT_EQ(ref.alive(), !destroyLoaded);
        text.reset();
        // In the second pass the caller's share has just gone, so this call is what ends the
        // asset; in the first it was already dead.
        AssetBundle::releaseUnusedAssets();
        EXPECT_FALSE(ref.alive());  // nothing holds it any more
    }
}

// Sprites hold their textures: one release lets go of a sprite nothing else holds and of the
// texture only that sprite held, whatever order the bundle loaded them in.
TEST_F(AssetBundleTest, ReleaseLetsGoOfAssetsOnlyUnusedAssetsHeld) {
    testsupport::ZipEntries entries;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        entries.push_back({std::string("ui/") + n + ".png", pngBytes()});
        // The sprite names its texture by file name alone, and the image lies beside it: "a.png"
        // for ui/a.sprite.json is ui/a.png.
        entries.push_back({std::string("ui/") + n + ".sprite.json",
                           std::string(R"({ "name": ")") + n + R"(", "texture": ")" + n + R"(.png" })"});
    }
    const std::string file = dir.file("sprites_0123");
    testsupport::writeZip(file, entries);
    auto b = AssetBundle::loadFromFile(file);
    ASSERT_TRUE(b);
    // A running total that other tests may have added to, so later checks are relative to it.
    const size_t aliveBefore = AssetBundle::unloadedAssetsAlive();
    std::vector<engine::Ref<engine::Object>> loaded;
    std::shared_ptr<engine::Object> kept;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        auto sprite = b->loadAsset(std::string("ui/") + n + ".sprite.json");
        ASSERT_TRUE(sprite) << n;
        loaded.emplace_back(sprite.get());
        // Sprite and texture go in as pairs, so 0 and 1 belong to "a", 2 and 3 to "b", and so on.
        // The pointer returned by this load ends with the statement, leaving the sprite as the
        // texture's user.
        loaded.emplace_back(b->loadAsset(std::string("ui/") + n + ".png").get());
        if (!kept) kept = sprite;  // still used: it and its texture stay
    }
    b->unload(false);
    // One call has to free eight of the ten assets. Four textures become unused only when their
    // sprites go, so a single look at each asset in load order would not be enough.
    AssetBundle::releaseUnusedAssets();
    EXPECT_TRUE(loaded[0].alive() && loaded[1].alive());
    for (size_t i = 2; i < loaded.size(); ++i) EXPECT_FALSE(loaded[i].alive()) << i;
    // The two are the kept sprite and the texture it holds.
    EXPECT_EQ(AssetBundle::unloadedAssetsAlive(), aliveBefore + 2);
    kept.reset();
    AssetBundle::releaseUnusedAssets();
    EXPECT_FALSE(loaded[0].alive() || loaded[1].alive());
    EXPECT_EQ(AssetBundle::unloadedAssetsAlive(), aliveBefore);
}

TEST_F(AssetBundleTest, OpenErrorsAreClear) {
    const std::string notZip = dir.write("initscene_abc", "this is plain text, not a zip archive at all");
    struct Case {
        std::string path;
        const char* part;
    };
    // One file that exists but has the wrong content, and one that doesn't exist. "missing" is
    // also the file's name, so an error that quotes the path meets the second check.
    for (const Case& c : {Case{notZip, "not an archive"}, Case{dir.file("missing"), "missing"}}) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(AssetBundle::loadFromFile(c.path, &error));
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
        // The asynchronous open has to give the same reason as the direct one, through the
        // operation's error text.
        auto op = AssetBundle::loadFromFileAsync(c.path);
        ASSERT_TRUE(op->waitForWorker(10));
        // The worker's end alone isn't relied on: a frame of the world is run before the operation
        // is asked whether it is done.
        world.runFrame();
        ASSERT_TRUE(op->isDone());
        // Done means ended, not succeeded; after a failure there is no bundle and error() says
        // why.
        EXPECT_FALSE(op->bundle());
        EXPECT_NE(op->error().find(c.part), std::string::npos) << op->error();
    }
    std::string error;
    // Begins with the signature of a zip entry, so a look at the first bytes would accept it; the
    // rest has no valid archive structure and must still be refused.
    EXPECT_FALSE(AssetBundle::loadFromMemory("PK\x03\x04 garbage", "mem", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(AssetBundleTest, AsyncOpenCompletesOnALaterFrame) {
    struct Opener : engine::Component {
        // Results are kept in the component, where the test can read them after the routine's
        // frame is gone.
        std::shared_ptr<AssetBundle> got;
        std::shared_ptr<engine::AssetBundleOpenOperation> op;
        int64_t startedFrame = -1, doneFrame = -1;
        // The path is taken by value, so the routine's frame has its own copy across the wait. The
        // component has to outlive the routine, which writes to its members after resuming.
        engine::Routine open(std::string p) {
            startedFrame = world()->time().frameCount;
            // Stored before the wait, so that the polling loop below can reach the operation while
            // the routine is suspended.
            op = AssetBundle::loadFromFileAsync(p);
            co_await op;
            doneFrame = world()->time().frameCount;
            got = op->bundle();
        }
    };
    auto* o = world.createObject("opener")->addComponent<Opener>();
    o->startRoutine(o->open(path));
    ASSERT_TRUE(runUntil([&] {
        // Waiting for the worker here keeps the polling from using up its tries while the file is
        // still being opened. The check covers the time before the routine has stored its
        // operation.
        if (o->op) o->op->waitForWorker(10);
        return o->doneFrame >= 0;
    }));
    // Strictly later: an open never completes within the frame that asked for it, however fast the
    // worker was.
    EXPECT_GT(o->doneFrame, o->startedFrame);
    ASSERT_TRUE(o->got);
    // Eight entries were written, and the folder doesn't count.
    EXPECT_EQ(o->got->getAllAssetNames().size(), 7u);
    EXPECT_EQ(o->got->loadAsset<engine::TextAsset>("assets/resourceabs/readme.txt")->text(), "read me");
}

TEST_F(AssetBundleTest, OpensFromMemory) {
    // The bytes come in a temporary that ends with this statement, yet an entry is read
    // afterwards, so the bundle has to keep its own.
    auto b = AssetBundle::loadFromMemory(TempDir::read(path), "mem");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->loadAsset<engine::TextAsset>("assets/resourceabs/config.json")->text(), "{\"a\":1}");
}

namespace {
// Rewrites the uncompressed size every header of the archive's only entry declares.
std::string withDeclaredSize(std::string zip, uint32_t size) {
    auto put = [&](size_t at) {
        // Lowest byte first, as zip headers store numbers: 100000000 is 05F5E100 in hex and is
        // written as 00 E1 F5 05.
        for (int b = 0; b < 4; ++b) zip[at + b] = static_cast<char>((size >> (8 * b)) & 0xff);
    };
    // Takes the first local header and the first central directory header, which is why the
    // archive may hold one entry only.
    const size_t local = zip.find("PK\x03\x04"), central = zip.find("PK\x01\x02");
    EXPECT_NE(local, std::string::npos);
    EXPECT_NE(central, std::string::npos);
    // The uncompressed size lies 22 bytes into the local header and 24 into the central one. Both
    // are changed alike, so the headers agree with each other and only the data contradicts them.
    put(local + 22);
    put(central + 24);
    return zip;
}
}  // namespace

// A bundle is outside input: the size its headers declare never decides an allocation, and
// an entry is refused with its name and the sizes when it claims too much or lies.
TEST_F(AssetBundleTest, EntriesWhoseHeadersLieAreRefusedWithTheSizes) {
    const std::string text(300, 'a');
    struct Case {
        uint32_t declared;
        const char* part;
    };
    // Three kinds of lie about 300 real bytes: above the limit of 268435456, which is 256 * 1024 *
    // 1024, so the claim alone is enough to refuse; below the limit but far more than the data
    // yields; and less than the data yields.
    for (const Case& c : {Case{805'000'000, "declares 805000000 bytes, more than the 268435456"},
                          Case{100'000'000, "declares 100000000 bytes and inflates to 300"},
                          Case{10, "is damaged"}}) {
        SCOPED_TRACE(c.declared);
        const std::string zip = withDeclaredSize(testsupport::makeZip({{"assets/resourceabs/big.txt", text}}), c.declared);
        auto b = AssetBundle::loadFromMemory(zip, "hostile");
        // Opening succeeds even so: a wrong size is reported when the entry is read, and one bad
        // entry doesn't cost the others.
        ASSERT_TRUE(b);
        std::string error;
        EXPECT_FALSE(b->readBytes("assets/resourceabs/big.txt", &error));
        EXPECT_NE(error.find("'assets/resourceabs/big.txt' of 'hostile'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
        // Loading as an asset ends the same way as reading the bytes: nothing is returned, not a
        // shortened text.
        EXPECT_FALSE(b->loadAsset("assets/resourceabs/big.txt"));
    }
    // The honest archive reads as written.
    auto b = AssetBundle::loadFromMemory(testsupport::makeZip({{"assets/resourceabs/big.txt", text}}), "honest");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->readBytes("assets/resourceabs/big.txt"), text);
}

// The index must give exactly what walking the names in order gives, for any fragment: names
// from a tiny alphabet overlap everywhere, so every run has long postings and many near misses.
TEST(FragmentIndex, AgreesWithAScanInOrderOnRandomNamesAndFragments) {
    // A fixed seed, so a failing table and fragment come up again on the next run.
    std::mt19937 rng(20261223);
    const std::string alphabet = "ab/._1";
    auto randomText = [&](size_t minLen, size_t maxLen) {
        std::string t(std::uniform_int_distribution<size_t>(minLen, maxLen)(rng), ' ');
        for (char& c : t) c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        return t;
    };
    for (int table = 0; table < 20; ++table) {
        std::vector<std::string> names;
        // Zero is possible: an index without names has to answer none, even for the empty
        // fragment.
        const size_t count = std::uniform_int_distribution<size_t>(0, 400)(rng);
        // Names may be empty too, and they match the empty fragment but no other.
        for (size_t i = 0; i < count; ++i) names.push_back(randomText(0, 24));
        const engine::FragmentIndex index(names);
        for (int q = 0; q < 400; ++q) {
            std::string fragment;
            if (q % 2 == 0 && !names.empty()) {  // a piece of a name: present, maybe earlier too
                const std::string& n = names[std::uniform_int_distribution<size_t>(0, names.size() - 1)(rng)];
                // The start may equal the length, where substr still works and gives an empty
                // piece; one further would throw. A length that reaches past the end is simply cut
                // off.
                const size_t from = std::uniform_int_distribution<size_t>(0, n.size())(rng);
                fragment = n.substr(from, std::uniform_int_distribution<size_t>(0, 12)(rng));
            } else {
                fragment = randomText(0, 10);  // often absent
            }
            std::optional<size_t> expected;
            // The plain scan is the yardstick: it stops at the lowest index whose name contains
            // the fragment. An empty fragment is found in any name, so the answer is 0 whenever
            // there are names.
            for (size_t i = 0; i < names.size() && !expected; ++i)
                if (names[i].find(fragment) != std::string::npos) expected = i;
            ASSERT_EQ(index.firstContaining(fragment), expected)
                << "table " << table << ", fragment '" << fragment << "' of " << names.size() << " names";
        }
    }
}

TEST_F(AssetBundleTest, FindsTheFirstPathContainingAFragmentInAnyCase) {
    auto b = AssetBundle::loadFromMemory(testsupport::makeZip({{"assets/ui/button.png", "1"},
                                                               {"assets/theme/ui/button.png", "2"},
                                                               {"assets/theme/icon.png", "3"}}),
                                         "mem");
    ASSERT_TRUE(b);
    struct Case {
        const char* fragment;
        const char* found;  // null: none
    };
    // "UI/Button.png" occurs in two paths and "png" in all three, and the earlier entry wins.
    // "theme/ui" spans two folders, so a fragment isn't bound to one part of the path. "buttons"
    // misses by its last letter and finds nothing.
    for (const Case& c : {Case{"UI/Button.png", "assets/ui/button.png"}, Case{"theme/ui", "assets/theme/ui/button.png"},
                          Case{"icon", "assets/theme/icon.png"}, Case{"png", "assets/ui/button.png"},
                          Case{"buttons", nullptr}}) {
        SCOPED_TRACE(c.fragment);
        const std::string* found = b->findPathContaining(c.fragment);
        // Both sides become optionals, so null can be compared with null and paths are compared as
        // text, not as addresses.
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt,
                  c.found ? std::optional<std::string>(c.found) : std::nullopt);
    }
}

}  // namespace
}  // namespace engineio_test
