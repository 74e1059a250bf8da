#pragma once
// The vertical cylinder around character models, for fitting a view to them.

#include "engine/gr/grmodel.h"

// Over the models' world-space group spheres (those of radius 0 skipped): the
// largest horizontal reach from the centre {x, y}, and the lowest and highest
// z (+infinity and -infinity without spheres).
void GrBoundFromModels (unsigned count, const HGrModel models[], const float centre[2], float * outRadius,
                        float outZRange[2]);
