// The update manager's counters for the terminal progress, read each frame without walking
// the world: the manager found is kept while it lives, and a miss stands until a component
// joins the world (only a new component can be a new manager).
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/TerminalProgress.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

class InitSceneHotUpdateManager;

class UpdateCounterSource {
public:
    explicit UpdateCounterSource(engine::World& world) : world_(world) {}
    UpdateCounters read();
    // How many times the world was searched (for tests and benchmarks).
    size_t searches() const { return searches_; }

private:
    engine::World& world_;
    engine::Ref<InitSceneHotUpdateManager> manager_;
    bool had_ = false;
    uint64_t searchedAt_ = 0;
    bool searched_ = false;
    size_t searches_ = 0;
};
