// The script file codec: RC4 vectors, the hex digit rule, blank input, UTF-8 text, round trips.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/script/DbParser.h"
#include "host/script/LuaParser.h"
#include "host/base/RC4.h"
#include "host/base/Rc4Helper.h"

namespace {

constexpr const char* kPackageId = "com.Demo.Slot";

class ScriptCodec : public ::testing::Test {
protected:
    void SetUp() override { Rc4Helper::SetPackageIdentifier(kPackageId); }
};

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(RC4Cipher, MatchesPublishedVectorsAndRestartsEachCall) {
    struct Row { const char* key; const char* plain; const char* hex; };
    const Row rows[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        RC4 rc(r.key);
        auto once = rc.make(std::string_view(r.plain));
        EXPECT_EQ(Rc4Helper::BytesToHex(once), r.hex);
        EXPECT_EQ(rc.make(std::string_view(r.plain)), once);  // state is not carried over
        EXPECT_EQ(rc.make(once), bytesOf(r.plain));           // the same operation both ways
    }
    EXPECT_THROW(RC4(""), std::invalid_argument);
}

TEST_F(ScriptCodec, KeyIsUpperLowerAndUnchangedIdentifier) {
    EXPECT_EQ(Rc4Helper::key(), "COM.DEMO.SLOTcom.demo.slotcom.Demo.Slot");
    EXPECT_THROW(Rc4Helper::SetPackageIdentifier("  "), std::invalid_argument);
    EXPECT_EQ(Rc4Helper::key(), "COM.DEMO.SLOTcom.demo.slotcom.Demo.Slot");  // a refused id changes nothing
}

TEST_F(ScriptCodec, EncodesToKnownUpperCaseHex) {
    // Expected values come from an independent RC4 over the key above.
    struct Row { const char* source; const char* hex; };
    const Row rows[] = {
        {"print('hi')", "3F6B5C3DEBBB6264E4C354"},
        {"日志 ✓", "A98E90B6200465EE1177"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source);
        EXPECT_EQ(LuaParser::Encode(r.source), r.hex);
        EXPECT_EQ(LuaParser::Encode(r.source), LuaParser::Encode(r.source));
        EXPECT_EQ(DbParser::Encode(r.source), r.hex);
        EXPECT_EQ(LuaParser::Decode(r.hex), r.source);
        std::string lower = r.hex;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(DbParser::Decode(lower), r.source);
    }
}

TEST_F(ScriptCodec, RoundTripsLuaSources) {
    std::string longSource;
    for (int i = 0; i < 200; ++i) longSource += "local v" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    const std::string rows[] = {
        "return 1",
        "local t = {}\nfunction t.Init(self)\n  print(\"启动\")\nend\nreturn t\n",
        "-- emoji 🎰 and tabs\t\r\n",
        longSource,  // longer than 256 bytes: the keystream indices wrap
    };
    for (const auto& src : rows) {
        SCOPED_TRACE(src.substr(0, 20));
        auto hex = LuaParser::Encode(src);
        EXPECT_EQ(hex.size(), src.size() * 2);
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(LuaParser::Decode(hex), src);
    }
}

TEST_F(ScriptCodec, BlankTextIsReturnedUnchanged) {
    for (const char* blank : {"", "   ", "\t\r\n", "\xE3\x80\x80" /* ideographic space */, "\xC2\xA0"}) {
        SCOPED_TRACE(testing::PrintToString(blank));
        EXPECT_EQ(LuaParser::Decode(blank), blank);
        EXPECT_EQ(LuaParser::Encode(blank), blank);
    }
}

TEST_F(ScriptCodec, OddLastDigitIsIgnored) {
    auto hex = LuaParser::Encode("return 42");
    EXPECT_EQ(LuaParser::Decode(hex + "F"), "return 42");
    EXPECT_EQ(LuaParser::Decode(hex + "z"), "return 42");
}

TEST(HexDigits, FollowTheDigitRule) {
    // Each UTF-16 unit is a digit: 0-9, A-F and a-f count, anything else is -1, and the byte is
    // (high << 4 | low) kept to 8 bits, so -1 on the low side fills the byte.
    struct Row { const char* hex; std::vector<uint8_t> bytes; };
    const Row rows[] = {
        {"00ff7F", {0x00, 0xFF, 0x7F}},
        {"abc", {0xAB}},
        {"1", {}},
        {"G0", {0xF0}},
        {"0G", {0xFF}},
        {"zz", {0xFF}},
        {" 1", {0xF1}},
        {"\xC3\xA9" "0", {0xF0}},            // é: one unit
        {"\xF0\x9F\x8E\xB0" "00", {0xFF, 0x00}},  // 🎰: two units
        {"\xFF" "0", {0xF0}},                // an invalid byte reads as one replacement character
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.hex));
        auto got = Rc4Helper::HexToBytes(r.hex);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, r.bytes);
    }
    EXPECT_FALSE(Rc4Helper::HexToBytes("").has_value());
    EXPECT_EQ(Rc4Helper::BytesToHex({0x00, 0x0A, 0xF0, 0xFF}), "000AF0FF");
}

TEST_F(ScriptCodec, DecodedBytesAreReadAsUtf8) {
    // A cipher text whose plain bytes are not UTF-8 decodes with replacement characters, so the
    // result is always valid text (the Lua compiler then reports the bad script).
    auto hex = Rc4Helper::BytesToHex(Rc4Helper::mRC().make(std::vector<uint8_t>{'a', 0xFF, 'b'}));
    EXPECT_EQ(LuaParser::Decode(hex), "a\xEF\xBF\xBD" "b");
}

TEST(Utf8Text, InvalidSequencesBecomeOneReplacementPerMaximalPart) {
    const std::string R = "\xEF\xBF\xBD";
    struct Row { std::string in, out; };
    const Row rows[] = {
        {"plain ✓", "plain ✓"},
        {"\xC0\x80", R + R},              // overlong lead bytes are never valid
        {"\xE0\x80\x80", R + R + R},      // overlong three-byte form
        {"\xED\xA0\x80", R + R + R},      // a surrogate
        {"\xE6\x97", R},                  // cut short at the end
        {"\xE6\x97x", R + "x"},           // cut short before an ASCII byte
        {"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
        {"\xF0\x9F\x8E\xB0", "\xF0\x9F\x8E\xB0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.in));
        EXPECT_EQ(Rc4Helper::ToValidUtf8(r.in), r.out);
    }
}

}  // namespace
