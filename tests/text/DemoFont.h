// The demo content's font, loaded for a test at a pixel size.
#pragma once
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/text/Font.h"

namespace texttest {

inline std::shared_ptr<engine::Font> demoFont(int size = 32) {
    std::ifstream in(std::string(SLOT_CONTENT_DIR) + "/Themes/Demo/DejaVuSans.ttf", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return engine::Font::Load("DejaVuSans", s.str(), size);
}

}  // namespace texttest
