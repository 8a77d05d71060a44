// Frame-loop timers of the online services.
#include "host/online/OnlineTimers.h"

#include <utility>

OnlineTimers* OnlineTimers::current() {
    engine::World* w = engine::World::current();
    return w ? &w->ownedSystem<OnlineTimers>() : nullptr;
}

void OnlineTimers::after(double seconds, std::function<void()> fn) {
    // Due no earlier than the next frame, even for 0 s.
    timers_.push_back({world_.time().time + (seconds > 0 ? seconds : 0), std::move(fn)});
    if (seconds <= 0) timers_.back().due = -1;
}

void OnlineTimers::everyFrame(std::function<bool()> poll) { polls_.push_back(std::move(poll)); }

void OnlineTimers::beginFrame() {
    const double now = world_.time().time;
    // Taken out first: a timer's function may add timers, which wait for a later frame.
    std::vector<Timer> due;
    for (size_t i = 0; i < timers_.size();) {
        if (timers_[i].due <= now) {
            due.push_back(std::move(timers_[i]));
            timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (auto& t : due) t.fn();
    std::vector<std::function<bool()>> polls;
    polls.swap(polls_);
    for (auto& p : polls)
        if (!p()) polls_.push_back(std::move(p));
}
