// Draws a particle system on the same object as billboards with its material and sorting.
#pragma once
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public Renderer {
    SLOT_CLASS(ParticleSystemRenderer)
public:
    ParticleSystemRenderer();
    ParticleSystem* particleSystem() const;
    // Around the live particles (each counted with its size), in the object's local space.
    RenderBounds localBounds() const override;
    void emitOwn(DrawSink& sink) override;
    // Particles move every frame: bounds are computed afresh on each call.
    RenderBounds currentBounds();
};

}  // namespace engine
