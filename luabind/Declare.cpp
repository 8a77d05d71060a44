// The program's list of class declarations, filled by static registrars before main.
#include "luabind/Declare.h"

namespace luabind {

namespace {
std::vector<DeclareFn>& declarations() {
    static std::vector<DeclareFn> list;
    return list;
}
}  // namespace

Registrar::Registrar(DeclareFn fn) { declarations().push_back(fn); }

void exportDeclared(Exporter& ex) {
    for (DeclareFn fn : declarations()) fn(ex);
}

}  // namespace luabind
