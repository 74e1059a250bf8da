// What the model loader's material reading calls beyond the conversions
// that the effects table needs: the table's target never reads a model, so
// reaching either of these is a finding.

#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"

#include <cstdio>
#include <cstdlib>

const uint8_t * MdlCopy (ModelData *, const void *, uint64_t) {
    fprintf(stderr, "MdlCopy: no model is read in this target\n");
    abort();
}

void ModelMtlSetsDestroyAll (ModelGeometry *) {
    fprintf(stderr, "ModelMtlSetsDestroyAll: no model is read in this target\n");
    abort();
}
