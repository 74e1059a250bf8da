// Stand-in until the model module is built.

#include "engine/model/model.h"
#include "engine/model/mdlintern.h"
#include "base/rtl/error.h"
#include "engine/standin/standin.h"

void ModelImpostorsCreate () {
    StandInLog("ModelImpostorsCreate()");
}

void ModelImpostorsRelease () {
    StandInLog("ModelImpostorsRelease()");
}

