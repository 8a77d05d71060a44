// Scripts using web requests, preferences, date-times and the host's readable members through
// the whole export, against a local server and a real preferences file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/Preferences.h"
#include "engine/render/Texture.h"
#include "host/base/AppSettings.h"
#include "host/script/LuaEnvFactory.h"
#include "luabind/Luabind.h"
#include "luabind/Modules.h"
#include "tests/assets/AssetsFixture.h"
#include "tests/support/TestCerts.h"

namespace scriptapi_test {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string png(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4), 40);
    auto bytes = engine::Texture::EncodePng(w, h, rgba);
    return std::string(bytes.begin(), bytes.end());
}

// Answers every method with what it received, as JSON.
void echo(const httplib::Request& req, httplib::Response& res) {
    auto quoted = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    };
    res.set_header("X-Reply", "yes");
    res.set_content("{\"method\":" + quoted(req.method) + ",\"body\":" + quoted(req.body) + ",\"type\":" +
                        quoted(req.get_header_value("Content-Type")) + ",\"header\":" + quoted(req.get_header_value("X-Game")) + "}",
                    "application/json");
}

class IoTypesTest : public assets_test::AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        newEnv();
    }
    // An environment as the game's have them, with the JSON module.
    void newEnv() {
        env_ = LuaEnvFactory::Create();
        env_->AddBuiltin("rapidjson", luabind::openRapidJson);
    }
    void TearDown() override {
        // Pending waits end (calling their scripts) before the environment goes.
        for (auto* root : std::vector<engine::SceneObject*>(world_.activeScene().roots())) engine::Object::destroyImmediate(root);
        env_.reset();
        AssetsFixture::TearDown();
    }
    void runScript(const std::string& name) {
        const std::string text = readFile(std::string(SCRIPTAPI_SCRIPTS) + "/" + name + ".lua");
        ASSERT_FALSE(text.empty()) << name;
        luabind::LuaResult r = env_->DoString(text, name);
        EXPECT_TRUE(r.ok) << r.error;
    }
    // Runs frames until the script sets `done`; its `failure`, if any, fails the test.
    void runUntilDone() {
        ASSERT_TRUE(runUntil([&] { return env_->GetGlobal<bool>("done").value_or(false); })) << "the script did not finish";
        EXPECT_EQ(env_->GetGlobal<std::string>("failure").value_or(""), "");
    }
    std::shared_ptr<luabind::LuaEnv> env_;
};

TEST_F(IoTypesTest, ScriptsMakeWebRequestsAndWaitForThem) {
    server_.handle("/echo", &echo);
    server_.serve("/text", std::string("hello\0world", 11), "text/plain");
    server_.serve("/coin.png", png(6, 4), "image/png");
    server_.serve("/bad.png", "<html>not an image</html>", "image/png");
    server_.serve("/broken.json", "{\"coins\": 25", "application/json");
    server_.serveTruncated("/truncated", std::string(4000, 'x'), 100);
    std::ofstream(dir_ / "local.txt") << "from disk";
    const auto download = dir_ / "download.bin";
    env_->SetGlobal("base", server_.origin());
    env_->SetGlobal("fileUrl", "file://" + (dir_ / "local.txt").string());
    env_->SetGlobal("downloadPath", download.string());
    runScript("web_requests");
    runUntilDone();
    EXPECT_EQ(readFile(download), std::string("hello\0world", 11));
    EXPECT_EQ(server_.hits("/echo"), 4) << "POST, GET, PUT, DELETE; the request with a refused header never went out";
}

TEST_F(IoTypesTest, ScriptRequestsAreCheckedByTheCertificateHandler) {
    testsupport::LocalServer tls(testsupport::LocalServer::Scheme::Https);
    tls.serve("/text", "secure");
    const std::string ca = testsupport::TestCerts::get().caCert;
    web_->setCaFile(ca);  // the standard validation trusts the test CA either way
    const std::string savedCa = AppSettings::Instance().caFile;
    struct Row {
        const char* handlerCa;
        bool success;
    };
    // The handler's own trust comes from the settings: without the CA there it refuses the
    // server although the transport's validation passed. The refusing row comes second, so a
    // kept-alive connection or a resumed TLS session from the first row must not skip its check.
    for (const Row& row : {Row{"ca", true}, Row{"", false}}) {
        SCOPED_TRACE(row.handlerCa);
        AppSettings::Instance().caFile = *row.handlerCa ? ca : "";
        newEnv();
        env_->SetGlobal("base", tls.origin());
        runScript("web_certificates");
        runUntilDone();
        luabind::LuaResult r = env_->DoString("return result.success, result.completed, result.text, result.error", "check");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(std::any_cast<bool>(r.values.at(0)), row.success) << std::any_cast<std::string>(r.values.at(3));
        EXPECT_TRUE(std::any_cast<bool>(r.values.at(1))) << "the wait completes either way";
        if (row.success) EXPECT_EQ(std::any_cast<std::string>(r.values.at(2)), "secure");
        else EXPECT_NE(std::any_cast<std::string>(r.values.at(3)).find("SSL peer certificate"), std::string::npos)
            << std::any_cast<std::string>(r.values.at(3));
    }
    AppSettings::Instance().caFile = savedCa;
    web_->closeIdleConnections();  // the server's stop would wait for the idle client
}

TEST_F(IoTypesTest, PreferencesLastAcrossARestart) {
    const std::string file = (dir_ / "prefs" / "preferences.sqlite").string();
    auto prefs = std::make_unique<engine::Preferences>(file);
    engine::Preferences::setCurrent(prefs.get());
    runScript("preferences_write");

    // The environment and the store close as they do when the app ends; new ones read the file.
    env_.reset();
    engine::Preferences::setCurrent(nullptr);
    prefs.reset();
    prefs = std::make_unique<engine::Preferences>(file);
    engine::Preferences::setCurrent(prefs.get());
    newEnv();
    runScript("preferences_read");

    engine::Preferences::setCurrent(nullptr);
    luabind::LuaResult none = env_->DoString("Host.Preferences.GetString('player')", "closed");
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find("no preferences store is open"), std::string::npos) << none.error;
}

TEST_F(IoTypesTest, DateTimesAndDurations) { runScript("dates"); }

TEST_F(IoTypesTest, HostMembersAreReadable) {
    manager_->SaveBundleToDic("art", openBundle("art", {{"assets/resourceabs/art/notes.txt", std::string("text")}}));
    runScript("host_members");
    runUntil([] { return true; }, 1);
}

}  // namespace
}  // namespace scriptapi_test
