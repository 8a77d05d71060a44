// UpdateCounterSource: the cached manager and when to look for it again.
#include "app/UpdateCounterSource.h"

#include "engine/core/SceneObject.h"
#include "host/boot/launch/InitSceneHotUpdateManager.h"

UpdateCounters UpdateCounterSource::read() {
    InitSceneHotUpdateManager* m = manager_.get();
    // A manager that went away may leave another behind; otherwise only an added component
    // can be one.
    const bool lost = had_ && !m;
    if (!m && (lost || !searched_ || searchedAt_ != world_.componentsAdded())) {
        m = world_.findObjectOfType<InitSceneHotUpdateManager>(true);
        manager_.reset(m);
        searched_ = true;
        searchedAt_ = world_.componentsAdded();
        ++searches_;
    }
    had_ = m != nullptr;
    UpdateCounters c;
    if (m) {
        c.progress = m->fProgress;
        c.downloaded = m->nDownloadedSize;
        c.total = m->nSumDownloadedSize;
        c.done = m->nDownloadUpdateCount;
        c.count = m->nSumDownloadUpdateCount;
    }
    return c;
}
