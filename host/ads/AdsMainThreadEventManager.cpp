// The ads event bridge's queue, listener map and per-frame drain.
#include "host/ads/AdsMainThreadEventManager.h"

#include <exception>


// Carries events from the threads that post them to listeners on the frame loop. Brocast appends
// to the shared queue; onUpdate calls Drain, which pops events in order and gives each to
// MainThreadBrocast, which looks up the listeners for the name and calls their handlers. Separate
// locks cover the queue pointer, the queue's contents and the listener map. The last two are
// recursive, so a handler may post events or change registrations while it is being called.
const engine::ClassInfo& AdsMainThreadEventManager::staticClass() {
    static const engine::ClassInfo& c =
        engine::ClassBuilder<AdsMainThreadEventManager>("AdsMainThreadEventManager").base<engine::Component>().done();
    return c;
}

AdsMainThreadEventManager::AdsMainThreadEventManager() : mEventQueue(std::make_shared<AdsEventQueue>()) {}

// Handles obtained from queue() before this call still point to the old queue, which Drain no
// longer reads, so take handles for library callbacks afterwards.
void AdsMainThreadEventManager::Init() {
    {
        std::lock_guard guard(queueHandleLock_);
        mEventQueue = std::make_shared<AdsEventQueue>();
    }
    std::lock_guard guard(dicLock_);
    mEventDic.clear();
}

std::shared_ptr<AdsEventQueue> AdsMainThreadEventManager::queue() const {
    std::lock_guard guard(queueHandleLock_);
    return mEventQueue;
}

void AdsMainThreadEventManager::logMissing(const AdsEventTarget& obj, const std::string& funcName) const {
    engine::Log::error(obj.adsHandlers().typeName + " 不存在方法: " + funcName);
}

// Call with dicLock_ held. A use count of 1 means that only the map owns the list, so it can be
// changed in place.
AdsMainThreadEventManager::ListenerList& AdsMainThreadEventManager::writableList(std::shared_ptr<ListenerList>& list) {
    // A dispatch in progress holds its own reference to the list; change a copy instead.
    if (list.use_count() > 1) list = std::make_shared<ListenerList>(*list);
    return *list;
}

void AdsMainThreadEventManager::AddListener(const std::string& funcName, AdsEventTarget* obj) {
    if (!obj) return;
    // A missing handler is only reported here; the registration is still made, and each dispatch
    // reports it again and skips it.
    if (!obj->adsHandlers().find(funcName)) logMissing(*obj, funcName);
    std::lock_guard guard(dicLock_);
    auto& list = mEventDic[funcName];
    if (!list) list = std::make_shared<ListenerList>();
    // Duplicates are kept: a target added twice is called twice per event and needs two
    // RemoveListener calls.
    writableList(list).push_back({obj, obj->adsLife()});
}

void AdsMainThreadEventManager::RemoveListener(const std::string& funcName, AdsEventTarget* o) {
    std::lock_guard guard(dicLock_);
    auto it = mEventDic.find(funcName);
    if (it == mEventDic.end()) return;
    if (!o) {
        mEventDic.erase(it);
        return;
    }
    for (size_t i = 0; i < it->second->size(); ++i) {
        if ((*it->second)[i].target == o) {
            // The index found above stays valid even if this makes a copy, because the copy has
            // the same order.
            auto& list = writableList(it->second);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void AdsMainThreadEventManager::Clear() {
    std::lock_guard guard(dicLock_);
    mEventDic.clear();
}

void AdsMainThreadEventManager::Brocast(const std::string& funcName, const EventObject& o) {
    queue()->Brocast(funcName, o);
}

void AdsMainThreadEventManager::MainThreadBrocast(const std::string& funcName, const EventObject& param) {
    std::lock_guard guard(dicLock_);
    auto it = mEventDic.find(funcName);
    if (it == mEventDic.end()) return;
    // This extra reference raises the use count to 2, so a handler that adds or removes listeners
    // changes a copy. The walk goes on over the old list: a listener added now is first called for
    // the next event, and one removed now may still be called for this one.
    const std::shared_ptr<ListenerList> list = it->second;
    for (const Registration& r : *list) {
        AdsEventTarget* target = *r.life;
        if (!target) continue;  // destroyed without unregistering
        AdsEventTarget::Handler handler = target->adsHandlers().find(funcName);
        if (!handler) {
            logMissing(*target, funcName);
            continue;
        }
        handler(*target, param);
    }
}

void AdsMainThreadEventManager::Drain() {
    // Holding the handle keeps this queue and its lock alive even if a handler calls Init and
    // replaces the queue.
    const std::shared_ptr<AdsEventQueue> q = queue();
    std::lock_guard guard(q->lock);
    // Emptiness is tested again after each event, so one posted by a handler is dispatched in the
    // same drain.
    while (!q->events.empty()) {
        auto event = std::move(q->events.front());
        // The event leaves the queue before its handlers run, so a failing one is not repeated.
        // With A, B and C queued and B throwing, A is delivered, B is dropped and C waits for the
        // next frame.
        q->events.pop_front();
        try {
            MainThreadBrocast(event.first, event.second);
        } catch (const std::exception& e) {
            // The rest of the queue waits for the next frame.
            engine::Log::error("AdsMainThreadEventManager: handler of " + event.first + " failed: " + e.what());
            return;
        }
    }
}
