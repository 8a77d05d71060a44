// A social network user as the game keeps it.
#pragma once
#include <string>

struct FaceBookUserInfo {
    std::string UserId;
    std::string Name;
    std::string avatarUrl;
};
