// The ring art over the radar: three layers on a unit quad, the ones on
// texture transform 0 turning with the camera, the ones on transform 1 not.

#include "client/ui/game/compass/compass_local.h"

#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t ART_FILES[]    = { 143016, 143015, 143017 };
constexpr unsigned ART_OPS[]      = { 7, 7, 14 };
constexpr uint32_t ART_FLAGS[]    = { 2432, 2432, 1051008 };
constexpr int      ART_XFORMS[]   = { 1, 0, 1 };
constexpr uint32_t ART_TEX_FLAGS  = 16;
constexpr unsigned ART_SORT       = 15;
constexpr unsigned XFORM_TURNING  = 0;
constexpr unsigned XFORM_FIXED    = 1;
constexpr MathVec2 TEXTURE_CENTRE = { 0.5f, 0.5f };
constexpr float    TEXTURE_SCALE  = 0.5f;

} // namespace

CompassModel * CompassModelCreate (const MathRect & rect) {
    auto * model  = new CompassModel;
    model->model = CompassCreateArtQuad({ 3, ART_FILES, ART_OPS, ART_FLAGS, ART_XFORMS, ART_TEX_FLAGS, ART_SORT });
    CompassSetTextureTransform(model->model, XFORM_FIXED, { 0, 1 }, TEXTURE_CENTRE, TEXTURE_SCALE);
    CompassModelSetRect(model, rect);
    return model;
}

void CompassModelDestroy (CompassModel * model) {
    HandleClose(model->model);
    delete model;
}

void CompassModelSetRect (CompassModel * model, const MathRect & rect) {
    model->rect = rect;
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { rect.x0, rect.y0, 0 });
    GrTransformScale(GR_TRANSFORM_WORLD, rect.x1 - rect.x0);
    GrModelSetWorldTransform(model->model, 0);
}

void CompassModelUpdate (CompassModel * model, const MathVec2 & rotation) {
    CompassSetTextureTransform(model->model, XFORM_TURNING, rotation, TEXTURE_CENTRE, TEXTURE_SCALE);
}
