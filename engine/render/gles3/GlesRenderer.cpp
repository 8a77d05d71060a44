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
#include "engine/render/gles3/Blitter.h"
#include "engine/render/gles3/FrameRenderer.h"
#include "engine/render/gles3/GlesContext.h"
#include "engine/render/gles3/MaterialBinder.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/gles3/Blitter.h"
#include "engine/render/gles3/MaterialBinder.h"
#include "engine/render/gles3/TextureCache.h"

namespace engine {

namespace {

using gles3::Program;

class GlesRenderer;

// Adds the wall time of one driver call to the frame's driver time.
class DriverTime {
public:
    // The destructor adds the time, so the measured span runs from this object's declaration to
    // the end of its block. It is CPU time spent inside the calls; GPU work that GL only queues is
    // not counted.
    explicit DriverTime(double& total) : total_(total), started_(std::chrono::steady_clock::now()) {}
    ~DriverTime() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count(); }
    DriverTime(const DriverTime&) = delete;
    DriverTime& operator=(const DriverTime&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point started_;
};

// The world's handle on the renderer: attach registers it, and both hooks forward to the renderer.
// The renderer owns it and removes it from the world before freeing it, so the plain pointer back
// stays valid.
class GlesSystem : public System {
public:
    explicit GlesSystem(GlesRenderer& r) : renderer_(&r) {}
    void draw(Camera& camera) override;
    void endFrame() override;

private:
    GlesRenderer* renderer_;
};

// Draws into its own framebuffer, which readFrame copies out. The first drawCamera of a frame
// resets the counters; each camera then clears, fills the shared sink and submits it, and endFrame
// adds the overlay canvases and drops cached data of dead objects. The sink, the buffers and the
// GL state are reused from one camera to the next, so each step sets the state it depends on. The
// methods need the GL context current.
class GlesRenderer : public FrameRenderer, public BlitBackend {
public:
    GlesRenderer(int width, int height) { resize(width, height); }
    // Detaches first, so the world holds no pointer to a renderer being destroyed. GL ignores the
    // name 0 in deletes, so this also works when no size was ever accepted. The members free their
    // own GL objects after this body, so the context must outlive the whole object.
    ~GlesRenderer() override {
        detach();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
    }

    // Attaching while attached, even to the same world, goes through detach first, so one system
    // at most is registered.
    void attach(World& world) override {
        detach();
        world_ = &world;
        sink_.clearScratch();  // the kinds' caches belong to the world they were made for
        RenderSystem::of(world).setBlitBackend(this);  // joins first, so its lists are ready
        system_ = std::make_unique<GlesSystem>(*this);
        world.addSystem(system_.get());
    }
    // Does nothing when not attached, so the destructor and attach may call it freely. The world
    // must still be alive, and the system leaves it before being freed.
    void detach() override {
        if (!world_) return;
        world_->removeSystem(system_.get());
        RenderSystem::of(*world_).setBlitBackend(nullptr);
        world_ = nullptr;
        system_.reset();
        sink_.clearScratch();
    }

    // Sets the frame size and reallocates the attachments, which loses the picture. A refused size
    // changes nothing: the old size and storage stay, or there is still no framebuffer if none was
    // made yet.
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
        // The GL objects are made once, at the first accepted size; later calls only replace the
        // storage behind the same names.
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &colour_);
            glGenRenderbuffers(1, &depth_);
            glGenBuffers(1, &vbo_);
            glGenBuffers(1, &ibo_);
            glGenVertexArrays(1, &vao_);
            // The vertex array records the index buffer binding and, for each attribute, the
            // vertex buffer bound when its pointer is set. Both buffers are therefore bound before
            // the attribute loop, and upload can later regrow them without setting the pointers
            // again.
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
            // The index is the attribute location, so this table's order must match the
            // glBindAttribLocation calls in ShaderVariants::build: 0 is aPosition, 4 is aUV2.
            for (GLuint a = 0; a < 5; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, attributes[a].size, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                                      reinterpret_cast<void*>(attributes[a].offset));
            }
        }
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has one level only. GL's default minifying filter expects mipmaps and would
        // leave it incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // New storage has undefined contents, so it is cleared to opaque black before anything can
        // read it.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // Returns false, with the outputs untouched, while there is no framebuffer. Otherwise the
    // buffer becomes width * height * 4 bytes: 800x600 gives 1,920,000.
    bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) override {
        if (!fbo_) return false;
        width = width_;
        height = height_;
        rgba.resize(size_t(width_) * height_ * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL returns the bottom row first; callers get the top row first.
        flipRows(rgba.data(), width_, height_);
        // A screen shows no alpha: the frame is read opaque, as it would be displayed.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return true;
    }
    const FrameStats& stats() const override { return stats_; }
    double finish() override {
        const auto started = std::chrono::steady_clock::now();
        // Blocks until the GPU has completed everything issued so far, so the result is the time
        // still outstanding at the call.
        glFinish();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    // One camera: clear, what the collection step found for it, then (with image hooks) a copy
    // into the camera's target for the chain to read.
    void drawCamera(Camera& camera) {
        if (!world_) return;
        const auto started = std::chrono::steady_clock::now();
        // The first camera since the last endFrame starts the counters anew; further cameras add
        // to them.
        if (!inFrame_) {
            inFrame_ = true;
            stats_.drawCalls = stats_.batches = stats_.vertices = 0;
            stats_.drawSeconds = stats_.driverSeconds = 0;
        }
        // Given the current texture and size, so it has to come before the resize below, which
        // replaces both.
        blitter_.restore(colour_, width_, height_);
        const int w = camera.pixelWidth(), h = camera.pixelHeight();
        // A camera of another size reallocates the frame. If resize refuses, width_ and height_
        // keep their old values, and the viewport below uses those.
        if (w != width_ || h != height_) resize(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);  // a clipped batch's scissor would cut the clear
        switch (camera.clearFlags) {
            case CameraClear::Skybox:
            case CameraClear::SolidColor: {
                const glm::vec4 c = camera.backgroundColor;
                glClearColor(c.r, c.g, c.b, c.a);
                // glClear obeys the write masks, and the last material drawn may have switched
                // some off. Without these three calls parts of the old frame could survive the
                // clear.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilMask(0xFF);
                glDepthMask(GL_TRUE);
                const DriverTime t(stats_.driverSeconds);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            case CameraClear::Depth: {
                // Colour is kept, so this camera draws over the picture of the one before; only
                // the masks for the planes being cleared are opened.
                glStencilMask(0xFF);
                glDepthMask(GL_TRUE);
                const DriverTime t(stats_.driverSeconds);
                glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            case CameraClear::Nothing: break;
        }
        DrawCollector::collectCamera(*world_, camera, sink_);
        submit(sink_);

        if (gles3::Blitter::hasImageHooks(camera)) blitter_.capture(camera, width_, height_);
        stats_.drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    // Closes the frame: the overlay is drawn without a clear, over what the cameras left, then the
    // counters are completed. inFrame_ goes false so that the next camera starts a new count.
    void endFrame() {
        if (!world_) return;
        const auto started = std::chrono::steady_clock::now();
        blitter_.restore(colour_, width_, height_);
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
        // Dead entries go before the counts below are taken, so the statistics describe what is
        // still held.
        textures_.releaseDead();
        variants_.releaseDead();
        binder_.releaseDead();
        stats_.textures = textures_.count();
        stats_.programs = variants_.programCount();
        stats_.warnedMaterials = binder_.warnedCount();
#ifndef NDEBUG
        // GL can hold several error flags and each call returns and clears one, hence the loop.
        // Debug builds only.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            Log::error("gles: GL error 0x" + hex(e) + " at the end of a frame");
#endif
    }

    // The whole blit counts as driver time, and the frame's draw call counter is handed on for the
    // blitter to update.
    bool blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int pass) override {
        const DriverTime t(stats_.driverSeconds);
        return blitter_.blit(source, destination, material, pass, stats_.drawCalls);
    }

private:
    static std::string hex(unsigned v) {
        char b[16];
        // At least four digits, padded with zeros: 1282 gives "0502".
        std::snprintf(b, sizeof b, "%04x", v);
        return b;
    }
    static void flipRows(uint8_t* p, int w, int h) {
        const size_t row = size_t(w) * 4;
        std::vector<uint8_t> tmp(row);
        // Swaps rows from both ends inward. With five rows, 0 swaps with 4 and 1 with 3, and row 2
        // stays where it is.
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* a = p + size_t(y) * row;
            uint8_t* b = p + size_t(h - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }


    void upload(const std::vector<DrawVertex>& vertices, const std::vector<uint32_t>& indices) {
        const DriverTime t(stats_.driverSeconds);
        // The index buffer binding belongs to the bound vertex array, so the array is bound first.
        // It stays bound for the draws in submit.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        const GLsizeiptr vbytes = GLsizeiptr(vertices.size() * sizeof(DrawVertex));
        // The store grows to at least double and never shrinks: with 1000 bytes held, a need of
        // 1500 allocates 2000. glBufferData discards the old contents, which is fine because the
        // data is written in full afterwards.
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

    // Uploads the sink's geometry once, then draws its batches in the order given, each from its
    // own index range. An empty sink leaves GL untouched.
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
            // glUniform calls act on the program in use, so this precedes the matrices and the
            // binder.
            glUseProgram(p.id);
            // A location of -1 means the linked program does not use the uniform.
            if (p.matrix >= 0) glUniformMatrix4fv(p.matrix, 1, GL_FALSE, &viewProj[0][0]);
            if (p.worldToCanvas >= 0) {
                // A negative space index means the batch belongs to no canvas space, and it gets
                // the identity.
                const glm::mat4& c = b.key.space >= 0 ? sink.spaces()[size_t(b.key.space)] : identity;
                glUniformMatrix4fv(p.worldToCanvas, 1, GL_FALSE, &c[0][0]);
            }
            binder_.bind(p, *b.key.material, b.key.block, b.key.mainTexture);
            scissor(b.key, viewProj);
            // The binder sets the depth write mask but not the test, which is chosen here. Equal
            // depth passes, so a later batch on the same plane still covers an earlier one.
            if (b.key.material->renderQueue() < 2500) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
            } else {
                // With the test off GL writes no depth either, whatever mask the binder set.
                glDisable(GL_DEPTH_TEST);
            }
            const DriverTime t(stats_.driverSeconds);
            // With a buffer bound, the last argument is a byte offset: a first index of 6 gives
            // 24.
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(b.firstIndex) * sizeof(uint32_t)));
            ++stats_.drawCalls;
            ++stats_.batches;
        }
    }

    // A clipped batch draws inside its world rect's pixels (the rect on the z = 0 plane).
    void scissor(const BatchKey& key, const glm::mat4& viewProj) {
        // The scissor test persists between draws, so an unclipped batch has to turn it off.
        if (!key.clipped) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const glm::vec4 a = viewProj * glm::vec4(key.clip.x, key.clip.y, 0, 1);
        const glm::vec4 b = viewProj * glm::vec4(key.clip.xMax(), key.clip.yMax(), 0, 1);
        // Maps -1..1 to 0..size: at width 800, -0.5 becomes 200 and 0.5 becomes 600. The minimum
        // and maximum below keep the edges ordered when the projection flips an axis.
        auto px = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * float(size); };
        const float x0 = px(std::min(a.x / a.w, b.x / b.w), width_), x1 = px(std::max(a.x / a.w, b.x / b.w), width_);
        const float y0 = px(std::min(a.y / a.w, b.y / b.w), height_), y1 = px(std::max(a.y / a.w, b.y / b.w), height_);
        const int ix = int(std::lround(x0)), iy = int(std::lround(y0));
        glEnable(GL_SCISSOR_TEST);
        // The size is the difference of rounded edges, so rects sharing an edge meet on the same
        // pixel. GL rejects a negative width or height, hence the floor of 0; a negative origin is
        // allowed.
        glScissor(ix, iy, std::max(0, int(std::lround(x1)) - ix), std::max(0, int(std::lround(y1)) - iy));
    }


    World* world_ = nullptr;
    std::unique_ptr<GlesSystem> system_;
    int width_ = 0, height_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0, vbo_ = 0, ibo_ = 0, vao_ = 0;
    GLsizeiptr vboBytes_ = 0, iboBytes_ = 0;
    // Declaration order matters from here: the binder keeps a pointer to textures_, and the
    // blitter is built from variants_ and binder_, so those are constructed first and destroyed
    // last.
    gles3::ShaderVariants variants_;
    DrawSink sink_;
    gles3::TextureCache textures_;
    gles3::MaterialBinder binder_{textures_};
    gles3::Blitter blitter_{variants_, binder_};
    FrameStats stats_;
    Camera* pendingOutput_ = nullptr;
    bool inFrame_ = false;

public:
    int compiledPrograms() const { return variants_.compiledCount(); }
};

void GlesSystem::draw(Camera& camera) { renderer_->drawCamera(camera); }
void GlesSystem::endFrame() { renderer_->endFrame(); }

}  // namespace

// The context comes first because the constructor already makes GL calls. Null means there is no
// context. A refused size still gives a renderer, whose readFrame returns false until a resize
// succeeds.
std::unique_ptr<FrameRenderer> MakeGlesRenderer(int width, int height, std::string* why) {
    if (!gles3::EnsureContext(why)) return nullptr;
    return std::make_unique<GlesRenderer>(width, height);
}

}  // namespace engine
