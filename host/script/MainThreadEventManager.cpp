// The cross-thread event queue.
#include "host/script/MainThreadEventManager.h"

#include "host/script/EventManagerDecl.h"

// Holds two tables under two locks: posted events wait in a queue, and listeners sit in an event
// manager reached only when the queue is drained. Brocast touches just the queue, so posting
// doesn't wait on the listener lock. Drain takes the queue lock first and the listener lock
// second; code that needs both must keep that order.
SLOT_DECLARE(MainThreadEventManager, "MainThreadEventManager") {
    c.base<engine::Component>();
    declareEventManagerOps(c);
    c.readonly("queuedCount", [](const MainThreadEventManager& m) { return static_cast<int64_t>(m.queuedCount()); })
        // The listener table by reference (scripts run on the frame loop, as the drain does).
        .readonly("mEventManager", [](MainThreadEventManager& m) { return &m.mEventManager; })
        // What is queued and not yet delivered, oldest first: {{eventId, payload}, ...}, copied
        // under the queue's lock.
        .readonly("mEventQueue", [](const MainThreadEventManager& m) {
            std::vector<std::vector<EventObject>> out;
            for (auto& [id, payload] : m.queuedEvents()) out.push_back({EventObject(id), payload});
            return out;
        });
}

std::deque<std::pair<std::string, EventObject>> MainThreadEventManager::queuedEvents() const {
    std::lock_guard lock(queueLock_);
    return mEventQueue;
}

void MainThreadEventManager::AddListener(const std::string& eventId, Listener func) {
    std::lock_guard lock(listenerLock_);
    mEventManager.AddListener(eventId, std::move(func));
}

void MainThreadEventManager::RemoveListener(const std::string& eventId, const Listener& func) {
    std::lock_guard lock(listenerLock_);
    mEventManager.RemoveListener(eventId, func);
}

// Drops listeners only; events already queued stay and are still taken out by the next drain.
void MainThreadEventManager::Clear() {
    std::lock_guard lock(listenerLock_);
    mEventManager.Clear();
}

void MainThreadEventManager::Brocast(const std::string& eventId, const EventObject& o) {
    std::lock_guard lock(queueLock_);
    mEventQueue.emplace_back(eventId, o);
}

void MainThreadEventManager::Drain() {
    // Held through delivery, so posts from other threads wait until the drain ends. The mutex is
    // recursive, which lets a listener call Brocast on this thread.
    std::lock_guard queue(queueLock_);
    while (!mEventQueue.empty()) {
        // Taken out before delivery, so a listener that throws leaves the later events queued but
        // not this one.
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
