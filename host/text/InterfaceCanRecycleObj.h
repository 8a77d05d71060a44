// What a pooled object does when it goes back to its pool.
#pragma once

namespace TextBeat {

class InterfaceCanRecycleObj {
public:
    virtual ~InterfaceCanRecycleObj() = default;
    virtual void Clear() = 0;
};

}  // namespace TextBeat
