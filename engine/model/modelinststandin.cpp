// Stand-in of model preloading until its issue lands: calls
// are recorded in the stand-in call log.

#include "engine/model/mdlintern.h"

#include "base/rtl/error.h"
#include "engine/standin/standin.h"

namespace {

bool s_modelInstResident = true;

} // namespace

int ModelPreload (const wchar_t path[]) {
    ASSERT(path);
    StandInLog("ModelPreload(%S)", path);
    return s_modelInstResident ? 1 : 0;
}

void ModelStandInSetResident (bool resident) {
    s_modelInstResident = resident;
}
