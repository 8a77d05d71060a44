// String-keyed listener tables. EventManager<T> calls listeners taking one T; the non-generic
// EventManager (EventManager<>) forwards to an EventManager<std::any>, the payload type the
// scripts and host share ("object").
#pragma once
#include <algorithm>
#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "host/script/DelegateUtility.h"

using EventObject = std::any;

template <class T = void>
class EventManager {
public:
    using Listener = engine::Listener<T>;
    using ListenerList = std::vector<Listener>;

    void AddListener(const std::string& eventId, Listener func) {
        if (orContainListenFunc(eventId, func)) return;
        mEventDic[eventId].push_back(std::move(func));
    }

    bool orContainListenFunc(const std::string& eventId, const Listener& func) const {
        auto it = mEventDic.find(eventId);
        return it != mEventDic.end() && DelegateUtility::CheckFunIsExist(&it->second, func);
    }

    void Brocast(const std::string& eventId, const T& o) {
        auto it = mEventDic.find(eventId);
        if (it == mEventDic.end()) {
            engine::Log::warning("EventManager Warning:  Brocast is Empty: " + eventId);
            return;
        }
        if (it->second.empty()) return;
        // Those registered when the broadcast starts are called, even if a listener changes the table.
        ListenerList snapshot = it->second;
        for (const auto& listener : snapshot) listener(o);
    }

    // An empty listener (none) removes the whole entry; the entry stays when its list empties.
    void RemoveListener(const std::string& eventId, const Listener& func = Listener()) {
        if (!func) {
            mEventDic.erase(eventId);
            return;
        }
        auto it = mEventDic.find(eventId);
        if (it == mEventDic.end()) return;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), func), list.end());
    }

    void Clear() { mEventDic.clear(); }

    const ListenerList* listeners(const std::string& eventId) const {
        auto it = mEventDic.find(eventId);
        return it == mEventDic.end() ? nullptr : &it->second;
    }

    std::unordered_map<std::string, ListenerList> mEventDic;
};

// The operations of a manager that keeps its listeners in its field `mEventManager` and
// forwards to it, with `object` payloads: the non-generic manager and the global one.
template <class Inner>
class ForwardingEventManager {
public:
    using Listener = engine::Listener<EventObject>;

    void AddListener(const std::string& eventId, Listener func) { mEventManager.AddListener(eventId, std::move(func)); }
    bool orContainListenFunc(const std::string& eventId, const Listener& func) const {
        return mEventManager.orContainListenFunc(eventId, func);
    }
    void Brocast(const std::string& eventId, const EventObject& o = {}) { mEventManager.Brocast(eventId, o); }
    void RemoveListener(const std::string& eventId, const Listener& func = Listener()) {
        mEventManager.RemoveListener(eventId, func);
    }
    void Clear() { mEventManager.Clear(); }

    Inner mEventManager;
};

// The non-generic manager.
template <>
class EventManager<void> : public ForwardingEventManager<EventManager<EventObject>> {};
