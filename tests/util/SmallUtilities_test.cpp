// JsonHelper, DebugUtility, TimeOutGenerator and SceneObjectExtention.FindDeepChild.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "host/util/DebugUtility.h"
#include "host/util/JsonHelper.h"
#include "host/util/SceneObjectExtention.h"
#include "host/util/TimeOutGenerator.h"

namespace {

TEST(JsonHelper, IndentsEveryValueWithFourSpaces) {
    struct Row { const char* in; const char* out; };
    const Row rows[] = {
        {"", ""},
        {"   ", "   "},
        {"null", "null"},
        {" null ", " null "},
        {"42", "42"},
        {"\"日志\"", "\"日志\""},
        {"[]", "[]"},
        {"{}", "{}"},
        {"{\"a\":1,\"b\":[true,null,\"x\"]}",
         "{\n    \"a\": 1,\n    \"b\": [\n        true,\n        null,\n        \"x\"\n    ]\n}"},
        {"[{\"k\":{}}]", "[\n    {\n        \"k\": {}\n    }\n]"},
        // Numbers keep their written form (no rounding through a double).
        {"[1.10,12345678901234567890,-0,1e5]",
         "[\n    1.10,\n    12345678901234567890,\n    -0,\n    1e5\n]"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(JsonHelper::FormatJsonString(r.in), r.out);
    }
}

TEST(JsonHelper, TextThatIsNotJsonIsAnError) {
    const std::string rows[] = {"{", "{\"a\":}", "[1,]", "{} x", "nul", std::string("{}\0x", 4),
                                "\"\xFF\"", std::string(100000, '[') /* refused, not a stack overflow */,
                                // A lead byte at the very end: its check must stop at the text's end.
                                "\"aaaaaaaaaaaaaaa\xE1", "\"\xE1", "\"\xF0\x9F",
                                // A lone surrogate escape: refused, as its UTF-8 would be invalid.
                                "\"\\udd08\"", "[\"\\udbff\"]"};
    for (const auto& bad : rows) {
        SCOPED_TRACE(testing::PrintToString(bad.substr(0, 20)));
        EXPECT_THROW(JsonHelper::FormatJsonString(bad), std::invalid_argument);
    }
    try {
        JsonHelper::FormatJsonString("{\"a\":}");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("offset 5"), std::string::npos) << e.what();
    }
}

TEST(JsonHelper, NestingIsBoundedAt512Levels) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(JsonHelper::FormatJsonString(nested(512)));
    EXPECT_THROW(JsonHelper::FormatJsonString(nested(513)), std::invalid_argument);
}

TEST(DebugUtility, LogWithColorWrapsTheMessageInYellow) {
    engine::LogCapture log;
    DebugUtility::LogWithColor("PlayFab 登录成功");
    EXPECT_TRUE(log.contains("<color=yellow>PlayFab 登录成功</color>"));
}

TEST(TimeOutGenerator, FiresOncePerIntervalFromItsLastExpiry) {
    engine::World world(std::make_unique<engine::FixedStepClock>(0.1));
    world.makeCurrent();
    world.runFrames(3);  // created at t = 0.3
    TimeOutGenerator timer(1.0f);
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 45; ++frame) {
        world.runFrame();
        if (timer.orTimeOut()) firedAt.push_back(frame);
    }
    // Every 10 frames of 0.1 s, counted from creation and then from each true result.
    ASSERT_GE(firedAt.size(), 4u);
    for (size_t i = 0; i < firedAt.size(); ++i) {
        SCOPED_TRACE(i);
        int since = i == 0 ? firedAt[0] : firedAt[i] - firedAt[i - 1];
        EXPECT_GE(since, 10);
        EXPECT_LE(since, 11);  // float rounding may push one poll to the next frame
    }
    EXPECT_FALSE(timer.orTimeOut());  // polled twice in one frame: only the first can be true
}

TEST(TimeOutGenerator, ZeroIntervalIsTrueOnEveryPoll) {
    engine::World world;
    world.makeCurrent();
    TimeOutGenerator timer(0.0f);
    EXPECT_TRUE(timer.orTimeOut());
    EXPECT_TRUE(timer.orTimeOut());
}

class FindDeepChild : public ::testing::Test {
protected:
    // root
    //   a
    //     a1
    //       CurvePos   (first match in child order)
    //   b
    //     CurvePos
    //     b1
    //       rotateObj
    //   ShadowCenter
    FindDeepChild() {
        world.makeCurrent();
        root = world.createObject("root");
        auto* a = world.createObject("a", root);
        auto* a1 = world.createObject("a1", a);
        deepFirst = world.createObject("CurvePos", a1);
        auto* b = world.createObject("b", root);
        shallowLater = world.createObject("CurvePos", b);
        auto* b1 = world.createObject("b1", b);
        rotate = world.createObject("rotateObj", b1);
        direct = world.createObject("ShadowCenter", root);
    }
    engine::World world;
    engine::SceneObject *root, *deepFirst, *shallowLater, *rotate, *direct;
};

TEST_F(FindDeepChild, FindsDirectChildrenPathsAndTheFirstSubtreeMatch) {
    auto* t = root->transform();
    struct Row { const char* name; engine::SceneObject* expected; };
    const Row rows[] = {
        {"ShadowCenter", direct},
        {"CurvePos", deepFirst},  // depth first in child order, not the shallowest match
        {"rotateObj", rotate},
        {"b/b1", rotate->parent()},
        {"b1/rotateObj", rotate},  // a path is tried below each child too
        {"missing", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* found = SceneObjectExtention::FindDeepChild(t, r.name);
        EXPECT_EQ(found, r.expected ? r.expected->transform() : nullptr);
    }
    EXPECT_EQ(SceneObjectExtention::FindDeepChild(nullptr, "CurvePos"), nullptr);
}

TEST_F(FindDeepChild, SkipsDestroyedObjectsAndSearchesInactiveOnes) {
    engine::Object::destroyImmediate(deepFirst);
    EXPECT_EQ(SceneObjectExtention::FindDeepChild(root->transform(), "CurvePos"), shallowLater->transform());
    rotate->parent()->setActive(false);
    EXPECT_EQ(SceneObjectExtention::FindDeepChild(root->transform(), "rotateObj"), rotate->transform());
}

}  // namespace
