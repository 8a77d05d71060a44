// Listener lookup shared by the event managers.
#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Listener.h"

class DelegateUtility {
public:
    // False for no list; otherwise whether the list holds the same function on the same target.
    template <class T>
    static bool CheckFunIsExist(const std::vector<engine::Listener<T>>* mEvent, const engine::Listener<T>& fun) {
        if (!mEvent) return false;
        return std::find(mEvent->begin(), mEvent->end(), fun) != mEvent->end();
    }
};
