// The rich-text beat: snapshots taken in position by position as transitions end, and the
// label's buffers rebuilt from them on every draw.
#include "host/text/RichTextBeat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "host/text/TextBeatUtility.h"
#include "luabind/Declare.h"

namespace TextBeat {

namespace {

// Label layouts are snapshotted as a pending text, moved position by position into the text being
// shown, and from there into the outgoing text once a transition ends. Text changes arrive through
// the listener, other regenerations and the passing of time through the draw call, and both lead
// to one pass that advances and emits the glyphs. That pass must settle the outgoing text before
// it takes in pending glyphs, or the old glyph would be lost. Quads are found by counting visible
// characters per material, so characters and quads have to be edited in step.
bool visibleIn(const RichTextMeshInfo::CharacterInfo& c, const RichTextMeshInfo& info) {
    return c.isVisible && c.materialReferenceIndex >= 0 && size_t(c.materialReferenceIndex) < info.mListMeshInfo.size();
}

// Vertices come in groups of four, so a mesh with 12 of them has quads 0 to 2, and quad 3 or a
// negative index is refused.
bool hasQuad(const RichTextMeshInfo::MeshInfo& m, int quad) { return quad >= 0 && size_t(quad) * 4 + 4 <= m.vertices.size(); }

}  // namespace

float RichTextBeat::now() const {
    const engine::World* w = world();
    return w ? float(w->time().time) : 0.0f;
}

// Runs from 0 at the begin time to 1 after fAlphaTime: begun at 2.0 with a time of 0.4, the moment
// 2.1 gives 0.25. A time of zero or less counts as complete, which also avoids the division.
float RichTextBeat::progress(int p, float t) const {
    if (!(fAlphaTime > 0)) return 1.0f;
    return std::clamp((t - mWorldAniBeginTimeList[size_t(p)]) / fAlphaTime, 0.0f, 1.0f);
}

// The lists only grow, so begin times and playing flags survive a text getting shorter. Both lists
// must stay equally long, since one position indexes both.
void RichTextBeat::ReSizeWorldAniBeginTimeList(const RichTextMeshInfo& a, const RichTextMeshInfo& b) {
    const size_t n = size_t(std::max(a.characterCount(), b.characterCount()));
    while (mWorldAniBeginTimeList.size() < n) {
        // A new position has to count as finished even at time 0: with a time of 0.4 it begins at
        // -1.4, and 0.4 < 1.4 holds.
        mWorldAniBeginTimeList.push_back(-1.0f - fAlphaTime);
        mWorldisPlayingAniList.push_back(false);
    }
}

// The cursors hold, per material, how many quads have been passed in each of two snapshots. They
// are sized for the snapshot with the most materials, because a material index from any of the
// three may be used on them.
void RichTextBeat::resetCursors() {
    const size_t n = std::max({lastInput.mListMeshInfo.size(), Input.mListMeshInfo.size(), mWillFillInput.mListMeshInfo.size()});
    if (mVisibleCharacterList1.size() < n || mVisibleCharacterList2.size() < n) {
        mVisibleCharacterList1.assign(n, 0);
        mVisibleCharacterList2.assign(n, 0);
    }
    std::fill(mVisibleCharacterList1.begin(), mVisibleCharacterList1.end(), 0);
    std::fill(mVisibleCharacterList2.begin(), mVisibleCharacterList2.end(), 0);
}

void RichTextBeat::onCreated() {
    mText = sceneObject() ? sceneObject()->getComponent<engine::RichText>() : nullptr;
}

// Can be called repeatedly: a listener id of 0 means none is registered, so a second call adds no
// second listener.
void RichTextBeat::subscribe() {
    if (listener_ == 0) listener_ = engine::RichText::addTextChangedListener([this](engine::RichText* t) { ON_TEXT_CHANGED(t); });
    if (mText) mText->setGeometrySource(this);
}

void RichTextBeat::unsubscribe() {
    if (listener_ != 0) engine::RichText::removeTextChangedListener(listener_);
    listener_ = 0;
    // Another source may have been set on the label since; only this component's own registration
    // is withdrawn.
    if (mText && mText->geometrySource() == this) mText->setGeometrySource(nullptr);
}

void RichTextBeat::onEnabled() {
    if (!mText) onCreated();
    subscribe();
}

void RichTextBeat::onDisabled() {
    // Unsubscribing comes first, so the forced rebuild below cannot come back through the listener
    // and overwrite the label's buffers with beat quads.
    unsubscribe();
    // The label draws its own layout again, not the last beat frame.
    if (mText && mText->font) mText->forceMeshUpdate();
}

void RichTextBeat::onFirstFrame() {
    if (!mText || !mText->font) return;
    // If this rebuild raises a change event, the listener has already taken the layout and updated
    // seenBuild_, and the test below then skips a second take.
    mText->forceMeshUpdate();
    // A label built before the beat raises no change event for the same text.
    if (mText->buildCount() != seenBuild_) takeLayout(false);
}

void RichTextBeat::onDestroyed() {
    unsubscribe();
    lastInput.Clear();
    Input.Clear();
    mWillFillInput.Clear();
}

void RichTextBeat::ON_TEXT_CHANGED(engine::RichText* obj) {
    // The listener is registered for rich-text labels in general, so changes of other labels
    // arrive here too.
    if (!obj || obj != mText.get()) return;
    takeLayout(false);
}

// Must run while the label's buffers still hold its own fresh layout, because PlayAni at the end
// overwrites them with animated quads. Recording the build number first lets later draws tell
// whether another regeneration has happened.
void RichTextBeat::takeLayout(bool sameText) {
    engine::TextInfo& ti = mText->textInfo();
    seenBuild_ = mText->buildCount();
    const int materials = std::clamp(ti.materialCount, 1, int(ti.meshInfo.size()));
    // A text that gains a material (an inline sprite) gets a mesh info for it in every
    // snapshot: its quads roll like the others.
    lastInput.EnsureMaterials(materials);
    // The pending snapshot gets its materials only after it has been refilled below.
    Input.EnsureMaterials(materials);
    // Two glyphs per position during transitions.
    const int c = ti.characterCount;
    // A changing position emits its old and new glyph together, so 5 characters need room for 40
    // vertices in a mesh.
    for (engine::TextMeshInfo& mi : ti.meshInfo)
        if (int(mi.vertices.size()) < 2 * c * oneSize) mi.resizeMeshInfo(2 * c * oneSize);
    // A grown atlas moves glyphs, which would leave the kept quads pointing at the wrong places.
    // The pending snapshot needs no such refresh, as it is copied from the new layout just below.
    // A seenAtlas_ of 0 means no atlas has been recorded yet, so the first version is only noted.
    if (mText->font && mText->font->atlasVersion() != seenAtlas_) {
        if (seenAtlas_ != 0) {
            refreshUVs(Input);
            refreshUVs(lastInput);
        }
        seenAtlas_ = mText->font->atlasVersion();
    }
    TextBeatUtility::CopyTo(mWillFillInput, *mText);
    mWillFillInput.EnsureMaterials(materials);
    InitUV2ScaleY(mWillFillInput);
    // Only ever set here, never cleared: a text change arriving while positions still wait for
    // their new quads must not cancel that wait.
    if (sameText) retake_ = true;
    PlayAni();
}

// Only material 0 is looked up in the font; quads of other materials keep their UVs.
void RichTextBeat::refreshUVs(RichTextMeshInfo& info) {
    engine::Font* font = mText->font.get();
    if (!font || info.mListMeshInfo.empty()) return;
    MeshInfo& glyphs = *info.mListMeshInfo[0];
    int quad = 0;
    engine::CharacterInfo ci;
    for (const CharacterInfo* c : info.mListCharacterInfo) {
        if (!visibleIn(*c, info) || c->materialReferenceIndex != 0) continue;
        const bool ok = font->getCharacterInfo(c->codePoint, ci);
        if (hasQuad(glyphs, quad) && (ok || ci.maxX > ci.minX)) {
            const size_t b = size_t(quad) * 4;
            // The corner order has to match the vertex order of the quad: bottom left, top left,
            // top right, bottom right.
            glyphs.uvs0[b] = ci.uvBottomLeft;
            glyphs.uvs0[b + 1] = ci.uvTopLeft;
            glyphs.uvs0[b + 2] = ci.uvTopRight;
            glyphs.uvs0[b + 3] = ci.uvBottomRight;
        }
        // Counts quads even when a lookup brought nothing, otherwise all later glyphs would
        // receive their neighbour's UVs.
        ++quad;
    }
}

// Stores with each vertex the world y-scale at the time of its layout. Quads from different
// layouts can later share a snapshot, so one scale for the whole snapshot would not do.
void RichTextBeat::InitUV2ScaleY(RichTextMeshInfo& info) {
    const float a = transform() ? transform()->lossyScale().y : 1.0f;
    for (MeshInfo* m : info.mListMeshInfo) m->uvs2ScaleY.assign(m->uvs2.size(), a);
}

// Appends one snapshot quad to the label's mesh of that material, moved up by dy. A negative alpha
// leaves the glyph's own alpha untouched; otherwise it is a factor from 0 to 1. A missing quad or
// material emits nothing.
void RichTextBeat::emitQuad(const MeshInfo& from, int quad, int material, float dy, float alpha) {
    engine::TextInfo& ti = mText->textInfo();
    if (!hasQuad(from, quad) || material < 0 || size_t(material) >= ti.meshInfo.size()) return;
    engine::TextMeshInfo& to = ti.meshInfo[size_t(material)];
    // Growing by at least double keeps repeated growth rare, and the second bound gives room for
    // eight quads even when the mesh started empty.
    if (size_t(to.vertexCount) + oneSize > to.vertices.size())
        to.resizeMeshInfo(std::max(int(to.vertices.size()) * 2, to.vertexCount + 8 * oneSize));
    for (int k = 0; k < oneSize; ++k) {
        const size_t i = size_t(quad) * 4 + size_t(k), o = size_t(to.vertexCount);
        glm::vec3 v = from.vertices[i];
        v.y += dy;
        glm::u8vec4 col = from.colors32[i];
        // The transition's fade scales the glyph's own alpha (a label faded by its colour
        // stays as faded while it rolls).
        if (alpha >= 0) col.a = uint8_t(int(alpha * 255.0f * (float(col.a) / 255.0f)));
        glm::vec2 uv2 = from.uvs2[i];
        const float s = i < from.uvs2ScaleY.size() ? from.uvs2ScaleY[i] : scaleY_;
        // Corrects uv2.y for a scale change since the quad's layout: laid out at 1 and drawn at 2,
        // it is doubled. The absolute value keeps a mirrored object from flipping the sign, and a
        // zero or non-finite ratio leaves the value as it was.
        const float b = scaleY_ / s;
        if (b != 0 && std::isfinite(b)) uv2.y *= std::fabs(b);
        to.vertices[o] = v;
        to.colors32[o] = col;
        to.uvs0[o] = from.uvs0[i];
        to.uvs2[o] = uv2;
        to.normals[o] = from.normals[i];
        to.tangents[o] = from.tangents[i];
        ++to.vertexCount;
    }
}

// Moves glyphs whose transition has ended from Input into lastInput. The playing flag separates a
// transition that just ended from a position that has long been at rest, so PlayAni may clear the
// flags only after this call. V1 counts quads in lastInput, V2 in Input.
void RichTextBeat::FillLastInput(float t) {
    ReSizeWorldAniBeginTimeList(lastInput, Input);
    resetCursors();
    auto& V1 = mVisibleCharacterList1;
    auto& V2 = mVisibleCharacterList2;
    const int nIn = Input.characterCount();
    for (int p = 0; p < nIn; ++p) {
        const CharacterInfo& cin = *Input.mListCharacterInfo[size_t(p)];
        const int m = cin.materialReferenceIndex;
        const bool vin = visibleIn(cin, Input);
        if (finished(p, t) && mWorldisPlayingAniList[size_t(p)]) {
            lastInput.EnsureMaterials(int(Input.mListMeshInfo.size()));
            if (p < lastInput.characterCount()) {
                CharacterInfo& cl = *lastInput.mListCharacterInfo[size_t(p)];
                const int m2 = cl.materialReferenceIndex;
                const bool vl = visibleIn(cl, lastInput);
                // With the same material on both sides the quad is overwritten in place. Otherwise
                // the old quad leaves its mesh and the new one enters another, and either half is
                // skipped for an invisible character such as a space.
                if (vl && vin && m == m2) {
                    lastInput.mListMeshInfo[size_t(m2)]->ReplaceQuad(4 * V1[size_t(m2)], *Input.mListMeshInfo[size_t(m)], 4 * V2[size_t(m)]);
                } else {
                    if (vl) lastInput.mListMeshInfo[size_t(m2)]->RemoveQuadAt(4 * V1[size_t(m2)]);
                    // At the cursor, not at the end: a glyph that appears in the middle keeps
                    // its material's quads in character order.
                    if (vin) lastInput.mListMeshInfo[size_t(m)]->InsertQuadAt(4 * V1[size_t(m)], *Input.mListMeshInfo[size_t(m)], 4 * V2[size_t(m)]);
                }
                cl.ReplaceCharacter(cin);
            } else {
                if (vin) lastInput.mListMeshInfo[size_t(m)]->InsertQuadAt(4 * V1[size_t(m)], *Input.mListMeshInfo[size_t(m)], 4 * V2[size_t(m)]);
                lastInput.AddCharacter(cin);
            }
        }
        if (vin) ++V2[size_t(m)];
        // Read after the edit on purpose: V1 must step over the quad that lastInput holds now, not
        // the one it held before.
        if (p < lastInput.characterCount()) {
            const CharacterInfo& cl = *lastInput.mListCharacterInfo[size_t(p)];
            if (visibleIn(cl, lastInput)) ++V1[size_t(cl.materialReferenceIndex)];
        }
    }
    // Carries V1 to the total number of quads per material, so the removal below can step back
    // from the end.
    for (int p = nIn; p < lastInput.characterCount(); ++p) {
        const CharacterInfo& cl = *lastInput.mListCharacterInfo[size_t(p)];
        if (visibleIn(cl, lastInput)) ++V1[size_t(cl.materialReferenceIndex)];
    }
    // Surplus positions that rolled out go, from the end only (positions are indices).
    for (int p = lastInput.characterCount() - 1; p >= nIn; --p) {
        const CharacterInfo& cl = *lastInput.mListCharacterInfo[size_t(p)];
        const bool vl = visibleIn(cl, lastInput);
        // Stops at a glyph still rolling out, or at a visible one that has not started to:
        // removing it now would make it vanish without its transition. Invisible characters need
        // no roll-out.
        if (!finished(p, t) || (vl && !mWorldisPlayingAniList[size_t(p)])) break;
        if (vl) {
            int& cursor = V1[size_t(cl.materialReferenceIndex)];
            // The last visible character of a material owns its last quad: with 5 quads counted,
            // the cursor drops to 4 and the vertices from 16 on go.
            --cursor;
            lastInput.mListMeshInfo[size_t(cl.materialReferenceIndex)]->RemoveQuadAt(4 * cursor);
        }
        // Cleared so that a later, longer text finds this position at rest.
        mWorldisPlayingAniList[size_t(p)] = false;
        lastInput.RemoveCharacter(p);
    }
}

// Takes pending glyphs into Input at positions that are not in transition; running ones keep their
// target and are asked again in a later pass. V1 counts quads in the pending layout, V2 in Input.
void RichTextBeat::FillInput(float t) {
    resetCursors();
    ReSizeWorldAniBeginTimeList(mWillFillInput, Input);
    auto& V1 = mVisibleCharacterList1;
    auto& V2 = mVisibleCharacterList2;
    const int nW = mWillFillInput.characterCount();
    bool relayout = retake_;
    // In centred or right-aligned text a new length moves the glyphs already there: going from 99
    // to 100 shifts both old digits. Mixing old and new placements would look torn, so nothing is
    // taken until all is at rest, and then every quad is replaced.
    if (nW != Input.characterCount() &&
        TextBeatUtility::GetAlign(engine::TextAlignmentOption(mText->alignment)) != TextBeatAlign::Left) {
        for (int p = 0; p < Input.characterCount(); ++p)
            if (!finished(p, t)) return;  // waits until every position has finished
        relayout = true;
    }
    Input.EnsureMaterials(int(mWillFillInput.mListMeshInfo.size()));
    bool allTaken = true;
    for (int p = 0; p < nW; ++p) {
        const CharacterInfo& cn = *mWillFillInput.mListCharacterInfo[size_t(p)];
        const int n = cn.materialReferenceIndex;
        const bool vn = visibleIn(cn, mWillFillInput);
        if (finished(p, t)) {
            if (p < Input.characterCount()) {
                CharacterInfo& cin = *Input.mListCharacterInfo[size_t(p)];
                // An unchanged character keeps its present quad unless the whole layout is being
                // retaken.
                if (relayout || cn.character != cin.character) {
                    const int m = cin.materialReferenceIndex;
                    const bool vin = visibleIn(cin, Input);
                    if (vin && vn && m == n) {
                        Input.mListMeshInfo[size_t(m)]->ReplaceQuad(4 * V2[size_t(m)], *mWillFillInput.mListMeshInfo[size_t(n)], 4 * V1[size_t(n)]);
                    } else {
                        if (vin) Input.mListMeshInfo[size_t(m)]->RemoveQuadAt(4 * V2[size_t(m)]);
                        if (vn) Input.mListMeshInfo[size_t(n)]->InsertQuadAt(4 * V2[size_t(n)], *mWillFillInput.mListMeshInfo[size_t(n)], 4 * V1[size_t(n)]);
                    }
                    cin.ReplaceCharacter(cn);
                }
            } else if (p == Input.characterCount()) {
                if (vn) Input.mListMeshInfo[size_t(n)]->InsertQuadAt(4 * V2[size_t(n)], *mWillFillInput.mListMeshInfo[size_t(n)], 4 * V1[size_t(n)]);
                Input.AddCharacter(cn);
            } else {
                allTaken = false;  // a running position before it is not taken in yet
            }
        } else {
            allTaken = false;
        }
        if (vn) ++V1[size_t(n)];
        if (p < Input.characterCount()) {
            const CharacterInfo& c = *Input.mListCharacterInfo[size_t(p)];
            if (visibleIn(c, Input)) ++V2[size_t(c.materialReferenceIndex)];
        }
    }
    for (int p = nW; p < Input.characterCount(); ++p) {
        const CharacterInfo& c = *Input.mListCharacterInfo[size_t(p)];
        if (visibleIn(c, Input)) ++V2[size_t(c.materialReferenceIndex)];
    }
    // Surplus positions go once finished, from the end: a running one stays, and so does
    // everything before it until it has finished.
    for (int p = Input.characterCount() - 1; p >= nW; --p) {
        if (!finished(p, t)) {
            allTaken = false;
            break;
        }
        const CharacterInfo& c = *Input.mListCharacterInfo[size_t(p)];
        if (visibleIn(c, Input)) {
            int& cursor = V2[size_t(c.materialReferenceIndex)];
            --cursor;
            Input.mListMeshInfo[size_t(c.materialReferenceIndex)]->RemoveQuadAt(4 * cursor);
        }
        Input.RemoveCharacter(p);
    }
    if (relayout) {
        // The outgoing glyphs follow the text's new horizontal placement.
        for (size_t m = 0; m < Input.mListMeshInfo.size() && m < lastInput.mListMeshInfo.size(); ++m) {
            MeshInfo& in = *Input.mListMeshInfo[m];
            MeshInfo& last = *lastInput.mListMeshInfo[m];
            if (in.vertices.empty() || last.vertices.empty()) continue;
            // The shift is measured per material on the first vertex: 120 in Input against 100 in
            // lastInput moves that mesh by 20. Once shifted the two agree, so a further pass does
            // not add the distance again.
            const float dx = in.vertices[0].x - last.vertices[0].x;
            for (glm::vec3& v : last.vertices) v.x += dx;
        }
    }
    // While some position is still running, the request stays set so that it gets its new quad
    // after finishing.
    if (allTaken) retake_ = false;
}

// Gathers what a rebuilt frame depends on. The last member is true here and false in a fresh
// Played, so the first comparison never matches.
RichTextBeat::Played RichTextBeat::current(float t) const {
    return {t, fAlphaTime, fAniHeight, transform() ? transform()->lossyScale().y : 1.0f, mText->buildCount(), true};
}

// Rebuilds the label's buffers for the present moment: ended transitions are settled, pending
// glyphs taken in, new transitions started, and then the quads emitted.
void RichTextBeat::PlayAni() {
    if (!mText) return;
    engine::TextInfo& ti = mText->textInfo();
    const float t = now();
    played_ = current(t);
    scaleY_ = played_.scaleY;
    // Emitting appends at vertexCount, so without this reset the quads would pile up behind those
    // of the previous pass.
    for (engine::TextMeshInfo& mi : ti.meshInfo) mi.vertexCount = 0;
    FillLastInput(t);
    FillInput(t);
    // FillInput may have appended positions, and the loops below index the timing lists up to the
    // longer of the two texts.
    ReSizeWorldAniBeginTimeList(Input, lastInput);
    const int nIn = Input.characterCount(), nLast = lastInput.characterCount();
    for (size_t p = 0; p < mWorldisPlayingAniList.size(); ++p) {
        // Surplus positions of the outgoing text stay playing until they are removed, so a
        // rolled-out glyph never rolls out again.
        const bool surplus = int(p) >= nIn && int(p) < nLast;
        if (mWorldisPlayingAniList[p] && !surplus && finished(int(p), t)) mWorldisPlayingAniList[p] = false;
    }
    resetCursors();
    auto& V1 = mVisibleCharacterList1;
    auto& V2 = mVisibleCharacterList2;
    const float H = fAniHeight;
    for (int p = 0; p < nIn; ++p) {
        const CharacterInfo& cin = *Input.mListCharacterInfo[size_t(p)];
        const int m = cin.materialReferenceIndex;
        const bool vin = visibleIn(cin, Input);
        const CharacterInfo* cl = p < nLast ? lastInput.mListCharacterInfo[size_t(p)] : nullptr;
        const int m2 = cl ? cl->materialReferenceIndex : 0;
        const bool vl = cl && visibleIn(*cl, lastInput);
        // A position at rest starts when its shown and outgoing characters differ. The flag
        // matters for surplus positions below, which stay finished and playing until removed.
        if (finished(p, t) && !mWorldisPlayingAniList[size_t(p)]) {
            const bool changed = !cl || cl->character != cin.character;
            // A glyph replaced by nothing visible rolls out too.
            if (changed && (vin || vl)) {
                mWorldisPlayingAniList[size_t(p)] = true;
                mWorldAniBeginTimeList[size_t(p)] = t;
            }
        }
        // Asked again: a position that just started shows its t = 0 frame now.
        if (finished(p, t)) {
            if (vin) emitQuad(*Input.mListMeshInfo[size_t(m)], V2[size_t(m)], m, 0, -1);
        } else {
            // At a quarter of the way with a height of 100, the old glyph stands 25 up at three
            // quarters of its alpha and the new one 75 below its place at one quarter.
            const float k = progress(p, t);
            if (vl) emitQuad(*lastInput.mListMeshInfo[size_t(m2)], V1[size_t(m2)], m2, k * H, 1 - k);
            if (vin) emitQuad(*Input.mListMeshInfo[size_t(m)], V2[size_t(m)], m, -(1 - k) * H, k);
        }
        // Cursors move on for visible characters whether or not they were emitted, or the next
        // position would pick the wrong quad.
        if (vin) ++V2[size_t(m)];
        if (vl) ++V1[size_t(m2)];
    }
    // Positions beyond the new text have only an outgoing glyph: it rolls out with nothing coming
    // in, and FillLastInput removes it in a later pass.
    for (int p = nIn; p < nLast; ++p) {
        const CharacterInfo& cl = *lastInput.mListCharacterInfo[size_t(p)];
        const int m2 = cl.materialReferenceIndex;
        const bool vl = visibleIn(cl, lastInput);
        if (finished(p, t) && !mWorldisPlayingAniList[size_t(p)] && vl) {
            mWorldisPlayingAniList[size_t(p)] = true;
            mWorldAniBeginTimeList[size_t(p)] = t;
        }
        if (!finished(p, t) && vl) {
            const float k = progress(p, t);
            emitQuad(*lastInput.mListMeshInfo[size_t(m2)], V1[size_t(m2)], m2, k * H, 1 - k);
        }
        if (vl) ++V1[size_t(m2)];
    }
    UpdateMesh();
}

void RichTextBeat::UpdateMesh() {
    // The buffers have room for two glyphs per position, so vertices of an earlier, fuller pass
    // can remain behind vertexCount.
    for (engine::TextMeshInfo& mi : mText->textInfo().meshInfo) mi.clearUnusedVertices();
    mText->updateVertexData();
}

void RichTextBeat::emitFor(engine::Renderer& renderer, engine::DrawSink& sink) {
    if (!mText || &renderer != mText.get()) {
        renderer.emitOwn(sink);
        return;
    }
    // Comes before the build check, so that a regeneration caused by the atlas is noticed in this
    // same draw.
    mText->refreshIfAtlasChanged();
    // Text changes have already recorded their build through the listener, so a difference here
    // means a regeneration without a text change, and each position should take its new quad.
    if (mText->buildCount() != seenBuild_) takeLayout(true);
    // Skipped when takeLayout has just played this same moment, or when a second draw asks for the
    // same frame.
    if (!(played_ == current(now()))) PlayAni();
    mText->emitOwn(sink);
}

SLOT_DECLARE(RichTextBeat, "RichTextBeat", "TextBeat") {
    c.base<engine::Component>()
        .field<&RichTextBeat::fAlphaTime>("fAlphaTime")
        .field<&RichTextBeat::fAniHeight>("fAniHeight");
}

}  // namespace TextBeat
