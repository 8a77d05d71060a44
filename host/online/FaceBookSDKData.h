// The signed-in social network player and the friend list (left empty: friends are only counted).
#pragma once
#include <optional>
#include <vector>

#include "host/online/FaceBookUserInfo.h"
#include "host/base/Singleton.h"

class FaceBookSDKData : public Singleton<FaceBookSDKData> {
public:
    std::optional<FaceBookUserInfo> mFaceBookInfo;
    std::vector<FaceBookUserInfo> mFaceBookFriendInfoList;
};
