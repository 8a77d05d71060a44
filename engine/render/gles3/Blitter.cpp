// Blits draw a full-screen quad of their own (its own vertex array, so the frame's buffers are
// left alone) into a texture of the destination's size and read it back.
#include "engine/render/gles3/Blitter.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/core/RenderTexture.h"
#include "engine/render/gles3/MaterialBinder.h"
#include "engine/render/gles3/ShaderVariants.h"
#include "engine/render/gles3/TextureCache.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"

namespace engine::gles3 {

// Runs a material's passes over a full-screen quad and moves pixels between GL and render textures
// held in memory. blit uploads the source, draws into a cached target of the destination's size
// and reads the result back. capture and restore stand on either side of a camera's image chain:
// the first reads the frame and notes the camera in pending_, the second uploads that camera's
// output and clears the note. GL objects are made on first use, and the context must be current
// for every call that touches them, the destructor included.
Blitter::~Blitter() {
    glDeleteTextures(1, &source_);
    for (Target& t : targets_) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.texture);
    }
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Finds the target of this exact size or makes one. The reference holds only until the next call,
// which may add or erase elements of the vector. Making a target leaves its texture and
// framebuffer bound.
Blitter::Target& Blitter::targetOf(int width, int height) {
    ++clock_;
    for (Target& t : targets_)
        if (t.width == width && t.height == height) {
            t.lastUsed = clock_;
            return t;
        }
    // A few sizes are in use at a time; after the screen changed size the oldest ones go.
    if (targets_.size() >= kMaxTargets) {
        // The clock rises by one per call, so the smallest lastUsed marks the target unused for
        // longest. With eight sizes held, a ninth pushes that one out.
        auto oldest = std::min_element(targets_.begin(), targets_.end(),
                                       [](const Target& a, const Target& b) { return a.lastUsed < b.lastUsed; });
        // Target has no destructor, so its GL objects must be deleted before the element is
        // erased.
        glDeleteFramebuffers(1, &oldest->framebuffer);
        glDeleteTextures(1, &oldest->texture);
        targets_.erase(oldest);
    }
    Target t{width, height, 0, 0, clock_};
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(FilterMode::Point, TextureWrapMode::Clamp);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    targets_.push_back(t);
    return targets_.back();
}

void Blitter::ensureQuad() {
    // A vertex array name is never 0 once made, so vao_ also tells whether the quad exists.
    if (vao_) return;
    // Clip-space corners counter-clockwise (front-facing, so a material's culling keeps it):
    // position (x, y, 0), uv, colour white.
    const float quad[] = {-1, -1, 0, 0, 0, 1, 1, 1, 1,  //
                          1,  -1, 0, 1, 0, 1, 1, 1, 1,  //
                          1,  1,  0, 1, 1, 1, 1, 1, 1,  //
                          -1, 1,  0, 0, 1, 1, 1, 1, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // Bound first, because the attribute settings below are recorded in the bound vertex array.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // Three position, two uv and four colour floats make 36 bytes a vertex, with uv at byte 12 and
    // colour at byte 20.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
}

bool Blitter::blit(const RenderTexture& source, RenderTexture& destination, const Material& material, int pass,
                   int& drawCalls) {
    if (source.width() <= 0 || source.height() <= 0) return false;
    if (destination.width() <= 0 || destination.height() <= 0) destination.resize(source.width(), source.height());
    // With three passes, -1 runs 0 to 2, while pass 1 runs 1 to 1.
    const int first = pass < 0 ? 0 : pass, last = pass < 0 ? material.passCount() - 1 : pass;
    const int sw = source.width(), sh = source.height();
    const int w = destination.width(), h = destination.height();
    GLint framebuffer = 0, viewport[4] = {0, 0, 0, 0};
    // Only the framebuffer and viewport are put back at the end. Scissor and depth tests, colour
    // mask, clear colour, program and vertex array stay as set here, so later drawing must set its
    // own.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!source_) glGenTextures(1, &source_);
    glBindTexture(GL_TEXTURE_2D, source_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is allocated again only when the size changes; otherwise the pixels are replaced in
    // place.
    if (sourceWidth_ != sw || sourceHeight_ != sh) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sw, sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, source.pixels().data());
        sourceWidth_ = sw, sourceHeight_ = sh;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, sw, sh, GL_RGBA, GL_UNSIGNED_BYTE, source.pixels().data());
    }
    // Bilinear, so a smaller destination averages and a larger one is smooth; at equal sizes
    // each pixel centre reads its own texel.
    SetSampling(FilterMode::Bilinear, TextureWrapMode::Clamp);
    // Comes after the source upload, since a new target takes over the texture binding the upload
    // relies on.
    Target& target = targetOf(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, w, h);
    // The scissor test would also cut the clear below, not just the draw.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // Passes blend over a cleared image, never over what an earlier blit left here.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ensureQuad();
    glBindVertexArray(vao_);
    // Passes add up in one target, but each is handed the original source, not the result of the
    // pass before.
    for (int p = first; p <= last; ++p) {
        const Program* program = variants_->programFor(material, p);
        if (!program) continue;  // an error already logged: nothing drawn rather than garbage
        glUseProgram(program->id);
        const glm::mat4 id(1.0f);
        // The quad is already in clip space, so both matrices are identity. A location of -1 means
        // the program has no such uniform.
        if (program->matrix >= 0) glUniformMatrix4fv(program->matrix, 1, GL_FALSE, &id[0][0]);
        if (program->worldToCanvas >= 0) glUniformMatrix4fv(program->worldToCanvas, 1, GL_FALSE, &id[0][0]);
        binder_->bind(*program, material, nullptr, nullptr, {source_, sw, sh});
        // The fan turns the four corners into triangles 0-1-2 and 0-2-3, so no index buffer is
        // needed.
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        ++drawCalls;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the bound framebuffer, so it must run before the old one is bound again. It also waits
    // for the GPU to finish the passes.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, destination.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}

bool Blitter::hasImageHooks(Camera& camera) {
    for (auto* c : camera.sceneObject()->components())
        if ((c->hookMask() & HookCameraImage) && c->isActiveAndEnabled()) return true;
    return false;
}

// The frame to read must still be bound. The camera is kept as a plain pointer, so it has to
// outlive the matching restore.
void Blitter::capture(Camera& camera, int width, int height) {
    RenderTexture& target = camera.renderTarget();
    if (target.width() != width || target.height() != height) target.resize(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, target.pixels().data());
    pending_ = &camera;
}

void Blitter::restore(GLuint colour, int width, int height) {
    if (!pending_) return;
    const RenderTexture& out = pending_->output();
    // Cleared before the size check, so an output of another size is dropped, the frame stays as
    // drawn and a later call can't pick it up.
    pending_ = nullptr;
    if (out.width() != width || out.height() != height) return;
    glBindTexture(GL_TEXTURE_2D, colour);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces pixels only; the colour texture must already have storage of at least this size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels().data());
}

}  // namespace engine::gles3
