// The base of drawn UI elements: colour, material (a copy of its own once written), raycast
// target, clipping by rect masks above it, and registration for pointer hit-testing.
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/ClassRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/DrawSink.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {

class Canvas;
class DrawGroup;
class RectTransform;
class Texture;

class Graphic : public Component, public Drawable {
    SLOT_CLASS(Graphic)
public:
    Graphic();

    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    // The material drawn with: the UI default unless one was set.
    Material* material() const { return material_.get(); }
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = m ? std::move(m) : Material::defaultUI(); }
    virtual Texture* mainTexture() const;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;  // the nearest canvas above or on this object

    // The intersection of the world rects of the rect masks above this object, and whether
    // there is any.
    bool clipRect(Rect& out) const;
    // Fully outside its clip rect: drawn nowhere and hit by no pointer.
    bool isClipped() const;

    // Geometry in the rect transform's local space, built on request.
    virtual void buildGeometry(SpriteGeometry& out) const;

    // Draws under its canvas: its geometry with its colour, material and texture (GraphicDraw.cpp).
    void emit(DrawSink& sink) override;
    glm::mat4 drawableMatrix() const override;
    // Its material and main texture, clipped to its rect masks when it has any.
    BatchKey batchKey() const;
    // Wholly outside the key's clip rect: nothing to draw.
    bool outsideClip(const BatchKey& key) const;

    void onEnabled() override;
    void onDisabled() override;
    void onParentChanged() override;

private:
    std::shared_ptr<Material> material_;
    DrawGroup* listedIn_ = nullptr;  // the canvas whose render list holds it
};

}  // namespace engine
