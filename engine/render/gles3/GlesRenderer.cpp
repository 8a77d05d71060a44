// The OpenGL ES 3 backend: walks each camera's sorted draw list, builds the frame's vertices
// on the CPU into reused storage, merges neighbours that share material, variant, texture and
// property values into one draw call, and runs material blits for the camera image chain.
// Texts and skeletons are meshes like any other here: a label per material, a skeleton per
// page material, each run of equal materials one batch.
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/gles3/BlendTable.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/GlesContext.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIInput.h"

namespace engine {

namespace {

using gles3::Program;

struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// What makes two neighbouring draws one draw call.
struct BatchKey {
    const Material* material = nullptr;
    const Program* program = nullptr;
    const Texture* mainTexture = nullptr;  // a sprite's or graphic's own texture, over the material's
    const PropertySheet* block = nullptr;  // a renderer's property block, or none
    bool depth = false;
    bool clipped = false;  // a UI graphic under rect masks: drawn inside their world rect only
    Rect clip;
};

struct Batch {
    BatchKey key;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

bool sameValues(const PropertySheet* a, const PropertySheet* b) {
    if (a == b) return true;
    if (!a || !b || a->values().size() != b->values().size()) return false;
    for (size_t i = 0; i < a->values().size(); ++i) {
        const PropertyValue &x = a->values()[i], &y = b->values()[i];
        if (x.kind != y.kind || x.v != y.v || x.texture.get() != y.texture.get() || x.name != y.name ||
            x.floats != y.floats || x.vectors != y.vectors)
            return false;
    }
    return true;
}

class GlesRenderer;

class GlesSystem : public System {
public:
    explicit GlesSystem(GlesRenderer& r) : renderer_(&r) {}
    void draw(Camera& camera) override;
    void endFrame() override;

private:
    GlesRenderer* renderer_;
};

class GlesRenderer : public FrameRenderer, public BlitBackend {
public:
    GlesRenderer(int width, int height) { resize(width, height); }
    ~GlesRenderer() override {
        detach();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &scratchTex_);
        glDeleteFramebuffers(1, &scratchFbo_);
        glDeleteTextures(1, &scratchTarget_);
    }

    void attach(World& world) override {
        detach();
        world_ = &world;
        RenderSystem::of(world).setBlitBackend(this);  // joins first, so its lists are ready
        system_ = std::make_unique<GlesSystem>(*this);
        world.addSystem(system_.get());
    }
    void detach() override {
        if (!world_) return;
        world_->removeSystem(system_.get());
        RenderSystem::of(*world_).setBlitBackend(nullptr);
        world_ = nullptr;
        system_.reset();
    }

    void resize(int width, int height) override {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
        if (width <= 0 || height <= 0 || width > limit || height > limit) {
            Log::error("gles: frame size " + std::to_string(width) + "x" + std::to_string(height) +
                       " refused (each side must be 1.." + std::to_string(limit) + ")");
            return;
        }
        width_ = width;
        height_ = height;
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &colour_);
            glGenRenderbuffers(1, &depth_);
            glGenBuffers(1, &vbo_);
            glGenBuffers(1, &ibo_);
            glGenVertexArrays(1, &vao_);
            glBindVertexArray(vao_);
            glBindBuffer(GL_ARRAY_BUFFER, vbo_);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
        }
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (!fbo_) return false;
        width = width_;
        height = height_;
        rgba.resize(size_t(width_) * height_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        flipRows(rgba.data(), width_, height_);
        // A screen shows no alpha: the frame is read opaque, as it would be displayed.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return true;
    }
    const FrameStats& stats() const override { return stats_; }
    double finish() override {
        const auto started = std::chrono::steady_clock::now();
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    // One camera: clear, its draw list, the canvases it sees, then (with image hooks) a copy
    // into the camera's target for the chain to read.
    void drawCamera(Camera& camera) {
        if (!world_) return;
        const auto started = std::chrono::steady_clock::now();
        if (!inFrame_) {
            inFrame_ = true;
            stats_.drawCalls = stats_.batches = stats_.vertices = 0;
            stats_.drawSeconds = 0;
        }
        flushPendingOutput();
        const int w = camera.pixelWidth(), h = camera.pixelHeight();
        if (w != width_ || h != height_) resize(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);  // a clipped batch's scissor would cut the clear
        switch (camera.clearFlags) {
            case CameraClear::Skybox:
            case CameraClear::SolidColor: {
                const glm::vec4 c = camera.backgroundColor;
                glClearColor(c.r, c.g, c.b, c.a);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0xFF);
                glDepthMask(GL_TRUE);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            case CameraClear::Depth:
                glStencilMask(0xFF);
                glDepthMask(GL_TRUE);
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case CameraClear::Nothing: break;
        }
        const glm::mat4 viewProj = cameraMatrix(camera);
        camRight_ = camera.transform()->right();
        camUp_ = camera.transform()->up();
        beginBatches();
        const bool perspective = !camera.orthographic;
        collectWorldLabels(camera);
        size_t label = 0;
        for (const DrawItem& d : RenderSystem::of(*world_).drawList()) {
            while (label < worldLabels_.size() && worldLabels_[label].key < d.key) addLabel(*worldLabels_[label++].label);
            if (!d.renderer) continue;
            if (perspective && !insideFrustum(viewProj, d.renderer->bounds())) continue;
            addRenderer(*d.renderer);
        }
        while (label < worldLabels_.size()) addLabel(*worldLabels_[label++].label);
        collectGraphics();
        for (const auto& g : graphics_)
            if (g.canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay && g.canvas->eventCamera() == &camera)
                addEntry(g);
        submit(viewProj);

        if (hasImageHooks(camera)) {
            RenderTexture& target = camera.renderTarget();
            if (target.width() != width_ || target.height() != height_) target.resize(width_, height_);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, target.pixels().data());
            pendingOutput_ = &camera;
        }
        stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    void endFrame() {
        if (!world_) return;
        const auto started = std::chrono::steady_clock::now();
        flushPendingOutput();
        // Overlay canvases, over everything, in screen pixels.
        collectGraphics();
        beginBatches();
        for (const auto& g : graphics_)
            if (g.canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay) addEntry(g);
        if (!vertices_.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, width_, height_);
            submit(glm::ortho(0.0f, float(width_), 0.0f, float(height_), -1000.0f, 1000.0f));
        }
        inFrame_ = false;
        graphicsCollected_ = false;
        stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stats_.programsCompiled = variants_.compiledCount();
        releaseDeadTextures();
        stats_.textures = int(textures_.size());
#ifndef NDEBUG
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            Log::error("gles: GL error 0x" + hex(e) + " at the end of a frame");
#endif
    }

    // A material pass from one render texture into another, on the GPU.
    bool blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int /*pass*/) override {
        if (source.width() <= 0 || source.height() <= 0) return false;
        const Program* program = variants_.programFor(material);
        if (!program) return true;  // an error already logged: nothing drawn rather than garbage
        if (destination.width() != source.width() || destination.height() != source.height())
            destination.resize(source.width(), source.height());
        const int w = source.width(), h = source.height();
        if (!scratchTex_) {
            glGenTextures(1, &scratchTex_);
            glGenTextures(1, &scratchTarget_);
            glGenFramebuffers(1, &scratchFbo_);
        }
        glBindTexture(GL_TEXTURE_2D, scratchTex_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, source.pixels().data());
        setSampling(FilterMode::Point, TextureWrapMode::Clamp);
        glBindTexture(GL_TEXTURE_2D, scratchTarget_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, scratchFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratchTarget_, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        beginBatches();
        const uint32_t base = 0;
        const glm::vec4 white(1.0f);
        vertices_ = {{{-1, -1, 0}, {0, 0}, white}, {{-1, 1, 0}, {0, 1}, white}, {{1, 1, 0}, {1, 1}, white}, {{1, -1, 0}, {1, 0}, white}};
        indices_ = {base, base + 1, base + 2, base + 2, base + 3, base};
        upload();
        glUseProgram(program->id);
        if (program->matrix >= 0) {
            const glm::mat4 id(1.0f);
            glUniformMatrix4fv(program->matrix, 1, GL_FALSE, &id[0][0]);
        }
        bindValues(*program, material, nullptr, nullptr, scratchTex_);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, destination.pixels().data());
        vertices_.clear();
        indices_.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        return true;
    }

private:
    struct Uploaded {
        GLuint id = 0;
        int width = 0, height = 0;
        const void* pixels = nullptr;
        Ref<Texture> texture;  // reads as none once the texture is gone: its GL copy goes too
    };
    struct GraphicEntry {
        int order;
        size_t index;
        Canvas* canvas;
        Graphic* graphic;   // or, for a UI rich-text label, none
        RichText* label;
    };
    struct WorldLabel {
        DrawKey key;
        RichText* label;
    };

    static std::string hex(unsigned v) {
        char b[16];
        std::snprintf(b, sizeof b, "%04x", v);
        return b;
    }
    static void flipRows(uint8_t* p, int w, int h) {
        const size_t row = size_t(w) * 4;
        std::vector<uint8_t> tmp(row);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = p + size_t(y) * row;
            uint8_t* b = p + size_t(h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }

    static bool hasImageHooks(Camera& camera) {
        for (auto* c : camera.sceneObject()->components())
            if ((c->hookMask() & HookCameraImage) && c->isActiveAndEnabled()) return true;
        return false;
    }

    // The image the chain left in the camera's output goes back on screen.
    void flushPendingOutput() {
        if (!pendingOutput_) return;
        const RenderTexture& out = pendingOutput_->output();
        pendingOutput_ = nullptr;
        if (out.width() != width_ || out.height() != height_) return;
        glBindTexture(GL_TEXTURE_2D, colour_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
    }

    // View and projection as the camera's own screen conversions define them: the camera
    // looks along its +z, x right and y up on screen.
    static glm::mat4 cameraMatrix(const Camera& camera) {
        const Transform* t = camera.transform();
        const glm::mat4 view = glm::mat4_cast(glm::inverse(t->rotation())) * glm::translate(glm::mat4(1.0f), -t->position());
        const float n = camera.nearClipPlane, f = camera.farClipPlane;
        glm::mat4 p(0.0f);
        if (camera.orthographic) {
            const float halfH = camera.orthographicSize, halfW = halfH * camera.aspect();
            p[0][0] = 1.0f / halfW;
            p[1][1] = 1.0f / halfH;
            p[2][2] = 2.0f / (f - n);
            p[3][2] = -(f + n) / (f - n);
            p[3][3] = 1.0f;
        } else {
            const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
            p[0][0] = 1.0f / (tanHalf * camera.aspect());
            p[1][1] = 1.0f / tanHalf;
            p[2][2] = (f + n) / (f - n);
            p[2][3] = 1.0f;
            p[3][2] = -2.0f * f * n / (f - n);
        }
        return p * view;
    }

    // Perspective cameras cull here by the eight corners of the world box.
    static bool insideFrustum(const glm::mat4& m, const RenderBounds& b) {
        int outside[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c = b.center + b.extents * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec4 p = m * glm::vec4(c, 1.0f);
            outside[0] += p.x < -p.w;
            outside[1] += p.x > p.w;
            outside[2] += p.y < -p.w;
            outside[3] += p.y > p.w;
            outside[4] += p.z < -p.w;
            outside[5] += p.z > p.w;
        }
        for (int o : outside)
            if (o == 8) return false;
        return true;
    }

    // The frame's drawable graphics, once per frame: canvas sorting order, then hierarchy
    // order (a later sibling on top), then the order they were enabled. Storage is reused.
    void collectGraphics() {
        if (graphicsCollected_) return;
        graphicsCollected_ = true;
        graphics_.clear();
        size_t n = 0;
        for (Graphic* g : UIInput::of(*world_).graphics()) {
            if (!g || !g->isActiveAndEnabled()) continue;
            Canvas* canvas = g->canvas();
            if (!canvas || !canvas->isActiveAndEnabled() || g->isClipped()) continue;
            if (paths_.size() <= n) paths_.resize(n + 1);
            std::vector<int>& path = paths_[n];
            path.clear();
            for (const SceneObject* o = g->sceneObject(); o && o->parent(); o = o->parent()) {
                const auto& sib = o->parent()->children();
                path.push_back(int(std::find(sib.begin(), sib.end(), o) - sib.begin()));
            }
            std::reverse(path.begin(), path.end());
            graphics_.push_back({canvas->sortingOrder, n++, canvas, g, nullptr});
        }
        for (RichText* t : RichText::enabledLabels()) {
            if (!t->isUI || t->world() != world_) continue;
            Canvas* canvas = nullptr;
            for (const SceneObject* o = t->sceneObject(); o && !canvas; o = o->parent()) canvas = o->getComponent<Canvas>();
            if (!canvas || !canvas->isActiveAndEnabled()) continue;
            if (paths_.size() <= n) paths_.resize(n + 1);
            std::vector<int>& path = paths_[n];
            path.clear();
            for (const SceneObject* o = t->sceneObject(); o && o->parent(); o = o->parent()) {
                const auto& sib = o->parent()->children();
                path.push_back(int(std::find(sib.begin(), sib.end(), o) - sib.begin()));
            }
            std::reverse(path.begin(), path.end());
            graphics_.push_back({canvas->sortingOrder, n++, canvas, nullptr, t});
        }
        // std::sort needs no buffer, unlike a stable sort; the index keeps ties stable.
        std::sort(graphics_.begin(), graphics_.end(), [this](const GraphicEntry& a, const GraphicEntry& b) {
            if (a.order != b.order) return a.order < b.order;
            if (paths_[a.index] != paths_[b.index]) return paths_[a.index] < paths_[b.index];
            return a.index < b.index;
        });
    }

    void beginBatches() {
        vertices_.clear();
        indices_.clear();
        batches_.clear();
        pinned_.clear();
    }

    // Starts a new batch unless the last one has the same key.
    void joinBatch(const BatchKey& key, uint32_t indexCount) {
        if (!batches_.empty()) {
            Batch& last = batches_.back();
            const BatchKey& k = last.key;
            if (k.material == key.material && k.program == key.program && k.mainTexture == key.mainTexture &&
                k.depth == key.depth && k.clipped == key.clipped && (!k.clipped || k.clip == key.clip) &&
                sameValues(k.block, key.block)) {
                last.indexCount += indexCount;
                return;
            }
        }
        batches_.push_back({key, uint32_t(indices_.size() - indexCount), indexCount});
    }

    // The hottest loop of a sprite frame: storage grown once, then written in place, and the
    // transform applied as the affine map it is (no fourth row).
    void addQuads(const SpriteGeometry& g, const glm::mat4& m, glm::vec4 colour, glm::vec2 flip) {
        const size_t base = vertices_.size(), n = g.positions.size(), uvs = std::min(n, g.uvs.size());
        const size_t firstIndex = indices_.size(), ni = g.indices.size();
        vertices_.resize(base + n);
        indices_.resize(firstIndex + ni);
        const glm::vec3 c0 = glm::vec3(m[0]) * flip.x, c1 = glm::vec3(m[1]) * flip.y, c2(m[2]), c3(m[3]);
        Vertex* out = vertices_.data() + base;
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3& p = g.positions[i];
            out[i].position = c0 * p.x + c1 * p.y + c2 * p.z + c3;
            out[i].uv = i < uvs ? g.uvs[i] : glm::vec2(0.0f);
            out[i].color = colour;
        }
        uint32_t* idx = indices_.data() + firstIndex;
        for (size_t i = 0; i < ni; ++i) idx[i] = uint32_t(base) + g.indices[i];
    }

    void addRenderer(Renderer& r) {
        Material* material = r.sharedMaterial();
        if (!material) return;
        const Program* program = variants_.programFor(*material);
        if (!program) return;
        BatchKey key{material, program, nullptr, r.hasPropertyBlock() ? &r.propertyBlock() : nullptr,
                     material->renderQueue() < 2500, false, {}};
        const size_t before = indices_.size();
        const glm::mat4& m = r.transform()->localToWorldMatrix();
        if (auto* s = dynamic_cast<SpriteRenderer*>(&r)) {
            if (!s->sprite()) return;
            key.mainTexture = s->sprite()->texture();
            addQuads(s->geometry(), m, s->color(), {s->flipX() ? -1.0f : 1.0f, s->flipY() ? -1.0f : 1.0f});
        } else if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
            Mesh* mesh = mr->mesh();
            if (!mesh) return;
            if (SkeletonInstance* skeleton = skeletonOf(*r.sceneObject()); skeleton && !skeleton->parts().empty()) {
                addSkeleton(*skeleton, *mesh, m, key, glm::vec4(1.0f));
                return;
            }
            if (!addMesh(*mesh, m, *material)) return;
        } else if (auto* pr = dynamic_cast<ParticleSystemRenderer*>(&r)) {
            ParticleSystem* ps = pr->particleSystem();
            if (!ps) return;
            addParticles(*ps, ps->simulationSpace == SimulationSpace::Local ? m : glm::mat4(1.0f));
        } else {
            return;
        }
        if (indices_.size() > before) joinBatch(key, uint32_t(indices_.size() - before));
    }

    bool indicesInRange(const Mesh& mesh, const Material& material) {
        const size_t n = mesh.vertices.size();
        for (int i : mesh.triangles)
            if (i < 0 || size_t(i) >= n) {
                if (refusedMeshes_.insert(&mesh).second)
                    Log::error("gles: mesh '" + mesh.name() + "' refused: triangle index " + std::to_string(i) +
                               " outside its " + std::to_string(n) + " vertices (material '" + material.name() + "')");
                return false;
            }
        return true;
    }

    void addVertices(const Mesh& mesh, const glm::mat4& m) {
        const size_t n = mesh.vertices.size();
        for (size_t i = 0; i < n; ++i)
            vertices_.push_back({glm::vec3(m * glm::vec4(mesh.vertices[i], 1.0f)), i < mesh.uv.size() ? mesh.uv[i] : glm::vec2(0.0f),
                                 i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f)});
    }

    bool addMesh(const Mesh& mesh, const glm::mat4& m, const Material& material) {
        if (!indicesInRange(mesh, material)) return false;
        const uint32_t base = uint32_t(vertices_.size());
        addVertices(mesh, m);
        for (int i : mesh.triangles) indices_.push_back(base + uint32_t(i));
        return true;
    }

    static SkeletonInstance* skeletonOf(SceneObject& o) {
        if (auto* a = o.getComponent<SkeletonAnimation>()) return &a->instance();
        if (auto* a = o.getComponent<SkeletonAnimator>()) return &a->instance();
        return nullptr;
    }

    // The skeleton's mesh by its draw parts: each run of quads with its material (the page's,
    // its override, or the slot's own); neighbouring parts of one material share a batch.
    void addSkeleton(const SkeletonInstance& skeleton, const Mesh& mesh, const glm::mat4& m, BatchKey key, glm::vec4 tint) {
        if (!indicesInRange(mesh, *key.material)) return;
        const uint32_t base = uint32_t(vertices_.size());
        addVertices(mesh, m);
        if (tint != glm::vec4(1.0f))
            for (size_t i = base; i < vertices_.size(); ++i) vertices_[i].color *= tint;
        const Material* fallback = key.material;
        const Material* last = nullptr;
        key.mainTexture = nullptr;  // each part's material brings its page
        for (const SkeletonInstance::DrawPart& part : skeleton.parts()) {
            const Material* material = part.material ? part.material.get() : fallback;
            if (material != last) {
                key.program = variants_.programFor(*material);
                key.material = material;
                key.depth = material->renderQueue() < 2500;
                last = material;
            }
            if (!key.program || part.indexCount <= 0 || part.firstIndex < 0 ||
                size_t(part.firstIndex) + size_t(part.indexCount) > mesh.triangles.size())
                continue;
            for (int k = 0; k < part.indexCount; ++k) indices_.push_back(base + uint32_t(mesh.triangles[size_t(part.firstIndex + k)]));
            joinBatch(key, uint32_t(part.indexCount));
        }
    }

    // This camera's world labels in the draw list's order (they have no sorting layer or
    // order of their own), farther first.
    void collectWorldLabels(const Camera& camera) {
        worldLabels_.clear();
        const glm::vec3 eye = camera.transform()->position(), forward = camera.transform()->forward();
        for (RichText* t : RichText::enabledLabels()) {
            if (t->isUI || t->world() != world_ || t->materials().empty() || !t->materials()[0]) continue;
            const float depth = glm::dot(t->transform()->position() - eye, forward);
            worldLabels_.push_back({drawKeyOf(t->materials()[0]->renderQueue(), 0, 0, depth), t});
        }
        std::sort(worldLabels_.begin(), worldLabels_.end(), [](const WorldLabel& a, const WorldLabel& b) { return a.key < b.key; });
    }

    // A rich-text label: the font's mesh, then the inline sprites' mesh, each with its material.
    void addLabel(RichText& t) {
        t.refreshIfAtlasChanged();
        const TextInfo& info = t.textInfo();
        const glm::mat4& m = t.transform()->localToWorldMatrix();
        for (size_t k = 0; k < info.meshInfo.size() && k < t.materials().size(); ++k) {
            Material* material = t.materials()[k].get();
            const Mesh* mesh = info.meshInfo[k].mesh.get();
            if (!material || !mesh || mesh->triangles.empty()) continue;
            const Program* program = variants_.programFor(*material);
            if (!program) continue;
            const size_t before = indices_.size();
            if (!addMesh(*mesh, m, *material)) continue;
            joinBatch({material, program, nullptr, nullptr, material->renderQueue() < 2500, false, {}}, uint32_t(indices_.size() - before));
        }
    }

    void addEntry(const GraphicEntry& e) {
        if (e.graphic) addGraphic(*e.graphic);
        else if (e.label) addLabel(*e.label);
    }

    void addText(Text& t, BatchKey key) {
        const TextLayout* layout = t.layout();
        if (!layout || layout->quadCount(0) == 0) return;
        const glm::mat4& m = t.transform()->localToWorldMatrix();
        const uint32_t first = uint32_t(indices_.size());
        for (const TextCharacter& c : layout->characters()) {
            if (c.quad < 0 || c.material != 0) continue;
            const uint32_t b = uint32_t(vertices_.size());
            const glm::vec4 colour = glm::vec4(c.color) / 255.0f;
            for (int k = 0; k < 4; ++k) vertices_.push_back({glm::vec3(m * glm::vec4(c.corner(k), 0.0f, 1.0f)), c.uv[k], colour});
            for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices_.push_back(b + i);
        }
        // A later label's new glyphs may replace the atlas before this batch is drawn: the one
        // these glyphs were placed in stays alive until then.
        const std::shared_ptr<Texture>& atlas = t.resolvedFont()->texture();
        if (pinned_.empty() || pinned_.back() != atlas) pinned_.push_back(atlas);
        key.mainTexture = atlas.get();
        joinBatch(key, uint32_t(indices_.size()) - first);
    }

    // Camera-facing quads, one per live particle.
    void addParticles(const ParticleSystem& ps, const glm::mat4& m) {
        const auto& pos = ps.positions();
        const auto& size = ps.sizes();
        const auto& col = ps.colors();
        const size_t count = std::min({size_t(ps.particleCount()), pos.size(), size.size(), col.size()});
        const float scale = glm::length(glm::vec3(m[0]));  // sizes grow with the object's scale
        for (size_t i = 0; i < count; ++i) {
            const glm::vec3 r = camRight_ * (size[i] * 0.5f * scale), u = camUp_ * (size[i] * 0.5f * scale);
            const glm::vec3 c = glm::vec3(m * glm::vec4(pos[i], 1.0f));
            const uint32_t base = uint32_t(vertices_.size());
            vertices_.push_back({c - r - u, {0, 0}, col[i]});
            vertices_.push_back({c - r + u, {0, 1}, col[i]});
            vertices_.push_back({c + r + u, {1, 1}, col[i]});
            vertices_.push_back({c + r - u, {1, 0}, col[i]});
            for (uint32_t k : {0u, 1u, 2u, 2u, 3u, 0u}) indices_.push_back(base + k);
        }
    }

    void addGraphic(Graphic& g) {
        Material* material = g.material();
        if (!material) return;
        const Program* program = variants_.programFor(*material);
        if (!program) return;
        BatchKey key{material, program, g.mainTexture(), nullptr, false, false, {}};
        key.clipped = g.clipRect(key.clip);
        if (auto* t = dynamic_cast<Text*>(&g)) {
            addText(*t, key);
            return;
        }
        if (auto* sk = dynamic_cast<SkeletonGraphic*>(&g); sk && !sk->instance().parts().empty()) {
            addSkeleton(sk->instance(), sk->mesh(), g.transform()->localToWorldMatrix(), key, g.color);
            return;
        }
        g.buildGeometry(uiGeometry_);
        const size_t before = indices_.size();
        addQuads(uiGeometry_, g.transform()->localToWorldMatrix(), g.color, {1.0f, 1.0f});
        if (indices_.size() > before) joinBatch(key, uint32_t(indices_.size() - before));
    }

    void upload() {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizeiptr vbytes = GLsizeiptr(vertices_.size() * sizeof(Vertex));
        if (vbytes > vboBytes_) {
            vboBytes_ = std::max<GLsizeiptr>(vbytes, vboBytes_ * 2);
            glBufferData(GL_ARRAY_BUFFER, vboBytes_, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices_.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizeiptr ibytes = GLsizeiptr(indices_.size() * sizeof(uint32_t));
        if (ibytes > iboBytes_) {
            iboBytes_ = std::max<GLsizeiptr>(ibytes, iboBytes_ * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboBytes_, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices_.data());
    }

    void submit(const glm::mat4& viewProj) {
        if (batches_.empty()) return;
        upload();
        stats_.vertices += int(vertices_.size());
        for (const Batch& b : batches_) {
            const Program& p = *b.key.program;
            glUseProgram(p.id);
            if (p.matrix >= 0) glUniformMatrix4fv(p.matrix, 1, GL_FALSE, &viewProj[0][0]);
            bindValues(p, *b.key.material, b.key.block, b.key.mainTexture, 0);
            scissor(b.key, viewProj);
            if (b.key.depth) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
            ++stats_.drawCalls;
            ++stats_.batches;
        }
    }

    // A clipped batch draws inside its world rect's pixels (the rect on the z = 0 plane).
    void scissor(const BatchKey& key, const glm::mat4& viewProj) {
        if (!key.clipped) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const glm::vec4 a = viewProj * glm::vec4(key.clip.x, key.clip.y, 0, 1);
        const glm::vec4 b = viewProj * glm::vec4(key.clip.xMax(), key.clip.yMax(), 0, 1);
        auto px = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * float(size); };
        const float x0 = px(std::min(a.x / a.w, b.x / b.w), width_), x1 = px(std::max(a.x / a.w, b.x / b.w), width_);
        const float y0 = px(std::min(a.y / a.w, b.y / b.w), height_), y1 = px(std::max(a.y / a.w, b.y / b.w), height_);
        const int ix = int(std::lround(x0)), iy = int(std::lround(y0));
        glEnable(GL_SCISSOR_TEST);
        glScissor(ix, iy, std::max(0, int(std::lround(x1)) - ix), std::max(0, int(std::lround(y1)) - iy));
    }

    // A value by name: the property block over the material over the shader's default.
    static const PropertyValue* lookup(std::string_view name, const Material& m, const PropertySheet* block) {
        if (block)
            if (const PropertyValue* v = block->find(name)) return v;
        return m.values().find(name);
    }

    void warnKind(const Material& m, const std::string& name) {
        if (kindWarned_.insert({&m, name}).second)
            Log::warning("gles: material '" + m.name() + "' property '" + name + "' has the wrong kind for its uniform; ignored");
    }

    void bindValues(const Program& p, const Material& m, const PropertySheet* block, const Texture* mainTexture,
                    GLuint rawMainTexture) {
        const Shader* shader = m.shader();
        int unit = 0;
        for (const gles3::Uniform& u : p.uniforms) {
            const PropertyValue* v = lookup(u.name, m, block);
            const ShaderProperty* decl = shader ? shader->findProperty(u.name) : nullptr;
            switch (u.type) {
                case GL_SAMPLER_2D: {
                    glActiveTexture(GL_TEXTURE0 + unit);
                    if (u.name == "_MainTex" && rawMainTexture) {
                        glBindTexture(GL_TEXTURE_2D, rawMainTexture);
                    } else {
                        const Texture* t = (u.name == "_MainTex" && mainTexture) ? mainTexture : nullptr;
                        if (!t && v && v->kind == PropertyKind::Texture) t = v->texture.get();
                        if (!t && v && v->kind != PropertyKind::Texture) warnKind(m, u.name);
                        if (!t) {
                            const bool black = decl && decl->defaultTexture == "black";
                            if (!decl || decl->defaultTexture.empty() || (v && v->kind == PropertyKind::Texture)) {
                                if (missingTexture_.insert(&m).second)
                                    Log::warning("gles: material '" + m.name() + "' has no texture for '" + u.name +
                                                 "'; drawn with white");
                            }
                            t = black ? blackTexture().get() : Texture::white().get();
                        }
                        bindTexture(*t);
                    }
                    glUniform1i(u.location, unit);
                    ++unit;
                    break;
                }
                case GL_FLOAT: {
                    float f = decl ? decl->defaultValue.x : 0.0f;
                    if (v) {
                        if (v->kind == PropertyKind::Float || v->kind == PropertyKind::Int) f = v->v.x;
                        else warnKind(m, u.name);
                    }
                    if (u.size > 1 && v && v->kind == PropertyKind::FloatArray)
                        glUniform1fv(u.location, GLsizei(std::min<size_t>(v->floats.size(), size_t(u.size))), v->floats.data());
                    else
                        glUniform1f(u.location, f);
                    break;
                }
                case GL_INT: {
                    int i = decl ? int(decl->defaultValue.x) : 0;
                    if (v) i = int(v->v.x);
                    glUniform1i(u.location, i);
                    break;
                }
                case GL_FLOAT_VEC4: {
                    glm::vec4 x = decl ? decl->defaultValue : glm::vec4(0.0f);
                    // A texture's scale and offset default to no change.
                    if (!decl && u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "_ST") == 0) x = {1, 1, 0, 0};
                    if (v) {
                        if (v->kind == PropertyKind::Vector || v->kind == PropertyKind::Color) x = v->v;
                        else if (v->kind == PropertyKind::VectorArray && !v->vectors.empty()) x = v->vectors[0];
                        else warnKind(m, u.name);
                    }
                    if (u.size > 1 && v && v->kind == PropertyKind::VectorArray)
                        glUniform4fv(u.location, GLsizei(std::min<size_t>(v->vectors.size(), size_t(u.size))), &v->vectors[0].x);
                    else
                        glUniform4fv(u.location, 1, &x.x);
                    break;
                }
                default: break;
            }
        }
        glActiveTexture(GL_TEXTURE0);
        applyBlend(m, block);
    }

    void applyBlend(const Material& m, const PropertySheet* block) {
        auto intOf = [&](std::string_view n, int fallback) {
            const PropertyValue* v = lookup(n, m, block);
            if (v && (v->kind == PropertyKind::Int || v->kind == PropertyKind::Float)) return int(v->v.x);
            const ShaderProperty* d = m.shader() ? m.shader()->findProperty(n) : nullptr;
            return d ? int(d->defaultValue.x) : fallback;
        };
        const int src = intOf("_SrcBlend", 5), dst = intOf("_DstBlend", 10), op = intOf("_BlendOp", 0);
        glEnable(GL_BLEND);
        glBlendFunc(gles3::blendFactor(src), gles3::blendFactor(dst));
        glBlendEquation(gles3::blendOperation(op));
        glDepthMask(intOf("_ZWrite", m.renderQueue() < 2500 ? 1 : 0) ? GL_TRUE : GL_FALSE);
        // Stencil by the table in docs/rendering.md; "always pass, keep" needs no test at all.
        const int comp = intOf("_StencilComp", 8), stencilOp = intOf("_StencilOp", 0);
        if ((comp == 8 || comp == 0) && stencilOp == 0) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(gles3::stencilCompare(comp), intOf("_Stencil", 0) & 0xFF, GLuint(intOf("_StencilReadMask", 255)) & 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, gles3::stencilOperation(stencilOp));
        }
        glStencilMask(GLuint(intOf("_StencilWriteMask", 255)) & 0xFF);
        const int colourMask = intOf("_ColorMask", 15);  // 8 red, 4 green, 2 blue, 1 alpha
        glColorMask((colourMask & 8) != 0, (colourMask & 4) != 0, (colourMask & 2) != 0, (colourMask & 1) != 0);
        const int cull = intOf("_Cull", 0);  // 0 off, 1 front, 2 back
        if (cull == 1 || cull == 2) {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }

    static const std::shared_ptr<Texture>& blackTexture() {
        static const std::shared_ptr<Texture> t = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 0));
        return t;
    }

    static void setSampling(FilterMode filter, TextureWrapMode wrap) {
        const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        const GLint w = wrap == TextureWrapMode::Repeat ? GL_REPEAT : wrap == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
    }

    // Uploads on first use (and again when the pixels were replaced), rows flipped to GL's
    // bottom-up order.
    void bindTexture(const Texture& t) {
        Uploaded& u = textures_[t.instanceId()];
        if (!u.id) {
            glGenTextures(1, &u.id);
            u.texture.reset(&t);
        }
        glBindTexture(GL_TEXTURE_2D, u.id);
        if (u.width != t.width() || u.height != t.height() || u.pixels != t.pixels().data()) {
            u.width = t.width();
            u.height = t.height();
            u.pixels = t.pixels().data();
            const size_t row = size_t(t.width()) * 4;
            uploadScratch_.resize(t.pixels().size());
            for (int y = 0; y < t.height(); ++y)
                std::memcpy(uploadScratch_.data() + size_t(t.height() - 1 - y) * row, t.pixels().data() + size_t(y) * row, row);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, uploadScratch_.data());
        }
        setSampling(t.filterMode, t.wrapMode);
    }

    // A replaced font atlas or a freed sprite sheet must not keep its GPU memory for the run.
    void releaseDeadTextures() {
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.texture.alive()) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        }
    }

    World* world_ = nullptr;
    std::unique_ptr<GlesSystem> system_;
    int width_ = 0, height_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, vbo_ = 0, ibo_ = 0, vao_ = 0;
    GLuint scratchTex_ = 0, scratchTarget_ = 0, scratchFbo_ = 0;
    GLsizeiptr vboBytes_ = 0, iboBytes_ = 0;
    gles3::ShaderVariants variants_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<GraphicEntry> graphics_;
    std::vector<WorldLabel> worldLabels_;
    std::vector<std::shared_ptr<Texture>> pinned_;  // atlases this frame's batches still draw from
    std::vector<std::vector<int>> paths_;
    bool graphicsCollected_ = false;
    SpriteGeometry uiGeometry_;
    std::vector<uint8_t> uploadScratch_;
    std::unordered_map<int64_t, Uploaded> textures_;
    std::unordered_set<const Material*> missingTexture_;
    std::unordered_set<const Mesh*> refusedMeshes_;
    struct PairHash {
        size_t operator()(const std::pair<const Material*, std::string>& p) const {
            return std::hash<const void*>()(p.first) ^ std::hash<std::string>()(p.second);
        }
    };
    std::unordered_set<std::pair<const Material*, std::string>, PairHash> kindWarned_;
    FrameStats stats_;
    glm::vec3 camRight_{1, 0, 0}, camUp_{0, 1, 0};
    Camera* pendingOutput_ = nullptr;
    bool inFrame_ = false;

public:
    int compiledPrograms() const { return variants_.compiledCount(); }
};

void GlesSystem::draw(Camera& camera) { renderer_->drawCamera(camera); }
void GlesSystem::endFrame() { renderer_->endFrame(); }

}  // namespace

std::unique_ptr<FrameRenderer> MakeGlesRenderer(int width, int height, std::string* why) {
    if (!gles3::EnsureContext(why)) return nullptr;
    return std::make_unique<GlesRenderer>(width, height);
}

}  // namespace engine
