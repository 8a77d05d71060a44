// The head icon cache: built-in avatars, cached downloads and the profile picture address.
#include "host/assets/HeadIconManager.h"

#include "engine/core/Log.h"
#include "engine/io/WebRequest.h"
#include "host/assets/AssetBundleManager.h"
#include "host/base/AppSettings.h"
#include "luabind/Declare.h"

// Turns an avatar string into a texture and hands it to a callback. Blank strings give none,
// built-in names load from the "global" bundle, and the rest come from the cache or a download.
// The callback may run before the routine first waits, or only after the download ends.
SLOT_DECLARE(HeadIconManager, "HeadIconManager") {
    c.base<engine::Component>()
        .staticProperty("Instance", &HeadIconManager::Instance)
        // A table made at each read: avatar string -> texture.
        .readonlyField<&HeadIconManager::mCacheTexDic>("mCacheTexDic")
        .method<&HeadIconManager::Init>("Init")
        .method<&HeadIconManager::AsyncRequestOrUpdateHeadIcon>("AsyncRequestOrUpdateHeadIcon")
        .params({"avatarUrl", "mFinishEvent: fun(texture: Host.Texture?)"});
}

namespace {
// An empty string counts as blank. The range from tab to carriage return also covers line feed,
// vertical tab and form feed.
bool isBlank(std::string_view s) {
    for (unsigned char c : s)
        if (!(c == ' ' || (c >= '\t' && c <= '\r'))) return false;
    return true;
}

// A user id becomes one path segment, whatever it holds.
std::string encodeSegment(std::string_view s) { return engine::percentEncode(s); }

void report(const HeadIconManager::FinishEvent& finish, engine::Texture* texture) {
    if (finish) finish(texture);
}
}  // namespace

std::string HeadIconManager::GetRequestAddress(std::string_view avatarUrl, std::string_view profilePictureRoot) {
    // The scheme may stand anywhere in the string, and the match is case-sensitive.
    for (const char* scheme : {"http://", "https://", "file://"})
        if (avatarUrl.find(scheme) != std::string_view::npos) return std::string(avatarUrl);
    std::string address(profilePictureRoot);
    // Adds the slash only when the root lacks one: root "graph/v1" or "graph/v1/" with id "42"
    // both give "graph/v1/42/picture?width=128&height=128".
    if (!address.empty() && address.back() != '/') address.push_back('/');
    return address + encodeSegment(avatarUrl) + "/picture?width=128&height=128";
}

std::string HeadIconManager::profileRoot() const {
    if (!mProfilePictureRoot.empty()) return mProfilePictureRoot;
    return AppSettings::Instance().get("profilePictureRoot");
}

engine::Routine HeadIconManager::AsyncRequestOrUpdateHeadIcon(std::string avatarUrl, FinishEvent mFinishEvent) {
    if (isBlank(avatarUrl)) {
        report(mFinishEvent, nullptr);
        co_return;
    }
    if (avatarUrl.find("touxiang") != std::string::npos) {
        std::shared_ptr<engine::Object> asset;
        if (AssetBundleManager* bundles = AssetBundleManager::Instance())
            asset = bundles->LoadAsset("global", "HeadIcon/" + avatarUrl);
        // A missing asset and one that is not a texture both report null; `asset` keeps the
        // texture alive during the callback.
        report(mFinishEvent, dynamic_cast<engine::Texture*>(asset.get()));
        co_return;
    }
    if (auto it = mCacheTexDic.find(avatarUrl); it != mCacheTexDic.end()) {
        // A destroyed texture falls through to a new download, whose result replaces this entry.
        if (it->second && !it->second->destroyed()) {
            engine::Log::info("Web URL 加载缓存的URL图片: " + avatarUrl);
            report(mFinishEvent, it->second.get());
            co_return;
        }
        engine::Log::info("Web URL 加载缓存的URL图片是Null的: " + avatarUrl);
    }
    engine::Log::info("Web URL 第一次加载URL图片: " + avatarUrl);

    // The manager may be gone when the wait ends, so no member may be touched after it until
    // `self` has been tested.
    engine::Ref<HeadIconManager> self(this);
    std::shared_ptr<engine::WebRequest> request =
        engine::WebRequest::getTexture(GetRequestAddress(avatarUrl, profileRoot()))->send();
    co_await request;
    std::shared_ptr<engine::Texture> texture = request->success() ? request->texture() : nullptr;
    request.reset();
    // Without a manager there is no cache to fill, but the caller still gets its answer; the
    // routine's own reference holds the texture during the callback.
    if (!self) {
        report(mFinishEvent, texture.get());
        co_return;
    }
    if (texture) {
        mCacheTexDic[avatarUrl] = texture;
        engine::Log::info("Web URL 图片被缓存: " + avatarUrl);
    }
    // A failed download reports null and leaves no entry, so the next request for this avatar
    // tries again.
    report(mFinishEvent, texture.get());
}
