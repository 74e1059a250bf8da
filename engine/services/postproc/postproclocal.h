#pragma once
// What the post-processing files share: the render targets and geosets.

#include "engine/services/postproc/postproc.h"
#include "engine/gr/grgeo.h"

// Request flags 2, 4, 8, 0x10 ask for targets 1 to 4; clears the failed flag.
void PostProcRequestTargets (uint32_t requests);
// Makes or checks the targets for the current back buffer; false (and
// nothing tried again until targets are requested again) when they fail.
bool PostProcMakeTargets ();
void PostProcReleaseTargets ();
// 4 vertices; the grid 40 x 40 vertices with 9126 indices (geoset flags 3).
HGrGeoset PostProcBuildQuadGeoset ();
HGrGeoset PostProcBuildGridGeoset ();
