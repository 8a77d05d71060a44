// Frame-loop timers and polls of the online services: watchdogs and device-login polling run on
// engine (scaled) time; polls check work finished off the frame thread once per frame.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/World.h"

class OnlineTimers : public engine::System {
public:
    explicit OnlineTimers(engine::World& world) : world_(world) {}
    // The running world's timers; nullptr without a world.
    static OnlineTimers* current();

    // Runs `fn` on the first frame at least `seconds` of engine time from now (0: the next frame).
    void after(double seconds, std::function<void()> fn);
    // Calls `poll` once per frame until it answers true.
    void everyFrame(std::function<bool()> poll);
    size_t pending() const { return timers_.size() + polls_.size(); }

    void beginFrame() override;

private:
    struct Timer {
        double due;
        std::function<void()> fn;
    };
    engine::World& world_;
    std::vector<Timer> timers_;
    std::vector<std::function<bool()>> polls_;
};
