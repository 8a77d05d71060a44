// Carries events posted from any thread onto the frame loop: Brocast only queues, and each
// frame the component delivers the queue in order while it is active.
#pragma once
#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "host/script/EventManager.h"

class MainThreadEventManager : public engine::Component {
    SLOT_CLASS(MainThreadEventManager)
public:
    using Listener = EventManager<EventObject>::Listener;

    void AddListener(const std::string& eventId, Listener func);
    void RemoveListener(const std::string& eventId, const Listener& func = Listener());
    void Clear();
    // Any thread. Takes only the queue's lock.
    void Brocast(const std::string& eventId, const EventObject& o = {});

    // Delivers every queued event, including those queued by listeners during the drain.
    void Drain();
    size_t queuedCount() const;
    // A copy of the queue, taken under its lock.
    std::deque<std::pair<std::string, EventObject>> queuedEvents() const;

    void onUpdate() override { Drain(); }

    std::deque<std::pair<std::string, EventObject>> mEventQueue;
    EventManager<EventObject> mEventManager;

private:
    mutable std::recursive_mutex queueLock_;
    mutable std::recursive_mutex listenerLock_;
};
