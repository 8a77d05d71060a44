// The cross-thread event queue.
#include "host/script/MainThreadEventManager.h"

#include "host/script/EventManagerDecl.h"

SLOT_DECLARE(MainThreadEventManager, "MainThreadEventManager") {
    c.base<engine::Component>();
    declareEventManagerOps(c);
    c.readonly("queuedCount", [](const MainThreadEventManager& m) { return static_cast<int64_t>(m.queuedCount()); });
}

void MainThreadEventManager::AddListener(const std::string& eventId, Listener func) {
    std::lock_guard lock(listenerLock_);
    mEventManager.AddListener(eventId, std::move(func));
}

void MainThreadEventManager::RemoveListener(const std::string& eventId, const Listener& func) {
    std::lock_guard lock(listenerLock_);
    mEventManager.RemoveListener(eventId, func);
}

void MainThreadEventManager::Clear() {
    std::lock_guard lock(listenerLock_);
    mEventManager.Clear();
}

void MainThreadEventManager::Brocast(const std::string& eventId, const EventObject& o) {
    std::lock_guard lock(queueLock_);
    mEventQueue.emplace_back(eventId, o);
}

void MainThreadEventManager::Drain() {
    std::lock_guard queue(queueLock_);
    while (!mEventQueue.empty()) {
        auto event = std::move(mEventQueue.front());
        mEventQueue.pop_front();
        std::lock_guard listeners(listenerLock_);
        mEventManager.Brocast(event.first, event.second);
    }
}

size_t MainThreadEventManager::queuedCount() const {
    std::lock_guard lock(queueLock_);
    return mEventQueue.size();
}
