// Alignment mapping and the two snapshot copies.
#include "host/text/TextBeatUtility.h"

#include <algorithm>

#include "host/text/CustomerTextMesh.h"
#include "host/text/ObjectPool.h"

namespace TextBeat {

// Reduces three label alignment kinds to the beat's left, right or centre, and takes snapshots of
// a label's current geometry and characters. Each GetAlign names its left and centre cases and
// lets the rest fall to Right. Both CopyTo overloads clear the target first, then fill the vertex
// arrays and after them the character records, so a snapshot holds one state of the label and can
// be refilled.
TextBeatAlign TextBeatUtility::GetAlign(engine::TextAlignment a) {
    if (a == engine::TextAlignment::Left) return TextBeatAlign::Left;
    if (a == engine::TextAlignment::Center) return TextBeatAlign::Center;
    return TextBeatAlign::Right;
}

TextBeatAlign TextBeatUtility::GetAlign(engine::TextAnchor a) {
    switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft: return TextBeatAlign::Left;
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::LowerCenter: return TextBeatAlign::Center;
    default: return TextBeatAlign::Right;
    }
}

TextBeatAlign TextBeatUtility::GetAlign(engine::TextAlignmentOption a) {
    // Compared as plain integers: 257, 513 and 1025 give Left, and the value one higher in each
    // case gives Center. Anything else, such as 1028, ends up as Right.
    switch (int(a)) {
    case 257:
    case 513:
    case 1025: return TextBeatAlign::Left;
    case 258:
    case 514:
    case 1026: return TextBeatAlign::Center;
    default: return TextBeatAlign::Right;
    }
}

bool TextBeatUtility::orEuqalString(const std::string& A, const std::string& B) { return A == B; }

void TextBeatUtility::CopyTo(RichTextMeshInfo& info, const engine::RichText& text) {
    info.Clear();
    const engine::TextInfo& ti = text.textInfo();
    // A material count of 0 still tries the first mesh entry; the second loop condition keeps an
    // empty meshInfo from being indexed.
    const int materials = std::max(ti.materialCount, 1);
    for (int m = 0; m < materials && m < int(ti.meshInfo.size()); ++m) {
        const engine::TextMeshInfo& src = ti.meshInfo[size_t(m)];
        RichTextMeshInfo::MeshInfo* dst = ObjectPool<RichTextMeshInfo::MeshInfo>::Pop();
        info.mListMeshInfo.push_back(dst);
        // Bounds the copy to vertices that exist: a count of 12 over 8 stored vertices copies 8, a
        // negative count copies none. The same n cuts the other five arrays, so they must be at
        // least as long.
        const auto n = ptrdiff_t(std::clamp(src.vertexCount, 0, int(src.vertices.size())));
        dst->vertices.assign(src.vertices.begin(), src.vertices.begin() + n);
        dst->uvs0.assign(src.uvs0.begin(), src.uvs0.begin() + n);
        dst->uvs2.assign(src.uvs2.begin(), src.uvs2.begin() + n);
        dst->colors32.assign(src.colors32.begin(), src.colors32.begin() + n);
        dst->normals.assign(src.normals.begin(), src.normals.begin() + n);
        dst->tangents.assign(src.tangents.begin(), src.tangents.begin() + n);
    }
    const auto& laid = text.layout().characters();
    for (int k = 0; k < ti.characterCount && k < int(ti.characterInfo.size()); ++k) {
        const engine::TextCharacterInfo& c = ti.characterInfo[size_t(k)];
        RichTextMeshInfo::CharacterInfo* d = ObjectPool<RichTextMeshInfo::CharacterInfo>::Pop();
        // Keeps only the low 16 bits, so 0x1F600 would be stored as 0xF600; codePoint below
        // carries the full value from the layout when there is one.
        d->character = uint16_t(c.character);
        d->materialReferenceIndex = c.materialReferenceIndex;
        d->isVisible = c.isVisible;
        // The layout is matched by index and may be shorter than the character list; past its end
        // the label's own character stands in.
        d->codePoint = size_t(k) < laid.size() ? laid[size_t(k)].codePoint : c.character;
        info.mListCharacterInfo.push_back(d);
    }
}

void TextBeatUtility::CopyTo(CustomerTextMeshMeshInfo& info, const CustomerTextMesh& text) {
    info.Clear();
    const auto n = ptrdiff_t(std::clamp(text.vertexCount, 0, int(text.bufferCapacity())));
    info.vertices.assign(text.vertices.begin(), text.vertices.begin() + n);
    info.uvs0.assign(text.uvs0.begin(), text.uvs0.begin() + n);
    info.colors32.assign(text.colors32.begin(), text.colors32.begin() + n);
    // One record serves the whole loop: visibility and character size are the same for each glyph,
    // so only the character changes between AddCharacter calls.
    CustomerTextMeshMeshInfo::CharacterInfo c;
    c.isVisible = true;
    c.characterSize = text.m_CharacterSize;
    text.ForEachGlyph([&](uint32_t cp, const engine::CharacterInfo&) {
        c.character = cp;
        info.AddCharacter(c);
    });
}

}  // namespace TextBeat
