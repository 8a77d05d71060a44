// The custom text mesh's beat: one material, quad k is character k.
#include "host/text/CustomerTextMeshBeat.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "host/text/CustomerTextMesh.h"
#include "host/text/TextBeatUtility.h"
#include "luabind/Declare.h"

namespace TextBeat {

// Rolls the changed characters of a CustomerTextMesh by rewriting its vertex buffers on each pass.
// A rebuilt text is copied into mWillFillInput, moves on into Input, the glyphs coming in, and
// after a position's roll has ended into lastInput, the glyphs going out. PlayAni drives both
// moves, on a text change and on late update, then emits the quads to show and uploads them. Each
// position has a begin time and a playing flag that these steps share: flag set and time up means
// a roll has just ended, which FillLastInput must see before PlayAni clears the flag.
float CustomerTextMeshBeat::now() const {
    const engine::World* w = world();
    return w ? float(w->time().time) : 0.0f;
}

// With a duration of zero or less the result is 1, which avoids the division and puts the new
// glyph straight into place.
float CustomerTextMeshBeat::progress(int p, float t) const {
    if (!(fAlphaTime > 0)) return 1.0f;
    return std::clamp((t - mWorldAniBeginTimeList[size_t(p)]) / fAlphaTime, 0.0f, 1.0f);
}

// Grows both lists together and never shrinks them. A new position begins at -1 - fAlphaTime so
// that it counts as finished from time 0 on: with 0.4 it holds -1.4, and 0 - (-1.4) = 1.4 exceeds
// 0.4.
void CustomerTextMeshBeat::ReSizeWorldAniBeginTimeList(int a, int b) {
    const size_t n = size_t(std::max(a, b));
    while (mWorldAniBeginTimeList.size() < n) {
        mWorldAniBeginTimeList.push_back(-1.0f - fAlphaTime);
        mWorldisPlayingAniList.push_back(false);
    }
}

void CustomerTextMeshBeat::onCreated() {
    mText = sceneObject() ? sceneObject()->getComponent<CustomerTextMesh>() : nullptr;
}

// Repeats the lookup if creation found no text mesh. Event ids start at 1, so 0 means not
// registered. The direct call picks up a text built before the listener was added.
void CustomerTextMeshBeat::onFirstFrame() {
    if (!mText) onCreated();
    if (!mText || listener_ != 0) return;
    listener_ = mText->mProperityChangedEvent.add([this] { ON_TEXT_CHANGED(); });
    ON_TEXT_CHANGED();
}

// The listener captures this, so it has to leave the event before the component goes.
void CustomerTextMeshBeat::onDestroyed() {
    if (mText && listener_ != 0) mText->mProperityChangedEvent.remove(listener_);
    listener_ = 0;
    lastInput.Clear();
    Input.Clear();
    mWillFillInput.Clear();
}

void CustomerTextMeshBeat::ON_TEXT_CHANGED() {
    if (!mText) return;
    int length = 0;
    for (size_t i = 0; i < mText->m_Text.size();) {
        engine::Font::nextCodePoint(mText->m_Text, i);
        ++length;
    }
    // A rolling position draws two quads, the outgoing and the incoming glyph.
    mText->ResetMeshSize(2 * length);
    // The snapshots keep the UVs they were copied with, so a new atlas version means looking them
    // up again. mWillFillInput is left out because it is taken afresh below.
    if (mText->m_Font && mText->builtAtlasVersion() != seenAtlas_) {
        if (seenAtlas_ != 0) {
            refreshUVs(Input);
            refreshUVs(lastInput);
        }
        seenAtlas_ = mText->builtAtlasVersion();
    }
    TextBeatUtility::CopyTo(mWillFillInput, *mText);
    CheckRefreshAllCharacter();
    PlayAni();
}

void CustomerTextMeshBeat::refreshUVs(CustomerTextMeshMeshInfo& info) {
    engine::CharacterInfo ci;
    for (int k = 0; k < info.characterCount() && size_t(k) * 4 + 4 <= info.uvs0.size(); ++k) {
        if (!mText->m_Font->getCharacterInfo(info.mCharacterList[size_t(k)]->character, ci)) continue;
        const size_t b = size_t(k) * 4;
        info.uvs0[b] = ci.uvBottomLeft;
        info.uvs0[b + 1] = ci.uvTopLeft;
        info.uvs0[b + 2] = ci.uvTopRight;
        info.uvs0[b + 3] = ci.uvBottomRight;
    }
}

// Raises flags that FillInput acts on once the text is at rest. In a centred text, 99 to 100
// differs by one and asks for re-placing; 999 to 1,000,000 differs by six and asks for a full roll
// as well.
void CustomerTextMeshBeat::CheckRefreshAllCharacter() {
    if (lastCharacterSize != mText->m_CharacterSize) {
        bWillRefreshAllCharacter = true;
        lastCharacterSize = mText->m_CharacterSize;
    }
    const int diff = std::abs(mWillFillInput.characterCount() - Input.characterCount());
    if (diff > 2) bWillRefreshAllCharacter = true;
    if (diff != 0)
        bForceChangeOffsetXMeshInfo =
            TextBeatUtility::GetAlign(engine::TextAlignment(mText->mTextAlignment)) != TextBeatAlign::Left;
}

// Runs before FillInput, which may overwrite the very quad that has to be kept here as the next
// outgoing glyph.
void CustomerTextMeshBeat::FillLastInput(float t) {
    ReSizeWorldAniBeginTimeList(lastInput.characterCount(), Input.characterCount());
    const int nIn = Input.characterCount();
    for (int p = 0; p < nIn; ++p) {
        if (!finished(p, t) || !mWorldisPlayingAniList[size_t(p)]) continue;
        if (p < lastInput.characterCount()) {
            lastInput.ReplaceQuad(4 * p, Input, 4 * p);
            lastInput.ReplaceCharacter(p, *Input.mCharacterList[size_t(p)]);
        } else if (p == lastInput.characterCount()) {
            lastInput.AddQuad(Input, 4 * p);
            lastInput.AddCharacter(*Input.mCharacterList[size_t(p)]);
        }
    }
    // From the end only: positions are indices.
    for (int p = lastInput.characterCount() - 1; p >= nIn; --p) {
        if (!finished(p, t) || !mWorldisPlayingAniList[size_t(p)]) break;
        lastInput.RemoveQuadAt(4 * p);
        lastInput.RemoveCharacter(p);
        // Frees the position to roll again if the text grows back.
        mWorldisPlayingAniList[size_t(p)] = false;
    }
}

void CustomerTextMeshBeat::FillInput(float t) {
    ReSizeWorldAniBeginTimeList(mWillFillInput.characterCount(), Input.characterCount());
    // A change of the whole text waits until Input and lastInput agree and nothing rolls. Texts
    // arriving meanwhile replace mWillFillInput, so the latest one is what gets shown.
    if (bForceChangeOffsetXMeshInfo || bWillRefreshAllCharacter) {
        bool settled = Input.characterCount() == lastInput.characterCount();
        for (int p = 0; settled && p < Input.characterCount(); ++p)
            settled = finished(p, t) && Input.mCharacterList[size_t(p)]->character == lastInput.mCharacterList[size_t(p)]->character;
        if (!settled) return;
        if (bWillRefreshAllCharacter) {
            bRefreshAllCharacter = true;
            bWillRefreshAllCharacter = false;
        }
    }
    const bool all = bForceChangeOffsetXMeshInfo || bRefreshAllCharacter;
    for (int p = 0; p < mWillFillInput.characterCount(); ++p) {
        // A rolling position keeps its glyph; the new one stays in mWillFillInput for a later
        // pass.
        if (!finished(p, t)) continue;
        const auto& cn = *mWillFillInput.mCharacterList[size_t(p)];
        if (p < Input.characterCount()) {
            // An unchanged character keeps its old quad, so glyphs that merely moved are copied
            // only when all is set.
            if (all || cn.character != Input.mCharacterList[size_t(p)]->character) {
                Input.ReplaceQuad(4 * p, mWillFillInput, 4 * p);
                Input.ReplaceCharacter(p, cn);
            }
        } else if (p == Input.characterCount()) {
            Input.AddQuad(mWillFillInput, 4 * p);
            Input.AddCharacter(cn);
        }
    }
    for (int p = Input.characterCount() - 1; p >= mWillFillInput.characterCount(); --p) {
        if (!finished(p, t)) break;
        Input.RemoveQuadAt(4 * p);
        Input.RemoveCharacter(p);
    }
    // Without a full roll, the outgoing glyphs move to the new alignment too: if the first vertex
    // went from -1 to -1.5, all of lastInput shifts by -0.5.
    if (bForceChangeOffsetXMeshInfo && !bRefreshAllCharacter && !lastInput.vertices.empty() && !Input.vertices.empty()) {
        const float dx = Input.vertices[0].x - lastInput.vertices[0].x;
        for (glm::vec3& v : lastInput.vertices) v.x += dx;
    }
    bForceChangeOffsetXMeshInfo = false;
}

// Appends one quad to the text mesh's buffers, raised by dy. A negative alpha keeps the colour as
// it is; otherwise it scales the glyph's own alpha, so 0.5 on 255 gives 127.
void CustomerTextMeshBeat::emitQuad(const CustomerTextMeshMeshInfo& from, int quad, float dy, float alpha) {
    if (quad < 0 || size_t(quad) * 4 + 4 > from.vertices.size()) return;
    if (size_t(mText->vertexCount) + 4 > mText->bufferCapacity()) mText->ResetMeshSize(mText->vertexCount / 4 + 1);
    for (int k = 0; k < 4; ++k) {
        const size_t i = size_t(quad) * 4 + size_t(k), o = size_t(mText->vertexCount);
        glm::vec3 v = from.vertices[i];
        v.y += dy;
        glm::u8vec4 col = from.colors32[i];
        if (alpha >= 0) col.a = uint8_t(int(alpha * 255.0f * (float(col.a) / 255.0f)));
        mText->vertices[o] = v;
        mText->uvs0[o] = from.uvs0[i];
        mText->colors32[o] = col;
        ++mText->vertexCount;
    }
}

void CustomerTextMeshBeat::PlayAni() {
    if (!mText || !mText->m_Font || !mText->mesh()) return;
    const float t = now();
    mText->vertexCount = 0;
    FillLastInput(t);
    FillInput(t);
    const int nIn = Input.characterCount(), nLast = lastInput.characterCount();
    ReSizeWorldAniBeginTimeList(nIn, nLast);
    for (size_t p = 0; p < mWorldisPlayingAniList.size(); ++p) {
        // Surplus outgoing positions stay playing until removed: they roll out once.
        const bool surplus = int(p) >= nIn && int(p) < nLast;
        // Were a surplus flag cleared here, the last loop would take the position for idle and
        // start its roll-out again.
        if (mWorldisPlayingAniList[p] && !surplus && finished(int(p), t)) mWorldisPlayingAniList[p] = false;
    }
    const float H = mText->m_CharacterSize * float(mText->m_Font->fontSize()) * fAniHeightScale;
    for (int p = 0; p < nIn; ++p) {
        if (finished(p, t) && !mWorldisPlayingAniList[size_t(p)] &&
            (p >= nLast || lastInput.mCharacterList[size_t(p)]->character != Input.mCharacterList[size_t(p)]->character ||
             bRefreshAllCharacter)) {
            mWorldisPlayingAniList[size_t(p)] = true;
            // Starting at t makes finished() false for a positive duration, so this same pass
            // already draws the roll at progress 0.
            mWorldAniBeginTimeList[size_t(p)] = t;
        }
        if (finished(p, t)) {
            emitQuad(Input, p, 0, -1);
        } else {
            // With H = 4 and k = 0.25 the old glyph stands at +1 with alpha 0.75 and the new one
            // at -3 with alpha 0.25.
            const float k = progress(p, t);
            if (p < nLast) emitQuad(lastInput, p, k * H, 1 - k);
            emitQuad(Input, p, -(1 - k) * H, k);
        }
    }
    for (int p = nIn; p < nLast; ++p) {
        if (finished(p, t) && !mWorldisPlayingAniList[size_t(p)]) {
            mWorldisPlayingAniList[size_t(p)] = true;
            mWorldAniBeginTimeList[size_t(p)] = t;
        }
        if (!finished(p, t)) emitQuad(lastInput, p, progress(p, t) * H, 1 - progress(p, t));
    }
    // Holds for one pass; left set, it would restart each position as soon as its roll ended.
    bRefreshAllCharacter = false;
    UpdateMesh();
}

void CustomerTextMeshBeat::UpdateMesh() {
    mText->ClearUnusedVertices();
    mText->UploadMesh();
}

SLOT_DECLARE(CustomerTextMeshBeat, "CustomerTextMeshBeat", "TextBeat") {
    c.base<engine::Component>()
        .field<&CustomerTextMeshBeat::fAlphaTime>("fAlphaTime")
        .field<&CustomerTextMeshBeat::fAniHeightScale>("fAniHeightScale");
}

}  // namespace TextBeat
