// Stand-in of the cinematic client's reset.

#include "client/cinematic/cinecli.h"

#include "engine/standin/standin.h"

void CineCliReset () {
    StandInLog("CineCliReset()");
}
