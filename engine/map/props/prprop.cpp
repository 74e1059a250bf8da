// One prop: its record from the data block, and its model, made on the
// prop's first draw with everything asked of the prop before.

#include "engine/map/props/prlocal.h"

#include "base/rtl/error.h"
#include "engine/map/map.h"
#include "engine/map/services/msread.h"
#include "engine/services/postproc/postproc.h"

#include <limits>

namespace {

constexpr unsigned PROP_MODEL_OPTION_FLAG = 0x40;
constexpr uint32_t MODEL_FLAG_NO_FADE     = 0x40;
constexpr unsigned PROP_DRAW_LAYER        = 3;
constexpr unsigned PROP_BLIT_NAMED        = 3;
constexpr unsigned PROP_BLIT_CUBE         = 4;
constexpr unsigned PROP_BLIT_TARGET       = 5;

// The blit texture of slot 2, else of slot 1, restored from its file; null
// when the model has neither.
HGrTexture TakeBlitTexture (HModel model, uint32_t * slot2) {
    HGrTexture texture = nullptr;
    ModelGetTexture(model, 2, &texture, nullptr);
    *slot2 = texture ? 1 : 0;
    if (!texture)
        ModelGetTexture(model, 1, &texture, nullptr);
    if (texture)
        ModelRestoreBlitTexture(model, *slot2 ? 2 : 1);
    return texture;
}

unsigned DebugView (unsigned visMode, uint32_t flags) {
    switch (visMode) {
        case 0: return flags & PROP_FLAG_NO_COLLISION ? 0 : 2;
        case 1: return flags & PROP_FLAG_NO_SIGHT ? 0 : 1;
        case 2: return flags & (PROP_FLAG_NO_COLLISION | PROP_FLAG_NO_SIGHT) ? 0 : 3;
        case 3: return 9;
        case 4: return 10;
        case 5:
        case 6: return 0;
    }
    ASSERT_SWITCH(visMode);
}

HGrTexture Duplicate (HGrTexture texture) {
    return texture ? (HGrTexture) HandleDuplicate(texture) : nullptr;
}

} // namespace

void PropApplyCallback (const Props * props, IProps::Prop * prop) {
    uint32_t slot2 = 0;
    if (HGrTexture texture = TakeBlitTexture(prop->model, &slot2)) {
        const PropCallbackEntry & entry = props->callbacks[prop->callbackIndex];
        if (prop->callbackIndex)
            entry.callback(texture, entry.key, slot2);
        HandleClose(texture);
    }
}

void PropApplyColor (const Props * props, IProps::Prop * prop) {
    uint32_t slot2 = 0;
    if (HGrTexture texture = TakeBlitTexture(prop->model, &slot2)) {
        const PropColor & c = props->colors[prop->colorIndex].color;
        GrTextureAdjustColor(texture, c.brightness, c.contrast, c.hueAngle, c.hueSaturation, c.hueValue);
        HandleClose(texture);
    }
}

void PropApplyVisMode (const Props * props, IProps::Prop * prop) {
    if (props->visMode == 5)
        ModelSetDebugTint(prop->model, 2);
    ModelSetDebugView(prop->model, DebugView(props->visMode, prop->flags));
}

IProps::Prop * PropAdd (Props * props, unsigned index, const uint8_t record[], const wchar_t modelName[]) {
    IProps::Prop * prop = new IProps::Prop;
    prop->index         = index;
    prop->position      = { MapReadF32(record + 2), MapReadF32(record + 6), MapReadF32(record + 10) };
    prop->up            = { MapReadF32(record + 14), MapReadF32(record + 18), MapReadF32(record + 22) };
    prop->forward       = { MapReadF32(record + 26), MapReadF32(record + 30), MapReadF32(record + 34) };
    prop->scale         = MapReadF32(record + 38);
    prop->modelData     = PropFindModelFile(props, modelName);
    prop->flags         = record[46];
    float range         = MapReadF32(record + 42);
    if (range == 0)
        range = prop->modelData->radius != 0 ? prop->modelData->radius * prop->scale : PROP_DEFAULT_RANGE;
    if (prop->flags & PROP_FLAG_GLOBAL)
        props->globalProps.Add(prop);
    else
        PartitionUpdateCircle(&props->partition, prop, { prop->position.x, prop->position.y }, range);
    props->propArray.Add(prop);
    return prop;
}

void PropCreateModel (Props * props, IProps::Prop * prop) {
    ASSERT(prop->modelData);
    HGrTexture slots[MODEL_NUM_TEX_BLITIDS] = {};
    if (prop->textureName)
        slots[PROP_BLIT_NAMED] = GrTextureLoad(prop->textureName, 0);
    if ((prop->flags & PROP_FLAG_CUBE_MAP) && MapIsCreated())
        slots[PROP_BLIT_CUBE] = Duplicate(MapGetCubeMapAt(prop->position));
    if (prop->flags & PROP_FLAG_RENDER_TARGET)
        slots[PROP_BLIT_TARGET] = Duplicate(PostProcGetRenderTarget(PROPS_RENDER_TARGET));
    prop->model = ModelCreate(prop->modelData->GetString(), prop->position,
                              prop->flags & PROP_FLAG_MODEL_OPTION ? PROP_MODEL_OPTION_FLAG : 0, slots);
    ModelPlaySequence(prop->model, prop->sequenceId, prop->sequenceFlags);
    if (prop->callbackIndex)
        PropApplyCallback(props, prop);
    else if (prop->colorIndex)
        PropApplyColor(props, prop);
    if (prop->flags & (PROP_FLAG_GLOBAL | PROP_FLAG_KEYED))
        ModelSetImpostorDistance(prop->model, std::numeric_limits<float>::infinity());
    PropApplyVisMode(props, prop);
    for (HGrTexture texture : slots)
        HandleCloseSafe(texture);

    PropModelFile * file = prop->modelData;
    if (!(file->flags & PROP_MODEL_EXTENT_READ)) {
        file->flags |= PROP_MODEL_EXTENT_READ;
        ModelGetAxisExtent(prop->model, 0, &file->radius, &file->top, &file->bottom);
        if (ModelGetFlags(prop->model) & MODEL_FLAG_NO_FADE)
            file->flags |= PROP_MODEL_NO_FADE;
    }
    ModelSetPosition(prop->model, prop->position, prop->forward, prop->up);
    if (prop->scale != 1.0f)
        ModelSetScale(prop->model, prop->scale);
    // From now on the prop is culled by its model's bounds, not its record's range.
    if (!(prop->flags & PROP_FLAG_GLOBAL))
        PartitionUpdateCircle(&props->partition, prop, { prop->position.x, prop->position.y },
                              file->radius * prop->scale);
    ModelSetDrawLayer(prop->model, PROP_DRAW_LAYER);
}
