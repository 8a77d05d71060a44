// Script waits: one boolean callback per wait — true when it completes, false when it is cut
// short or never starts.
#include "ScriptFixture.h"

#include "host/script/LuaCoroutine.h"
#include "host/script/LuaGlobalCoroutine.h"

namespace {

// Starts waits on LuaCoroutine and LuaGlobalCoroutine and checks when, in what order and with
// which value their callbacks run. LuaCoroutine waits belong to its own object, obj, while
// LuaGlobalCoroutine sits on a separate object and is given an owner for each wait. The Lua helper
// cb(tag) makes a callback that records "tag=true" or "tag=false". Reading the record with
// frames(n), which runs n frames first, or with calls(), which runs none, returns just what was
// added since the last reading, so the order of the checks matters.
struct CoroutineTest : ScriptFixture {
    LuaCoroutine* co = nullptr;
    LuaGlobalCoroutine* global = nullptr;
    void SetUp() override {
        ScriptFixture::SetUp();
        co = obj->addComponent<LuaCoroutine>();
        global = world.createObject("global")->addComponent<LuaGlobalCoroutine>();
        env->SetGlobal("co", co);
        env->SetGlobal("global", global);
        run("function cb(tag) return function(ok) rec(tag .. '=' .. tostring(ok)) end end");
    }
};

TEST_F(CoroutineTest, WaitsCompleteWithTrue) {
    auto* op = world.createObject("op");
    env->SetGlobal("owner", op);
    // Completes when finish() is called and not by time, so the frames run before that must leave
    // its wait pending.
    auto manual = std::make_shared<engine::ManualOperation>();
    // A C++ listener takes the place of a Lua callback here; it writes through rec, so its result
    // lands in the same ordered record.
    global->YieldAndCallback(op, YieldInstruction::forOperation(manual),
                             engine::Listener<bool>({nullptr, "op"}, [this](const bool& ok) {
                                 env->DoString(std::string("rec('op=") + (ok ? "true" : "false") + "')", "op");
                             }));
    run(R"(
        co:YieldAndCallback(nil, cb("frame"))
        co:YieldAndCallback(0.09, cb("seconds"))
        co:YieldAndCallback(Host.WaitSeconds(0.05), cb("wait"))
        global:YieldAndCallback(owner, nil, cb("global"))
    )");
    // Even the waits for the next frame must not call back while they are being started.
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(frames(1), "frame=true global=true");
    EXPECT_EQ(frames(2), "wait=true");  // 0.06 s of game time
    EXPECT_EQ(frames(2), "seconds=true");
    manual->finish();
    EXPECT_EQ(frames(1), "op=true");
    // Finished waits leave no entry behind in either component.
    EXPECT_TRUE(co->mCallBackQueue.empty());
    EXPECT_TRUE(global->mCallBackDic.empty());
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(CoroutineTest, WaitsOnScriptRoutinesAndHostOperations) {
    auto ex = std::make_shared<luabind::Exporter>();
    // The test exports this type itself so that the script can call finish(); it has to be
    // installed before the script runs.
    ex->cls<engine::ManualOperation>("ManualOperation").method("finish", [](engine::ManualOperation& o) { o.finish(); });
    env->Install(ex);
    auto op = std::make_shared<engine::ManualOperation>();
    env->SetGlobal("op", op);
    run(R"(
        r = co:StartRoutine(function() coroutine.yield(0.05) end)
        co:YieldAndCallback(r, cb("routine"))
        global:YieldAndCallback(obj, op, cb("op"))
    )");
    EXPECT_EQ(frames(2), "");
    // The routine's 0.05 s pass on the third frame, and the wait on it completes in that same
    // frame. The operation's wait has seen the same three frames and stays silent.
    EXPECT_EQ(frames(1), "routine=true");
    run("op:finish()");
    EXPECT_EQ(frames(1), "op=true");
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(CoroutineTest, InactiveOwnerReportsFalseBeforeTheErrorLine) {
    // Switches off the object that carries co. The global component's own object stays active, so
    // its refusals below come from the owner it is given.
    obj->setActive(false);
    auto* other = world.createObject("sleeping");
    other->setActive(false);
    struct Row {
        const char* what;
        std::function<void(const engine::Listener<bool>&)> ask;
        const char* line;
    };
    // The LuaGlobalCoroutine lines have a full-width colon before the owner's name, the
    // LuaCoroutine line an ASCII colon and a space. Keep them as they are, or the log lookup
    // fails.
    const Row rows[] = {
        {"LuaCoroutine", [&](auto& cb) { co->YieldAndCallback(YieldInstruction::nextFrame(), cb); },
         "LuaCoroutine: the routine must run on an object that is active in the hierarchy: obj"},
        {"LuaGlobalCoroutine", [&](auto& cb) { global->YieldAndCallback(other, YieldInstruction::nextFrame(), cb); },
         "LuaGlobalCoroutine: the routine must run on an object that is active in the hierarchy：sleeping"},
        {"LuaGlobalCoroutine, no owner", [&](auto& cb) { global->YieldAndCallback(nullptr, YieldInstruction::nextFrame(), cb); },
         "LuaGlobalCoroutine: the routine must run on an object that is active in the hierarchy：null"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row counts error lines from zero, which the "0 errors" entry depends on.
        logs.clear();
        std::vector<std::string> seen;
        row.ask(engine::Listener<bool>({nullptr, row.what}, [&](const bool& ok) {
            seen.push_back(ok ? "true" : "false");
            // Taken inside the callback: a count of 0 shows that the callback ran before the error
            // line was logged.
            seen.push_back(std::to_string(errorLines()) + " errors");
        }));
        EXPECT_EQ(seen, (std::vector<std::string>{"false", "0 errors"}));
        EXPECT_TRUE(logs.contains(row.line));
        world.runFrames(2);
        EXPECT_EQ(seen.size(), 2u);  // never a second call
    }
}

TEST_F(CoroutineTest, DisablingReportsFalseForEveryPendingWaitInStartOrder) {
    run(R"(
        co:YieldAndCallback(1.0, cb("first"))
        co:YieldAndCallback(nil, cb("second"))
        co:YieldAndCallback(5.0, cb("third"))
    )");
    co->setEnabled(false);
    // The calls come during setEnabled, with no frame in between, and in start order: "second" was
    // due soonest but is reported second.
    EXPECT_EQ(calls(), "first=false second=false third=false");
    // Runs past the longest wait, 5.0 s, to show that no wait reports again.
    EXPECT_EQ(frames(300), "");
    EXPECT_EQ(co->runningRoutineCount(), 0u);
}

TEST_F(CoroutineTest, GlobalWaitEndsFalseOnTheFrameAfterItsOwnerGoes) {
    auto* a = world.createObject("a");
    auto* b = world.createObject("b");
    env->SetGlobal("a", a);
    env->SetGlobal("b", b);
    run(R"(
        global:YieldAndCallback(a, 0.1, cb("a1"))
        global:YieldAndCallback(b, 0.1, cb("b1"))
        global:YieldAndCallback(a, nil, cb("a2"))
    )");
    a->setActive(false);
    // Unlike disabling the component, switching off an owner is noticed on the next frame, not at
    // once.
    EXPECT_EQ(calls(), "");
    // "a2" was due on this very frame but still gets false, so a lost owner outweighs a finished
    // wait. "b1" is untouched.
    EXPECT_EQ(frames(1), "a1=false a2=false");
    engine::Object::destroy(b);
    EXPECT_EQ(frames(10), "b1=false");
    EXPECT_TRUE(global->mCallBackQueue.empty());
    EXPECT_TRUE(global->mCallBackDic.empty());
}

TEST_F(CoroutineTest, DisablingTheGlobalComponentEndsEveryWaitInOwnerOrder) {
    auto* a = world.createObject("a");
    env->SetGlobal("a", a);
    run(R"(
        global:YieldAndCallback(a, 1.0, cb("a1"))
        global:YieldAndCallback(obj, 1.0, cb("obj1"))
        global:YieldAndCallback(a, 1.0, cb("a2"))
    )");
    global->setEnabled(false);
    // The waits were started as a1, obj1, a2 but end grouped by owner, beginning with the owner
    // that came first.
    EXPECT_EQ(calls(), "a1=false a2=false obj1=false");
    EXPECT_TRUE(logs.contains("LuaGlobalCoroutine OnDisable" + std::string(55, '-')));
    global->setEnabled(true);
    // Enabling again does not revive the ended waits, even after their 1.0 s has passed.
    EXPECT_EQ(frames(60), "");
}

TEST_F(CoroutineTest, ErrorInOneCallbackLeavesTheOthers) {
    // The failing callback is started first and is due on the same frame as "next", so an error
    // that escaped would keep "next" from being called.
    run(R"(
        co:YieldAndCallback(nil, function(ok) error("callback failed") end)
        co:YieldAndCallback(nil, cb("next"))
    )");
    EXPECT_EQ(frames(1), "next=true");
    EXPECT_TRUE(logs.containsSubstring("callback failed"));
}

}  // namespace
