// Made-up English-sounding names from weighted syllable tables, drawn from a generator of its own
// seeded on first use with the hash of a fresh random identifier.
#pragma once
#include <functional>
#include <random>
#include <string>

class EnglishNameGenerator {
public:
    static std::string GetName();
    // Writes 20 names to the log, one a line.
    static void Test();
    // The same recipe over any source of draws (`draw(k)` answers a uniform integer in [0, k)).
    static std::string GetName(const std::function<int(int)>& draw);
    // The ending step alone: one draw of b (and of the ending's entry), then the capitalised name.
    static std::string WithEnding(std::string name, const std::function<int(int)>& draw);

private:
    static std::mt19937& generator();
};
