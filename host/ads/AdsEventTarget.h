// What the ads event bridge needs of a listener: handlers looked up by event name in a per-type
// table, and a life token that reads none once the listener is gone, so a registration left
// behind by a destroyed listener is skipped instead of called.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "host/script/EventManager.h"

class AdsEventTarget {
public:
    using Handler = void (*)(AdsEventTarget& target, const EventObject& payload);
    struct HandlerTable {
        std::string typeName;  // the listener's full type name, for the missing-handler line
        std::unordered_map<std::string, Handler> handlers;
        Handler find(const std::string& name) const {
            auto it = handlers.find(name);
            return it == handlers.end() ? nullptr : it->second;
        }
    };

    AdsEventTarget() : life_(std::make_shared<AdsEventTarget*>(this)) {}
    AdsEventTarget(const AdsEventTarget&) : AdsEventTarget() {}
    AdsEventTarget& operator=(const AdsEventTarget&) { return *this; }
    virtual ~AdsEventTarget() { *life_ = nullptr; }

    virtual const HandlerTable& adsHandlers() const = 0;
    const std::shared_ptr<AdsEventTarget*>& adsLife() const { return life_; }

    // Builds T's table: AdsEventTarget::table<T>("T", {{"Name", &AdsEventTarget::handler<T, &T::Name>}}).
    template <class T, void (T::*Method)(const EventObject&)>
    static void handler(AdsEventTarget& target, const EventObject& payload) {
        (static_cast<T&>(target).*Method)(payload);
    }

private:
    std::shared_ptr<AdsEventTarget*> life_;
};
