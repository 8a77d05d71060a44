// The process-wide event table shared by host code and scripts.
#pragma once
#include "host/script/EventManager.h"
#include "host/script/Singleton.h"

class GlobalEventManager : public Singleton<GlobalEventManager> {
public:
    using Listener = EventManager<>::Listener;

    void AddListener(const std::string& eventId, Listener func) { mEventManager.AddListener(eventId, std::move(func)); }
    bool orContainListenFunc(const std::string& eventId, const Listener& func) const {
        return mEventManager.orContainListenFunc(eventId, func);
    }
    void Brocast(const std::string& eventId, const EventObject& o = {}) { mEventManager.Brocast(eventId, o); }
    void RemoveListener(const std::string& eventId, const Listener& func = Listener()) {
        mEventManager.RemoveListener(eventId, func);
    }
    void Clear() { mEventManager.Clear(); }

    EventManager<> mEventManager;
};
