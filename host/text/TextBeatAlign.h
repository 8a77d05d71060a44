// How a beating text is aligned: what decides whether a length change re-places its glyphs.
#pragma once

namespace TextBeat {

enum class TextBeatAlign { Left = 0, Right = 1, Center = 2 };

}  // namespace TextBeat
