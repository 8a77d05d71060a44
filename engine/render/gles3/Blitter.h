// Material blits between render textures on the GPU, and the camera image chain's way in and
// out of the frame: the drawn frame read into the camera's target, the chain's output put back.
#pragma once
#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Material;
class RenderTexture;
}  // namespace engine

namespace engine::gles3 {

class MaterialBinder;
class ShaderVariants;

class Blitter {
public:
    Blitter(ShaderVariants& variants, MaterialBinder& binder) : variants_(&variants), binder_(&binder) {}
    Blitter(const Blitter&) = delete;
    Blitter& operator=(const Blitter&) = delete;
    ~Blitter();

    // Draws the material's pass (every pass in turn for -1) with the source as "_MainTex" into
    // the destination at the destination's own size (one of no size takes the source's); false
    // when the source is empty. `drawCalls` counts what was drawn. GL's framebuffer and
    // viewport are as they were afterwards.
    bool blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int pass,
              int& drawCalls);

    static bool hasImageHooks(Camera& camera);
    // Reads the frame just drawn (bound framebuffer, w x h) into the camera's render target;
    // its chain's output is put back by `restore`.
    void capture(Camera& camera, int width, int height);
    // Uploads the output of the last captured camera's chain into the frame's colour texture
    // when it has the frame's size.
    void restore(GLuint colour, int width, int height);

private:
    struct Target {
        int width = 0, height = 0;
        GLuint texture = 0, framebuffer = 0;
        uint64_t lastUsed = 0;
    };
    static constexpr std::size_t kMaxTargets = 8;
    Target& targetOf(int width, int height);
    void ensureQuad();

    ShaderVariants* variants_;
    MaterialBinder* binder_;
    GLuint source_ = 0;
    int sourceWidth_ = 0, sourceHeight_ = 0;
    std::vector<Target> targets_;  // one per destination size, the least recently used dropped first
    uint64_t clock_ = 0;
    GLuint vao_ = 0, vbo_ = 0;
    Camera* pending_ = nullptr;
};

}  // namespace engine::gles3
