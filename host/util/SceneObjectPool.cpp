// The non-generic scene-object pool and the helpers both pools share.
#include "host/util/SceneObjectPool.h"

namespace vd_System {

namespace pool_detail {

// Keeps a queue of free copies per template, found by the template's instance id, and a record of
// which template each handed-out copy came from. Pop writes that record and recycle reads it to
// find the right queue, so a copy comes back without naming its template. release destroys copies
// and templates alike and leaves both maps empty.
engine::SceneObject* copyOf(const engine::SceneObject& original) {
    return original.world().instantiate(original);
}

// A recycled copy is in a queue and in the use map at once, so release reaches it twice; these
// checks make the second call do nothing.
void destroyOnce(engine::Object* object) {
    if (engine::isAlive(object) && !object->destroyPending()) engine::Object::destroy(object);
}

}  // namespace pool_detail

SceneObjectPool<void>::FreeList& SceneObjectPool<void>::freeListOf(engine::SceneObject* templ) {
    // The lookup creates the list the first time a template is seen, so Pop works without Init.
    FreeList& list = mFreeObjectPool[templ->instanceId()];
    if (!list.templ) list.templ.reset(templ);
    return list;
}

void SceneObjectPool<void>::Init(engine::SceneObject* templ, int32_t count) {
    if (!engine::isAlive(templ)) {
        engine::Log::error("vd_System.SceneObjectPool.Init: the template is none or destroyed");
        return;
    }
    FreeList& list = freeListOf(templ);
    for (int32_t i = 0; i < count; ++i)
        if (auto* copy = pool_detail::copyOf(*templ)) list.copies.emplace_back(copy);
}

engine::SceneObject* SceneObjectPool<void>::Pop(engine::SceneObject* templ) {
    if (!engine::isAlive(templ)) {
        engine::Log::error("vd_System.SceneObjectPool.Pop: the template is none or destroyed");
        return nullptr;
    }
    FreeList& list = freeListOf(templ);
    engine::SceneObject* copy = nullptr;
    // A queued copy destroyed elsewhere reads as null here; it is dropped and the next one is
    // tried.
    while (!copy && !list.copies.empty()) {
        copy = list.copies.front().get();
        list.copies.pop_front();
    }
    if (!copy) copy = pool_detail::copyOf(*templ);
    if (copy) mUseObjectPool[copy->instanceId()] = Use{engine::Ref<engine::SceneObject>(copy), templ->instanceId()};
    return copy;
}

void SceneObjectPool<void>::recycle(engine::SceneObject* t) {
    if (!engine::isAlive(t)) return;
    auto use = mUseObjectPool.find(t->instanceId());
    if (use == mUseObjectPool.end()) {
        engine::Log::warning("vd_System.SceneObjectPool.recycle: '" + t->name() + "' did not come from this pool");
        return;
    }
    auto list = mFreeObjectPool.find(use->second.templateId);
    if (list == mFreeObjectPool.end()) return;  // released since; the copy is gone with it
    list->second.copies.emplace_back(t);
}

void SceneObjectPool<void>::release() {
    for (auto& [id, list] : mFreeObjectPool) {
        for (auto& copy : list.copies) pool_detail::destroyOnce(copy.get());
        pool_detail::destroyOnce(list.templ.get());
    }
    mFreeObjectPool.clear();
    for (auto& [id, use] : mUseObjectPool) pool_detail::destroyOnce(use.copy.get());
    mUseObjectPool.clear();
}

}  // namespace vd_System
