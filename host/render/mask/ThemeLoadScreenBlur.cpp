// The loading blur: copy down, blur across (pass 2) and along (pass 3), copy back up; every
// temporary goes back to the pool at once.
#include "host/render/mask/ThemeLoadScreenBlur.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/RenderTexture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "luabind/Declare.h"

// Blurs the main camera's image for as long as the component sits enabled on that camera's object.
// Active finds or adds it there and DeActive destroys it. In between, the image callback carries
// the picture from source through three reduced temporaries to destination, holding at most two of
// them at a time.
SLOT_DECLARE(ThemeLoadScreenBlur, "ThemeLoadScreenBlur") {
    c.base<engine::Component>()
        .field<&ThemeLoadScreenBlur::DownSampleNum>("DownSampleNum")
        .field<&ThemeLoadScreenBlur::mMaterial>("mMaterial")
        .staticFunction<&ThemeLoadScreenBlur::Active>("Active")
        .params({"mMaterial"})
        .staticFunction<&ThemeLoadScreenBlur::DeActive>("DeActive");
}

namespace {
engine::SceneObject* mainCameraObject() {
    engine::World* w = engine::World::current();
    engine::Camera* c = w ? w->mainCamera() : nullptr;
    return c ? c->sceneObject() : nullptr;
}
}  // namespace

void ThemeLoadScreenBlur::Active(std::shared_ptr<engine::Material> material) {
    engine::SceneObject* o = mainCameraObject();
    if (!o) return;
    auto* blur = o->getComponent<ThemeLoadScreenBlur>();
    // Added only when missing, so repeated calls swap the material on one blur and do not stack
    // several.
    if (!blur) blur = o->addComponent<ThemeLoadScreenBlur>();
    blur->mMaterial = std::move(material);
    blur->setEnabled(true);
}

void ThemeLoadScreenBlur::DeActive() {
    engine::SceneObject* o = mainCameraObject();
    if (auto* blur = o ? o->getComponent<ThemeLoadScreenBlur>() : nullptr) engine::Object::destroy(blur);
}

void ThemeLoadScreenBlur::onCameraImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
    if (!mMaterial || !world()) {
        // The image must still reach the destination when there is nothing to blur with.
        destination.copyFrom(source);
        return;
    }
    engine::RenderSystem& rs = engine::RenderSystem::of(*world());
    // Keeps the shift between 0 and 31, since C++ leaves negative or larger shifts of a 32-bit int
    // undefined; 33 acts as 1.
    const int shift = DownSampleNum & 31;
    // At the default of 2, 1920 by 1080 becomes 480 by 270. A side of 3 would shift down to 0 and
    // is raised to 1, so the temporary has a valid size.
    const int w = std::max(1, source.width() >> shift), h = std::max(1, source.height() >> shift);
    engine::RenderTexture* a = rs.getTemporary(w, h);
    rs.blit(source, *a);
    engine::RenderTexture* b = rs.getTemporary(w, h);
    rs.blit(*a, *b, mMaterial.get(), 2);
    // Already read by the pass above, so it goes back before the next request and the pool can
    // hand it out again.
    rs.releaseTemporary(a);
    engine::RenderTexture* c = rs.getTemporary(w, h);
    rs.blit(*b, *c, mMaterial.get(), 3);
    rs.releaseTemporary(b);
    rs.blit(*c, destination);
    rs.releaseTemporary(c);
}
