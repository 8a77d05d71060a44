// An event of a UI control: listeners added and removed by identity, invoked in the order
// added. A listener added while the event runs is called from the next invoke on.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Listener.h"

namespace engine {

struct NoArg {};

template <class Arg = NoArg>
class UIEvent {
public:
    void AddListener(Listener<Arg> l) { listeners_.push_back(std::move(l)); }
    void RemoveListener(const Listener<Arg>& l) {
        auto it = std::find(listeners_.begin(), listeners_.end(), l);
        if (it != listeners_.end()) listeners_.erase(it);
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(const Arg& a = {}) const {
        const std::vector<Listener<Arg>> snapshot = listeners_;
        for (const auto& l : snapshot) l(a);
    }

private:
    std::vector<Listener<Arg>> listeners_;
};

}  // namespace engine
