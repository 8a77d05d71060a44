// GlobalVariable's declaration for the scripts.
#include "host/script/GlobalVariable.h"

#include "luabind/Declare.h"

// Binds the shared values by address, so scripts and host see the same two flags; the award count
// is a compile-time constant.
SLOT_EXPORT(GlobalVariable, "GlobalVariable") {
    c.staticField("bInitSceneViewProgressFullShow", &GlobalVariable::bInitSceneViewProgressFullShow)
        .staticField("bMainSceneInitFinish", &GlobalVariable::bMainSceneInitFinish)
        .staticField("nFirstLoginFacebookAwardMoneyCount", &GlobalVariable::nFirstLoginFacebookAwardMoneyCount);
}
