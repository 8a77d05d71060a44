// The plain loop drawing benchmarks compare against: `quads` quads of 0.32 world units written
// into one vertex array every frame at the centres a callable gives, uploaded with one
// glBufferSubData per buffer and drawn in one call with the default sprite shader into a frame
// of its own. Every frame binds its own state first, so it can share the context with the
// backend's frames. Needs a current GL context.
#pragma once
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/gles3/ShaderVariants.h"

namespace bench {

// The constructor builds everything that lasts: an offscreen colour target, a white texture, the
// linked program with its uniforms, and buffers sized for a fixed quad count. Each frame() call
// then rebuilds the vertices and indices on the CPU, sets the state it draws with, uploads both
// arrays and issues the draw. The time spent inside the clear, upload and draw calls is summed and
// stays readable through driverSeconds() until the next frame() replaces it. Construction, frame()
// and destruction all need the same GL objects to be reachable from the current context.
class QuadLoop {
public:
    QuadLoop(int width, int height, int quads) : width_(width), height_(height), quads_(quads) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glGenTextures(1, &tex_);
        glBindTexture(GL_TEXTURE_2D, tex_);
        std::vector<uint8_t> white(64 * 64 * 4, 255);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        // Only level 0 is uploaded, and the default minifying filter expects mipmaps, so without
        // this the texture would be incomplete and would not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        vs_.reserve(quads_ * 4);
        is_.reserve(quads_ * 6);
        const std::string vsrc = engine::gles3::StageSource(engine::gles3::DefaultSpriteSource(), true, 0, {});
        const std::string fsrc = engine::gles3::StageSource(engine::gles3::DefaultSpriteSource(), false, 0, {});
        auto compile = [](GLenum type, const std::string& s) {
            GLuint id = glCreateShader(type);
            const char* p = s.c_str();
            glShaderSource(id, 1, &p, nullptr);
            glCompileShader(id);
            return id;
        };
        prog_ = glCreateProgram();
        glAttachShader(prog_, compile(GL_VERTEX_SHADER, vsrc));
        glAttachShader(prog_, compile(GL_FRAGMENT_SHADER, fsrc));
        // Attribute locations take effect at link time, so these bindings must come before
        // glLinkProgram; they match the indices given to glVertexAttribPointer below.
        glBindAttribLocation(prog_, 0, "aPosition");
        glBindAttribLocation(prog_, 1, "aUV");
        glBindAttribLocation(prog_, 2, "aColor");
        glLinkProgram(prog_);
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Storage is allocated once for the full quad count, and frame() only overwrites it. A
        // vertex is nine floats, 36 bytes, so 100 quads take 14,400 vertex bytes and 2,400 index
        // bytes.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads_ * 4 * sizeof(V)), nullptr, GL_DYNAMIC_DRAW);
        // The vertex array object records this binding, so it must be bound first; frame() later
        // reaches the index buffer just by binding vao_.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads_ * 6 * sizeof(uint32_t)), nullptr, GL_DYNAMIC_DRAW);
        for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(GLuint(a));
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(3 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(5 * sizeof(float)));
        // glUniform calls write to the program in use, and the values stay with it, so frame()
        // does not set them again.
        glUseProgram(prog_);
        // The view is 10 world units high and as wide as the aspect ratio asks. At 800x600 halfW
        // is about 6.67, so x = 6.67 lands on the right edge, and a 0.32 quad is 19.2 pixels high.
        const float halfH = 5, halfW = halfH * float(width_) / float(height_);
        const float m[16] = {1 / halfW, 0, 0, 0, 0, 1 / halfH, 0, 0, 0, 0, 0.002f, 0, 0, 0, 0, 1};
        glUniformMatrix4fv(glGetUniformLocation(prog_, "uMatrix"), 1, GL_FALSE, m);
        glUniform4f(glGetUniformLocation(prog_, "_MainTex_ST"), 1, 1, 0, 0);
        glUniform4f(glGetUniformLocation(prog_, "_Color"), 1, 1, 1, 1);
        glUniform1i(glGetUniformLocation(prog_, "_MainTex"), 0);
    }
    ~QuadLoop() {
        glDeleteProgram(prog_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteTextures(1, &tex_);
        glDeleteTextures(1, &colour_);
        glDeleteFramebuffers(1, &fbo_);
    }
    // place(k) is quad k's centre this frame.
    template <class Place>
    void frame(Place&& place) {
        // Clearing keeps the capacity reserved in the constructor, so refilling does not
        // reallocate.
        vs_.clear();
        is_.clear();
        for (int k = 0; k < quads_; ++k) {
            // Called once per quad in ascending order; the z it returns is not used.
            const glm::vec3 p = place(k);
            // Taken before the four corners are pushed: quad 2 has base 8 and indices 8, 9, 10,
            // 10, 11, 8.
            const uint32_t base = uint32_t(vs_.size());
            vs_.push_back({p.x - 0.16f, p.y - 0.16f, 0, 0, 0, 1, 1, 1, 1});
            vs_.push_back({p.x - 0.16f, p.y + 0.16f, 0, 0, 0.5f, 1, 1, 1, 1});
            vs_.push_back({p.x + 0.16f, p.y + 0.16f, 0, 0.5f, 0.5f, 1, 1, 1, 1});
            vs_.push_back({p.x + 0.16f, p.y - 0.16f, 0, 0.5f, 0, 1, 1, 1, 1});
            for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) is_.push_back(base + i);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        glUseProgram(prog_);
        glBindVertexArray(vao_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The colour mask also limits glClear, so it has to be set before the clear.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        // The driver's work is timed the way the backend times it: clear, uploads, draw call.
        auto t = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        driverSeconds_ = seconds(t);
        // The array buffer binding is not part of the vertex array object, so it is set here,
        // outside the timed span.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        t = std::chrono::steady_clock::now();
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vs_.size() * sizeof(V)), vs_.data());
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(is_.size() * sizeof(uint32_t)), is_.data());
        driverSeconds_ += seconds(t);
        t = std::chrono::steady_clock::now();
        // With an element buffer bound, the null pointer means byte offset 0 in it.
        glDrawElements(GL_TRIANGLES, GLsizei(is_.size()), GL_UNSIGNED_INT, nullptr);
        driverSeconds_ += seconds(t);
    }
    // Wall time of the last frame's clear, uploads and draw call.
    double driverSeconds() const { return driverSeconds_; }

private:
    static double seconds(std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    // Field order and packing must match the attribute offsets in the constructor: position at 0,
    // texture coordinates at 12 bytes, colour at 20.
    struct V {
        float x, y, z, u, v, r, g, b, a;
    };
    int width_, height_, quads_;
    GLuint fbo_ = 0, colour_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, tex_ = 0, prog_ = 0;
    std::vector<V> vs_;
    std::vector<uint32_t> is_;
    double driverSeconds_ = 0;
};

}  // namespace bench
