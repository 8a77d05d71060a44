// Random draws, generated names, addresses, and the robot run against the local back-end.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <thread>
#include <deque>

#include "host/online/BackendServices.h"
#include "host/online/EnglishNameGenerator.h"
#include "host/online/IPAddressHelper.h"
#include "host/online/PlayFabRobotGen.h"
#include "host/online/RandomUtility.h"
#include "host/base/HostExports.h"
#include "luabind/ApiReference.h"
#include "tests/online/OnlineFixture.h"

namespace online_test {
namespace {

// Checks the random draws, the name recipe, the address helpers and the robot run that uses the
// back-end. Random results are tested in two ways: by many real draws checked against a rule, and
// by scripted draws that force one path and give one exact name. The address tests use fixed lists
// as well as the machine's own addresses. The online tests run frames until lookups or logins
// finish, because their results arrive on the frame loop.
TEST(RandomUtility, DrawsIncludeBothEnds) {
    EXPECT_EQ(RandomUtility::Random(5, 5), 5);
    bool low = false, high = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = RandomUtility::Random(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        low |= v == 1;
        high |= v == 3;
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(RandomUtility::Random(INT32_MAX, INT32_MAX), INT32_MAX);
    EXPECT_EQ(RandomUtility::Random(uint32_t(0xFFFFFFFF), uint32_t(0xFFFFFFFF)), -1);
    EXPECT_THROW(RandomUtility::Random(3, 2), std::invalid_argument);
    const uint64_t big = RandomUtility::Random(uint64_t(1) << 40, (uint64_t(1) << 40) + 10);
    EXPECT_GE(big, uint64_t(1) << 40);
    EXPECT_LT(big, (uint64_t(1) << 40) + 10);
}

TEST(EnglishNameGenerator, NamesStartUpperCaseWithAConsonantAndHaveTwoLettersAtLeast) {
    for (int i = 0; i < 3000; ++i) {
        // A name that gets the Mc prefix meets these rules as well, since M is a consonant. Y
        // counts as a vowel here.
        const std::string name = EnglishNameGenerator::GetName();
        SCOPED_TRACE(name);
        ASSERT_GE(name.size(), 2u);
        ASSERT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));
        ASSERT_EQ(std::string("AEIOUY").find(name[0]), std::string::npos);
    }
}

// Draws taken from a script, so one path of the recipe can be followed exactly.
std::function<int(int)> scripted(std::deque<int> draws) {
    // A std::function can be copied. The shared queue makes all copies go on from the same place
    // in the script.
    auto q = std::make_shared<std::deque<int>>(std::move(draws));
    return [q](int k) {
        EXPECT_FALSE(q->empty()) << "more draws than scripted";
        // The failure is already recorded; returning 0 lets the generator run to its end without
        // reading from an empty queue.
        if (q->empty()) return 0;
        int v = q->front();
        q->pop_front();
        // A scripted value must lie below the bound the generator asked for. This catches a script
        // that has slipped out of step with the recipe.
        EXPECT_LT(v, k);
        return v;
    };
}

TEST(EnglishNameGenerator, RecipePathsFollowTheTables) {
    // Draws: the syllable-count index (0: three syllables), then per syllable r, the consonant and
    // the vowel, the stop draws once the name has five letters, then b and the ending's entry.
    // Three "sa" syllables give six letters; the stop draw 100 (< 800) ends the loop; b = draw + 60.
    struct Case {
        const char* what;
        std::deque<int> draws;
        const char* name;
    } cases[] = {
        {"no ending below 400", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0}, "Sasasa"},
        {"common consonant ending", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 400, 0}, "Sasasas"},
        {"opening consonant ending", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 720, 4}, "Sasasab"},
        {"ski", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 770}, "Sasasaski"},
        {"son", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 785}, "Sasasason"},
        {"ez when the name has no soft end", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 900}, "Sasasaez"},
        {"Mc when it ends in e", {0, 0, 0, 5, 0, 0, 5, 0, 0, 5, 100, 900}, "McSesese"},
        {"first syllable: r 775..984 takes the opening table", {0, 800, 4, 0, 0, 0, 0, 0, 0, 0, 100, 0}, "Basasa"},
        {"later syllables: r 775..874 takes the inner table", {0, 0, 0, 0, 800, 0, 0, 0, 0, 0, 100, 0}, "Saxasa"},
        {"r above 984 takes the rare table", {0, 990, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0}, "Jasasa"},
        {"a long name goes on only at exactly seven letters",
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 24, 900, 999, 0, 0, 0, 900, 999, 0}, "Sasaseesa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EnglishNameGenerator::GetName(scripted(c.draws)), c.name);
    }
}

TEST(EnglishNameGenerator, ShortNamesWithAHighEndingDrawBecomeMc) {
    // The draw 900 gives Mc to this short name although it ends in a, while the six-letter
    // "sasasa" above got ez from the same draw. "sasas" ends in a consonant and gets ez at five
    // letters.
    EXPECT_EQ(EnglishNameGenerator::WithEnding("sasa", scripted({900})), "McSasa");
    EXPECT_EQ(EnglishNameGenerator::WithEnding("bo", scripted({900})), "McBo");
    EXPECT_EQ(EnglishNameGenerator::WithEnding("shoo", scripted({900})), "McShoo");
    EXPECT_EQ(EnglishNameGenerator::WithEnding("sasas", scripted({900})), "Sasasez");
}

TEST(PlayFabRobotGen, AvatarsGoRoundOneToSixty) {
    // The number is the index modulo 60, plus 1: 0 gives 1, 59 gives 60, and 60 starts again at 1.
    EXPECT_EQ(PlayFabRobotGen::AvatarFor(0), "touxiang_1");
    EXPECT_EQ(PlayFabRobotGen::AvatarFor(59), "touxiang_60");
    EXPECT_EQ(PlayFabRobotGen::AvatarFor(60), "touxiang_1");
}

TEST(IPAddressHelper, PrivateNetworkTestAndChoice) {
    // The rows sit on both sides of the 172.16 to 172.31 range. Text that is not exactly four
    // numbers from 0 to 255 counts as not private, even when it begins like a private address.
    struct Case {
        const char* ip;
        bool isPrivate;
    } cases[] = {{"10.0.0.1", true},      {"192.168.1.20", true}, {"172.16.0.1", true},   {"172.31.255.255", true},
                 {"172.32.0.1", false},   {"172.15.0.1", false},  {"192.168.1.300", false}, {"192.169.0.1", false},
                 {"8.8.8.8", false},      {"10.0.0", false},      {"10.0.0.1.5", false},  {"a.b.c.d", false},
                 {"", false},             {"-10.0.0.1", false},   {"10.0.0.-1", false}};
    const IPAddressHelper& h = IPAddressHelper::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip);
        EXPECT_EQ(h.IsJuYuWangIp(c.ip), c.isPrivate);
    }
    // Addresses beginning with 10. are private but are not chosen, so a list of nothing else gives
    // "?".
    EXPECT_EQ(IPAddressHelper::ChooseLocalNetIp({"10.0.0.1", "10.1.1.1"}), "?");
    // 192.168 wins over 172.16 here as the last entry and in the next line as the first, so the
    // choice does not depend on the order of the list.
    EXPECT_EQ(IPAddressHelper::ChooseLocalNetIp({"172.16.0.5", "10.0.0.1", "192.168.1.4"}), "192.168.1.4");
    EXPECT_EQ(IPAddressHelper::ChooseLocalNetIp({"192.168.1.4", "172.20.0.1"}), "192.168.1.4");
    EXPECT_EQ(IPAddressHelper::ChooseLocalNetIp({}), "?");
    for (const auto& ip : h.GetLocalNetIpList()) EXPECT_TRUE(h.IsJuYuWangIp(ip)) << ip;
    // rfind with position 0 looks only at the start, so this says that the machine's chosen
    // address does not begin with "10.".
    EXPECT_NE(h.GetLocalNetIp().rfind("10.", 0), 0u);
}

class OnlineNamesTest : public OnlineTest {};

// A name that fails on this machine: its first label is longer than a DNS query can carry, so
// the lookup ends without asking the network's name server (whose answers, or silence, would
// set how long the tests take). localhost comes from the hosts file.
const std::string kUnresolvable = std::string(64, 'x') + ".invalid";

TEST_F(OnlineNamesTest, NameLookupAnswersOnTheFrameLoop) {
    auto ok = IPAddressHelper::Instance().GetInterNetIp("localhost");
    auto bad = IPAddressHelper::Instance().GetInterNetIp(kUnresolvable);
    EXPECT_FALSE(ok->isDone());
    // The lookups run on worker threads: frames go on (no sleeping) until both have answered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(ok->isDone() && bad->isDone()) && std::chrono::steady_clock::now() < deadline) {
        world.runFrame();
        std::this_thread::yield();
    }
    ASSERT_TRUE(ok->isDone() && bad->isDone());
    ASSERT_TRUE(ok->result());
    EXPECT_TRUE(*ok->result() == "127.0.0.1" || *ok->result() == "::1") << *ok->result();
    EXPECT_TRUE(log.contains(*ok->result()));
    EXPECT_FALSE(bad->result());
    EXPECT_NE(bad->error().find(kUnresolvable), std::string::npos);
}

// From a script it is a callback operation, and the API reference says so.
TEST_F(OnlineNamesTest, ScriptsGetTheLookupThroughACallback) {
    run(R"(
        got, gotError, why = nil, nil, nil
        Host.IPAddressHelper.Instance:GetInterNetIp("localhost", function(address, err) got = address or "-"; gotError = err end)
        Host.IPAddressHelper.Instance:GetInterNetIp(")" + kUnresolvable + R"(", function(address, err) why = err end)
    )");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto answered = [&] { return globals().get<std::string>("got") && globals().get<std::string>("why"); };
    while (!answered() && std::chrono::steady_clock::now() < deadline) {
        world.runFrame();
        std::this_thread::yield();
    }
    ASSERT_TRUE(answered());
    const std::string got = *globals().get<std::string>("got");
    EXPECT_TRUE(got == "127.0.0.1" || got == "::1") << got;
    EXPECT_FALSE(globals().get<std::string>("gotError"));
    EXPECT_NE(globals().get<std::string>("why")->find(kUnresolvable), std::string::npos);
    EXPECT_FALSE(env->DoString("Host.IPAddressHelper.Instance:GetInterNetIp('localhost')", "test").ok);

    auto exports = std::make_shared<luabind::Exporter>();
    luabind::ExportEngineClasses(*exports);
    ExportHostClasses(*exports);
    const std::string md = luabind::describeExport(*exports).markdown;
    const size_t row = md.find("| `GetInterNetIp` |");
    ASSERT_NE(row, std::string::npos);
    const std::string line = md.substr(row, md.find('\n', row) - row);
    EXPECT_NE(line.find("name: string, callback: fun("), std::string::npos) << line;
}

TEST_F(OnlineNamesTest, RobotRunMakesSixtyOneAccountsAndEndsWithGenFinish) {
    auto* holder = world.createObject("RobotGen");
    auto* gen = holder->addComponent<PlayFabRobotGen>();
    gen->TitleId = "A1B2C";
    gen->Build();
    // The run makes 61 logins, so it gets an explicit and generous limit.
    ASSERT_TRUE(runUntil([&] { return !gen->running(); }, 20000));
    EXPECT_TRUE(log.contains("Gen Finish"));
    // The run goes from 0 to 60 with both ends included, which is why the index stops at 60 while
    // 61 accounts exist.
    EXPECT_EQ(gen->nRobotGenIndex, 60);
    EXPECT_EQ(backend->server.accountCount(), 61);
    EXPECT_TRUE(log.contains("PlayFab 登陆成功: Robot0"));
    EXPECT_TRUE(log.contains("PlayFab 登陆成功: Robot60"));

    // Robot 60's profile: its avatar and a "###n" display name.
    std::optional<backend::CallResult> profile;
    // The client is still logged in as the last robot, so this returns the profile of Robot 60.
    // Its avatar is number 1 again, since 60 modulo 60 plus 1 is 1.
    BackendServices::Instance().client().call("GetPlayerProfile", "{}", [&](backend::CallResult& r) { profile = r; });
    ASSERT_TRUE(runUntil([&] { return profile.has_value(); }));
    ASSERT_TRUE(profile->ok);
    EXPECT_NE(profile->data.find(R"("AvatarUrl":"touxiang_1")"), std::string::npos) << profile->data;
    EXPECT_NE(profile->data.find("###"), std::string::npos) << profile->data;
}

TEST_F(OnlineNamesTest, RobotRunEndsAtAFailedLogin) {
    backend->server.faults().status = 503;
    auto* gen = world.createObject("RobotGen")->addComponent<PlayFabRobotGen>();
    // A start other than 0 shows that Build goes on from the index it finds. The index must still
    // be 7 afterwards, so the run neither skipped the failed robot nor tried the next one.
    gen->nRobotGenIndex = 7;
    gen->Build();
    ASSERT_TRUE(runUntil([&] { return !gen->running(); }));
    EXPECT_TRUE(log.contains("PlayFab 登陆失败"));
    EXPECT_EQ(gen->nRobotGenIndex, 7);
    EXPECT_FALSE(log.contains("Gen Finish"));
}

}  // namespace
}  // namespace online_test
