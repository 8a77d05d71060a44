// Runs the Lua scripts in scripts/ against the host's whole export: each test prepares what a
// game would have (bundles, records, servers), then the script uses Host as a game script does.
#include <fstream>
#include <sstream>

#include "engine/anim/AnimationPlayer.h"
#include "engine/render/Texture.h"
#include "host/boot/AssetBundleConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/script/LuaEnvFactory.h"
#include "luabind/ApiReference.h"
#include "luabind/Exporter.h"
#include "luabind/Luabind.h"
#include "tests/assets/AssetsFixture.h"

namespace scriptapi_test {
namespace {

// Puts host-side state in place in C++, runs a Lua script against it in a new environment, and in
// some tests then checks what the script did to the host's objects. A script reports a failed
// check as a Lua error, which runScript turns into a test failure. Tests that run two scripts use
// one environment for both, so globals set by the first are there for the second. The ApiReference
// test runs no script: it walks the export and looks up each entry in the three generated texts,
// using section to cut out one class.
std::string png(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 90);
    auto bytes = engine::Texture::EncodePng(w, h, rgba);
    return std::string(bytes.begin(), bytes.end());
}

class ScriptApiTest : public assets_test::AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        env_ = LuaEnvFactory::Create();
    }
    void TearDown() override {
        // The environment goes first, so what the scripts still hold is released while the
        // fixture's objects exist.
        env_.reset();
        AssetsFixture::TearDown();
    }
    // Runs scripts/<name>.lua; the Lua error fails the test.
    void runScript(const std::string& name) {
        std::ifstream in(std::string(SCRIPTAPI_SCRIPTS) + "/" + name + ".lua", std::ios::binary);
        // A fatal assertion in a helper returns from the helper only; the calling test carries on
        // after it.
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        luabind::LuaResult r = env_->DoString(text.str(), name);
        EXPECT_TRUE(r.ok) << r.error;
    }
    std::shared_ptr<luabind::LuaEnv> env_;
};

TEST_F(ScriptApiTest, AssetsLoadAsTheirOwnTypes) {
    // The length is given because the text holds a zero byte: 5 + 1 + 5 = 11. Without it the
    // string would end after "hello".
    manager_->SaveBundleToDic("art", openBundle("art", {{"assets/resourceabs/art/notes.txt", std::string("hello\0bytes", 11)},
                                                       {"assets/resourceabs/art/coin.png", png(6, 4)}}));
    runScript("typed_assets");
}

// Scenes packed in a bundle: two good ones and a table of broken ones the script walks.
TEST_F(ScriptApiTest, ScenesLoadFromABundle) {
    // Covers nesting two levels deep (Machine, Reel, Symbol), a child that starts inactive, and
    // components with and without fields.
    const std::string lobby = R"({"name": "Lobby", "roots": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
        {"name": "Machine", "children": [
            {"name": "Reel", "position": [1, 2, 0], "children": [{"name": "Symbol"}]},
            {"name": "Lever", "active": false, "components": [{"type": "BoxCollider"}]}]}]})";
    // Has no scene name, yet counts as a good scene; "roots" is the key that may not be left out,
    // as the noroots entry shows.
    const std::string hud = R"({"roots": [{"name": "Hud", "layer": 5}]})";
    // Each broken scene has one fault of its own: JSON cut short, no roots, a number as name, an
    // unknown component type, text in the camera's depth, or bytes that are not text. Keep it to
    // one per entry, so that a refusal can be traced to its cause. The readme differs in its file
    // name too, which lacks the scene ending.
    manager_->SaveBundleToDic(
        "scenes", openBundle("scenes", {{"assets/scenes/lobby.scene.json", lobby},
                                        {"assets/scenes/hud.scene.json", hud},
                                        {"assets/scenes/notjson.scene.json", std::string("{\"roots\": [")},
                                        {"assets/scenes/noroots.scene.json", std::string(R"({"name": "X"})")},
                                        {"assets/scenes/badname.scene.json", std::string(R"({"name": 3, "roots": []})")},
                                        {"assets/scenes/badtype.scene.json",
                                         std::string(R"({"roots": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})")},
                                        {"assets/scenes/badfield.scene.json",
                                         std::string(R"({"roots": [{"name": "A", "components": [{"type": "Camera", "fields": {"depth": "far"}}]}]})")},
                                        {"assets/scenes/binary.scene.json", std::string("\xff\xfe\0\x01", 4)},
                                        {"assets/scenes/readme.txt", std::string("not a scene")}}));
    // As in the game, the singletons live on an object kept across scene loads.
    engine::SceneObject* keep = manager_->sceneObject();
    while (keep->parent()) keep = keep->parent();
    // The loop has climbed to the topmost ancestor, so the whole tree around the manager is kept,
    // not one branch of it.
    keep->dontDestroyOnLoad();
    engine::LogCapture quiet;
    runScript("scenes");
}

// The table of slips in scripts/slips.lua, each with the exact message it gets.
TEST_F(ScriptApiTest, SlipsGetAnExactAnswerAtTheLineThatMadeThem) {
    manager_->SaveBundleToDic("art", openBundle("art", {{"assets/resourceabs/art/coin.png", png(2, 2)}}));
    runScript("slips");
}

// A missing asset or bundle is one error line, naming the bundle as the script does (the
// bundle's file is its hash).
TEST_F(ScriptApiTest, AMissingAssetOrBundleIsLoggedOnceUnderTheScriptsName) {
    manager_->SaveBundleToDic("author", openBundle("78060ff3a9c2e1d4b5a6978812345678.bundle",
                                                   {{"assets/resourceabs/author/coin.png", png(2, 2)}}));
    engine::LogCapture log;
    runScript("missing_assets");
    EXPECT_EQ(log.count("此 资源名 未找到 ！！！: nothing"), 2u);  // one line for each of the two loads
    EXPECT_EQ(log.count("nobundle Not Exist! "), 1u);
    EXPECT_EQ(log.texts().size(), 3u) << testing::PrintToString(log.texts());
}

TEST_F(ScriptApiTest, CamerasConvertPointsAndRaycastHitColliders) { runScript("camera_raycast"); }

TEST_F(ScriptApiTest, HierarchyAndComponentsAsAGameScriptUsesThem) { runScript("hierarchy"); }

// The clip player with a clip the host gave it; the script plays it and listens, frames pass.
TEST_F(ScriptApiTest, ClipPlayerPlaysStopsAndTellsScriptsItsEvents) {
    auto clip = std::make_shared<engine::AnimationClip>("spin", 0.5f);
    clip->addEvent({0.1f, "OnStep", "first"});
    clip->addEvent({0.2f, "OnStep", "second"});
    auto* player = world_.createObject("Dancer")->addComponent<engine::AnimationPlayer>();
    // Leaves the start of playback to the script.
    player->playAutomatically = false;
    player->addClip(clip);
    runScript("clip_player_start");
    world_.runFrames(9);  // 0.3 s on the fixed-step clock
    runScript("clip_player_end");
    // At normal speed the 0.5 s clip has 0.2 s left after the nine frames, so it has not simply
    // run out. Both events, at 0.1 s and 0.2 s, have been passed by then.
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(ScriptApiTest, OperationsCalledWithTheWrongSeparatorSayWhichToUse) { runScript("call_forms"); }

TEST_F(ScriptApiTest, ManifestRecordsAreTheHostsOwn) {
    // The starting state the later checks are measured against: version "12", the entries
    // "initscene" and "lua", and an empty theme map.
    auto manifest = AssetBundleHotUpdateConfig::Parse(
        R"({"nCSharpVersion":"12","mInitSceneWebItemDic":{"initscene":{"bundleName":"initscene","mHash":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},)"
        R"("lua":{"bundleName":"lua","mHash":"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"}},"mThemeWebItemDic":{}})");
    // Stops the test here if parsing failed, since the lines below dereference the record.
    ASSERT_NE(manifest, nullptr);
    // The config and the local pointer share one record, so what the script changes through the
    // config can be read through manifest.
    AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig = manifest;
    GameBootConfig::Instance().mCSharpVersionConfig = CSharpVersionConfig::Parse(R"({"versionList":["12"]})");
    runScript("records_write");
    // What the script wrote is in the records the host uses.
    EXPECT_EQ(manifest->nCSharpVersion, "999");
    EXPECT_FALSE(manifest->mInitSceneWebItemDic.Find("initscene")->bUpdate);
    // "lua" was in the parsed text and "slots" was not, so the removal here and the entry checked
    // next are both the script's work.
    EXPECT_EQ(manifest->mInitSceneWebItemDic.Find("lua"), nullptr);
    ASSERT_NE(manifest->mThemeWebItemDic.Find("slots"), nullptr);
    EXPECT_EQ(manifest->mThemeWebItemDic.Find("slots")->mHash, std::string(32, 'c'));
    EXPECT_EQ(GameBootConfig::Instance().mCSharpVersionConfig->versionList, std::vector<std::string>({"12", "13"}));
    EXPECT_EQ(GameBootConfig::Instance().mOldWebAssetBundleHotUpdateConfig, manifest) << "a script sets a record by reference";

    // A newer manifest replaces the record; the script's references stay valid.
    AssetBundleConfig::Instance().mAssetBundleHotUpdateConfig = AssetBundleHotUpdateConfig::Parse(R"({"nCSharpVersion":"13"})");
    // With the config's pointer replaced above, this reset and the next drop the remaining
    // references held on the C++ side. From then on the old record lives only as long as the
    // script's references keep it.
    GameBootConfig::Instance().mOldWebAssetBundleHotUpdateConfig.reset();
    manifest.reset();
    // A full collection before the second script, so a record that Lua did not really hold would
    // be gone by the time it is read.
    env_->FullGc();
    runScript("records_replaced");
    // The config is a singleton that outlives the test, so the record is cleared for the tests
    // that follow.
    AssetBundleConfig::Instance().Reset();
}

// The part of `text` from `start` to the next `next` (or the end); empty when `start` is absent.
std::string section(const std::string& text, const std::string& start, const std::string& next) {
    const size_t at = text.find(start);
    if (at == std::string::npos) return {};
    // The search starts behind the heading, so the heading cannot match as its own end. With text
    // "## A\nx\n## B", start "## A\n" and next "\n## ", at is 0 and end is 6, which gives "##
    // A\nx".
    const size_t end = text.find(next, at + start.size());
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(ApiReference, EveryClassAndMemberIsInAllThreeFiles) {
    const auto exports = LuaEnvFactory::Exports();
    const luabind::ApiReference ref = luabind::describeExport(*exports);
    for (const auto& d : exports->classes()) {
        // An entry without a type holds plain functions and has no class heading to cut at, so its
        // members are looked up in the whole texts.
        if (!d->type) {
            for (const auto& m : d->members) {
                SCOPED_TRACE(d->nameSpace + "." + m.name);
                EXPECT_NE(ref.definitions.find("." + m.name + "("), std::string::npos);
                EXPECT_NE(ref.markdown.find(m.name + "`"), std::string::npos);
                EXPECT_NE(ref.luacheckrc.find(" " + m.name + " = {"), std::string::npos);
            }
            continue;
        }
        const std::string full = "Host." + d->fullName();
        SCOPED_TRACE(full);
        // The newline after the name makes the match exact: Host.Foo does not find Host.FooBar. A
        // class with a base has " :" there instead, which the next lookup covers.
        const std::string defs = section(ref.definitions, "---@class " + full + "\n", "\n---@class ");
        const std::string defsDerived = section(ref.definitions, "---@class " + full + " :", "\n---@class ");
        const std::string& def = defs.empty() ? defsDerived : defs;
        const std::string md = section(ref.markdown, "## " + full + "\n", "\n## ");
        ASSERT_FALSE(def.empty());
        ASSERT_FALSE(md.empty());
        // The leading space keeps a short name from matching the tail of a longer one.
        EXPECT_NE(ref.luacheckrc.find(" " + d->name + " = {fields"), std::string::npos);
        for (const auto& m : d->members) {
            SCOPED_TRACE(m.name);
            const bool fn = m.kind == luabind::MemberKind::Method || m.kind == luabind::MemberKind::StaticFunction;
            // Functions may be written with a colon or a dot, and either form is accepted; other
            // members need a field line.
            if (fn) EXPECT_TRUE(def.find(":" + m.name + "(") != std::string::npos || def.find("." + m.name + "(") != std::string::npos);
            else EXPECT_NE(def.find("---@field " + m.name + " "), std::string::npos);
            EXPECT_NE(md.find("| `" + m.name + "` |"), std::string::npos);
            EXPECT_NE(ref.luacheckrc.find(" " + m.name + " = {"), std::string::npos);
        }
    }
    for (const auto& e : exports->enums()) {
        SCOPED_TRACE(e.name);
        // An enum without a namespace follows "Host." directly, so no second dot may appear.
        EXPECT_NE(ref.definitions.find("---@enum Host." + (e.nameSpace.empty() ? e.name : e.nameSpace + "." + e.name) + "\n"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace scriptapi_test
