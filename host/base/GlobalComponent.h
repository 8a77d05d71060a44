// A singleton component with no state: static helpers start their routines on it.
#pragma once
#include "engine/core/ClassRegistry.h"
#include "host/base/SingleTonComponent.h"

class GlobalComponent : public SingleTonComponent<GlobalComponent> {
    SLOT_CLASS(GlobalComponent)
};
