// Stand-in until the model module is built.

#include "engine/model/model.h"
#include "engine/standin/standin.h"

void ModelSetKeepUnused (bool keep) {
    StandInLog("ModelSetKeepUnused(%d)", keep ? 1 : 0);
}

void ModelDisableImpostors (bool enable) {
    StandInLog("ModelDisableImpostors(%d)", enable ? 1 : 0);
}

void ModelForceFullLod (bool enable) {
    StandInLog("ModelForceFullLod(%d)", enable ? 1 : 0);
}

void ModelShutdown () {
    StandInLog("ModelShutdown()");
}
