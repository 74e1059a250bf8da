// The model transform combiner. Each vertex group is placed by one world
// transform or by the average of two to four; this file gives every group a
// combined slot, compiles the averages into a program when the geometry
// changes, and runs the program (then refreshes the world bounds) when world
// transforms have changed.
//
// The program has four sections, each ended by 0xffffffff: 4-way averages
// {dest, a, b, c, d}, 3-way, 2-way, then copies {dest, source}. A world
// transform is stored in the slot of its preferred group (fewest transforms,
// then highest group number); that group is written after every other group
// has read the slot, so each instruction reads raw world transforms.

#include "base/rtl/log.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodelbound.h"
#include "engine/gr/grmodellocal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GRMODELXF_END  = 0xffffffff;
constexpr uint32_t GRMODELXF_NONE = 0xffffffff;

struct XfGroups {
    unsigned         groupCount;
    const uint32_t * transformCounts;
    const uint32_t * matrixIndices;
    unsigned         matrixRange;
};

XfGroups XfSubmodelGroups (const GrSubmodel & submodel) {
    XfGroups groups;
    if (submodel.geoset) {
        groups.groupCount  = IGrGeosetGetGroupCount(submodel.geoset);
        groups.matrixRange = IGrGeosetGetMatrixRange(submodel.geoset);
        IGrGeosetGetGroups(submodel.geoset, &groups.transformCounts, &groups.matrixIndices);
    } else {
        ASSERT(submodel.geometry);
        groups.groupCount  = submodel.geometry->m_groupCount ? submodel.geometry->m_groupCount : 1;
        groups.matrixRange = submodel.geometry->m_matrixRange;
        GrGeometryGetGroups(submodel.geometry, &groups.transformCounts, &groups.matrixIndices);
    }
    return groups;
}

bool XfPlain (const GrMatrix & matrix) {
    return !(matrix.flags & (GR_MATRIX_ROTATION | GR_MATRIX_SCALED));
}

// dest = the average of count slots; dest may be one of them.
void XfAverage (GrMatrix combined[], const uint32_t words[], unsigned count, float factor) {
    GrMatrix result = {};
    for (unsigned i = 1; i <= count; ++i) {
        const GrMatrix & source = combined[words[i]];
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned c = 0; c < 4; ++c)
                result.m[r][c] += source.m[r][c];
        result.flags |= source.flags;
    }
    for (unsigned r = 0; r < 3; ++r)
        for (unsigned c = 0; c < 4; ++c)
            result.m[r][c] *= factor;
    combined[words[0]] = result;
}

void XfLogBadInstruction (const GrModelTransforms & xf, unsigned pos, uint32_t tag) {
    const TArray<uint32_t> & program = xf.m_instructions;
    LogPrintf(LOG_ERROR, "GrCombiner: Invalid combine instruction at %u of %u for model 0x%x", pos,
              program.Count(), tag);
    char     line[160];
    unsigned first = program.Count() < 8 ? 0 : pos;
    unsigned end   = program.Count() < 8 ? program.Count() : std::min(pos + 8, program.Count());
    int      used  = snprintf(line, sizeof(line), "%s",
                              program.Count() < 8 ? "GrCombiner: All instructions: " : "GrCombiner: Instructions: ");
    for (unsigned i = first; i < end; ++i)
        used += snprintf(line + used, sizeof(line) - used, "%08x ", program[i]);
    LogPrintf(LOG_ERROR, "%s", line);
}

// Runs the program; false at the first instruction naming a slot that does
// not exist (or running past the end).
bool XfRunProgram (GrModelTransforms * xf, unsigned * badPos) {
    static const float FACTORS[4] = { 0.25f, 0.33333334f, 0.5f, 1.0f };
    const uint32_t * words = xf->m_instructions.Ptr();
    unsigned         count = xf->m_instructions.Count();
    unsigned         slots = xf->m_combined.Count();
    unsigned         pos   = 0;
    for (unsigned section = 0; section < 4; ++section) {
        unsigned width = 5 - section;
        for (;;) {
            if (pos < count && words[pos] == GRMODELXF_END) {
                ++pos;
                break;
            }
            bool valid = pos + width <= count;
            for (unsigned i = 0; valid && i < width; ++i)
                valid = words[pos + i] < slots;
            if (!valid) {
                *badPos = pos;
                return false;
            }
            if (width == 2)
                xf->m_combined[words[pos]] = xf->m_combined[words[pos + 1]];
            else
                XfAverage(xf->m_combined.Ptr(), words + pos, width - 1, FACTORS[section]);
            pos += width;
        }
    }
    return true;
}

} // namespace

void GrModelCombineTransforms (GrModelTransforms * xf, unsigned count, const GrSubmodel submodels[]) {
    unsigned worldCount = 0;
    xf->m_groupRange.SetCount(count + 1);
    xf->m_groupRange[0] = 0;
    for (unsigned i = 0; i < count; ++i) {
        XfGroups groups = XfSubmodelGroups(submodels[i]);
        worldCount      = std::max(worldCount, groups.matrixRange);
        xf->m_groupRange[i + 1] = xf->m_groupRange[i] + groups.groupCount;
    }
    unsigned combinedTransformRange = xf->m_groupRange[count];
    GR_MODEL_ASSERT(combinedTransformRange, "combinedTransformRange");

    // Preferred group of each world index.
    TArray<uint32_t> preference(16);
    preference.SetCount(worldCount);
    xf->m_worldToCombined.SetCount(worldCount);
    for (unsigned m = 0; m < worldCount; ++m) {
        preference[m]              = GRMODELXF_NONE;
        xf->m_worldToCombined[m]   = GRMODELXF_NONE;
    }
    unsigned totalTransformCount = 0;
    for (unsigned i = 0; i < count; ++i) {
        XfGroups groups = XfSubmodelGroups(submodels[i]);
        unsigned index  = 0;
        for (unsigned g = 0; g < groups.groupCount; ++g) {
            unsigned slot = xf->m_groupRange[i] + g;
            unsigned n    = groups.transformCounts[g];
            GR_MODEL_ASSERT(n, "transformCount");
            GR_MODEL_ASSERT(n <= 4, "transformCount <= 4");
            totalTransformCount += n;
            for (unsigned j = 0; j < n; ++j) {
                unsigned m = groups.matrixIndices[index++];
                ASSERT(m < worldCount);
                uint32_t weight = n * 0x1000000u - slot;
                if (weight < preference[m]) {
                    preference[m]            = weight;
                    xf->m_worldToCombined[m] = slot;
                }
            }
        }
    }

    // Slots: direct placements share their group's slot; the lowest world
    // index of a blended group is stored in the group's slot too.
    unsigned directPlacements = 0;
    unsigned next             = combinedTransformRange;
    for (unsigned m = worldCount; m-- > 0;) {
        if (preference[m] <= 0x1000000u) {
            ++directPlacements;
            continue;
        }
        if (xf->m_worldToCombined[m] == GRMODELXF_NONE) {
            xf->m_worldToCombined[m] = next++;
            continue;
        }
        for (unsigned lower = 0; lower < m; ++lower) {
            if (xf->m_worldToCombined[lower] == xf->m_worldToCombined[m]) {
                xf->m_worldToCombined[m] = next++;
                break;
            }
        }
    }
    xf->m_combined.SetCount(next);
    xf->m_combined.ZeroRange(0, next);
    ASSERT(combinedTransformRange >= directPlacements);
    ASSERT(totalTransformCount >= combinedTransformRange);

    // The program, four-way averages first.
    unsigned instructionCount = combinedTransformRange + totalTransformCount - 2 * directPlacements + 4;
    xf->m_instructions.SetCount(0);
    xf->m_instructions.Reserve(instructionCount);
    for (unsigned t = 4; t >= 1; --t) {
        for (unsigned i = 0; i < count; ++i) {
            XfGroups groups = XfSubmodelGroups(submodels[i]);
            unsigned index  = 0;
            for (unsigned g = 0; g < groups.groupCount; ++g) {
                unsigned         slot    = xf->m_groupRange[i] + g;
                unsigned         n       = groups.transformCounts[g];
                const uint32_t * indices = groups.matrixIndices + index;
                index += n;
                if (n != t || (n == 1 && xf->m_worldToCombined[indices[0]] == slot))
                    continue;
                xf->m_instructions.Add(slot);
                for (unsigned j = 0; j < n; ++j)
                    xf->m_instructions.Add(xf->m_worldToCombined[indices[j]]);
            }
        }
        xf->m_instructions.Add(GRMODELXF_END);
    }
    ASSERT(xf->m_instructions.Count() == instructionCount);

    // Bounds in the geometry's space, each slot's sphere as a first guess.
    xf->m_combinedBound.SetCount(combinedTransformRange);
    xf->m_combinedTransformedBound.SetCount(combinedTransformRange);
    xf->m_dynasetToBound.SetCount(0);
    for (unsigned i = 0; i < count; ++i) {
        unsigned first = xf->m_groupRange[i];
        if (submodels[i].geoset) {
            GrGeosetGetGroupBounds(submodels[i].geoset, &xf->m_combinedBound[first]);
        } else {
            GrGeometryCopyBounds(submodels[i].geometry, &xf->m_combinedBound[first]);
            xf->m_dynasetToBound.Add({ submodels[i].geometry, first });
        }
        for (unsigned s = first; s < xf->m_groupRange[i + 1]; ++s)
            xf->m_combinedTransformedBound[s] = { xf->m_combinedBound[s].m_center,
                                                  xf->m_combinedBound[s].m_sphereRadius };
    }
    xf->m_combinedDirty = true;
}

void GrModelUpdateCombined (GrModelTransforms * xf, unsigned count, GrSubmodel submodels[], uint32_t tag) {
    GR_MODEL_ASSERT(xf->m_combinedDirty || xf->m_dynasetToBound.Count(), "m_combinedDirty || m_dynasetToBound.Count()");
    if (xf->m_combinedDirty) {
        xf->m_combinedDirty = false;
        unsigned badPos     = 0;
        if (!XfRunProgram(xf, &badPos)) {
            XfLogBadInstruction(*xf, badPos, tag);
            GrModelCombineTransforms(xf, count, submodels);
            return;
        }
    }
    for (const GrDynasetBound & pair : xf->m_dynasetToBound)
        GrGeometryCopyBounds(pair.geometry, &xf->m_combinedBound[pair.slot]);

    ASSERT(xf->m_combinedTransformedBound.Count());
    ASSERT(xf->m_combinedTransformedBound.Count() == xf->m_combinedBound.Count());
    for (unsigned s = xf->m_combinedBound.Count(); s-- > 0;) {
        const GrBound &  bound  = xf->m_combinedBound[s];
        const GrMatrix & matrix = xf->m_combined[s];
        GrSphere &       sphere = xf->m_combinedTransformedBound[s];
        if (XfPlain(matrix)) {
            sphere.center = { bound.m_center.x + matrix.m[0][3], bound.m_center.y + matrix.m[1][3],
                              bound.m_center.z + matrix.m[2][3] };
            sphere.radius = bound.m_sphereRadius;
        } else {
            sphere.center = GrMatrixTransformPoint(matrix, bound.m_center);
            sphere.radius = bound.m_sphereRadius * GrMatrixGetMaxScale(matrix);
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        unsigned a = xf->m_groupRange[i], b = xf->m_groupRange[i + 1];
        if (b - a == 1 && XfPlain(xf->m_combined[a])) {
            submodels[i].bound          = xf->m_combinedBound[a];
            submodels[i].bound.m_center = xf->m_combinedTransformedBound[a].center;
        } else {
            GrBoundFromSpheres(&submodels[i].bound, b - a, &xf->m_combinedTransformedBound[a]);
        }
    }
}

void GrModelUpdateIfNeeded (CGrModel * model) {
    if (model->m_xf.m_combinedDirty || model->m_xf.m_dynasetToBound.Count())
        GrModelUpdateCombined(&model->m_xf, model->m_submodelCount, model->m_submodel, model->m_tag);
}

void GrModelSaveWorldTransforms (const GrModelTransforms * xf, TArray<GrMatrix> * saved) {
    saved->SetCount(xf->m_worldToCombined.Count());
    for (unsigned m = 0; m < xf->m_worldToCombined.Count(); ++m)
        (*saved)[m] = xf->m_combined[xf->m_worldToCombined[m]];
}

void GrModelRestoreWorldTransforms (GrModelTransforms * xf, unsigned count, const GrMatrix saved[]) {
    count = std::min(count, xf->m_worldToCombined.Count());
    for (unsigned m = 0; m < count; ++m)
        xf->m_combined[xf->m_worldToCombined[m]] = saved[m];
    xf->m_combinedDirty = true;
}

void GrModelGetSubmodelTransforms (CGrModel * model, unsigned submodel, unsigned * count,
                                   const GrMatrix ** matrices) {
    GR_MODEL_ASSERT(submodel < model->m_submodelCount, "index < m_submodel.Count()");
    GrModelUpdateIfNeeded(model);
    unsigned offset = model->m_xf.m_groupRange[submodel];
    *count          = model->m_xf.m_groupRange[submodel + 1] - offset;
    GR_MODEL_ASSERT(offset + *count <= model->m_xf.m_combinedBound.Count(), "offset + count <= m_combinedBound.Count()");
    *matrices = model->m_xf.m_combined.Ptr() + offset;
}

const GrMatrix * GrModelGetWorldMatrix (CGrModel * model, unsigned index) {
    GR_MODEL_ASSERT(index < model->m_xf.m_worldToCombined.Count(), "index < m_worldToCombined.Count()");
    GrModelUpdateIfNeeded(model);
    return &model->m_xf.m_combined[model->m_xf.m_worldToCombined[index]];
}

void GrModelGetTransformedBounds (CGrModel * model, unsigned * count, const GrSphere ** spheres) {
    GrModelUpdateIfNeeded(model);
    *count   = model->m_xf.m_combinedTransformedBound.Count();
    *spheres = model->m_xf.m_combinedTransformedBound.Ptr();
}

void GrBoundFromModels (unsigned count, const HGrModel models[], const float centre[2], float * outRadius,
                        float outZRange[2]) {
    ASSERT(!count || models);
    ASSERT(centre && outRadius && outZRange);
    float radius = 0;
    float zMin   = INFINITY;
    float zMax   = -INFINITY;
    for (unsigned i = 0; i < count; ++i) {
        unsigned         sphereCount;
        const GrSphere * spheres;
        GrModelGetTransformedBounds(GrModelFromHandle(models[i]), &sphereCount, &spheres);
        for (unsigned s = 0; s < sphereCount; ++s) {
            const GrSphere & sphere = spheres[s];
            if (sphere.radius == 0)
                continue;
            const float dx    = sphere.center.x - centre[0];
            const float dy    = sphere.center.y - centre[1];
            float       reach = dx * dx + dy * dy;
            MathSqrt(&reach);
            radius = std::max(radius, reach + sphere.radius);
            zMin           = std::min(zMin, sphere.center.z - sphere.radius);
            zMax           = std::max(zMax, sphere.center.z + sphere.radius);
        }
    }
    *outRadius   = radius;
    outZRange[0] = zMin;
    outZRange[1] = zMax;
}
