// The item image control. Its pictures are ten quads on geosets shared by
// the class, laid out in units of 10/9 of the control's height from its top
// left corner (y down); each instance keeps one model per quad and moves a
// model to another cell of its sheet through the model's texture transform.
// The icon's material is made afresh at every draw, so an icon that changed
// (or arrived) shows at the next redraw.

#include "client/ui/game/controls/gmctlitemlocal.h"

#include "client/ui/game/controls/gmctlkey.h"

#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constitem.h"
#include "client/item/itcli.h"
#include "client/pref/pref.h"
#include "client/present/cps.h"
#include "client/ui/game/gmtipitem.h"
#include "client/ui/uiicon.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grvert.h"
#include "engine/gr/grxform.h"

#include <algorithm>

namespace {

constexpr unsigned GM_ITEM_MODELS           = 10;
constexpr float    GM_ITEM_UNIT             = 1.1111112f;  // of the control's height
constexpr uint32_t GM_ITEM_TEXTURE_FLAGS    = 0x30;
constexpr unsigned GM_ITEM_TEX_OP           = 7;
constexpr uint32_t GM_ITEM_MATERIAL_FLAGS   = 0x3E2;
constexpr uint32_t GM_ITEM_ICON_LAYER_FLAGS = 0x19A;
constexpr unsigned GM_ITEM_RENDER_LAYER     = 6;
constexpr uint32_t GM_ITEM_DRAW_LAYER_BIT   = 1u << 5;
constexpr uint32_t GM_ITEM_PENDING_STYLES   = 0x80;
constexpr int      GM_ITEM_PENDING_Z        = 1;
constexpr uint32_t GM_ITEM_TIP_STYLES       = 0x1000;
constexpr uint32_t GM_ITEM_NAME_OPTIONS     = 255;
constexpr uint8_t  GM_ITEM_ALPHA_FADED      = 192;
constexpr uint32_t GM_ITEM_FLAG_TINT_RED    = 0x10;
constexpr uint32_t GM_ITEM_FLAG_TINT_PURPLE = 0x400000;
constexpr uint32_t GM_ITEM_FLAG_TINT_GOLD   = 0x20000;

enum : unsigned {
    GM_ITEM_MODEL_BACKGROUND = 0,
    GM_ITEM_MODEL_KEY        = 1,
    GM_ITEM_MODEL_ICON       = 2,
    GM_ITEM_MODEL_OVERLAY    = 3,
    GM_ITEM_MODEL_MARK_A     = 4,
    GM_ITEM_MODEL_MARK_B     = 5,
    GM_ITEM_MODEL_DIGIT      = 6,
    GM_ITEM_DIGITS           = 4,
};

enum : unsigned {
    GM_ITEM_CONTENT_BACKGROUND = 1,
    GM_ITEM_CONTENT_ICON       = 2,
    GM_ITEM_CONTENT_OVERLAY    = 4,
    GM_ITEM_CONTENT_MARKS      = 5,
    GM_ITEM_CONTENT_DIGITS     = 6,
};

enum : unsigned {
    GM_ITEM_MAT_BACKGROUND,
    GM_ITEM_MAT_OVERLAY,
    GM_ITEM_MAT_KEYS,
    GM_ITEM_MAT_MARK_A,
    GM_ITEM_MAT_MARK_B,
    GM_ITEM_MAT_DIGITS,
    GM_ITEM_MAT_SUBSTITUTE,
    GM_ITEM_MATERIALS,
    GM_ITEM_MAT_ICON = GM_ITEM_MATERIALS,  // the instance's own
};

struct GmItemArt {
    uint32_t fileId;
    uint32_t layerFlags;
};

const GmItemArt s_gmItemArt[GM_ITEM_MATERIALS] = {
    { 108152, 0x99A }, { 108154, 0x99A }, { 143031, 0x99A }, { 107278, 0x19A },
    { 337391, 0x19A }, { 107278, 0x99A }, { 197730, 0x19A },
};

// A sheet's cell grid; texture rects in texels of the sheet.
struct GmItemGrid {
    MathVec2 sheet;
    MathVec2 cell;
    MathVec2 sample;  // offset of the sampled rect in the cell
};

constexpr GmItemGrid GM_ITEM_SLOT_GRID  = { { 128, 128 }, { 52, 64 }, { 0.5f, 0.5f } };
constexpr GmItemGrid GM_ITEM_KEY_GRID   = { { 128, 128 }, { 24, 24 }, { 0.5f, 0.5f } };
constexpr GmItemGrid GM_ITEM_DIGIT_GRID = { { 128, 64 }, { 20, 20 }, { 0, 0 } };
constexpr unsigned   GM_ITEM_MARK_A_CELL = 11;

struct GmItemQuad {
    MathRect position;  // y down
    MathRect texture;
    unsigned material;
};

MathRect GmItemCellRect (const GmItemGrid & grid, unsigned cell, const MathVec2 & size) {
    const unsigned columns = (unsigned) (grid.sheet.x / grid.cell.x);
    const float    u       = (cell % columns) * grid.cell.x / grid.sheet.x;
    const float    v       = (cell / columns) * grid.cell.y / grid.sheet.y;
    return { u, v, u + size.x / grid.sheet.x, v + size.y / grid.sheet.y };
}

const GmItemQuad * GmItemQuads () {
    static const MathRect slot  = { 0, 0, 51 / 128.0f, 63 / 128.0f };
    static const MathRect digit = GmItemCellRect(GM_ITEM_DIGIT_GRID, 0, GM_ITEM_DIGIT_GRID.cell);
    static const GmItemQuad quads[GM_ITEM_MODELS] = {
        { { 0, 0, 0.734375f, 1.0f }, slot, GM_ITEM_MAT_BACKGROUND },
        { { 0.34375f, -0.03125f, 0.84375f, 0.46875f }, { 0, 0, 0.1875f, 0.1875f }, GM_ITEM_MAT_KEYS },
        { { 0, 0, 0.8125f, 1.0f }, { 0, 0, 0.8125f, 1.0f }, GM_ITEM_MAT_ICON },
        { { 0, 0, 0.734375f, 1.0f }, slot, GM_ITEM_MAT_OVERLAY },
        { { 0.4375f, 0.0625f, 0.75f, 0.375f },
          GmItemCellRect(GM_ITEM_DIGIT_GRID, GM_ITEM_MARK_A_CELL, GM_ITEM_DIGIT_GRID.cell), GM_ITEM_MAT_MARK_A },
        { { 0.3125f, 0, 0.8125f, 0.5f }, { 0, 0, 1, 1 }, GM_ITEM_MAT_MARK_B },
        { { 0, 0.625f, 0.3125f, 0.9375f }, digit, GM_ITEM_MAT_DIGITS },
        { { 0.1875f, 0.625f, 0.5f, 0.9375f }, digit, GM_ITEM_MAT_DIGITS },
        { { 0.375f, 0.625f, 0.6875f, 0.9375f }, digit, GM_ITEM_MAT_DIGITS },
        { { 0.5625f, 0.625f, 0.875f, 0.9375f }, digit, GM_ITEM_MAT_DIGITS },
    };
    return quads;
}

HGrMaterial s_gmItemMaterials[GM_ITEM_MATERIALS];
HGrGeoset   sm_iconGeosets[GM_ITEM_MODELS];

HGrMaterial GmItemMaterialFromTexture (HGrTexture texture, uint32_t layerFlags) {
    const unsigned texOp = GM_ITEM_TEX_OP;
    return GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, GM_ITEM_MATERIAL_FLAGS, 0);
}

// The frame's y axis points up, the quads' down: the geoset keeps -y, and
// the draw moves it to the control's top. v grows downward in the picture.
HGrGeoset GmItemBuildGeoset (const GmItemQuad & quad) {
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    const MathRect & p = quad.position;
    const MathRect & t = quad.texture;
    const Vertex vertices[4] = {
        { p.x0, -p.y0, 0, t.x0, t.y0 },
        { p.x1, -p.y0, 0, t.x1, t.y0 },
        { p.x0, -p.y1, 0, t.x0, t.y1 },
        { p.x1, -p.y1, 0, t.x1, t.y1 },
    };
    const uint16_t indices[6] = { 0, 1, 2, 1, 3, 2 };
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
}

void GmItemClassInit () {
    for (unsigned i = 0; i < GM_ITEM_MATERIALS; ++i) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, s_gmItemArt[i].fileId);
        HGrTexture texture     = GrTextureLoad(path, GM_ITEM_TEXTURE_FLAGS);
        s_gmItemMaterials[i]   = GmItemMaterialFromTexture(texture, s_gmItemArt[i].layerFlags);
        HandleClose(texture);
    }
    for (unsigned modelIndex = 0; modelIndex < GM_ITEM_MODELS; ++modelIndex) {
        ASSERT(!sm_iconGeosets[modelIndex]);
        sm_iconGeosets[modelIndex] = GmItemBuildGeoset(GmItemQuads()[modelIndex]);
    }
}

void GmItemClassShutdown () {
    for (HGrMaterial & material : s_gmItemMaterials) {
        HandleCloseSafe(material);
        material = nullptr;
    }
    for (unsigned i = 0; i < GM_ITEM_MODELS; ++i) {
        ASSERT(sm_iconGeosets[i]);
        HandleClose(sm_iconGeosets[i]);
        sm_iconGeosets[i] = nullptr;
    }
}

class CGmItemImage : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void Destroy ();
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

    MathVec2 m_size = { 1, 1 };

private:
    void     Paint (const FrameMsgPaint & paint);
    void     CreateModels ();
    void     MakeIconMaterial ();
    uint32_t ItemFlags () const;
    uint32_t Count () const;
    void     SetCell (unsigned model, const GmItemGrid & grid, unsigned cell);
    void     Add (unsigned model, unsigned layer);
    void     AddDigits ();
    void     CheckIconFile ();
    void     UpdateTooltip ();
    void     SetItem (const GmCtlItemImageItem & item);

    uint32_t    m_flags              = 0;
    uint32_t    m_key                = 0;
    HGrMaterial m_material           = nullptr;
    HGrModel    m_models[GM_ITEM_MODELS] = {};
    uint32_t    m_itemId             = 0;
    uint32_t    m_variant            = 0;
    uint32_t    m_stackCountOverride = GM_CTL_ITEM_STACK_OWN;
    uint32_t    m_type               = GM_CTL_ITEM_TYPES;
    bool        m_iconMissingLogged  = false;
};

void CGmItemImage::Create (const FrameMsgHdr &, void * msg) {
    if (const auto * param = (const GmCtlItemImageCreate *) *(void **) msg) {
        m_flags   = param->flags;
        m_variant = param->variant;
        m_itemId  = param->itemId;
        m_type    = param->type;
    }
}

void CGmItemImage::Destroy () {
    for (HGrModel & model : m_models)
        HandleCloseSafe(model);
    HandleCloseSafe(m_material);
}

void CGmItemImage::MakeIconMaterial () {
    if (m_flags & GM_CTL_ITEM_IMAGE_SUBSTITUTE) {
        m_material = (HGrMaterial) HandleDuplicate(s_gmItemMaterials[GM_ITEM_MAT_SUBSTITUTE]);
        return;
    }
    CTL_ASSERT_NAMED(m_type < GM_CTL_ITEM_TYPES, "m_type < GM_CTL_ITEM_TYPES");
    HGrTexture iconTexture = m_type == GM_CTL_ITEM_INVENTORY ? UiIconGetItem(m_itemId)
                           : m_type == GM_CTL_ITEM_PVP_ITEM  ? UiIconGetPvpItem(m_itemId, m_variant)
                                                             : UiIconGetPvpUnlock(m_itemId);
    // An icon that did not load leaves the slot without its picture.
    if (!iconTexture) {
        if (!m_iconMissingLogged)
            LogPrintf(LOG_ERROR, "Item image %u (kind %u) draws without its icon", m_itemId, m_type);
        m_iconMissingLogged = true;
        return;
    }
    m_material = GmItemMaterialFromTexture(iconTexture, GM_ITEM_ICON_LAYER_FLAGS);
    HandleClose(iconTexture);
}

void CGmItemImage::CreateModels () {
    auto create = [this](unsigned model, HGrMaterial material) {
        if (m_models[model] || !material)
            return;
        HGrGeometry geometry = GrGeometryHandle(sm_iconGeosets[model]);
        m_models[model]      = GrModelCreate(1, &geometry, &material, nullptr, nullptr);
        GrModelSetLayer(m_models[model], GM_ITEM_RENDER_LAYER);
    };
    create(GM_ITEM_MODEL_BACKGROUND, s_gmItemMaterials[GM_ITEM_MAT_BACKGROUND]);
    if (!m_itemId) {
        create(GM_ITEM_MODEL_OVERLAY, s_gmItemMaterials[GM_ITEM_MAT_OVERLAY]);
        return;
    }
    if (!m_material)
        MakeIconMaterial();
    for (unsigned model = 0; model < GM_ITEM_MODELS; ++model) {
        const unsigned which = GmItemQuads()[model].material;
        create(model, which == GM_ITEM_MAT_ICON ? m_material : s_gmItemMaterials[which]);
    }
}

uint32_t CGmItemImage::ItemFlags () const {
    if (m_type == GM_CTL_ITEM_INVENTORY)
        return ItemCliGetData(m_itemId).flags;
    if (m_type == GM_CTL_ITEM_PVP_ITEM)
        return ConstItemGetPvpItem(m_itemId).itemFlags;
    return 0;
}

// Only inventory items have a quantity of their own.
uint32_t CGmItemImage::Count () const {
    if (m_stackCountOverride != GM_CTL_ITEM_STACK_OWN)
        return m_stackCountOverride;
    if (!m_itemId)
        return 0;
    return m_type == GM_CTL_ITEM_INVENTORY ? ItemCliGetQuantity(m_itemId) : 1;
}

void CGmItemImage::SetCell (unsigned model, const GmItemGrid & grid, unsigned cell) {
    const MathRect rect = GmItemCellRect(grid, cell, grid.cell);
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformTranslate(GR_TRANSFORM_TEXTURE,
                         { rect.x0 + grid.sample.x / grid.sheet.x, rect.y0 + grid.sample.y / grid.sheet.y, 0 });
    GrModelSetTextureTransform(m_models[model], 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void CGmItemImage::Add (unsigned model, unsigned layer) {
    if (m_models[model])
        FrameAddModels(m_frameId, 1, &m_models[model], layer);
}

// Mended: counts of 10,000 and more used to overrun the digits; they show 9999.
void CGmItemImage::AddDigits () {
    CTL_ASSERT_NAMED(m_itemId, "m_itemId");
    const uint32_t count  = std::min(Count(), GM_CTL_ITEM_COUNT_SHOWN_MAX);
    const uint32_t places[GM_ITEM_DIGITS] = { 1000, 100, 10, 1 };
    const uint32_t above[GM_ITEM_DIGITS]  = { 999, 99, 9, 1 };
    unsigned       model = GM_ITEM_MODEL_DIGIT;
    for (unsigned i = 0; i < GM_ITEM_DIGITS; ++i) {
        if (count <= above[i])
            continue;
        const uint32_t num = count / places[i] % 10;
        ASSERT(num <= 9);
        SetCell(model, GM_ITEM_DIGIT_GRID, num);
        Add(model++, GM_ITEM_CONTENT_DIGITS);
    }
}

void CGmItemImage::CheckIconFile () {
    if (GmCtlItemIconExists(m_itemId, m_type) || FrameGetChild(m_frameId, 0) || !m_material)
        return;
    GmCtlItemPending param = { m_itemId, m_type, m_material };
    const FrameId    child = FrameCreate(m_frameId, GM_ITEM_PENDING_STYLES, 0, GmCtlItemPendingProc, &param, nullptr);
    FrameSetLayer(child, GM_ITEM_PENDING_Z);
    FrameSetMouseFlags(child, 0, (uint32_t) -1);
}

void CGmItemImage::Paint (const FrameMsgPaint & paint) {
    if (!(paint.layerMask & GM_ITEM_DRAW_LAYER_BIT))
        return;
    HandleCloseSafe(m_material);
    HandleCloseSafe(m_models[GM_ITEM_MODEL_ICON]);
    m_material                   = nullptr;
    m_models[GM_ITEM_MODEL_ICON] = nullptr;
    CreateModels();

    const float s = paint.height * GM_ITEM_UNIT;
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { 0, paint.height, 0 });
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, { s, s, 1 });
    for (HGrModel model : m_models) {
        if (model)
            GrModelSetWorldTransform(model, 0);
    }
    GrTransformPop(GR_TRANSFORM_WORLD, 1);

    if (!(m_flags & (GM_CTL_ITEM_IMAGE_NO_BACKGROUND | GM_CTL_ITEM_IMAGE_NO_BACKGROUND2))) {
        const unsigned cell = (m_flags & GM_CTL_ITEM_IMAGE_BACKGROUND_2) ? 2 : (m_flags & GM_CTL_ITEM_IMAGE_LOOK_3) ? 3 : 0;
        Argb tint = 0xFFFFFFFF;
        if (m_itemId && !cell && PrefGetFlag(GM_CTL_ITEM_PREF_TINT)) {
            const uint32_t flags = ItemFlags();
            if (flags & GM_ITEM_FLAG_TINT_RED)
                tint = (flags & ITEM_FLAG_PVP) ? 0xFFED1C24 : 0xFF00FF00;
            else if (flags & GM_ITEM_FLAG_TINT_PURPLE)
                tint = 0xFFAF78FF;
            else if (flags & GM_ITEM_FLAG_TINT_GOLD)
                tint = 0xFFFFD232;
        }
        GrModelSetColor(m_models[GM_ITEM_MODEL_BACKGROUND], &tint);
        SetCell(GM_ITEM_MODEL_BACKGROUND, GM_ITEM_SLOT_GRID, cell);
        Add(GM_ITEM_MODEL_BACKGROUND, GM_ITEM_CONTENT_BACKGROUND);
    }
    const unsigned overlay = (m_flags & GM_CTL_ITEM_IMAGE_LOOK_3)      ? 3
                           : (m_flags & GM_CTL_ITEM_IMAGE_FADED)       ? 2
                           : (m_flags & GM_CTL_ITEM_IMAGE_OVERLAY_1)   ? 1
                                                                       : 0;
    SetCell(GM_ITEM_MODEL_OVERLAY, GM_ITEM_SLOT_GRID, overlay);
    Add(GM_ITEM_MODEL_OVERLAY, GM_ITEM_CONTENT_OVERLAY);
    if (!m_itemId)
        return;

    if (m_models[GM_ITEM_MODEL_ICON]) {
        GrModelSetAlpha(m_models[GM_ITEM_MODEL_ICON], (m_flags & GM_CTL_ITEM_IMAGE_FADED) ? GM_ITEM_ALPHA_FADED : 255);
        Add(GM_ITEM_MODEL_ICON, GM_ITEM_CONTENT_ICON);
    }
    if (m_flags & GM_CTL_ITEM_IMAGE_MARK_B)
        Add(GM_ITEM_MODEL_MARK_B, GM_ITEM_CONTENT_MARKS);
    else if (m_flags & GM_CTL_ITEM_IMAGE_MARK_A)
        Add(GM_ITEM_MODEL_MARK_A, GM_ITEM_CONTENT_MARKS);
    const int keyCell = GmCtlKeyImage(m_key);
    if (keyCell >= 0) {
        SetCell(GM_ITEM_MODEL_KEY, GM_ITEM_KEY_GRID, (unsigned) keyCell);
        Add(GM_ITEM_MODEL_KEY, GM_ITEM_CONTENT_MARKS);
    }
    if (m_flags & GM_CTL_ITEM_IMAGE_COUNT)
        AddDigits();
    CheckIconFile();
}

void CGmItemImage::UpdateTooltip () {
    if (m_flags & (GM_CTL_ITEM_IMAGE_OWN_TIP | GM_CTL_ITEM_IMAGE_FADED))
        return;
    if (!m_itemId) {
        FrameClearTooltip(m_frameId);
        return;
    }
    CTL_ASSERT_NAMED(m_type < GM_CTL_ITEM_TYPES, "m_type < GM_CTL_ITEM_TYPES");
    if (m_type == GM_CTL_ITEM_INVENTORY && m_stackCountOverride != GM_CTL_ITEM_STACK_OWN) {
        const GmTipItemStackParam param = { m_itemId, m_stackCountOverride, GM_ITEM_NAME_OPTIONS };
        FrameSetTooltip(m_frameId, GM_ITEM_TIP_STYLES, GmTipItemStackProc, &param, sizeof(param));
    }
    else {
        const GmTipItemParam param = { m_itemId, GM_ITEM_NAME_OPTIONS };
        FrameSetTooltip(m_frameId, GM_ITEM_TIP_STYLES, GmTipItemGetProc(m_type), &param, sizeof(param));
    }
    const bool side = (m_flags & GM_CTL_ITEM_IMAGE_TIP_SIDE) != 0;
    FrameSetTooltipPlacement(m_frameId, side ? 10 : 12, side ? 5 : 3, { 0, 0 });
}

void CGmItemImage::SetItem (const GmCtlItemImageItem & item) {
    m_variant = item.variant;
    m_itemId  = item.itemId;
    m_type    = item.type;
    if (m_itemId && m_type == GM_CTL_ITEM_PVP_ITEM) {
        const ConstItemPvpItem & record = ConstItemGetPvpItem(m_itemId);
        const uint32_t fileId = (record.itemFlags & ITEM_FLAG_COMPOSITE) ? CpsGetItemGeometry(record.fileId) : record.fileId;
        if (!fileId)
            m_itemId = 0;
    }
    FrameInvalidate(m_frameId);
    if (const FrameId pending = FrameGetChild(m_frameId, 0))
        FrameDestroy(pending);
    UpdateTooltip();
}

void CGmItemImage::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            Paint(*(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (((const FrameNotifyMsg *) msg)->notifyId == GM_CTL_ITEM_IMAGE_NOTIFY_ARRIVED)
                FrameInvalidate(m_frameId);
            break;
        case GM_CTL_ITEM_IMAGE_MSG_GET_ITEM:
            *(uint32_t *) reply = m_itemId;
            break;
        case GM_CTL_ITEM_IMAGE_MSG_GET_COUNT:
            *(uint32_t *) reply = Count();
            break;
        case GM_CTL_ITEM_IMAGE_MSG_SET_COUNT:
            m_stackCountOverride = (uint32_t) FrameMsgValue(msg);
            CTL_ASSERT_NAMED(m_stackCountOverride <= GM_CTL_ITEM_STACK_MAX ||
                                 m_stackCountOverride == (unsigned) -1,
                             "m_stackCountOverride <= ITEM_STACK_SIZE_MAX || m_stackCountOverride == (unsigned)-1");
            UpdateTooltip();
            break;
        case GM_CTL_ITEM_IMAGE_MSG_SET_FLAGS:
            m_flags = (uint32_t) FrameMsgValue(msg);
            FrameInvalidate(m_frameId);
            break;
        case GM_CTL_ITEM_IMAGE_MSG_SET_KEY:
            m_key = (uint32_t) FrameMsgValue(msg);
            FrameInvalidate(m_frameId);
            break;
        case GM_CTL_ITEM_IMAGE_MSG_SET_ITEM:
            CTL_ASSERT_NAMED(msg, "data");
            SetItem(*(const GmCtlItemImageItem *) msg);
            break;
        case GM_CTL_ITEM_IMAGE_MSG_SET_SIZE:
            CTL_ASSERT_NAMED(msg, "data");
            m_size = *(const MathVec2 *) msg;
            FrameSizeChanged(m_frameId);
            break;
    }
}

} // namespace

int GmCtlItemImageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmItemClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmItemClassShutdown();
            break;
        case FRAME_MSG_MEASURE: {
            const int result = CtlInstance::Proc<CGmItemImage>(hdr, msg, reply);
            *((const FrameMsgMeasure *) msg)->answer = CtlInstance::Ptr<CGmItemImage>(hdr)->m_size;
            return result;
        }
    }
    return CtlInstance::Proc<CGmItemImage>(hdr, msg, reply);
}
