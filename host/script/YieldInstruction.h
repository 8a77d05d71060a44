// What a script wait waits for: the next frame (none), a number of seconds of game time, an
// asynchronous operation or another routine. Read from a Lua value by the export.
#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

struct lua_State;
namespace engine {
class Component;
}

struct YieldInstruction {
    enum class Kind { NextFrame, Seconds, Operation, Object, Routine };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::shared_ptr<engine::AsyncOperation> operation;
    // An engine object that is also an asynchronous operation (web request, bundle load);
    // the wait ends when it is done or destroyed.
    engine::Ref<engine::Object> object;
    engine::RoutineHandle routine;

    static YieldInstruction nextFrame() { return {}; }
    static YieldInstruction forSeconds(double s) {
        YieldInstruction y;
        y.kind = Kind::Seconds;
        y.seconds = s;
        return y;
    }
    static YieldInstruction forOperation(std::shared_ptr<engine::AsyncOperation> op) {
        YieldInstruction y;
        y.kind = Kind::Operation;
        y.operation = std::move(op);
        return y;
    }
    static YieldInstruction forObject(engine::Object* o) {
        YieldInstruction y;
        y.kind = Kind::Object;
        y.object.reset(o);
        return y;
    }
    static YieldInstruction forRoutine(engine::RoutineHandle r) {
        YieldInstruction y;
        y.kind = Kind::Routine;
        y.routine = std::move(r);
        return y;
    }
};

// `co_await instruction` inside a routine: one wait of the routine itself (no nested routine,
// so the next frame is really the next frame).
inline auto operator co_await(const YieldInstruction& y) {
    auto fill = [y](engine::RoutineState& s) {
        using K = YieldInstruction::Kind;
        switch (y.kind) {
            case K::Seconds:
                s.wait = engine::WaitKind::Seconds;
                s.resumeAt = engine::detail::gameTimeNow() + y.seconds;
                return;
            case K::Operation:
                if (!y.operation) break;
                s.wait = engine::WaitKind::Operation;
                s.operation = y.operation;
                return;
            case K::Object: {
                engine::Ref<engine::Object> ref = y.object;
                s.wait = engine::WaitKind::Until;
                s.until = [ref] {
                    auto* op = dynamic_cast<engine::AsyncOperation*>(ref.get());
                    return !op || op->isDone();
                };
                return;
            }
            case K::Routine:
                if (!y.routine) break;
                s.wait = engine::WaitKind::Routine;
                s.awaited = y.routine;
                return;
            case K::NextFrame: break;
        }
        s.wait = engine::WaitKind::NextFrame;
        s.waitFrame = engine::detail::frameNow();
    };
    return engine::RoutineAwaiter<decltype(fill)>{fill};
}

// A wait object from a script at stack index idx: nil (next frame), seconds as a number or
// WaitSeconds, a running routine, a routine a host operation returned (started on `runner`
// when it may run), an asynchronous operation, or an engine object that finishes later.
// Anything else raises a Lua argument error.
YieldInstruction readScriptWait(lua_State* L, int idx, engine::Component& runner, bool mayRun);
