// The beats' shared static operations: alignment of each label kind mapped to a beat
// alignment, code-unit comparison, and snapshots of a label's glyph quads.
#pragma once
#include <string>

#include "engine/text/RichText.h"
#include "engine/text/TextMesh.h"
#include "engine/text/TextStyle.h"
#include "host/text/CustomerTextMeshMeshInfo.h"
#include "host/text/RichTextMeshInfo.h"
#include "host/text/TextBeatAlign.h"

class CustomerTextMesh;

namespace TextBeat {

class TextBeatUtility {
public:
    // Legacy text mesh: left 0, centre 1, anything else right.
    static TextBeatAlign GetAlign(engine::TextAlignment a);
    // The nine UI anchors.
    static TextBeatAlign GetAlign(engine::TextAnchor a);
    // Rich-text alignment options (257 top-left … 1028 bottom-right).
    static TextBeatAlign GetAlign(engine::TextAlignmentOption a);
    static bool orEuqalString(const std::string& A, const std::string& B);
    // The label's buffers as they are: every material's vertices in use, every character.
    static void CopyTo(RichTextMeshInfo& info, const engine::RichText& text);
    static void CopyTo(CustomerTextMeshMeshInfo& info, const CustomerTextMesh& text);
};

}  // namespace TextBeat
