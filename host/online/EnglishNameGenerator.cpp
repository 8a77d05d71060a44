// Name recipe: a syllable count, consonant+vowel syllables with early stops, then an ending.
#include "host/online/EnglishNameGenerator.h"

#include <array>
#include <cctype>
#include <regex>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "luabind/Declare.h"

namespace {

// Builds made-up names from random draws over comma lists that are split once into weighted
// tables. GetName() feeds the shared generator into GetName(draw), which strings syllables
// together until a length rule or the syllable target stops it, then hands the lower-case base to
// WithEnding for the ending and the capital. The order of draws is part of the recipe: the same
// sequence of draws gives the same name.
std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        out.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) return out;
        start = comma + 1;
    }
}

// A repeated entry is a weight, because pick() draws uniformly: in rare, j comes up 3 times in 11
// and z once.
struct Tables {
    std::vector<std::string> vowels = split("a,a,a,a,a,e,e,e,e,e,e,e,e,e,e,e,i,i,i,o,o,o,u,y,ee,ee,ea,ea,ey,eau,eigh,oa,oo,ou,ough,ay");
    std::vector<std::string> common = split("s,s,s,s,t,t,t,t,t,n,n,r,l,d,sm,sl,sh,sh,th,th,th");
    std::vector<std::string> opening = split("sh,sh,st,st,b,c,f,g,h,k,l,m,p,p,ph,wh");
    std::vector<std::string> inner = split("x,ss,ss,ch,ch,ck,ck,dd,kn,rt,gh,mm,nd,nd,nn,pp,ps,tt,ff,rr,rk,mp,ll");
    std::vector<std::string> rare = split("j,j,j,v,v,w,w,w,z,qu,qu");
};

const Tables& tables() {
    static const Tables t;
    return t;
}

constexpr std::array<int, 14> kSyllableCounts{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// draw(k) must answer within [0, k), as the index is not checked.
const std::string& pick(const std::vector<std::string>& table, const std::function<int(int)>& draw) {
    return table[static_cast<size_t>(draw(static_cast<int>(table.size())))];
}

}  // namespace

std::mt19937& EnglishNameGenerator::generator() {
    static std::mt19937 g([] {
        std::random_device rd;
        std::ostringstream guid;  // a random version-4 identifier, hashed to 32 bits
        for (int i = 0; i < 4; ++i) guid << std::hex << rd();
        return static_cast<uint32_t>(std::hash<std::string>{}(guid.str()));
    }());
    return g;
}

std::string EnglishNameGenerator::GetName() {
    std::mt19937& g = generator();
    return GetName([&g](int k) { return std::uniform_int_distribution<int>(0, k - 1)(g); });
}

std::string EnglishNameGenerator::GetName(const std::function<int(int)>& draw) {
    const Tables& t = tables();
    std::string name;
    // An upper bound; the 14 must match the size of kSyllableCounts. A syllable has at least 2
    // letters and a base of 8 or more stops below, so a name has at most four syllables and
    // targets 4 to 16 act alike.
    const int target = kSyllableCounts[static_cast<size_t>(draw(14))];
    for (int i = 0; i < target;) {
        const int r = draw(1000);
        const std::vector<std::string>* consonants = nullptr;
        // Values 775 to 874 mean inner, except in the first syllable, where they fall through to
        // opening; 985 to 999 take rare.
        if (r < 775) consonants = &t.common;
        else if (i > 0 && r < 875) consonants = &t.inner;
        else if (r <= 984) consonants = &t.opening;
        else consonants = &t.rare;
        name += pick(*consonants, draw);
        name += pick(t.vowels, draw);
        const size_t length = name.size();
        bool goOn;
        // With 5 or 6 letters the name goes on in 20% of cases, with 7 in 20% of 5%, or 1%; from 8
        // letters on it stops.
        if (length < 5) goOn = true;
        else if (draw(1000) < 800) goOn = false;
        else if (length < 7) goOn = true;
        else if (draw(1000) < 950) goOn = false;
        else goOn = length == 7;
        if (!goOn) break;
        ++i;
    }
    return WithEnding(std::move(name), draw);
}

std::string EnglishNameGenerator::WithEnding(std::string name, const std::function<int(int)>& draw) {
    const Tables& t = tables();
    const int length = static_cast<int>(name.size());
    // Length shifts the bands: 6 letters add 60, 7 take off 175. The highest b for 7 letters is
    // 999 - 175 = 824, so ski, son, Mc and ez need a shorter base.
    const int b = draw(1000) + length * (length < 7 ? 10 : -25);
    if (b < 400) {
    } else if (b <= 774) {
        name += pick(t.common, draw);
    } else if (b <= 824) {
        name += pick(t.opening, draw);
    } else if (b <= 839) {
        name += "ski";
    } else if (b <= 859) {
        name += "son";
    } else {
        static const std::regex softEnd("(.+)(ay|e|ee|ea|oo)$");
        // For example, salone becomes McSalone, while senolo becomes Senoloez.
        if (std::regex_search(name, softEnd) || name.size() <= 4) return "Mc" + capitalised(name);
        name += "ez";
    }
    return capitalised(name);
}

void EnglishNameGenerator::Test() {
    for (int i = 0; i < 20; ++i) engine::Log::info(GetName());
}

SLOT_EXPORT(EnglishNameGenerator, "EnglishNameGenerator") {
    c.staticFunction("GetName", [] { return EnglishNameGenerator::GetName(); })
        .staticFunction("Test", [] { EnglishNameGenerator::Test(); });
}
