// Quad edits on snapshot mesh infos (every parallel list at once) and the pooled parts.
#include "host/text/RichTextMeshInfo.h"

#include "host/text/ObjectPool.h"

namespace TextBeat {

namespace {

// Snapshot meshes are edited a quad at a time, with the same four-vertex step applied to each
// per-vertex list so that one index stays valid in all of them. Characters and meshes are taken
// from the pools and handed back there, never deleted here. Character edits do not touch the
// quads, so callers pair the two themselves.
template <class V>
void replace4(V& to, int at, const V& from, int fromAt) {
    for (int i = 0; i < 4; ++i) to[size_t(at + i)] = from[size_t(fromAt + i)];
}
// An offset equal to the list's size appends. Source and target must be different lists, since
// inserting may move the elements being read.
template <class V>
void insert4(V& to, int at, const V& from, int fromAt) {
    to.insert(to.begin() + at, from.begin() + fromAt, from.begin() + fromAt + 4);
}
template <class V>
void erase4(V& v, int at) {
    v.erase(v.begin() + at, v.begin() + at + 4);
}

}  // namespace

// Offsets count vertices, not quads, so quad 3 starts at 12. Both must lie on existing quads;
// nothing is checked here.
void RichTextMeshInfo::MeshInfo::ReplaceQuad(int b, const MeshInfo& o, int ob) {
    replace4(vertices, b, o.vertices, ob);
    replace4(normals, b, o.normals, ob);
    replace4(tangents, b, o.tangents, ob);
    replace4(uvs0, b, o.uvs0, ob);
    replace4(uvs2, b, o.uvs2, ob);
    replace4(colors32, b, o.colors32, ob);
    // The layout scale travels with the quad, as its uvs2 were made for that scale.
    replace4(uvs2ScaleY, b, o.uvs2ScaleY, ob);
}

void RichTextMeshInfo::MeshInfo::AddQuad(const MeshInfo& o, int ob) { InsertQuadAt(int(vertices.size()), o, ob); }

void RichTextMeshInfo::MeshInfo::InsertQuadAt(int b, const MeshInfo& o, int ob) {
    insert4(vertices, b, o.vertices, ob);
    insert4(normals, b, o.normals, ob);
    insert4(tangents, b, o.tangents, ob);
    insert4(uvs0, b, o.uvs0, ob);
    insert4(uvs2, b, o.uvs2, ob);
    insert4(colors32, b, o.colors32, ob);
    insert4(uvs2ScaleY, b, o.uvs2ScaleY, ob);
}

// Later quads move down by one, so a caller's cursor then already points at the next quad.
void RichTextMeshInfo::MeshInfo::RemoveQuadAt(int b) {
    erase4(vertices, b);
    erase4(normals, b);
    erase4(tangents, b);
    erase4(uvs0, b);
    erase4(uvs2, b);
    erase4(colors32, b);
    erase4(uvs2ScaleY, b);
}

// Clearing a vector keeps its capacity, so a mesh reused from the pool can be filled without
// allocating again.
void RichTextMeshInfo::MeshInfo::Clear() {
    vertices.clear();
    normals.clear();
    tangents.clear();
    uvs0.clear();
    uvs2.clear();
    colors32.clear();
    triangles.clear();
    uvs2ScaleY.clear();
}

// Copies every field, which matters because a pooled character is not reset and still holds its
// former values.
void RichTextMeshInfo::CharacterInfo::ReplaceCharacter(const CharacterInfo& o) {
    character = o.character;
    materialReferenceIndex = o.materialReferenceIndex;
    isVisible = o.isVisible;
    codePoint = o.codePoint;
}

// The lists are emptied after recycling so that no pointer remains to a part another snapshot may
// take from the pool. Calling it twice does no harm.
void RichTextMeshInfo::Clear() {
    for (MeshInfo* m : mListMeshInfo) ObjectPool<MeshInfo>::recycle(m);
    for (CharacterInfo* c : mListCharacterInfo) ObjectPool<CharacterInfo>::recycle(c);
    mListMeshInfo.clear();
    mListCharacterInfo.clear();
}

// Following characters move down one position. A visible character's quad has to be removed
// separately.
void RichTextMeshInfo::RemoveCharacter(int index) {
    ObjectPool<CharacterInfo>::recycle(mListCharacterInfo[size_t(index)]);
    mListCharacterInfo.erase(mListCharacterInfo.begin() + index);
}

void RichTextMeshInfo::AddCharacter(const CharacterInfo& c) {
    CharacterInfo* n = ObjectPool<CharacterInfo>::Pop();
    n->ReplaceCharacter(c);
    mListCharacterInfo.push_back(n);
}

// Never shrinks: meshes beyond the count stay, with their quads.
void RichTextMeshInfo::EnsureMaterials(int count) {
    while (int(mListMeshInfo.size()) < count) mListMeshInfo.push_back(ObjectPool<MeshInfo>::Pop());
}

}  // namespace TextBeat
