// Stand-in until the presentation module is built.

#include "engine/present/cps.h"
#include "engine/standin/standin.h"

void CpsDestroy () {
    StandInLog("CpsDestroy()");
}
