// The bundle manager over real zip bundles: the map, the asset path rule, unloading, and the
// packaged and download-cache ways of opening.
#include <fstream>
#include <functional>

#include "engine/io/TextAsset.h"
#include "engine/render/Texture.h"
#include "tests/assets/AssetsFixture.h"

namespace assets_test {
namespace {

// Exercises one AssetBundleManager against real zip files that each test writes into a temporary
// folder. Bundles enter its map either directly through SaveBundleToDic or by running the
// AsyncLoadLocalBundle and AsyncLoadWebBundle routines frame by frame until they end. The tests
// then read the map, the loaded assets and the captured log together, since failures show up as a
// log line plus a missing entry. The order of this list matters: asset lookup takes the first
// matching path, so moving an entry changes the expected texts.
const Entries kLuaEntries = {
    {"assets/resourceabs/lua/game/main.lua.txt", "game main"},
    {"assets/resourceabs/lua/main.lua.txt", "main"},
    {"assets/resourceabs/lua/mainmenu.lua.txt", "menu"},
    {"assets/resourceabs/lua/data/config.json", "{}"},
};

using BundleManagerTest = AssetsFixture;

// Both files hold the same entries, so only the pointer returned by GetBundle can tell which of
// the two stayed in the map.
TEST_F(BundleManagerTest, MapIsCaseInsensitiveAndKeepsTheFirstOfTwoBundles) {
    auto first = openBundle("one", kLuaEntries);
    auto second = openBundle("two", kLuaEntries);
    engine::LogCapture log;
    EXPECT_TRUE(manager_->SaveBundleToDic("lua", first));
    EXPECT_TRUE(manager_->ContainsBundle("Lua"));
    EXPECT_TRUE(manager_->ContainsBundle("LUA"));
    EXPECT_EQ(manager_->GetBundle("LuA"), first);

    // A taken key makes the save return false and keeps the old bundle. The log names the key in
    // lower case although "LUA" was passed.
    EXPECT_FALSE(manager_->SaveBundleToDic("LUA", second));
    EXPECT_TRUE(log.contains("Bundle资源 重复:lua"));
    EXPECT_EQ(manager_->GetBundle("lua"), first);

    // A null bundle is refused without adding a key, so ContainsBundle does not report a name that
    // has nothing behind it.
    EXPECT_FALSE(manager_->SaveBundleToDic("none", nullptr));
    EXPECT_FALSE(manager_->ContainsBundle("none"));
    EXPECT_EQ(manager_->GetBundle("other"), nullptr);
}

TEST_F(BundleManagerTest, LoadAssetTakesTheFirstPathInBundleOrderThatContainsTheFragment) {
    manager_->SaveBundleToDic("Lua", openBundle("lua", kLuaEntries));
    struct Case {
        const char* fragment;
        const char* text;  // nullptr: not found
    } cases[] = {
        {"main.lua.txt", "game main"},          // suffix of a longer, earlier path
        {"Lua/Main.lua.txt", "main"},           // case folded; "lua/game/main" does not contain it
        {"lua/main", "main"},                   // "lua/mainmenu" comes later
        {"MENU", "menu"},
        {"data/config.json", "{}"},
        {"", "game main"},                      // every path contains the empty fragment
        {"lua/missing.lua.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        engine::LogCapture log;
        auto text = manager_->LoadTextAsset("LUA", c.fragment);
        // ContainsAsset has to agree with the load for every fragment. It runs inside the same log
        // capture, so for a found asset neither call may log.
        EXPECT_EQ(manager_->ContainsAsset("lua", c.fragment), c.text != nullptr);
        if (c.text) {
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, c.text);
            EXPECT_TRUE(log.lines().empty());
        } else {
            EXPECT_FALSE(text.has_value());
            EXPECT_TRUE(log.contains(std::string("此 资源名 未找到 ！！！: ") + c.fragment));
        }
    }
    // The same object each time, and typed loads refuse other types.
    EXPECT_EQ(manager_->LoadAsset("lua", "mainmenu"), manager_->LoadAsset("lua", "MainMenu"));
    EXPECT_EQ(manager_->LoadAsset("lua", "mainmenu", &engine::Texture::staticClass()), nullptr);
}

TEST_F(BundleManagerTest, ClosedBundleAndLooseFileModeGiveNothing) {
    manager_->SaveBundleToDic("lua", openBundle("lua", kLuaEntries));
    {
        engine::LogCapture log;
        EXPECT_EQ(manager_->LoadAsset("Theme", "main"), nullptr);
        EXPECT_TRUE(log.contains("theme Not Exist! "));
        EXPECT_FALSE(manager_->ContainsAsset("theme", "main"));
    }
    // The flag is read at the time of the call: "lua" is still in the map, yet lookups now return
    // null, and without the log line an unopened bundle gave above. SetUp turns the flag on again
    // for the next test.
    GameConfig::Instance()->orUseAssetBundle = false;
    engine::LogCapture log;
    EXPECT_EQ(manager_->LoadAsset("lua", "main"), nullptr);
    EXPECT_EQ(manager_->LoadAsset("theme", "main"), nullptr);
    EXPECT_FALSE(manager_->ContainsAsset("lua", "main"));
    EXPECT_TRUE(log.lines().empty());
    // The routine must still end in this mode instead of waiting for a bundle. The log was checked
    // before this call, so that check covers the lookups alone.
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadLocalBundle((dir_ / "packaged").string(), item("x", "y"))));
    EXPECT_FALSE(manager_->ContainsBundle("x"));
}

TEST_F(BundleManagerTest, InitSceneReStartKeepsOnlyTheInitSceneBundle) {
    manager_->SaveBundleToDic("initscene", openBundle("init", {{"assets/resourceabs/initscene/a.txt", "a"}}));
    manager_->SaveBundleToDic("lua", openBundle("lua", kLuaEntries));
    manager_->SaveBundleToDic("theme1", openBundle("theme1", {{"assets/t.txt", "t"}}));
    // Set first, so that the false read after the restart shows a reset and not just the initial
    // value.
    manager_->SetInitSceneResUpdateFinish();
    // Both assets are fetched before the restart because "lua" can no longer be looked up by name
    // afterwards.
    auto loaded = manager_->LoadAsset("lua", "mainmenu");
    auto keptAsset = manager_->LoadAsset("initscene", "a.txt");
    ASSERT_NE(loaded, nullptr);
    // This shared pointer keeps the bundle object alive after the manager drops it, so unloaded()
    // can still be asked.
    auto luaBundle = manager_->GetBundle("lua");

    manager_->InitSceneReStart();
    EXPECT_FALSE(manager_->orInitSceneResUpdateFinish());
    EXPECT_TRUE(manager_->ContainsBundle("initscene"));
    EXPECT_FALSE(manager_->ContainsBundle("lua"));
    EXPECT_FALSE(manager_->ContainsBundle("theme1"));
    EXPECT_TRUE(luaBundle->unloaded());
    EXPECT_TRUE(loaded->destroyed());  // unloaded with all its assets
    EXPECT_FALSE(keptAsset->destroyed());

    // Unloading keeps what was loaded when asked to.
    manager_->SaveBundleToDic("lua", openBundle("lua2", kLuaEntries));
    // The name is free again after the restart, so a second file can be saved under "lua". With
    // false as the second argument, the entry goes but the loaded object stays usable, unlike the
    // asset destroyed above.
    auto text = manager_->LoadAsset("lua", "mainmenu");
    manager_->UnLoadBundle("LUA", false);
    EXPECT_FALSE(manager_->ContainsBundle("lua"));
    EXPECT_FALSE(text->destroyed());
    manager_->UnLoadBundle("never-open", true);  // no effect, no failure
}

TEST_F(BundleManagerTest, LocalBundleOpensOnceAndAFileThatCannotBeOpenedLeavesNoEntry) {
    const auto folder = dir_ / "packaged";
    const std::string hash = "00112233445566778899aabbccddeeff";
    // The file name is the bundle name, an underscore and the hash, as item() builds it. The hash
    // here is made up and the open still succeeds, so the local way does not compare it with the
    // content.
    writeZipBundle((folder / ("initscene_" + hash)).string(), {{"assets/resourceabs/initscene/x.txt", "x"}});
    {
        // The inner scope closes the stream, so the bytes are written out before a routine tries
        // to open the file.
        std::ofstream bad(folder / ("broken_" + hash));
        bad << "not a zip";
    }
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadLocalBundle(folder.string(), item("initscene", hash))));
    auto opened = manager_->GetBundle("initscene");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(manager_->LoadTextAsset("initscene", "x.txt").value_or(""), "x");

    // Already open (names compare in lower case): left unchanged, nothing logged.
    engine::LogCapture log;
    // No file was written with this capitalisation. The empty log shows that the map is consulted
    // before the folder, otherwise a case-sensitive file system would report an error.
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadLocalBundle(folder.string(), item("InitScene", hash))));
    EXPECT_EQ(manager_->GetBundle("initscene"), opened);
    EXPECT_TRUE(log.lines().empty());

    // The third name resolves back to the good initscene file, so its failure comes from the shape
    // of the name and not from an absent file.
    struct Case {
        const char* note;
        std::shared_ptr<AssetBundleHotUpdateItem> item;
    } cases[] = {
        {"missing file", item("absent", hash)},
        {"not an archive", item("broken", hash)},
        {"name leading outside the folder", item("../packaged/initscene", hash)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // The capture lives across the loop. Without clearing it, the error of one case would
        // satisfy the check of the next.
        log.clear();
        EXPECT_TRUE(runToEnd(manager_->AsyncLoadLocalBundle(folder.string(), c.item)));
        EXPECT_FALSE(manager_->ContainsBundle(c.item->bundleName));
        EXPECT_TRUE(log.containsSubstring("LocalStreamCache Load Error: ")) << c.note;
    }
    // Only initscene remains, so the failed opens did not leave null entries behind.
    EXPECT_EQ(manager_->mBundleDic.size(), 1u);
}

TEST_F(BundleManagerTest, OpenThatOutlivesTheManagerEndsQuietly) {
    const std::string hash = "00112233445566778899aabbccddeeff";
    // Large enough to be opened on a worker (a small one opens at once).
    std::ofstream(dir_ / "packaged" / ("lua_" + hash), std::ios::binary)
        << testsupport::makeZip({{"assets/resourceabs/lua/main.lua.txt", "main"},
                                 {"assets/resourceabs/lua/big.bin", std::string(5 << 20, 'b')}},
                                false);
    // The routine runs on runner_, a component of a different object, so destroying the manager
    // does not stop it.
    auto h = runner_->startRoutine(manager_->AsyncLoadLocalBundle((dir_ / "packaged").string(), item("lua", hash)));
    // The test depends on the open still being in progress here. Had it finished at once, the
    // destruction below would prove nothing.
    ASSERT_FALSE(h->finished());
    engine::Object::destroyImmediate(manager_->sceneObject());
    runUntil([&] { return h->finished(); });
    EXPECT_TRUE(h->finished());
    // manager_ points to a destroyed object by now, so the check has to go through Instance().
    EXPECT_FALSE(AssetBundleManager::Instance()->ContainsBundle("lua"));  // a new, empty manager
}

TEST_F(BundleManagerTest, WebBundleGoesThroughTheDownloadCache) {
    auto& server = server_;
    GameBootConfig::Instance().ResUrlRoot = server.url("/12/");
    const std::string bytes = testsupport::makeZip(kLuaEntries);
    // Unlike in the local tests, this must be the true hash of the bytes, because a download is
    // checked against it.
    const std::string hash = engine::Sha256::hash128Hex(bytes);
    auto lua = item("Lua", hash);
    // item() would have built "Lua_" plus the hash, while the server answers under the lower-case
    // name.
    lua->bundleNameWithHash = "lua_" + hash;
    const std::string path = "/12/lua_" + hash;
    server.serve(path, bytes);

    EXPECT_FALSE(lua->IsVersionCached());
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadWebBundle(lua)));
    ASSERT_TRUE(manager_->ContainsBundle("lua"));
    EXPECT_TRUE(lua->IsVersionCached());
    EXPECT_EQ(manager_->LoadTextAsset("lua", "mainmenu").value_or(""), "menu");

    // Opened again from the cache, with no request.
    manager_->UnLoadBundle("lua", true);
    // Unloading removes the bundle from the map but not from the cache, so the hit count stays at
    // 1.
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadWebBundle(lua)));
    EXPECT_TRUE(manager_->ContainsBundle("lua"));
    EXPECT_EQ(server.hits(path), 1);

    // Failed downloads log the network error text, open nothing and cache nothing; a retry
    // against a sound answer works.
    auto theme = item("theme", hash);
    // The theme shares its bytes and hash with lua, which is already cached. It still counts as
    // not cached below, so a matching hash alone is not enough: the URL matters too.
    theme->bundleNameWithHash = "theme_" + hash;
    const std::string themePath = "/12/theme_" + hash;
    // The order of the cases matters: the third gets its 206 only because the second left half of
    // the file behind. Its last byte is replaced, so the length fits and only the hash can refuse
    // it.
    struct Case {
        const char* note;
        std::function<void()> serve;
        const char* code;
    } cases[] = {
        {"not found", [&] { server.serveStatus(themePath, 404); }, "404"},
        {"truncated", [&] { server.serveTruncated(themePath, bytes, bytes.size() / 2); }, "200"},
        // Resumed where the truncated answer stopped (206), and refused as a whole by its hash.
        {"wrong content", [&] { server.serve(themePath, bytes.substr(0, bytes.size() - 1) + "?"); }, "206"},
        {"not an archive", [&] { server.serve(themePath, "plain text"); }, "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        c.serve();
        engine::LogCapture log;
        EXPECT_TRUE(runToEnd(manager_->AsyncLoadWebBundle(theme)));
        EXPECT_FALSE(manager_->ContainsBundle("theme"));
        EXPECT_FALSE(theme->IsVersionCached());
        // The number is the HTTP status, not a verdict: a truncated download logs 200 although it
        // failed.
        EXPECT_TRUE(log.containsSubstring(std::string("www Load Error:") + c.code + " | " + server.url(themePath) + " | "));
    }
    server.serve(themePath, bytes);
    EXPECT_TRUE(runToEnd(manager_->AsyncLoadWebBundle(theme)));
    EXPECT_TRUE(manager_->ContainsBundle("theme"));
    EXPECT_TRUE(theme->IsVersionCached());
}

TEST_F(BundleManagerTest, PackagedBundlesCountAsCachedAndTheCacheIsAskedWithTheWebUrl) {
    const auto packaged = dir_ / "packaged";
    const std::string bytes = testsupport::makeZip({{"assets/resourceabs/initscene/x.txt", "x"}});
    const std::string hash = engine::Sha256::hash128Hex(bytes);
    const std::string file = "initscene_" + hash;
    std::ofstream(packaged / file, std::ios::binary) << bytes;
    // The server and the packaged folder hold the same bytes, so one hash fits both URLs.
    server_.serve("/12/" + file, bytes);
    GameBootConfig::Instance().ResUrlRoot = server_.url("/12/");
    GameBootConfig::Instance().LocalStreamingAssetsBundleWebUrlRoot = fileUrl(packaged);
    auto init = item("initscene", hash);
    const std::string webUrl = server_.url("/12/" + file), packagedUrl = fileUrl(packaged) + file;

    // ASSERT_TRUE returns from this lambda only, so a failed fetch is reported but the loop
    // carries on.
    auto fetch = [&](const std::string& url) {
        auto op = cache_->fetch(url, hash, false);
        runUntil([&] { return op->isDone(); });
        ASSERT_TRUE(op->success()) << op->error();
    };
    // The cases build on each other: each arrange step starts from the packaged list and cache the
    // previous one left. GetUrl follows the packaged list alone, so the last case is cached and
    // still gives the web URL.
    struct Case {
        const char* note;
        std::function<void()> arrange;
        bool cached;
        std::string url;
    } cases[] = {
        {"neither packaged nor downloaded", [] {}, false, webUrl},
        {"packaged, on a device that never downloaded", [&] { StreamingAssetsBundlePathDir::mBundleNameList = {file}; },
         true, packagedUrl},
        // Fetched through the cache from the packaged URL, then no longer packaged: the cache is
        // asked with the web URL, so it does not count.
        {"cached under the packaged URL only", [&] { fetch(packagedUrl); StreamingAssetsBundlePathDir::mBundleNameList.clear(); },
         false, webUrl},
        {"cached under the web URL", [&] { fetch(webUrl); }, true, webUrl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        c.arrange();
        EXPECT_EQ(init->IsVersionCached(), c.cached);
        EXPECT_EQ(init->GetUrl(), c.url);
    }
    // The single request is the explicit web fetch. The packaged fetch used a file URL, and
    // IsVersionCached and GetUrl sent nothing.
    EXPECT_EQ(server_.hits("/12/" + file), 1);
}

}  // namespace
}  // namespace assets_test
