// The engine's blend-factor and blend-operation numbering mapped to GL enums (the table is
// written out in docs/rendering.md).
#pragma once
#include <GLES3/gl3.h>

namespace engine::gles3 {

// 0 zero, 1 one, 2 destination colour, 3 source colour, 4 one minus destination colour,
// 5 source alpha, 6 one minus source colour, 7 destination alpha, 8 one minus destination
// alpha, 9 source alpha saturate, 10 one minus source alpha; anything else: one.
inline GLenum blendFactor(int v) {
    static constexpr GLenum table[] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR,
                                       GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                       GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
    return v >= 0 && v <= 10 ? table[v] : GL_ONE;
}

// 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max (lighten); anything else: add.
inline GLenum blendOperation(int v) {
    static constexpr GLenum table[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
    return v >= 0 && v <= 4 ? table[v] : GL_FUNC_ADD;
}

}  // namespace engine::gles3
