// The process-wide event table shared by host code and scripts: a singleton whose field
// `mEventManager` is one non-generic manager.
#pragma once
#include "host/script/EventManager.h"
#include "host/base/Singleton.h"

class GlobalEventManager : public Singleton<GlobalEventManager>, public ForwardingEventManager<EventManager<>> {};
