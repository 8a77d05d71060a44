// The content build on a small fixture: bundles, hashes, manifests, packaged list, data folder
// layout, rebuilds and input errors.
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/wait.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "engine/io/AssetBundle.h"
#include "engine/io/DeltaPatch.h"
#include "engine/io/TextAsset.h"
#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/AssetBundleHotUpdateItem.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/script/LuaParser.h"
#include "engine/render/Texture.h"
#include "engine/text/RichText.h"
#include "host/base/Rc4Helper.h"
#include "tests/support/TestSigningKey.h"
#include "tests/tools/TestFolder.h"
#include "tools/ContentBuild.h"
#include "tools/Glob.h"

namespace fs = std::filesystem;
using tools_test::readAll;
using tools_test::TestFolder;

namespace {

// The build gets this identifier as an option, and the deciphering test sets the same one before
// it decodes.
constexpr const char* kPackageId = "com.Demo.Slot";
// The eight-byte PNG signature and forty filler bytes: enough for a file that is only copied, but
// no picture that decodes. A row of the bad-input test relies on that.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x01');
// The comment in the script is not ASCII, so decoding is also checked on multi-byte UTF-8.
const std::string kInitSource = "-- 初始化\nInitScene = {}\nreturn InitScene\n";

// Each bundle covers another case. The first is packaged with the app. The second has a name with
// a capital, which the build lower-cases, and patterns for three kinds of file. The third goes to
// the theme map with updates off and has neither "dir" nor "prefix", so its pattern starts at the
// content folder and its asset names are the paths from there.
const char* kBundles = R"({ "bundles": [
  { "name": "initscene", "map": "init", "packaged": true,
    "sources": [ { "dir": "InitScene", "prefix": "Assets/ResourceABs/InitScene/", "files": ["**/*.lua"] } ] },
  { "name": "Lua", "map": "init",
    "sources": [ { "dir": "Lua", "prefix": "Assets/ResourceABs/Lua/", "files": ["**/*.lua", "**/*.json", "art/*.png"] } ] },
  { "name": "ThemeClassic01", "map": "theme", "bUpdate": false,
    "sources": [ { "files": ["Themes/Classic01/*"] } ] }
] })";

// Takes the first 16 of the 32 bytes of the SHA-256 digest as 32 lower-case hex digits. It is
// computed here apart from the build, so the tests do not check the build's hash against itself.
std::string sha128(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    // 32 digits and a terminator. Each snprintf writes two digits and a zero byte that the next
    // one overwrites; the last zero lands in hex[32].
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return std::string(hex, 32);
}

// Entry names in archive order with their bytes.
std::vector<std::pair<std::string, std::string>> readZip(const fs::path& p) {
    std::vector<std::pair<std::string, std::string>> out;
    int err = 0;
    zip_t* za = zip_open(p.c_str(), ZIP_RDONLY, &err);
    // An archive that does not open gives an empty list, and the caller's own check of the entries
    // then fails.
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized from the entry's uncompressed size, so that one read can take the whole entry.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        out.emplace_back(st.name, data);
    }
    zip_close(za);
    return out;
}

// Looks at one level only and returns bare names. The set makes comparisons independent of the
// order in which the file system lists them, and a subfolder would be listed too.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Fixture with a content folder and an output folder of its own for each test. A test changes the
// content or the options, calls RunContentBuild, then checks the returned result against the files
// under release() and localWeb(). Several builds in one test share the output folder unless the
// test says otherwise, which is how replacing and removing old files is checked.
class ContentBuild : public ::testing::Test {
protected:
    ContentBuild() {
        content.write("bundles.json", kBundles);
        // The script starts with a UTF-8 byte order mark, which has to be gone when it is decoded
        // again.
        content.write("InitScene/Lua/InitScene.lua", "\xEF\xBB\xBF" + kInitSource);
        content.write("Lua/Main.lua", "Main = {}\nfunction Main.Init(self) end\n");
        content.write("Lua/Theme/Foo.lua", "return 'foo'\n");
        content.write("Lua/cfg.json", "{\"a\": 1}\n");
        content.write("Lua/art/icon.png", kPng);
        // No pattern in kBundles matches this file, so the exact entry lists below also show that
        // unlisted files stay out.
        content.write("Lua/notes.md", "not in any bundle");
        content.write("Themes/Classic01/reel.json", "[]");
        content.write("Resources/NotificationsManager.json", "{\"name\": \"NotificationsManager\"}");
        content.write("Resources/Console/LogConsole.json", "{\"name\": \"LogConsole\"}");
        options.content = content.path();
        // A subfolder that nothing here creates. The space beside it can hold files that are no
        // part of the data, such as the signing test's key.
        options.out = out.path() / "data";
        options.packageId = kPackageId;
        options.appVersion = "12";
        options.versionList = {"10", "11"};
        options.testUsers = {"tester-1"};
        // The function holds this, so a copy of the options must not outlive the fixture. Lines
        // from all builds of a test collect in the same vector, which is not emptied between them.
        options.report = [this](const std::string& line) { reports.push_back(line); };
    }
    // The last folder is the app version set in the constructor, written out: a test that changes
    // options.appVersion cannot use this path.
    fs::path release() const { return options.out / "AAALocalWebTest/Android/12"; }
    fs::path localWeb() const { return options.out / "StreamingAssets/LocalWeb"; }

    TestFolder content, out;
    tools::BuildOptions options;
    std::vector<std::string> reports;
};

TEST_F(ContentBuild, PacksBundlesInListOrderWithHashesOfTheirFiles) {
    auto result = tools::RunContentBuild(options);
    ASSERT_EQ(result.bundles.size(), 3u);
    // An asset name is the prefix plus the path below "dir", in lower case, with ".txt" added to
    // scripts: Lua/Theme/Foo.lua becomes assets/resourceabs/lua/theme/foo.lua.txt. The files come
    // pattern by pattern in the order listed, so cfg.json follows both scripts and the picture is
    // last, though by name alone art/icon.png would be first.
    const std::vector<std::vector<std::string>> expectedEntries = {
        {"assets/resourceabs/initscene/lua/initscene.lua.txt"},
        {"assets/resourceabs/lua/main.lua.txt", "assets/resourceabs/lua/theme/foo.lua.txt",
         "assets/resourceabs/lua/cfg.json", "assets/resourceabs/lua/art/icon.png"},
        {"themes/classic01/reel.json"},
    };
    const char* names[] = {"initscene", "lua", "themeclassic01"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& b = result.bundles[i];
        SCOPED_TRACE(b.bundleName);
        EXPECT_EQ(b.bundleName, names[i]);
        EXPECT_TRUE(std::regex_match(b.mHash, std::regex("[0-9a-f]{32}")));
        EXPECT_EQ(b.fileName, b.bundleName + "_" + b.mHash);
        const auto bytes = readAll(release() / b.fileName);
        // The hash covers the finished archive, not the source files, so a bundle file can be
        // checked against the hash in its own name.
        EXPECT_EQ(sha128(bytes), b.mHash);
        EXPECT_EQ(bytes.size(), b.size);
        std::vector<std::string> entryNames;
        for (auto& [name, data] : readZip(release() / b.fileName)) entryNames.push_back(name);
        // The order inside the archive counts too, and the result must report the same list as the
        // archive holds.
        EXPECT_EQ(entryNames, expectedEntries[i]);
        EXPECT_EQ(b.entries, expectedEntries[i]);
    }
}

TEST_F(ContentBuild, ScriptsAreEncipheredAndOtherAssetsCopied) {
    auto result = tools::RunContentBuild(options);
    // Set before the first Decode, so that the scripts are deciphered under the identifier they
    // were built with.
    Rc4Helper::SetPackageIdentifier(kPackageId);
    auto init = readZip(release() / result.bundles[0].fileName);
    ASSERT_EQ(init.size(), 1u);
    // Only upper-case hex digits may occur. The plain source has lower-case letters and line
    // breaks, so a script stored as it is would fail here.
    EXPECT_EQ(init[0].second.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(LuaParser::Decode(init[0].second), kInitSource);  // the BOM is not part of the script
    std::map<std::string, std::string> lua;
    // Collected by name because the order is tested elsewhere. A name that is absent reads as an
    // empty string, which fails the comparisons below.
    for (auto& [n, d] : readZip(release() / result.bundles[1].fileName)) lua[n] = d;
    EXPECT_EQ(LuaParser::Decode(lua["assets/resourceabs/lua/theme/foo.lua.txt"]), "return 'foo'\n");
    EXPECT_EQ(lua["assets/resourceabs/lua/cfg.json"], "{\"a\": 1}\n");
    EXPECT_EQ(lua["assets/resourceabs/lua/art/icon.png"], kPng);

    // The engine opens the bundle and the main loader's path finds the script.
    std::string error;
    auto bundle = engine::AssetBundle::loadFromFile((release() / result.bundles[1].fileName).string(), &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->getAllAssetNames(), result.bundles[1].entries);
    // The path is in mixed case while the entry is stored in lower case, so finding it must not
    // depend on case.
    auto main = bundle->loadAsset<engine::TextAsset>("Assets/ResourceABs/Lua/Main.lua.txt");
    ASSERT_TRUE(main);
    EXPECT_EQ(LuaParser::Decode(main->text()), "Main = {}\nfunction Main.Init(self) end\n");
    bundle->unload(true);
}

// All four channels get the same value, alpha included. That lets the sheet test recognise a
// picture by its alpha alone; a shade of 255 gives plain opaque white.
std::string solidPng(int w, int h, uint8_t shade) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, shade);
    const auto bytes = engine::Texture::EncodePng(w, h, px);
    return {bytes.begin(), bytes.end()};
}

TEST_F(ContentBuild, SpriteSheetSourcesArePackedIntoOneSheet) {
    content.write("Lua/icons/coin.png", solidPng(20, 10, 200));
    content.write("Lua/icons/gem.png", solidPng(8, 16, 90));
    // The file names are relative to this source's own folder, and the ids are deliberately out of
    // order, with 3 before 0.
    content.write("Lua/icons.spritesheet.src.json", R"({"name": "Icons", "sprites": [
        {"id": 3, "name": "coin", "file": "icons/coin.png"}, {"id": 0, "name": "gem", "file": "icons/gem.png"}]})");
    const auto first = tools::RunContentBuild(options).bundles[1];
    std::map<std::string, std::string> entries;
    for (auto& [name, data] : readZip(release() / first.fileName)) entries[name] = data;
    // The source is replaced in the bundle by two assets of the same base name, the packed picture
    // and its sheet.
    EXPECT_FALSE(entries.count("assets/resourceabs/lua/icons.spritesheet.src.json"));
    ASSERT_TRUE(entries.count("assets/resourceabs/lua/icons.png"));
    ASSERT_TRUE(entries.count("assets/resourceabs/lua/icons.spritesheet.json"));
    const std::string& pngBytes = entries["assets/resourceabs/lua/icons.png"];
    auto tex = engine::Texture::FromPng({reinterpret_cast<const uint8_t*>(pngBytes.data()), pngBytes.size()});
    ASSERT_TRUE(tex);
    std::string error;
    // The lookup knows only "icons.png". The sheet therefore loads only if it names its texture by
    // the bare file name beside it, not by the full asset path.
    auto sheet = engine::TextSpriteSheet::Parse(entries["assets/resourceabs/lua/icons.spritesheet.json"], "icons.spritesheet.json",
                                                [&](std::string_view name) { return name == "icons.png" ? tex : nullptr; }, &error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->name(), "Icons");
    struct Row {
        int id, w, h;
        uint8_t shade;
    };
    for (const Row& r : {Row{3, 20, 10, 200}, Row{0, 8, 16, 90}}) {
        SCOPED_TRACE(r.id);
        const auto* s = sheet->find(r.id);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->rect.width, float(r.w));
        ASSERT_EQ(s->rect.height, float(r.h));
        // Pixels are four bytes each, row after row; + 3 picks the alpha byte. The rectangle's y
        // is used directly as the row.
        const auto at = [&](int x, int y) { return tex->pixels()[(size_t(y) * size_t(tex->width()) + size_t(x)) * 4 + 3]; };
        const int x0 = int(s->rect.x), y0 = int(s->rect.y);
        for (int y = y0; y < y0 + r.h; ++y)
            for (int x = x0; x < x0 + r.w; ++x) ASSERT_EQ(at(x, y), r.shade) << x << "," << y;
        // One pixel left of the top left corner and one diagonally past the bottom right. This
        // needs a gap along the sheet's border as well: with x0 = 0 the first read would land in
        // the row above.
        EXPECT_EQ(at(x0 - 1, y0), 0);  // a clear gap around each picture
        EXPECT_EQ(at(x0 + r.w, y0 + r.h), 0);
    }
    // The packing never varies: a rebuild gives the same bundle.
    EXPECT_EQ(tools::RunContentBuild(options).bundles[1].mHash, first.mHash);
}

TEST_F(ContentBuild, WritesManifestsVersionFilesAndPackagedFolderTheHostReads) {
    auto result = tools::RunContentBuild(options);
    const auto manifestText = readAll(release() / "AssetBundleHotUpdateConfig.json");
    // The returned text, the release's file and the built-in copy are compared as bytes, so the
    // host starts from the same manifest it would find in the release.
    EXPECT_EQ(manifestText, result.manifestJson);
    EXPECT_EQ(readAll(options.out / "Resources/AssetBundleHotUpdateConfig_Android.json"), manifestText);

    std::string error;
    // Read with the host's own parser, which ties the build's output format to what the host
    // accepts.
    auto manifest = AssetBundleHotUpdateConfig::Parse(manifestText, &error);
    ASSERT_TRUE(manifest) << error;
    EXPECT_EQ(manifest->nCSharpVersion, "12");
    EXPECT_EQ(manifest->mInitSceneWebItemDic.Keys(), (std::vector<std::string>{"initscene", "lua"}));
    EXPECT_EQ(manifest->mThemeWebItemDic.Keys(), (std::vector<std::string>{"themeclassic01"}));
    for (const auto& b : result.bundles) {
        SCOPED_TRACE(b.bundleName);
        // The "map" of the bundle list decides the dictionary; a bundle put in the wrong one is
        // not found here.
        auto& dic = b.mapName == "theme" ? manifest->mThemeWebItemDic : manifest->mInitSceneWebItemDic;
        auto item = dic.Find(b.bundleName);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->bundleName, b.bundleName);
        EXPECT_EQ(item->mHash, b.mHash);
        EXPECT_EQ(item->bundleNameWithHash, b.fileName);
        // Only the theme bundle sets bUpdate to false. The other two leave it out, so true is the
        // default.
        EXPECT_EQ(item->bUpdate, b.bundleName != "themeclassic01");
    }

    // The version file is written twice, beside the release folders and among the built-in
    // resources, and both copies must say the same.
    for (auto file : {options.out / "AAALocalWebTest/Android/CSharpVersionConfig.json",
                      options.out / "Resources/CSharpVersionConfig.json"}) {
        SCOPED_TRACE(file.string());
        auto version = CSharpVersionConfig::Parse(readAll(file), &error);
        ASSERT_TRUE(version) << error;
        EXPECT_EQ(version->versionList, (std::vector<std::string>{"10", "11"}));
        EXPECT_EQ(version->testUsers, (std::vector<std::string>{"tester-1"}));
    }

    // The packaged folder holds exactly the packaged bundles and their list.
    const std::string packaged = result.bundles[0].fileName;
    // Compared as a whole set, so a bundle not marked "packaged" would fail the test as surely as
    // a missing one. Here only initscene is marked.
    EXPECT_EQ(filesIn(localWeb()), (std::set<std::string>{packaged, "StreamingAssetsBundlePathDir.json"}));
    EXPECT_EQ(readAll(localWeb() / packaged), readAll(release() / packaged));
    // The parser fills a static list, which the next line reads.
    ASSERT_TRUE(StreamingAssetsBundlePathDir::SetFromJson(readAll(localWeb() / "StreamingAssetsBundlePathDir.json"), &error)) << error;
    EXPECT_EQ(StreamingAssetsBundlePathDir::mBundleNameList, std::vector<std::string>{packaged});
    EXPECT_EQ(filesIn(release()), (std::set<std::string>{"AssetBundleHotUpdateConfig.json", result.bundles[0].fileName,
                                                         result.bundles[1].fileName, result.bundles[2].fileName}));

    // content/Resources is copied as it is beside the generated built-in resources.
    EXPECT_EQ(readAll(options.out / "Resources/NotificationsManager.json"), "{\"name\": \"NotificationsManager\"}");
    EXPECT_EQ(readAll(options.out / "Resources/Console/LogConsole.json"), "{\"name\": \"LogConsole\"}");
}

TEST_F(ContentBuild, RebuildsAreIdenticalAndReplaceOnlyChangedBundles) {
    auto first = tools::RunContentBuild(options);
    // Built over the first output with nothing changed. The hashes cover the archives' bytes, so
    // equal hashes mean that nothing which differs from run to run, such as an entry's time, gets
    // into a bundle.
    auto again = tools::RunContentBuild(options);
    for (size_t i = 0; i < first.bundles.size(); ++i) EXPECT_EQ(again.bundles[i].mHash, first.bundles[i].mHash);
    EXPECT_EQ(again.manifestJson, first.manifestJson);

    content.write("Lua/Main.lua", "Main = { changed = true }\n");
    // Not rewritten but removed: the copy from the earlier build has to disappear from the output
    // too.
    fs::remove(content.path() / "Resources/Console/LogConsole.json");
    // The packaged bundle is changed as well, so that replacing is checked in localWeb() and not
    // only in the release folder.
    content.write("InitScene/Lua/InitScene.lua", "InitScene = { changed = true }\n");
    auto changed = tools::RunContentBuild(options);
    EXPECT_NE(changed.bundles[0].mHash, first.bundles[0].mHash);
    EXPECT_NE(changed.bundles[1].mHash, first.bundles[1].mHash);
    EXPECT_EQ(changed.bundles[2].mHash, first.bundles[2].mHash);
    // The replaced bundles are gone from both folders, so the lists match the files.
    EXPECT_FALSE(fs::exists(release() / first.bundles[1].fileName));
    EXPECT_FALSE(fs::exists(localWeb() / first.bundles[0].fileName));
    EXPECT_TRUE(fs::exists(localWeb() / changed.bundles[0].fileName));
    // The new packaged bundle and its list, nothing else.
    EXPECT_EQ(filesIn(localWeb()).size(), 2u);
    EXPECT_FALSE(fs::exists(options.out / "Resources/Console/LogConsole.json"));
    EXPECT_TRUE(fs::exists(options.out / "Resources/NotificationsManager.json"));
    // Scratch entries start with ".content-build". rfind with position 0 only tests the start of
    // the name, so npos means that this is not such an entry.
    for (auto& e : fs::directory_iterator(options.out))
        EXPECT_EQ(e.path().filename().string().rfind(".content-build", 0), std::string::npos) << e.path();
}

TEST_F(ContentBuild, APreviousReleaseGivesEachChangedBundleADeltaPatchThatMakesIt) {
    auto first = tools::RunContentBuild(options);
    // Read before the second build, which removes the replaced bundle from the same folder.
    const std::string oldLua = readAll(release() / first.bundles[1].fileName);
    content.write("Lua/Main.lua", "Main = { changed = true }\n");
    // With both paths the same, the build has to take what it needs from the old release before it
    // replaces it.
    options.previous = options.out;  // the usual case: the same data folder, built again
    auto second = tools::RunContentBuild(options);
    const auto& lua = second.bundles[1];
    ASSERT_FALSE(lua.patchFileName.empty());
    EXPECT_EQ(lua.patchBaseHash, first.bundles[1].mHash);
    // The name holds both hashes, in the form lua_<new>_from_<old>.patch, so it tells which bundle
    // the patch starts from and which one it makes.
    EXPECT_EQ(lua.patchFileName, lua.fileName + "_from_" + first.bundles[1].mHash + ".patch");
    const std::string patch = readAll(release() / lua.patchFileName);
    EXPECT_EQ(lua.patchHash, sha128(patch));
    EXPECT_EQ(lua.patchSize, patch.size());
    EXPECT_TRUE(second.bundles[0].patchFileName.empty());  // unchanged: no patch
    EXPECT_TRUE(second.bundles[2].patchFileName.empty());
    // The manifest lists it; the patch applied to the old bundle gives the new one.
    auto manifest = AssetBundleHotUpdateConfig::Parse(second.manifestJson);
    ASSERT_NE(manifest, nullptr);
    auto item = manifest->mInitSceneWebItemDic.Find("lua");
    // mPatch is checked before the lines below go through it; a bundle without a patch has none.
    ASSERT_TRUE(item && item->mPatch);
    EXPECT_EQ(item->mPatch->mBaseHash, lua.patchBaseHash);
    EXPECT_EQ(item->mPatch->nSize, int64_t(patch.size()));
    // The old bundle is no longer on disk at this point, so its saved bytes are written out again
    // as the base for the patch.
    TestFolder scratch;
    scratch.write("base", oldLua);
    std::string error;
    // The hash returned for the patched file must be the one of the new bundle, so patching ends
    // in the same bytes as a full download.
    EXPECT_EQ(engine::DeltaPatch::applyFile((scratch.path() / "base").string(), (release() / lua.patchFileName).string(),
                                            (scratch.path() / "out").string(), &error),
              lua.mHash)
        << error;
    // The next build without a previous release drops the patch file with the old bundle.
    options.previous.clear();
    // The content is the same as for the second build, so the bundle keeps its name and only the
    // patch beside it goes.
    tools::RunContentBuild(options);
    EXPECT_FALSE(fs::exists(release() / lua.patchFileName));
    // A previous folder that is not a build is a clear error.
    options.previous = content.path();
    // The content folder exists but holds no release. Being asked for patches and finding no base
    // must not pass as a build without patches.
    EXPECT_THROW(tools::RunContentBuild(options), tools::BuildError);
}

TEST_F(ContentBuild, SignsTheVersionFileAndManifestWithTheKeyGiven) {
    // Writes a key file and returns the matching public key; an empty string means that no key was
    // made. The file lies beside the data folder, not in it.
    const std::string publicKey = testsupport::writeSigningKey((out.path() / "key.pem").string());
    ASSERT_FALSE(publicKey.empty());
    options.signKey = out.path() / "key.pem";
    // Taken before the build as the lower bound for its number. The check further down uses >=
    // because both can fall in the same second.
    const int64_t before = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto built = tools::RunContentBuild(options);
    const fs::path files[] = {release() / "AssetBundleHotUpdateConfig.json",
                              options.out / "AAALocalWebTest/Android/CSharpVersionConfig.json",
                              options.out / "Resources/CSharpVersionConfig.json"};
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        std::string why;
        EXPECT_TRUE(engine::Ed25519::verify(publicKey, readAll(f), readAll(f.string() + ".sig"), &why)) << why;
        // One added space is enough to make the check fail, so the signature covers the file to
        // its last byte.
        EXPECT_FALSE(engine::Ed25519::verify(publicKey, readAll(f) + " ", readAll(f.string() + ".sig")));
    }
    // The build also reports the public key in the form of a setting, so that it can be copied
    // from the output.
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [&](const std::string& r) {
        return r.find("contentPublicKey=" + publicKey) != std::string::npos;
    }));
    // Signed releases are numbered (the build's time unless given), and a release numbered at
    // or below the previous one would be refused by hosts that installed that one: no build.
    auto serials = [&] {
        // Reads the files again at each call, so the pair is always that of the latest build on
        // disk: the manifest's number first, then the version file's.
        return std::make_pair(AssetBundleHotUpdateConfig::Parse(readAll(files[0]))->nReleaseSerial,
                              CSharpVersionConfig::Parse(readAll(files[1]))->nReleaseSerial);
    };
    EXPECT_GE(serials().first, before);
    EXPECT_EQ(serials().second, serials().first);
    options.previous = options.out;
    // The same number as the previous release, the nearest one that must be refused. One more is
    // accepted below, so the limit lies exactly between them.
    options.releaseSerial = serials().first;
    EXPECT_THROW(tools::RunContentBuild(options), tools::BuildError);
    // Read from disk after the refused build, which therefore must have left the earlier release
    // in place.
    options.releaseSerial = serials().first + 1;
    tools::RunContentBuild(options);
    EXPECT_EQ(serials(), std::make_pair(options.releaseSerial, options.releaseSerial));
    // Without a previous release the next builds are not compared with one, so only the key
    // matters from here on.
    options.previous.clear();
    // Built again unsigned, no signature of the earlier build is left to be taken for one.
    options.signKey.clear();
    tools::RunContentBuild(options);
    for (const auto& f : files) EXPECT_FALSE(fs::exists(f.string() + ".sig")) << f;
    // A file that exists and can be read, so the error has to come from its contents and not from
    // a wrong path.
    options.signKey = content.path() / "bundles.json";  // not a key
    EXPECT_THROW(tools::RunContentBuild(options), tools::BuildError);
}

TEST_F(ContentBuild, ListedResourcesReplaceTheDefaultFolderAndGapsAreWarned) {
    // A "resources" list takes the place of the plain copy of content/Resources. "dir" is cut off
    // and "prefix" put in front, so Resources/Console/LogConsole.json becomes ui/LogConsole.json,
    // and NotificationsManager.json, which nothing lists, is left out. "*.txt" matches nothing but
    // "*.lua" does, so the bundle is not empty: a warning here, while a bundle with no file at all
    // is an error in the next test.
    content.write("bundles.json", R"({"bundles": [{"name": "lua", "sources": [{"dir": "Lua", "files": ["*.lua", "*.txt"]}]}],
                                     "resources": [{"dir": "Resources/Console", "prefix": "ui/", "files": ["*.json"]}]})");
    tools::RunContentBuild(options);
    EXPECT_TRUE(fs::exists(options.out / "Resources/ui/LogConsole.json"));
    EXPECT_FALSE(fs::exists(options.out / "Resources/NotificationsManager.json"));
    auto has = [&](const std::string& part) {
        return std::any_of(reports.begin(), reports.end(), [&](auto& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(has("pattern \"*.txt\" under \"Lua\" matches no file"));
    // The list has no bundle of that name. That is reported, yet the build goes through.
    EXPECT_TRUE(has("no packaged bundle \"initscene\""));
}

TEST_F(ContentBuild, BadInputIsAClearErrorAndLeavesNoScratchFiles) {
    // change spoils one thing in a fresh copy of the content or the options, and message is a part
    // of the error text that has to name the cause.
    struct Row {
        const char* what;
        std::function<void(TestFolder&, tools::BuildOptions&)> change;
        const char* message;
    };
    // Makes a change that replaces the whole bundle list. The lambda keeps only the pointer, so
    // json has to be a string literal or something else that lives as long as the rows.
    auto list = [](const char* json) {
        return [json](TestFolder& c, tools::BuildOptions&) { c.write("bundles.json", json); };
    };
    // Most of these messages name the place as well as the fault: the ":2" of the first row is the
    // line of the broken value. The row "app version too large" uses 2147483648, one more than a
    // signed 32-bit integer holds, and the text is still called "not a decimal integer". The byte
    // FF in the script that is not UTF-8 cannot occur anywhere in valid UTF-8.
    const Row rows[] = {
        {"not JSON", list("{\"bundles\": [\n  {\"name\": }"), "bundles.json:2: not valid JSON"},
        {"misspelt key", list(R"({"bundles": [{"name": "a", "sorces": []}]})"), "unknown key \"sorces\""},
        {"same name in other case",
         list(R"({"bundles": [{"name": "Lua", "sources": [{"dir": "Lua", "files": ["*.lua"]}]},
                              {"name": "lua", "sources": [{"dir": "Lua", "files": ["*.lua"]}]}]})"),
         "bundle \"lua\" is listed twice"},
        {"name with a folder", list(R"({"bundles": [{"name": "a/b", "sources": [{"files": ["*"]}]}]})"), "\"name\" must be"},
        {"dir outside content", list(R"({"bundles": [{"name": "a", "sources": [{"dir": "../x", "files": ["*"]}]}]})"),
         "must stay inside the content folder"},
        {"pattern outside", list(R"({"bundles": [{"name": "a", "sources": [{"files": ["../*"]}]}]})"), "without \"..\""},
        {"absolute prefix", list(R"({"bundles": [{"name": "a", "sources": [{"prefix": "/Assets/", "files": ["*"]}]}]})"),
         "\"prefix\" must be a relative asset path"},
        {"unknown map", list(R"({"bundles": [{"name": "a", "map": "main", "sources": [{"files": ["*"]}]}]})"), "\"map\" must be"},
        {"empty bundle", list(R"({"bundles": [{"name": "a", "sources": [{"dir": "Lua", "files": ["*.none"]}]}]})"),
         "bundle \"a\" has no files"},
        {"asset names equal in lower case",
         [](TestFolder& c, tools::BuildOptions&) { c.write("Lua/CFG.json", "{}"); },
         "two files give the asset \"assets/resourceabs/lua/cfg.json\""},
        {"script not UTF-8", [](TestFolder& c, tools::BuildOptions&) { c.write("Lua/Bad.lua", "print('\xFF')"); },
         "Bad.lua: the script is not UTF-8 text"},
        {"resource the build writes",
         [](TestFolder& c, tools::BuildOptions&) { c.write("Resources/CSharpVersionConfig.json", "{}"); },
         "the build writes the resource \"CSharpVersionConfig.json\" itself"},
        {"no bundle list", [](TestFolder& c, tools::BuildOptions&) { fs::remove(c.path() / "bundles.json"); }, "no bundle list"},
        {"app version not decimal", [](TestFolder&, tools::BuildOptions& o) { o.appVersion = "12a"; },
         "app version \"12a\" is not a decimal integer"},
        {"app version too large", [](TestFolder&, tools::BuildOptions& o) { o.appVersion = "2147483648"; }, "not a decimal integer"},
        {"version list entry", [](TestFolder&, tools::BuildOptions& o) { o.versionList = {"10", "v11"}; },
         "version list entry \"v11\""},
        {"material naming a missing shader",
         [](TestFolder& c, tools::BuildOptions&) { c.write("Lua/Broken.mat.json", R"({"shader": "nope.shader.json"})"); },
         "broken.mat.json does not load as Material: material 'assets/resourceabs/lua/broken.mat.json': shader: no shader "
         "asset 'nope.shader.json'"},
        {"sprite sidecar on a PNG that does not decode",
         [](TestFolder& c, tools::BuildOptions&) {
             // The file is there and gets into the bundle, so the failure is in decoding. The
             // message therefore ends with the texture's own reason in brackets.
             c.write("Lua/art/a.png", "not a png");
             c.write("Lua/a.sprite.json", R"({"texture": "art/a.png"})");
         },
         "a.sprite.json does not load as Sprite: sprite 'assets/resourceabs/lua/a.sprite.json': texture: no texture asset "
         "'art/a.png' (texture: not a PNG image"},
        {"text sprite sheet on a missing texture",
         [](TestFolder& c, tools::BuildOptions&) { c.write("Lua/icons.spritesheet.json", R"({"texture": "gone.png", "sprites": []})"); },
         "icons.spritesheet.json does not load as TextSpriteSheet: sprite sheet 'assets/resourceabs/lua/icons.spritesheet.json': "
         "texture: no texture asset 'gone.png'"},
        {"font naming a missing file",
         [](TestFolder& c, tools::BuildOptions&) { c.write("Lua/gone.font.json", R"({"file": "Gone.ttf"})"); },
         "gone.font.json does not load as Font: font 'assets/resourceabs/lua/gone.font.json': file: no font file 'Gone.ttf'"},
        {"sprite sheet source naming a missing picture",
         [](TestFolder& c, tools::BuildOptions&) {
             c.write("Lua/i.spritesheet.src.json", R"({"sprites": [{"id": 0, "name": "a", "file": "gone.png"}]})");
         },
         "i.spritesheet.src.json: sprites[0].file: cannot read 'gone.png'"},
        {"sprite sheet source leaving the content folder",
         [](TestFolder& c, tools::BuildOptions&) {
             // The source lies in Lua, so the first ".." leads to the content folder and the
             // second one out of it.
             c.write("Lua/i.spritesheet.src.json", R"({"sprites": [{"id": 0, "name": "a", "file": "../../x.png"}]})");
         },
         "i.spritesheet.src.json: sprites[0].file: must be a relative path inside the content folder"},
        {"sprite sheet source with a picture that does not decode",
         [](TestFolder& c, tools::BuildOptions&) {
             // This is kPng from above: it can be read, unlike the missing picture, and fails only
             // when decoded.
             c.write("Lua/i.spritesheet.src.json", R"({"sprites": [{"id": 0, "name": "a", "file": "art/icon.png"}]})");
         },
         "i.spritesheet.src.json: sprites[0].file: 'art/icon.png'"},
        {"sprite sheet source with an id twice",
         [](TestFolder& c, tools::BuildOptions&) {
             // A picture that decodes, so that the repeated id is the only fault. Using one file
             // for two sprites is not what the error is about: it names the id of the second
             // entry.
             c.write("Lua/ok.png", solidPng(4, 4, 255));
             c.write("Lua/i.spritesheet.src.json", R"({"sprites": [{"id": 0, "name": "a", "file": "ok.png"},
                                                                  {"id": 0, "name": "b", "file": "ok.png"}]})");
         },
         "i.spritesheet.src.json: sprites[1].id: id 0 is used twice"},
        {"scene naming an unknown component",
         [](TestFolder& c, tools::BuildOptions&) {
             c.write("Lua/Lobby.scene.json", R"({"roots": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})");
         },
         "lobby.scene.json does not load as SceneAsset"},
        {"skeleton whose atlas page is missing",
         [](TestFolder& c, tools::BuildOptions&) {
             // Nothing writes hero.png. The message follows the chain from the skeleton to its
             // atlas and on to the page, so the missing file is named and not just the asset that
             // failed in the end.
             c.write("Lua/hero.skel.json", R"({"bones": [{"name": "root"}]})");
             c.write("Lua/hero.skelatlas.json", R"({"pages": [{"file": "hero.png", "regions": []}]})");
         },
         "hero.skel.json does not load as SkeletonData: skeleton 'assets/resourceabs/lua/hero.skel.json': atlas "
         "'hero.skelatlas.json' is missing: assets/resourceabs/lua/hero.skelatlas.json: atlas page 'hero.png' is missing"},
        {"clip keying an unknown field",
         [](TestFolder& c, tools::BuildOptions&) {
             // The component is a known one, and the keys are empty; only the field's name is
             // wrong.
             c.write("Lua/glow.anim.json", R"({"curves": [{"component": "SpriteRenderer", "field": "colour", "keys": []}]})");
         },
         "glow.anim.json does not load as AnimationClip: animation clip 'assets/resourceabs/lua/glow.anim.json': component "
         "'SpriteRenderer' has no field 'colour'"},
        {"blank package id", [](TestFolder&, tools::BuildOptions& o) { o.packageId = " "; }, "no package identifier"},
        // Content that would hang the app or exhaust its memory.
        {"skeleton looping an animation far shorter than a frame",
         [](TestFolder& c, tools::BuildOptions&) {
             // The page lies in art/ because the bundle takes pictures from there alone. With a
             // picture and an atlas that load, only the duration can fail.
             c.write("Lua/art/hero.png", solidPng(4, 4, 255));
             c.write("Lua/hero.skelatlas.json", R"({"pages": [{"file": "art/hero.png", "regions": []}]})");
             // In a frame of 1/60 s an animation of 1e-10 s would loop some 167 million times,
             // with a "tick" in each loop. The limit of 0.001 s leaves about 17 loops; a duration
             // of exactly 0 remains allowed.
             c.write("Lua/hero.skel.json", R"({"bones": [{"name": "root"}], "events": ["tick"],
                 "animations": {"flicker": {"duration": 1e-10, "events": [{"time": 0, "name": "tick"}]}}})");
         },
         "hero.skel.json does not load as SkeletonData: assets/resourceabs/lua/hero.skel.json: animation 'flicker': "
         "\"duration\" 1e-10 is neither 0 nor at least 0.001 s"},
        {"particles emitting a billion a second",
         [](TestFolder& c, tools::BuildOptions&) {
             // A thousand times the upper limit. At 60 frames a second it would mean more than 16
             // million new particles in each frame.
             c.write("Lua/Sparks.template.json",
                     R"({"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"rateOverTime": 1e9}}]})");
         },
         "sparks.template.json does not load as Template: template 'assets/resourceabs/lua/sparks.template.json': root "
         "'Sparks'.components[0]: ParticleSystem.rateOverTime: 1000000000 is not in 0..1000000"},
        {"label auto-sizing up to 1e12",
         [](TestFolder& c, tools::BuildOptions&) {
             // The huge rectangle leaves the automatic size room to grow, so only the limit on
             // fontSizeMax itself can hold it back.
             c.write("Lua/Label.template.json", R"({"name": "Label", "components": [{"type": "RichText", "fields": {
                 "enableAutoSizing": true, "fontSizeMax": 1e12, "rectSize": [1e7, 1e7]}}]})");
         },
         "label.template.json does not load as Template: template 'assets/resourceabs/lua/label.template.json': root "
         "'Label'.components[0]: RichText.fontSizeMax: 1e+12 is not in 0..10000"},
        {"clip keying an integer field to 1e30",
         [](TestFolder& c, tools::BuildOptions&) {
             // The first key is in range, so every key has to be checked and not only the first.
             // The message shows 1.000000015e+30 because the value is held as a float, and that is
             // the float nearest to 1e30.
             c.write("Lua/align.anim.json", R"({"curves": [{"component": "RichText", "field": "alignment",
                 "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 1e30}]}]})");
         },
         "align.anim.json does not load as AnimationClip: animation clip 'assets/resourceabs/lua/align.anim.json': "
         "RichText.alignment: value 1.000000015e+30 is not in -2147483648..2147483647"},
        {"font whose glyphs outgrow the glyph atlas",
         [](TestFolder& c, tools::BuildOptions&) {
             // Glyphs 25 em wide and more: tens of thousands of pixels at 1024 px.
             c.write("Themes/Classic01/wide.ttf",
                     readAll(fs::path(SLOT_FUZZ_DIR) / "regressions/font/glyph_wider_than_atlas").substr(1));
             // At size 1024 the atlas side of 4096 px is only 4 em, while 28800 px is 28.125 em,
             // so both measures are far over. The size is part of the fault, which is why the
             // message repeats it.
             c.write("Themes/Classic01/wide.font.json", R"({"file": "wide.ttf", "size": 1024})");
         },
         "font \"themes/classic01/wide.font.json\": at size 1024 its glyphs can be 28800x38400 px, more than the glyph "
         "atlas holds (4096 px a side)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // New folders for each row, so neither a spoiled file nor left-over output reaches the
        // next row.
        TestFolder c, o;
        for (auto& e : fs::recursive_directory_iterator(content.path())) {
            auto rel = fs::relative(e.path(), content.path());
            // Only files are copied; their folders come into being with the relative paths they
            // are written to. An empty folder would be lost.
            if (e.is_regular_file()) c.write(rel.string(), readAll(e.path()));
        }
        auto opts = options;
        opts.content = c.path();
        opts.out = o.path();
        // Runs after the content is copied and the paths are set, so nothing written before it can
        // undo the change.
        r.change(c, opts);
        try {
            // A try block and not EXPECT_THROW, because the text of the error is checked as well.
            // Any other type of exception is not caught here and fails the test.
            tools::RunContentBuild(opts);
            ADD_FAILURE() << "no error";
        } catch (const tools::BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(r.message), std::string::npos) << e.what();
        }
        // Here the output folder is the test folder itself, so scratch entries left by a build
        // that broke off would show up directly in it.
        for (auto& e : fs::directory_iterator(o.path()))
            EXPECT_EQ(e.path().filename().string().rfind(".content-build", 0), std::string::npos) << e.path();
    }
}

TEST(ContentBuildCommand, ReportsErrorsWithExitCodeAndBuildsOnSuccess) {
    TestFolder c, o;
    c.write("bundles.json", R"({"bundles": [{"name": "initscene", "packaged": true, "sources": [{"files": ["*.lua"]}]}]})");
    c.write("a.lua", "return 1");
    // Runs the real program through the shell. Its error output is joined to the normal one, and
    // the text is appended to output, which is why the test empties the string between the runs.
    auto run = [](const std::string& args, std::string& output) {
        std::string cmd = std::string(SLOT_CONTENT_BUILD) + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
        // pclose returns a wait status, not the exit code; the macro takes the code out of it.
        return WEXITSTATUS(pclose(p));
    };
    // The paths are not quoted, so the test folders' names must hold no spaces or characters
    // special to the shell.
    const std::string base = "--content " + c.path().string() + " --out " + o.path().string();
    std::string output;
    EXPECT_EQ(run(base + " --app-version 12", output), 1);
    EXPECT_NE(output.find("error: no package identifier given (--package-id ID)"), std::string::npos) << output;
    output.clear();
    // A wrong command line gives 2 and a failed build gives 1. The package identifier is missing
    // here too, so the unknown option has to be noticed first.
    EXPECT_EQ(run(base + " --app-version 12 --bogus", output), 2);
    EXPECT_NE(output.find("unknown option --bogus"), std::string::npos) << output;
    output.clear();
    // The quotes make the shell pass "10, 11" as one argument; the space after the comma must not
    // become part of the second entry.
    EXPECT_EQ(run(base + " --package-id com.x --app-version 12 --version-list \"10, 11\"", output), 0) << output;
    auto version = CSharpVersionConfig::Parse(readAll(o.path() / "AAALocalWebTest/Android/CSharpVersionConfig.json"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->versionList, (std::vector<std::string>{"10", "11"}));
}

TEST(Glob, MatchesNamesWithinFoldersAndAcrossThem) {
    struct Row { const char* pattern; const char* path; bool match; };
    const Row rows[] = {
        {"*.lua", "Main.lua", true},
        {"*.lua", "Lua/Main.lua", false},  // "*" stays within one name
        {"**/*.lua", "Main.lua", true},    // "**/" may match no folder
        {"**/*.lua", "a/b/c/Main.lua", true},
        {"**/*.lua", "a/b/Main.lua.txt", false},
        {"Lua/**", "Lua/a/b.json", true},
        {"Lua/**", "Other/a.json", false},
        {"a/**/z.txt", "a/z.txt", true},
        {"a/**/z.txt", "a/b/c/z.txt", true},
        {"a/**/z.txt", "ab/z.txt", false},
        {"?.png", "x.png", true},
        {"?.png", "/.png", false},
        {"icon?.png", "icon10.png", false},
        {"*", "", true},
        {"exact.json", "exact.json", true},
        {"exact.json", "Exact.json", false},  // case matters on disk
    };
    for (const auto& r : rows) {
        // Pattern and path are shown with a failure, which otherwise would only say that two truth
        // values differ.
        SCOPED_TRACE(std::string(r.pattern) + " ~ " + r.path);
        EXPECT_EQ(tools::GlobMatch(r.pattern, r.path), r.match);
    }
}

}  // namespace
