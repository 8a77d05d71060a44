// The OpenGL ES 3 backend: each camera's frame is collected into a draw sink by the engine's
// collection step (no drawable type is known here), and this turns the sink's batches into GL
// state and draw calls: one vertex buffer per view, programs per material variant, textures
// uploaded on first use. It also runs material blits for the camera image chain.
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
#include "engine/render/DrawCollector.h"
#include "engine/render/DrawSink.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/gles3/BlendTable.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/GlesContext.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

using gles3::Program;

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
        sink_.clearScratch();  // the kinds' caches belong to the world they were made for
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
        sink_.clearScratch();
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
            // The vertex contract (DrawVertex): world position, uv, colour, own-space position, uv2.
            struct Attribute {
                GLint size;
                size_t offset;
            };
            const Attribute attributes[] = {{3, offsetof(DrawVertex, position)}, {2, offsetof(DrawVertex, uv)},
                                            {4, offsetof(DrawVertex, color)},    {3, offsetof(DrawVertex, local)},
                                            {2, offsetof(DrawVertex, uv2)}};
            for (GLuint a = 0; a < 5; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                                      reinterpret_cast<void*>(attributes[a].offset));
            }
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
    // One camera: clear, what the collection step found for it, then (with image hooks) a copy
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
        DrawCollector::collectCamera(*world_, camera, sink_);
        submit(sink_);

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
        DrawCollector::collectOverlay(*world_, width_, height_, sink_);
        if (!sink_.empty()) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glViewport(0, 0, width_, height_);
            submit(sink_);
        }
        inFrame_ = false;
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
        if (blitVertices_.empty()) {
            const glm::vec4 white(1.0f);
            for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1)})
                blitVertices_.push_back({{c, 0}, c * 0.5f + 0.5f, white, {c, 0}, c * 0.5f + 0.5f});
            blitIndices_ = {0, 1, 2, 2, 3, 0};
        }
        upload(blitVertices_, blitIndices_);
        glUseProgram(program->id);
        const glm::mat4 id(1.0f);
        if (program->matrix >= 0) glUniformMatrix4fv(program->matrix, 1, GL_FALSE, &id[0][0]);
        if (program->worldToCanvas >= 0) glUniformMatrix4fv(program->worldToCanvas, 1, GL_FALSE, &id[0][0]);
        bindValues(*program, material, nullptr, nullptr, scratchTex_);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, destination.pixels().data());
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

    void upload(const std::vector<DrawVertex>& vertices, const std::vector<uint32_t>& indices) {
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizeiptr vbytes = GLsizeiptr(vertices.size() * sizeof(DrawVertex));
        if (vbytes > vboBytes_) {
            vboBytes_ = std::max<GLsizeiptr>(vbytes, vboBytes_ * 2);
            glBufferData(GL_ARRAY_BUFFER, vboBytes_, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, vertices.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizeiptr ibytes = GLsizeiptr(indices.size() * sizeof(uint32_t));
        if (ibytes > iboBytes_) {
            iboBytes_ = std::max<GLsizeiptr>(ibytes, iboBytes_ * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, iboBytes_, nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, indices.data());
    }

    void submit(const DrawSink& sink) {
        if (sink.empty()) return;
        upload(sink.vertices(), sink.indices());
        stats_.vertices += int(sink.vertices().size());
        const glm::mat4& viewProj = sink.view().viewProjection;
        const glm::mat4 identity(1.0f);
        for (const DrawBatch& b : sink.batches()) {
            const Program* program = variants_.programFor(*b.key.material);
            if (!program) continue;  // a variant that does not compile draws nothing (logged once)
            const Program& p = *program;
            glUseProgram(p.id);
            if (p.matrix >= 0) glUniformMatrix4fv(p.matrix, 1, GL_FALSE, &viewProj[0][0]);
            if (p.worldToCanvas >= 0) {
                const glm::mat4& c = b.key.space >= 0 ? sink.spaces()[size_t(b.key.space)] : identity;
                glUniformMatrix4fv(p.worldToCanvas, 1, GL_FALSE, &c[0][0]);
            }
            bindValues(p, *b.key.material, b.key.block, b.key.mainTexture, 0);
            scissor(b.key, viewProj);
            if (b.key.material->renderQueue() < 2500) {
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
                case GL_FLOAT_MAT4: {
                    glm::mat4 x(1.0f);
                    if (v) {
                        if (v->kind == PropertyKind::Matrix) x = v->matrix;
                        else warnKind(m, u.name);
                    }
                    glUniformMatrix4fv(u.location, 1, GL_FALSE, &x[0][0]);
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
    DrawSink sink_;
    std::vector<DrawVertex> blitVertices_;
    std::vector<uint32_t> blitIndices_;
    std::vector<uint8_t> uploadScratch_;
    std::unordered_map<int64_t, Uploaded> textures_;
    std::unordered_set<const Material*> missingTexture_;
    struct PairHash {
        size_t operator()(const std::pair<const Material*, std::string>& p) const {
            return std::hash<const void*>()(p.first) ^ std::hash<std::string>()(p.second);
        }
    };
    std::unordered_set<std::pair<const Material*, std::string>, PairHash> kindWarned_;
    FrameStats stats_;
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
