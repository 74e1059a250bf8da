// Stand-in of the composites' manifest files that mission manifests add.

#include "engine/present/cps.h"

#include "engine/standin/standin.h"

void CpsAddAllManifestFiles (TArray<uint32_t> *) {
    StandInLog("CpsAddAllManifestFiles()");
}
