// Materials, property blocks and cached world bounds of every renderer.
#include "engine/render/Renderer.h"

#include <stdexcept>

#include "engine/core/World.h"
#include "engine/render/AccessorField.h"
#include "engine/render/RenderSystem.h"
#include "engine/core/Transform.h"

namespace engine {

// Describes the fields of a renderer to the class registry and keeps its sorting layer, materials
// and world bounds in step for the draw list. Enabling a renderer enters it in its world's
// RenderSystem, which then polls firstMaterial_, the sorting values and the bounds stamp to decide
// whether its list still holds. Code that replaces the first material must therefore update
// firstMaterial_ too.
const ClassInfo& Renderer::staticClass() {
    static const ClassInfo& c = [] () -> const ClassInfo& {
        ClassBuilder<Renderer> b("Renderer");
        b.base<Component>().field("sortingOrder", &Renderer::sortingOrder);
        // Name and id move together through the world's layer table.
        b.info().fields.push_back(accessorField<Renderer, std::string>(
            "sortingLayerName", [](const Renderer& r) { return r.sortingLayerName(); },
            [](Renderer& r, std::string n) { r.setSortingLayerName(n); }));
        // Goes through the setter, so an id written by way of the field table is checked and the
        // layer name follows it.
        b.info().fields.push_back(accessorField<Renderer, int>(
            "sortingLayerID", [](const Renderer& r) { return r.sortingLayerID; }, [](Renderer& r, int id) { r.setSortingLayerID(id); }));
        // The first shared material; more than one is set from code or scripts.
        b.info().fields.push_back(accessorField<Renderer, std::shared_ptr<Material>>(
            "sharedMaterial",
            [](const Renderer& r) { return r.sharedMaterials().empty() ? nullptr : r.sharedMaterials()[0]; },
            [](Renderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); }));
        return b.done();
    }();
    return c;
}
SLOT_REGISTER(Renderer);

namespace {
// Without a world, names and ids are checked against a default-constructed table, so a layer known
// only to some world's table is refused until the renderer is in that world.
const SortingLayers& layersOf(const Renderer& r) {
    static const SortingLayers defaults;
    World* w = r.world();
    return w ? RenderSystem::of(*w).sortingLayers() : defaults;
}
}  // namespace

void Renderer::setSortingLayerName(const std::string& name) {
    const SortingLayers& layers = layersOf(*this);
    const int id = layers.idOf(name);
    // Thrown before either member is written, so id and name keep their former values.
    if (id < 0) throw std::invalid_argument("sorting layer '" + name + "' is not in the layer table (" + layers.list() + ")");
    sortingLayerID = id;
    sortingLayerName_ = name;
}

void Renderer::setSortingLayerID(int id) {
    const SortingLayers& layers = layersOf(*this);
    if (!layers.hasId(id))
        throw std::invalid_argument("sorting layer id " + std::to_string(id) + " is not in the layer table (" + layers.list() + ")");
    sortingLayerID = id;
    sortingLayerName_ = layers.nameOf(id);
}

void Renderer::emit(DrawSink& sink) {
    if (source_) source_->emitFor(*this, sink);
    else emitOwn(sink);
}

glm::mat4 Renderer::drawableMatrix() const {
    const Transform* t = transform();
    return t ? t->localToWorldMatrix() : glm::mat4(1.0f);
}

// Replaces the first slot only and keeps the others. Clearing instanced_ makes the next material()
// call copy the new material; a null one leaves the renderer out of the draw list.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.push_back(std::move(m));
    else materials_[0] = std::move(m);
    instanced_ = false;
    firstMaterial_ = materials_[0].get();
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
    materials_ = std::move(ms);
    instanced_ = false;
    firstMaterial_ = materials_.empty() ? nullptr : materials_[0].get();
}

Material* Renderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    if (!instanced_) {
        // The copy takes over slot 0, so changes made through it don't reach other renderers
        // sharing the original. A material named "Stone" yields "Stone (Instance)".
        auto copy = Material::Copy(*materials_[0]);
        copy->setName(materials_[0]->name() + " (Instance)");
        materials_[0] = std::move(copy);
        instanced_ = true;
        firstMaterial_ = materials_[0].get();
    }
    return materials_[0].get();
}

const RenderBounds& Renderer::bounds() const {
    // A component's transform is its object's for the component's whole life.
    const Transform* t = boundsTransform_ ? boundsTransform_ : transform();
    if (!t) return bounds_;
    // version_ starts at 1 and boundsVersion_ at 0, so the first call with a transform always
    // computes the box.
    if (boundsVersion_ != version_ || boundsTransform_ != t || boundsTransformVersion_ != t->version()) {
        bounds_ = localBounds().transformed(t->localToWorldMatrix());
        boundsVersion_ = version_;
        boundsTransform_ = t;
        boundsTransformVersion_ = t->version();
        // RenderSystem compares this stamp with the ones it saved, which tells it to redo the
        // visibility test and rebuild the list.
        ++boundsStamp_;
    }
    return bounds_;
}

void Renderer::onEnabled() {
    if (World* w = world()) w->ownedSystem<RenderSystem>().add(this);
}

// Removal also clears this renderer's entry in the current draw list, so no pointer to it stays
// there.
void Renderer::onDisabled() {
    if (World* w = world()) w->ownedSystem<RenderSystem>().remove(this);
}

}  // namespace engine
