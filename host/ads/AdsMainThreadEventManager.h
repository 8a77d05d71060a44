// The ads event bridge: ads library callbacks post named events from any thread, and each frame
// the bridge hands them, in posting order, to every listener registered for the name by calling
// the listener's handler of that name.
#pragma once
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "host/ads/AdsEventTarget.h"
#include "host/base/SingleTonComponent.h"

// The queue, shared with the library callbacks that post into it: a callback keeps its handle,
// so it never reaches the component itself (which may be gone by then).
class AdsEventQueue {
public:
    // Any thread.
    void Brocast(std::string funcName, EventObject o) {
        std::lock_guard guard(lock);
        events.emplace_back(std::move(funcName), std::move(o));
    }
    size_t size() const {
        std::lock_guard guard(lock);
        return events.size();
    }

    mutable std::recursive_mutex lock;
    std::deque<std::pair<std::string, EventObject>> events;
};

class AdsMainThreadEventManager : public SingleTonComponent<AdsMainThreadEventManager> {
    SLOT_CLASS(AdsMainThreadEventManager)
public:
    struct Registration {
        AdsEventTarget* target;
        std::shared_ptr<AdsEventTarget*> life;  // reads none once the target is destroyed
    };
    using ListenerList = std::vector<Registration>;

    AdsMainThreadEventManager();

    // Replaces the queue and the map with empty ones.
    void Init();
    void AddListener(const std::string& funcName, AdsEventTarget* obj);
    // With o null every listener of funcName goes; otherwise the first registration of o.
    void RemoveListener(const std::string& funcName, AdsEventTarget* o = nullptr);
    // Any thread.
    void Brocast(const std::string& funcName, const EventObject& o = {});
    void Clear();
    // Frame loop: dispatches one event now.
    void MainThreadBrocast(const std::string& funcName, const EventObject& param);

    // Frame loop: the queue's handle for library callbacks.
    std::shared_ptr<AdsEventQueue> queue() const;
    void Drain();
    void onUpdate() override { Drain(); }

    std::shared_ptr<AdsEventQueue> mEventQueue;
    // A list is copied before a change while a dispatch walks it, so the walk is never disturbed.
    std::unordered_map<std::string, std::shared_ptr<ListenerList>> mEventDic;

private:
    void logMissing(const AdsEventTarget& obj, const std::string& funcName) const;
    ListenerList& writableList(std::shared_ptr<ListenerList>& list);

    mutable std::mutex queueHandleLock_;  // guards the mEventQueue pointer itself
    mutable std::recursive_mutex dicLock_;
};
