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
#include "engine/render/gles3/Blitter.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/GlesContext.h"
#include "engine/render/gles3/MaterialBinder.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/render/gles3/TextureCache.h"
#include "engine/render/gles3/UiTextLayout.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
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
    void setFontLookup(FontLookup lookup) override {
        fontLookup_ = std::move(lookup);
        fonts_.clear();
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
        blitter_.restore(colour_, width_, height_);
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

        if (gles3::Blitter::hasImageHooks(camera)) blitter_.capture(camera, width_, height_);
        stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    void endFrame() {
        if (!world_) return;
        const auto started = std::chrono::steady_clock::now();
        blitter_.restore(colour_, width_, height_);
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
        textures_.releaseDead();
        stats_.textures = textures_.count();
#ifndef NDEBUG
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            Log::error("gles: GL error 0x" + hex(e) + " at the end of a frame");
#endif
    }

    bool blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int pass) override {
        return blitter_.blit(source, destination, material, pass, stats_.drawCalls);
    }

private:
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
    struct FontEntry {
        std::string name;
        int size = 0, style = 0;
        std::shared_ptr<Font> font;
        bool logged = false;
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

    // The label's font, asked of the lookup only when the name, size or style changed.
    Font* fontFor(const Text& t) {
        FontEntry& f = fonts_[&t];
        const int style = int(t.fontStyle);
        if (!f.font || f.name != t.font || f.size != t.fontSize || f.style != style) {
            f.name = t.font;
            f.size = t.fontSize;
            f.style = style;
            f.font = fontLookup_ ? fontLookup_(t.font, t.fontSize, style) : nullptr;
            if (!f.font && !f.logged) {
                f.logged = true;
                Log::warning("gles: UI text '" + (t.sceneObject() ? t.sceneObject()->name() : std::string()) +
                             "' names font '" + t.font + "', which " +
                             (fontLookup_ ? "the font lookup does not find" : "no font lookup was set to find") + "; not drawn");
            }
        }
        return f.font.get();
    }

    void addText(Text& t, BatchKey key) {
        const RectTransform* rt = t.rectTransform();
        Font* font = rt ? fontFor(t) : nullptr;
        if (!font) return;
        textLayout_.build(t, *font, rt->rect(), textQuads_);
        if (textQuads_.indices.empty()) return;
        const glm::mat4& m = t.transform()->localToWorldMatrix();
        const uint32_t base = uint32_t(vertices_.size());
        for (size_t i = 0; i < textQuads_.positions.size(); ++i)
            vertices_.push_back({glm::vec3(m * glm::vec4(textQuads_.positions[i], 1.0f)), textQuads_.uvs[i], textQuads_.colors[i]});
        for (uint32_t i : textQuads_.indices) indices_.push_back(base + i);
        // A later label's new glyphs may replace the atlas before this batch is drawn: the one
        // these glyphs were placed in stays alive until then.
        const std::shared_ptr<Texture>& atlas = font->texture();
        if (pinned_.empty() || pinned_.back() != atlas) pinned_.push_back(atlas);
        key.mainTexture = atlas.get();
        joinBatch(key, uint32_t(textQuads_.indices.size()));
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
            binder_.bind(p, *b.key.material, b.key.block, b.key.mainTexture);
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


    World* world_ = nullptr;
    std::unique_ptr<GlesSystem> system_;
    int width_ = 0, height_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, vbo_ = 0, ibo_ = 0, vao_ = 0;
    GLsizeiptr vboBytes_ = 0, iboBytes_ = 0;
    gles3::ShaderVariants variants_;
    gles3::TextureCache textures_;
    gles3::MaterialBinder binder_{textures_};
    gles3::Blitter blitter_{variants_, binder_};
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Batch> batches_;
    std::vector<GraphicEntry> graphics_;
    std::vector<WorldLabel> worldLabels_;
    FontLookup fontLookup_;
    std::unordered_map<const Text*, FontEntry> fonts_;
    gles3::UiTextLayout textLayout_;
    gles3::TextQuads textQuads_;
    std::vector<std::shared_ptr<Texture>> pinned_;  // atlases this frame's batches still draw from
    std::vector<std::vector<int>> paths_;
    bool graphicsCollected_ = false;
    SpriteGeometry uiGeometry_;
    std::unordered_set<const Mesh*> refusedMeshes_;
    FrameStats stats_;
    glm::vec3 camRight_{1, 0, 0}, camUp_{0, 1, 0};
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
