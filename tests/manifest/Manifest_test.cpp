// Version file and manifest records: parsing, refusals, lookups, URLs and the packaged list.
#include <gtest/gtest.h>

#include "host/boot/AssetBundleHotUpdateConfig.h"
#include "host/boot/CSharpVersionConfig.h"
#include "host/boot/StreamingAssetsBundlePathDir.h"
#include "host/util/JoinUrl.h"

namespace {

// Checks the parsing of the manifest and the version file, then the lookups and URLs built on the
// parsed records. Most tests feed JSON text to a Parse function and compare either the fields of
// the result or a fragment of the error. kManifest is the shared good input, put together by entry
// from the two hashes. The list of packaged bundles is static state, so the test that changes it
// restores it through PackagedListGuard.
const char* kHashA = "0123456789abcdef0123456789abcdef";
const char* kHashB = "ffeeddccbbaa99887766554433221100";

// Joins the text without any escaping, so name and hash must not contain quotes or backslashes.
// For "lua" and kHashA the bundleNameWithHash becomes "lua_" followed by the 32 digits of kHashA.
std::string entry(const std::string& name, const std::string& hash) {
    return "{\"bundleName\":\"" + name + "\",\"mHash\":\"" + hash + "\",\"bundleNameWithHash\":\"" + name + "_" +
           hash + "\",\"bUpdate\":true}";
}

// lua stands before initscene so that file order differs from alphabetical order. The key extra is
// unknown to the parser and must be ignored, and theme1 leaves out all keys but bundleName to show
// the defaults.
const std::string kManifest = std::string("{\"nCSharpVersion\":\"12\",\"extra\":[1,2],") +
                              "\"mInitSceneWebItemDic\":{\"lua\":" + entry("lua", kHashA) +
                              ",\"initscene\":" + entry("initscene", kHashB) + "}," +
                              "\"mThemeWebItemDic\":{\"theme1\":{\"bundleName\":\"theme1\"}}}";

// Copies the static list when constructed and puts it back when destroyed, which also happens when
// an ASSERT leaves the test early.
struct PackagedListGuard {
    std::vector<std::string> saved = StreamingAssetsBundlePathDir::mBundleNameList;
    ~PackagedListGuard() { StreamingAssetsBundlePathDir::mBundleNameList = saved; }
};

TEST(ManifestParse, ReadsEveryFieldKeepsFileOrderAndDefaultsMissingKeys) {
    std::string error;
    auto config = AssetBundleHotUpdateConfig::Parse(kManifest, &error);
    ASSERT_NE(config, nullptr) << error;
    EXPECT_EQ(config->nCSharpVersion, "12");
    // A map that sorted its keys would give initscene first.
    EXPECT_EQ(config->mInitSceneWebItemDic.Keys(), (std::vector<std::string>{"lua", "initscene"}));
    auto lua = config->mInitSceneWebItemDic.Find("lua");
    ASSERT_NE(lua, nullptr);
    EXPECT_EQ(lua->bundleName, "lua");
    EXPECT_EQ(lua->mHash, kHashA);
    EXPECT_EQ(lua->bundleNameWithHash, std::string("lua_") + kHashA);
    EXPECT_TRUE(lua->bUpdate);
    // The text is turned into a 128-bit value and back, so a swapped byte order on one side would
    // show here.
    EXPECT_EQ(lua->GetHash128().toHex(), kHashA);
    EXPECT_EQ(lua->GetBundleFileName(), std::string("lua_") + kHashA);

    auto theme = config->mThemeWebItemDic.Find("theme1");
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->mHash, "");
    EXPECT_FALSE(theme->bUpdate);
    // A missing hash is no error: it stays an empty string and converts to the zero value.
    EXPECT_TRUE(theme->GetHash128().isZero());

    auto empty = AssetBundleHotUpdateConfig::Parse("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->mInitSceneWebItemDic.empty());
    EXPECT_TRUE(empty->mThemeWebItemDic.empty());
}

TEST(ManifestParse, WrittenManifestReadsBackTheSame) {
    auto config = AssetBundleHotUpdateConfig::Parse(kManifest);
    ASSERT_NE(config, nullptr);
    // Layout must not matter to the reader. Both forms are parsed again and then compared in the
    // default form, so only content and key order count.
    for (bool pretty : {true, false}) {
        auto again = AssetBundleHotUpdateConfig::Parse(config->ToJson(pretty));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ToJson(), config->ToJson());
        EXPECT_EQ(again->mInitSceneWebItemDic.Keys(), config->mInitSceneWebItemDic.Keys());
    }
}

TEST(ManifestParse, RefusesBadInputWithAClearError) {
    const std::string okEntry = entry("lua", kHashA);
    // text is a std::string because one case holds a NUL byte. Its 7 bytes are "{}", the NUL and
    // four braces, and the error at offset 2 shows that the parser is given the full length and
    // does not stop at the NUL. errorPart is only a fragment, so the rest of a message may change
    // freely.
    struct Case {
        const char* note;
        std::string text;
        const char* errorPart;
    } cases[] = {
        {"empty text", "", "not valid JSON"},
        {"truncated", kManifest.substr(0, kManifest.size() / 2), "not valid JSON"},
        {"root is an array", "[]", "not a JSON object"},
        {"version is a number", "{\"nCSharpVersion\":12}", "nCSharpVersion must be a string"},
        {"map is an array", "{\"mInitSceneWebItemDic\":[]}", "mInitSceneWebItemDic must be an object"},
        {"entry is a string", "{\"mThemeWebItemDic\":{\"a\":\"x\"}}", "must be an object"},
        {"bUpdate is a string", "{\"mInitSceneWebItemDic\":{\"a\":{\"bUpdate\":\"yes\"}}}", "bUpdate must be true or false"},
        {"hash too short", "{\"mInitSceneWebItemDic\":{\"a\":{\"mHash\":\"abc\"}}}", "mHash must be 32 hexadecimal"},
        {"hash not hex", "{\"mInitSceneWebItemDic\":{\"a\":{\"mHash\":\"zz23456789abcdef0123456789abcdef\"}}}", "mHash must be 32"},
        {"bundle listed twice", "{\"mInitSceneWebItemDic\":{\"lua\":" + okEntry + ",\"lua\":" + okEntry + "}}", "listed twice"},
        {"file name climbs out", "{\"mInitSceneWebItemDic\":{\"a\":{\"bundleNameWithHash\":\"../../etc/passwd\"}}}", "refused file name"},
        {"absolute file name", "{\"mInitSceneWebItemDic\":{\"a\":{\"bundleNameWithHash\":\"/tmp/x\"}}}", "refused file name"},
        {"backslash name", "{\"mInitSceneWebItemDic\":{\"a\":{\"bundleName\":\"..\\\\x\"}}}", "refused file name"},
        {"map key climbs out", "{\"mThemeWebItemDic\":{\"../x\":{}}}", "refused bundle name"},
        // 1 MB of nesting is refused while parsing, before it can use up the native stack.
        {"deeply nested", "{\"x\":" + std::string(1 << 20, '['), "nesting deeper than 512 levels"},
        {"text after a NUL", std::string("{}\0{{{{", 7), "at offset 2: The document root must not be followed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        std::string error;
        // A refusal gives null as a whole; no half-filled manifest is returned.
        EXPECT_EQ(AssetBundleHotUpdateConfig::Parse(c.text, &error), nullptr);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(ManifestLookup, GetHotUpdateItemLowerCasesTheName) {
    auto config = AssetBundleHotUpdateConfig::Parse(kManifest);
    ASSERT_NE(config, nullptr);
    // Only upper and lower case are evened out. The trailing space in "initscene " is not trimmed,
    // and theme1 is not found because it stands in the other map, which is not searched.
    struct Case {
        const char* name;
        const char* found;  // bundleName of the entry, or nullptr
    } cases[] = {{"InitScene", "initscene"}, {"INITSCENE", "initscene"}, {"initscene", "initscene"},
                 {"Lua", "lua"}, {"theme1", nullptr}, {"", nullptr}, {"initscene ", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = AssetBundleHotUpdateConfig::GetHotUpdateItem(config->mInitSceneWebItemDic, c.name);
        if (!c.found) {
            EXPECT_EQ(item, nullptr);
        } else {
            // Stops the test here, since the next line reads through the pointer.
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->bundleName, c.found);
        }
    }
    // A manifest without an initscene entry still parses; the lookup then gives null and does not
    // fall back to another entry.
    auto noInit = AssetBundleHotUpdateConfig::Parse("{\"mInitSceneWebItemDic\":{\"lua\":" + entry("lua", kHashA) + "}}");
    ASSERT_NE(noInit, nullptr);
    EXPECT_EQ(AssetBundleHotUpdateConfig::GetHotUpdateItem(noInit->mInitSceneWebItemDic, "initscene"), nullptr);
}

TEST(ManifestUrls, PackagedBundlesComeFromThePackagedFolder) {
    PackagedListGuard guard;
    std::string error;
    // A name that climbs out of the folder, an entry that is no string, and a root that is no
    // object. After each refusal the list must be empty, not partly filled.
    for (const char* bad : {"{\"mBundleNameList\":[\"../evil\"]}", "{\"mBundleNameList\":[1]}", "[]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(StreamingAssetsBundlePathDir::SetFromJson(bad, &error));
        EXPECT_TRUE(StreamingAssetsBundlePathDir::mBundleNameList.empty());
    }
    ASSERT_TRUE(StreamingAssetsBundlePathDir::SetFromJson(
        std::string("{\"mBundleNameList\":[\"InitScene_") + kHashB + "\",\"other_x\"]}", &error))
        << error;
    // Names are lower-cased when they are taken in, so "InitScene_" followed by the hash is kept
    // as "initscene_" followed by the hash.
    EXPECT_EQ(StreamingAssetsBundlePathDir::mBundleNameList,
              (std::vector<std::string>{std::string("initscene_") + kHashB, "other_x"}));

    AssetBundleHotUpdateItem packaged;
    packaged.bundleName = "InitScene";
    packaged.mHash = kHashB;
    // The capitals are deliberate: the item must match the lower-cased list entry, yet its URL
    // must keep the item's own spelling.
    packaged.bundleNameWithHash = std::string("InitScene_") + kHashB;
    // Differs from packaged only in bundleNameWithHash, so that field alone must decide between
    // the local and the web address.
    AssetBundleHotUpdateItem remote = packaged;
    remote.bundleNameWithHash = std::string("lua_") + kHashA;

    const std::string web = "https://cdn.example/orbitjoy-android/12/";
    const std::string local = "file:///data/StreamingAssets/LocalWeb/";
    struct Case {
        const char* note;
        // Holds a reference, so packaged and remote have to outlive the array.
        const AssetBundleHotUpdateItem& item;
        std::string url;
    } cases[] = {
        {"packaged, name in other case", packaged, local + packaged.bundleNameWithHash},
        {"not packaged", remote, web + remote.bundleNameWithHash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(c.item.GetUrl(web, local), c.url);
    }
    // The web address is given even for a packaged bundle, because GetWebUrl does not consult the
    // list.
    EXPECT_EQ(packaged.GetWebUrl(web), web + packaged.bundleNameWithHash);
    EXPECT_TRUE(StreamingAssetsBundlePathDir::orExistFile(std::string("INITSCENE_") + kHashB));
    // The whole name has to match; "other" is merely the start of the listed "other_x".
    EXPECT_FALSE(StreamingAssetsBundlePathDir::orExistFile("other"));
}

TEST(ManifestUrls, JoinPutsExactlyOneSlashBetween) {
    struct Case {
        const char* root;
        const char* name;
        const char* joined;
    } cases[] = {{"http://h/a/", "b", "http://h/a/b"}, {"http://h/a", "b", "http://h/a/b"},
                 {"http://h/a//", "/b", "http://h/a/b"}, {"", "b", "b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        EXPECT_EQ(JoinUrl(c.root, c.name), c.joined);
    }
}

TEST(VersionFile, ParsesListsAndRefusesWrongTypes) {
    // The key x is unknown and must be skipped without an error.
    auto config = CSharpVersionConfig::Parse("{\"versionList\":[\"10\",\"11\"],\"testUsers\":[\"abc\"],\"x\":1}");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->versionList, (std::vector<std::string>{"10", "11"}));
    EXPECT_EQ(config->testUsers, (std::vector<std::string>{"abc"}));
    auto again = CSharpVersionConfig::Parse(config->ToJson());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->versionList, config->versionList);

    // In the NUL case the object {"versionList":[]} is 18 characters long, so the NUL sits at
    // offset 18, and the length 22 takes in three of the braces after it. The error must point at
    // that offset.
    struct Case {
        std::string text;
        const char* errorPart;
    } bad[] = {{"{\"versionList\":[10]}", "versionList[0] must be a string"},
               {std::string("{\"versionList\":[]}\0{{{{", 22), "at offset 18: The document root must not be followed"},
               {"{\"versionList\":" + std::string(1 << 20, '['), "nesting deeper than 512 levels"},
               {"{\"testUsers\":\"abc\"}", "testUsers must be an array"},
               {"{\"versionList\":[\"10\"", "not valid JSON"},
               {"\"10\"", "not a JSON object"}};
    for (const auto& c : bad) {
        // Only the first 40 characters are shown, which keeps the megabyte of brackets out of a
        // failure report.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        EXPECT_EQ(CSharpVersionConfig::Parse(c.text, &error), nullptr);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    auto empty = CSharpVersionConfig::Parse("{}");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->versionList.empty());
}

}  // namespace
