// vd_System.SceneObjectPool<T> keeps free copies of one template component's scene object;
// vd_System.SceneObjectPool (SceneObjectPool<>) keeps free copies of any number of template
// objects. Copies are the engine's deep copies (World::instantiate). Frame-loop thread only.
#pragma once
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace vd_System {

namespace pool_detail {
engine::SceneObject* copyOf(const engine::SceneObject& original);
void destroyOnce(engine::Object* object);
}  // namespace pool_detail

template <class T = void>
class SceneObjectPool {
public:
    // Remembers the template and queues `count` copies as they come (active state unchanged).
    void Init(T* templ, int32_t count) {
        this->template_.reset(templ);
        for (int32_t i = 0; i < count; ++i)
            if (T* t = makeCopy()) mObjectPool.emplace_back(t);
    }

    // The oldest queued copy, or a new one; copies destroyed elsewhere are skipped.
    T* Pop() {
        while (!mObjectPool.empty()) {
            T* t = mObjectPool.front().get();
            mObjectPool.pop_front();
            if (t) return t;
        }
        return makeCopy();
    }

    void recycle(T* t) {
        if (!engine::isAlive(t)) return;
        if (t->sceneObject()->activeSelf()) t->sceneObject()->setActive(false);
        mObjectPool.emplace_back(t);
    }

    // Destroys the queued components; their scene objects stay.
    void release() {
        for (auto& ref : mObjectPool) pool_detail::destroyOnce(ref.get());
        mObjectPool.clear();
    }

    T* templateComponent() const { return template_.get(); }
    std::deque<engine::Ref<T>> mObjectPool;

private:
    T* makeCopy() {
        T* templ = template_.get();
        if (!templ) {
            engine::Log::error("vd_System.SceneObjectPool: no live template to copy (call Init first)");
            return nullptr;
        }
        engine::SceneObject* copy = pool_detail::copyOf(*templ->sceneObject());
        return copy ? copy->template getComponent<T>() : nullptr;
    }
    engine::Ref<T> template_;
};

template <>
class SceneObjectPool<void> {
public:
    void Init(engine::SceneObject* templ, int32_t count);
    engine::SceneObject* Pop(engine::SceneObject* templ);
    // Back to its template's queue; the copy keeps its active state and stays recorded as used.
    void recycle(engine::SceneObject* t);
    // Destroys every queued copy, every template, then every used copy not yet destroyed.
    void release();

    struct FreeList {
        engine::Ref<engine::SceneObject> templ;
        std::deque<engine::Ref<engine::SceneObject>> copies;
    };
    struct Use {
        engine::Ref<engine::SceneObject> copy;
        int64_t templateId = 0;
    };
    // Keyed by instance id, so a destroyed template can never alias a new object.
    std::unordered_map<int64_t, FreeList> mFreeObjectPool;
    std::unordered_map<int64_t, Use> mUseObjectPool;

private:
    FreeList& freeListOf(engine::SceneObject* templ);
};

}  // namespace vd_System
