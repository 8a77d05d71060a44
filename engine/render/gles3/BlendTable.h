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

namespace engine::gles3 {

// Stencil comparisons: 1 never, 2 less, 3 equal, 4 less or equal, 5 greater, 6 not equal,
// 7 greater or equal, 8 always; 0 (disabled) and anything else: always.
inline GLenum stencilCompare(int v) {
    static constexpr GLenum table[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return v >= 0 && v <= 8 ? table[v] : GL_ALWAYS;
}

// Stencil operations on pass: 0 keep, 1 zero, 2 replace, 3 increment (saturating), 4 decrement
// (saturating), 5 invert, 6 increment (wrapping), 7 decrement (wrapping); anything else: keep.
inline GLenum stencilOperation(int v) {
    static constexpr GLenum table[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return v >= 0 && v <= 7 ? table[v] : GL_KEEP;
}

}  // namespace engine::gles3
