// Quad and character edits of custom text mesh snapshots.
#include "host/text/CustomerTextMeshMeshInfo.h"

#include "host/text/ObjectPool.h"

namespace TextBeat {

// Edits the parallel arrays of a snapshot, four vertices at a time, and its list of pooled
// characters. Quad and character edits are separate calls, so the caller has to pair them to keep
// quad k with character k. Quad positions are vertex indices, character positions are not, and
// neither is range-checked.
void CustomerTextMeshMeshInfo::ReplaceQuad(int b, const CustomerTextMeshMeshInfo& o, int ob) {
    for (int i = 0; i < 4; ++i) {
        vertices[size_t(b + i)] = o.vertices[size_t(ob + i)];
        uvs0[size_t(b + i)] = o.uvs0[size_t(ob + i)];
        colors32[size_t(b + i)] = o.colors32[size_t(ob + i)];
    }
}

void CustomerTextMeshMeshInfo::AddQuad(const CustomerTextMeshMeshInfo& o, int ob) {
    InsertQuadAt(int(vertices.size()), o, ob);
}

// The source must be another snapshot: a vector cannot insert a range of its own elements.
void CustomerTextMeshMeshInfo::InsertQuadAt(int b, const CustomerTextMeshMeshInfo& o, int ob) {
    vertices.insert(vertices.begin() + b, o.vertices.begin() + ob, o.vertices.begin() + ob + 4);
    uvs0.insert(uvs0.begin() + b, o.uvs0.begin() + ob, o.uvs0.begin() + ob + 4);
    colors32.insert(colors32.begin() + b, o.colors32.begin() + ob, o.colors32.begin() + ob + 4);
}

void CustomerTextMeshMeshInfo::RemoveQuadAt(int b) {
    vertices.erase(vertices.begin() + b, vertices.begin() + b + 4);
    uvs0.erase(uvs0.begin() + b, uvs0.begin() + b + 4);
    colors32.erase(colors32.begin() + b, colors32.begin() + b + 4);
}

void CustomerTextMeshMeshInfo::ReplaceCharacter(int i, const CharacterInfo& o) {
    CharacterInfo& c = *mCharacterList[size_t(i)];
    c.character = o.character;
    c.isVisible = o.isVisible;
    c.characterSize = o.characterSize;
}

// A popped object may still hold values from earlier use, as its Clear does nothing;
// ReplaceCharacter sets all three fields.
void CustomerTextMeshMeshInfo::AddCharacter(const CharacterInfo& o) {
    mCharacterList.push_back(ObjectPool<CharacterInfo>::Pop());
    ReplaceCharacter(int(mCharacterList.size()) - 1, o);
}

// Recycling comes first, since erasing drops the pointer.
void CustomerTextMeshMeshInfo::RemoveCharacter(int i) {
    ObjectPool<CharacterInfo>::recycle(mCharacterList[size_t(i)]);
    mCharacterList.erase(mCharacterList.begin() + i);
}

void CustomerTextMeshMeshInfo::Clear() {
    for (CharacterInfo* c : mCharacterList) ObjectPool<CharacterInfo>::recycle(c);
    mCharacterList.clear();
    vertices.clear();
    uvs0.clear();
    colors32.clear();
    triangles.clear();
}

}  // namespace TextBeat
