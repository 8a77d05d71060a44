// The style a font face is asked for and the point of a text block that sits at its origin,
// shared by the fonts, the text meshes and the UI text.
#pragma once

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
// Upper left 0 … lower right 8, row by row.
enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace engine
