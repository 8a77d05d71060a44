// The built-in "rapidjson" and "pb" modules: round trips, options and errors.
#include <fstream>
#include <sstream>

#include "LuaTestEnv.h"

using namespace luabind_test;

// Exercises the two built-in modules from Lua, comparing encoded text, decoded values and error
// messages with fixed expectations. The base fixture registers both modules and stores them in the
// globals json and pb, which the chunks rely on. The protobuf fixture builds on it by loading a
// descriptor set, without which no message type would be known. Cases that succeed go through
// runAs, and cases that must raise go through fail, with the message matched as a substring.
class ModulesTest : public LuaTest {
protected:
    ModulesTest() {
        // A module has to be registered before require can find it, so both calls come before the
        // chunk that loads them.
        env->AddBuiltin("rapidjson", luabind::openRapidJson);
        env->AddBuiltin("pb", luabind::openPb);
        run("json = require('rapidjson') pb = require('pb')");
    }
};

TEST_F(ModulesTest, JsonEncodeCases) {
    struct Row { const char* lua; const char* json; };
    // An empty table encodes as an object, so json.array is needed to get []. 3.0 and 3 stay
    // distinct because the Lua number's kind decides the text. A null expectation marks a row that
    // the loop skips.
    const Row rows[] = {
        {"{ 1, 2, 3 }", "[1,2,3]"},
        {"{ a = 1 }", "{\"a\":1}"},
        {"{ x = 1.5, n = 2 }", nullptr},  // order is table order: checked below with sort_keys
        {"json.array({})", "[]"},
        {"json.object({})", "{}"},
        {"{}", "{}"},
        {"{ 1, json.null, 3 }", "[1,null,3]"},
        {"3.0", "3.0"},
        {"3", "3"},
        {"'h\"i'", "\"h\\\"i\""},
        {"{ [1] = 'a', [3] = 'c' }", nullptr},
        {"true", "true"},
    };
    for (const Row& row : rows) {
        if (!row.json) continue;
        SCOPED_TRACE(row.lua);
        EXPECT_EQ(runAs<std::string>(std::string("return json.encode(") + row.lua + ")"), row.json);
    }
    // Sorting applies at every level: the nested c and d are reordered as well as a and b.
    EXPECT_EQ(runAs<std::string>("return json.encode({ b = 1, a = { d = 2, c = 3 } }, { sort_keys = true })"),
              "{\"a\":{\"c\":3,\"d\":2},\"b\":1}");
    // Keys 1 and 3 leave a hole, so the table is not a sequence and becomes an object with its
    // integer keys written as strings.
    EXPECT_EQ(runAs<std::string>("return json.encode({ [3] = 'c', [1] = 'a' }, { sort_keys = true })"),
              "{\"1\":\"a\",\"3\":\"c\"}");
    EXPECT_EQ(runAs<std::string>("return json.encode({ a = { 1 } }, { pretty = true, sort_keys = true })"),
              "{\n    \"a\": [\n        1\n    ]\n}");
}

TEST_F(ModulesTest, JsonDecodeKeepsKindsAndNumbers) {
    // The value of big is 2^53 + 1, which a double cannot hold, so it survives only if integers
    // are never passed through floating point.
    run("v = json.decode('{\"i\": 5, \"f\": 5.0, \"big\": 9007199254740993, \"e\": [], \"o\": {}, \"n\": [null, 1]}')");
    EXPECT_EQ(runAs<std::string>("return math.type(v.i) .. ',' .. math.type(v.f)"), "integer,float");
    EXPECT_EQ(runAs<int64_t>("return v.big"), 9007199254740993LL);
    // A JSON null inside an array decodes to json.null rather than nil, which would leave a hole
    // and lose the position.
    EXPECT_EQ(runAs<bool>("return v.n[1] == json.null and v.n[2] == 1"), true);
    // Encoding the decoded value again shows that the empty array and empty object are still told
    // apart, and that 5.0 has not become 5.
    EXPECT_EQ(runAs<std::string>("return json.encode(v, { sort_keys = true })"),
              "{\"big\":9007199254740993,\"e\":[],\"f\":5.0,\"i\":5,\"n\":[null,1],\"o\":{}}");
}

TEST_F(ModulesTest, JsonNumbersAreCorrectlyRoundedAndSurviveARoundTrip) {
    // An integer literal too large for 64 bits is read as a double rather than refused.
    EXPECT_EQ(runAs<double>("return json.decode('[-922337207302363685477580]')[1]"), -922337207302363685477580.0);
    // This value lies at the border between subnormal and normal doubles, where a parser that
    // rounds carelessly lands on a neighbour. The exact comparison would show an error of one
    // unit.
    EXPECT_EQ(runAs<double>("return json.decode('[2.2250738585072011e-308]')[1]"), 2.2250738585072011e-308);
    // Zero mantissas and values too small for a double read as zero, not as an error.
    EXPECT_EQ(runAs<std::string>("local t = json.decode('[0e76, 1e-400, -1e-400, 0.0]')\n"
                                 "return string.format('%g %g %g %s', t[1], t[2], t[3], math.type(t[1]))"),
              "0 0 -0 float");
    // The list runs from the smallest subnormal, 5e-324, to values near the upper limit. In Lua
    // 2^63 is a float, so it must come back as a float and not as an integer. The assert message
    // prints 17 digits to identify the value that failed.
    EXPECT_TRUE(runAs<bool>("for _, v in ipairs({ -922337207302363685477580.0, 0.1, 1/3, 1e308, 5e-324, 2^63 }) do\n"
                            "  local back = json.decode(json.encode({ v }))[1]\n"
                            "  assert(back == v and math.type(back) == 'float', string.format('%.17g', v))\n"
                            "end return true"));
    // 512 levels is the deepest nesting accepted. Stepping inwards 511 times reaches the innermost
    // array, whose first element is the 7. The error test covers the other side of the limit.
    EXPECT_EQ(runAs<int64_t>("local t = json.decode(string.rep('[', 512) .. '7' .. string.rep(']', 512))\n"
                             "for _ = 1, 511 do t = t[1] end return t[1]"),
              7);
}

TEST_F(ModulesTest, JsonErrors) {
    struct Row { const char* code; const char* message; };
    // Offsets count from zero: in {"a": } the unexpected brace is character 6, and for a number
    // out of range the offset is where it starts, including its minus sign. The code passes
    // through both C++ and Lua escaping, so four backslashes here leave one in the JSON text.
    const Row rows[] = {
        {"json.decode('{\"a\": }')", "rapidjson.decode: Invalid value. (at offset 6)"},
        {"json.decode('[1, 2')", "(at offset 5)"},
        {"json.decode('1 2')", "The document root must not be followed by other values"},
        {"json.encode({ f = print })", "rapidjson.encode: cannot encode a function"},
        {"json.encode(0/0)", "not finite"},
        {"local t = {} t.self = t json.encode(t)", "a cycle?"},
        {"json.encode({ [true] = 1 })", "object key of type boolean"},
        // Beyond the double range: refused where it is read, not turned into infinity.
        {"json.decode('[2e308]')", "number out of the double range (at offset 1)"},
        {"json.decode('[0, -1e309]')", "number out of the double range (at offset 4)"},
        // The whole length is read: text after an embedded NUL is trailing text.
        {"json.decode('[1]\\0garbage')", "The document root must not be followed by other values. (at offset 3)"},
        {"json.decode('\"\\\\udd08\"')", "lone surrogate"},
        // Nesting is bounded while parsing (an iterative parse: no native stack is used up).
        {"json.decode(string.rep('[', 1e6))", "nesting deeper than 512 levels (at offset 512)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string err = fail(row.code);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
}

class PbTest : public ModulesTest {
protected:
    // The base constructor has already set the global pb. The descriptor is read in binary mode so
    // that no byte is translated, and is handed to Lua as a string; loading it here makes
    // test.Sample known before any test body runs.
    PbTest() {
        std::ifstream in(LUABIND_PB_DESC, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        env->SetGlobal("DESC", s.str());
        EXPECT_TRUE(runAs<bool>("return pb.load(DESC)"));
    }
};

TEST_F(PbTest, RoundTripOfEveryFieldKind) {
    // The values are picked to expose narrowing: 4000000000 does not fit a signed 32-bit integer
    // and 1 << 40 needs 64 bits. 2.5 and 0.25 are exact in binary, so they can be compared for
    // equality even after passing through a float.
    run("local msg = {\n"
        "  i32 = -5, i64 = 1 << 40, u32 = 4000000000, d = 2.5, f = 0.25, flag = true, text = 'héllo',\n"
        "  blob = '\\0\\1\\255', color = 'BLUE', numbers = { 3, 1, 2 }, s32 = -7,\n"
        "  items = { { id = 1, name = 'a' }, { id = 2, name = 'b' } }, item = { id = 9 },\n"
        "  counts = { x = 1, y = 2 }, byId = { [4] = { id = 4, name = 'four' } } }\n"
        "bytes = pb.encode('test.Sample', msg)\n"
        "out = pb.decode('test.Sample', bytes)\n");
    EXPECT_EQ(runAs<int64_t>("return out.i32"), -5);
    EXPECT_EQ(runAs<int64_t>("return out.i64"), int64_t{1} << 40);
    EXPECT_EQ(runAs<int64_t>("return out.u32"), 4000000000LL);
    EXPECT_EQ(runAs<double>("return out.d"), 2.5);
    EXPECT_EQ(runAs<double>("return out.f"), 0.25);
    EXPECT_EQ(runAs<bool>("return out.flag"), true);
    EXPECT_EQ(runAs<std::string>("return out.text"), "héllo");
    // The length is given explicitly because the first byte is NUL and would otherwise end the
    // string at once.
    EXPECT_EQ(runAs<std::string>("return out.blob"), std::string("\0\1\xff", 3));
    EXPECT_EQ(runAs<std::string>("return out.color"), "BLUE");
    EXPECT_EQ(runAs<std::string>("return table.concat(out.numbers, ',')"), "3,1,2");
    EXPECT_EQ(runAs<std::string>("return out.items[2].name .. out.item.id"), "b9");
    // Entries are read by key, so the test does not depend on the order in which the map was
    // written.
    EXPECT_EQ(runAs<int64_t>("return out.counts.x + out.counts.y"), 3);
    EXPECT_EQ(runAs<std::string>("return out.byId[4].name"), "four");
    EXPECT_EQ(runAs<int64_t>("return out.s32"), -7);
    // Enum by number; unset scalars read as defaults, unset messages as nil.
    run("out2 = pb.decode('test.Sample', pb.encode('test.Sample', { color = 1 }))");
    // The expected text joins three results: the name for number 1, the default 0, and "nil" for
    // the absent message. Only the last needs tostring, since Lua cannot concatenate nil.
    EXPECT_EQ(runAs<std::string>("return out2.color .. out2.i32 .. tostring(out2.item)"), "GREEN0nil");
}

TEST_F(PbTest, Errors) {
    struct Row { const char* code; const char* message; };
    // The integer rows try each limit from both kinds of Lua number: 1 << 40 is an integer too
    // wide for i32, while 2^63 is a float just past the top of int64. In the decode row every byte
    // has its continuation bit set, so the input ends in the middle of a varint.
    const Row rows[] = {
        {"pb.encode('test.Nope', {})", "unknown message type 'test.Nope'"},
        {"pb.encode('test.Sample', { nope = 1 })", "test.Sample has no field 'nope'"},
        {"pb.encode('test.Sample', { i32 = 'x' })", "field 'test.Sample.i32': expected an integer, got string"},
        {"pb.encode('test.Sample', { i32 = 1 << 40 })", "integer out of range"},
        {"pb.encode('test.Sample', { u32 = -1 })", "integer out of range"},
        // Floats with integer values beyond int64: refused, not converted (undefined in C++).
        {"pb.encode('test.Sample', { i64 = 2^63 })", "integer out of range"},
        {"pb.encode('test.Sample', { i64 = 1e300 })", "integer out of range"},
        {"pb.encode('test.Sample', { i64 = -1e300 })", "integer out of range"},
        {"pb.encode('test.Sample', { u32 = 2^64 })", "integer out of range"},
        {"pb.encode('test.Sample', { i32 = 1.5 })", "fractional"},
        {"pb.encode('test.Sample', { color = 'PINK' })", "unknown enum name 'PINK'"},
        {"pb.encode('test.Sample', { item = 3 })", "expected a table"},
        {"pb.decode('test.Sample', '\\255\\255\\255')", "not a valid test.Sample"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        std::string err = fail(row.code);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    // A bad descriptor is reported through return values, false and a message, instead of a raised
    // error, so this chunk itself must succeed.
    run("ok, msg = pb.load('garbage')");
    EXPECT_EQ(runAs<bool>("return ok"), false);
    EXPECT_NE(runAs<std::string>("return msg").find("FileDescriptorSet"), std::string::npos);
}
