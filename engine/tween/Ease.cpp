// Ease names as scripts and templates write them.
#include "engine/tween/Ease.h"

#include <array>
#include <utility>

namespace engine {

// Finds an ease by exact, case-sensitive name in a fixed table; an unknown name leaves `out`
// untouched. A new Ease needs a row here and a case in evaluateEase.
bool easeFromName(std::string_view name, Ease& out) {
    static constexpr std::array<std::pair<std::string_view, Ease>, 8> kNames{{
        {"Linear", Ease::Linear}, {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad},
        {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"OutBack", Ease::OutBack},
    }};
    for (const auto& [n, e] : kNames)
        if (n == name) {
            out = e;
            return true;
        }
    return false;
}

}  // namespace engine
