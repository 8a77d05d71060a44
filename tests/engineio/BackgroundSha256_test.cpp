// The worker-thread digest equals the plain one whatever the pieces it is fed in.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/BackgroundSha256.h"

TEST(BackgroundSha256, MatchesThePlainDigestForAnySplit) {
    std::mt19937 rng(7);
    std::string data(3 * 256 * 1024 + 123, '\0');
    for (char& c : data) c = static_cast<char>(rng());
    const size_t pieces[] = {1, 1000, 16384, 256 * 1024, 256 * 1024 + 1, data.size()};
    for (size_t piece : pieces) {
        SCOPED_TRACE(piece);
        engine::BackgroundSha256 h;
        for (size_t at = 0; at < data.size(); at += piece) h.update(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(h.finish(), engine::Sha256::of(data));
    }
    engine::BackgroundSha256 empty;
    EXPECT_EQ(empty.finish(), engine::Sha256::of(""));
    engine::BackgroundSha256 dropped;  // never finished: the destructor still joins the worker
    dropped.update(data.data(), 10);
}
