// Uniform values, texture units and blend, depth, stencil, colour-mask and cull state.
#include "engine/render/gles3/MaterialBinder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/gles3/BlendTable.h"

namespace engine::gles3 {

namespace {

// A value by name: the property block over the material.
const PropertyValue* lookup(std::string_view name, const Material& m, const PropertySheet* block) {
    // A null block leaves the material alone to answer, and null comes back when neither has the
    // name. A block's value wins even when its kind does not suit; callers check the kind.
    if (block)
        if (const PropertyValue* v = block->find(name)) return v;
    return m.values().find(name);
}

bool endsWith(std::string_view s, std::string_view tail) {
    // The tail alone does not count: "_MainTex_ST" ends with "_ST", but "_ST" itself does not. The
    // name left after cutting the tail is therefore never empty.
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Creates the record if needed, so it is called only when a warning is due; warnedCount relies on
// that. The reference is set once and lets releaseDead see that the material has gone.
MaterialBinder::Warned& MaterialBinder::warnedOf(const Material& m) {
    Warned& w = warned_[m.instanceId()];
    if (!w.material.everSet()) w.material.reset(&m);
    return w;
}

void MaterialBinder::releaseDead() {
    std::erase_if(warned_, [](const auto& e) { return !e.second.material.alive(); });
}

// Warns once for each material and property name, since bind meets the same mismatch again on
// every draw.
void MaterialBinder::warnKind(const Material& m, const std::string& name) {
    Warned& w = warnedOf(m);
    if (std::find(w.wrongKind.begin(), w.wrongKind.end(), name) != w.wrongKind.end()) return;
    w.wrongKind.push_back(name);
    Log::warning("gles: material '" + m.name() + "' property '" + name + "' has the wrong kind for its uniform; ignored");
}

// Walks the program's active uniforms and gives each the block's or material's value, else the
// shader's declared default, else a fixed fallback. Samplers take texture units in the order they
// are met. Ends by setting the render state. The program must already be in use, because the
// uniform calls act on the current one.
void MaterialBinder::bind(const Program& p, const Material& m, const PropertySheet* block, const Texture* mainTexture,
                          RawTexture raw) {
    const Shader* shader = m.shader();
    // "<texture>_TexelSize" without a value is (1/width, 1/height, width, height) of the texture
    // bound under that name; set once the samplers are bound, whatever the uniform order.
    struct Bound {
        std::string_view name;
        int width, height;
    };
    std::array<Bound, 8> bound{};
    size_t boundCount = 0;
    std::array<const Uniform*, 8> texelSizes{};
    size_t texelSizeCount = 0;
    int unit = 0;
    for (const Uniform& u : p.uniforms) {
        const PropertyValue* v = lookup(u.name, m, block);
        const ShaderProperty* decl = shader ? shader->findProperty(u.name) : nullptr;
        switch (u.type) {
            case GL_SAMPLER_2D: {
                // The bind below affects the active unit, so the unit is selected first.
                glActiveTexture(GL_TEXTURE0 + unit);
                int w = 0, h = 0;
                // For "_MainTex" a raw texture comes first, then mainTexture, then the value by
                // name; other samplers use only their value.
                if (u.name == "_MainTex" && raw.id) {
                    glBindTexture(GL_TEXTURE_2D, raw.id);
                    w = raw.width, h = raw.height;
                } else {
                    const Texture* t = (u.name == "_MainTex" && mainTexture) ? mainTexture : nullptr;
                    if (!t && v && v->kind == PropertyKind::Texture) t = v->texture.get();
                    if (!t && v && v->kind != PropertyKind::Texture) warnKind(m, u.name);
                    if (!t) {
                        const bool black = decl && decl->defaultTexture == "black";
                        if (!decl || decl->defaultTexture.empty() || (v && v->kind == PropertyKind::Texture)) {
                            // The exchange reads the old flag and sets it, so a material reports a
                            // missing texture once, however many samplers or frames follow.
                            if (Warned& w = warnedOf(m); !std::exchange(w.missingTexture, true))
                                Log::warning("gles: material '" + m.name() + "' has no texture for '" + u.name +
                                             "'; drawn with white");
                        }
                        // Only a declared default of "black" gives black; any other default, or
                        // none, gives white.
                        t = black ? TextureCache::black().get() : Texture::white().get();
                    }
                    textures_->bind(*t);
                    w = t->width(), h = t->height();
                }
                // Remembered for the texel sizes below. Samplers past the eighth are still bound,
                // but their sizes are not kept.
                if (boundCount < bound.size()) bound[boundCount++] = {u.name, w, h};
                // A sampler uniform holds the unit's number, not the texture's name.
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
            case GL_FLOAT: {
                // A value of the wrong kind leaves this default in place.
                float f = decl ? decl->defaultValue.x : 0.0f;
                if (v) {
                    if (v->kind == PropertyKind::Float || v->kind == PropertyKind::Int) f = v->v.x;
                    else warnKind(m, u.name);
                }
                // Writes no more than the uniform holds or the value supplies: 4 floats for an
                // array of 8 set the first 4, and the rest keep what the program had.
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
                // Only a texel size that nobody set or declared is computed. It waits until the
                // loop has ended, as its sampler may come later in the list.
                if (!v && !decl && endsWith(u.name, "_TexelSize")) {
                    if (texelSizeCount < texelSizes.size()) texelSizes[texelSizeCount++] = &u;
                    break;
                }
                glm::vec4 x = decl ? decl->defaultValue : glm::vec4(0.0f);
                // A texture's scale and offset default to no change.
                if (!decl && endsWith(u.name, "_ST")) x = {1, 1, 0, 0};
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
                // Matrices take no declared default: without a matrix value they are the identity.
                glm::mat4 x(1.0f);
                if (v) {
                    if (v->kind == PropertyKind::Matrix) x = v->matrix;
                    else warnKind(m, u.name);
                }
                glUniformMatrix4fv(u.location, 1, GL_FALSE, &x[0][0]);
                break;
            }
            // Uniforms of other types are not written and keep the value the program holds.
            default: break;
        }
    }
    for (size_t i = 0; i < texelSizeCount; ++i) {
        const Uniform& u = *texelSizes[i];
        // Drops the 10 characters of "_TexelSize": "_MainTex_TexelSize" looks for "_MainTex".
        const std::string_view texture = std::string_view(u.name).substr(0, u.name.size() - 10);
        glm::vec4 x(0.0f);
        // A 256x128 texture gives (0.00390625, 0.0078125, 256, 128). With no sampler recorded
        // under the name, the vector stays zero.
        for (size_t k = 0; k < boundCount; ++k)
            if (bound[k].name == texture && bound[k].width > 0 && bound[k].height > 0)
                x = {1.0f / float(bound[k].width), 1.0f / float(bound[k].height), float(bound[k].width), float(bound[k].height)};
        glUniform4fv(u.location, 1, &x.x);
    }
    // Leaves unit 0 active, so texture binds made elsewhere do not land on the last sampler's
    // unit.
    glActiveTexture(GL_TEXTURE0);
    applyState(m, block);
}

// Sets every state it covers on each call, defaults included, so nothing carries over from the
// batch before. The depth test itself is left to the renderer.
void MaterialBinder::applyState(const Material& m, const PropertySheet* block) {
    auto intOf = [&](std::string_view n, int fallback) {
        const PropertyValue* v = lookup(n, m, block);
        // Values of other kinds are passed over without a warning, and the declared default or the
        // fallback applies.
        if (v && (v->kind == PropertyKind::Int || v->kind == PropertyKind::Float)) return int(v->v.x);
        const ShaderProperty* d = m.shader() ? m.shader()->findProperty(n) : nullptr;
        return d ? int(d->defaultValue.x) : fallback;
    };
    const int src = intOf("_SrcBlend", 5), dst = intOf("_DstBlend", 10), op = intOf("_BlendOp", 0);
    // Blending stays on for every material; an opaque result has to come from the factors.
    glEnable(GL_BLEND);
    glBlendFunc(blendFactor(src), blendFactor(dst));
    glBlendEquation(blendOperation(op));
    // Without a value or declared default, queues below 2500 write depth. GlesRenderer::submit
    // uses the same limit for its depth test, so the two must change together.
    glDepthMask(intOf("_ZWrite", m.renderQueue() < 2500 ? 1 : 0) ? GL_TRUE : GL_FALSE);
    // Stencil by the table in docs/rendering.md; "always pass, keep" needs no test at all.
    const int comp = intOf("_StencilComp", 8), stencilOp = intOf("_StencilOp", 0);
    if ((comp == 8 || comp == 0) && stencilOp == 0) {
        glDisable(GL_STENCIL_TEST);
    } else {
        glEnable(GL_STENCIL_TEST);
        // The masks keep reference and read mask within the 8 stencil bits: 259 becomes 3.
        glStencilFunc(stencilCompare(comp), intOf("_Stencil", 0) & 0xFF, GLuint(intOf("_StencilReadMask", 255)) & 0xFF);
        // The stencil changes only where both the stencil and depth tests pass.
        glStencilOp(GL_KEEP, GL_KEEP, stencilOperation(stencilOp));
    }
    glStencilMask(GLuint(intOf("_StencilWriteMask", 255)) & 0xFF);
    const int colourMask = intOf("_ColorMask", 15);  // 8 red, 4 green, 2 blue, 1 alpha
    // 14 writes red, green and blue but leaves alpha alone.
    glColorMask((colourMask & 8) != 0, (colourMask & 4) != 0, (colourMask & 2) != 0, (colourMask & 1) != 0);
    const int cull = intOf("_Cull", 0);  // 0 off, 1 front, 2 back
    // Any value other than 1 and 2 draws both faces.
    if (cull == 1 || cull == 2) {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

}  // namespace engine::gles3
