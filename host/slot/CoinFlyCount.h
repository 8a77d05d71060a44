// Suggested coin counts for CoinFly.Fly.
#pragma once
#include <cstdint>

enum class CoinFlyCount : int32_t { Few = 6, middle = 10, many = 14 };
