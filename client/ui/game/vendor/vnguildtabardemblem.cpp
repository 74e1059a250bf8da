// The tabard emblem picker: every emblem a guild may choose as a cell of a
// horizontally scrolling two-row list. Each cell composes its picture
// (background, tinted emblem, highlight, frame) in a shared image list and
// draws it turned a quarter within its cell.

#include "client/ui/game/vendor/vnguildtabard.h"

#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/random.h"
#include "client/const/constaccount.h"
#include "client/const/constcolor.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/gr/grxform.h"

#include <algorithm>

namespace {

constexpr uint32_t VN_EMBLEM_LAYOUT_ART     = 61201;
constexpr Coord2u  VN_EMBLEM_IMAGE          = { 64, 64 };
constexpr Coord2u  VN_EMBLEM_LAYOUT_SHEET   = { 256, 64 };
constexpr unsigned VN_EMBLEM_LAYOUT_IMAGES  = 3;
constexpr unsigned VN_EMBLEM_LAYOUT_FRAME   = 0;
constexpr unsigned VN_EMBLEM_LAYOUT_HILITE  = 1;
constexpr unsigned VN_EMBLEM_LAYOUT_BACK    = 2;
constexpr uint32_t VN_EMBLEM_TEXTURE_FLAGS  = 80;
constexpr unsigned VN_EMBLEM_TINT_BRIGHTEST = 15;
constexpr uint32_t VN_EMBLEM_VIEW_STYLES    = CTL_VIEW_STYLE_SCROLL_ON_BOTTOM;
constexpr uint32_t VN_EMBLEM_SCROLL_TIMER   = 0;
constexpr float    VN_EMBLEM_SCROLL_WAIT    = 0.1f;
constexpr FrameChildCode VN_EMBLEM_NONE     = ~0u;

// Shared by every cell, from the class's set-up to its teardown.
HFrameImageList sm_layoutImgList;
HFrameImageList sm_emblemImgList;

// ---- An emblem cell -------------------------------------------------------------

class VnGuildTabardEmblemItem : public UiCtlInstance {
public:
    static void ClassInit ();
    static void ClassShutdown ();
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnNcDraw (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMeasure (void * msg) override {
        *((const FrameMsgMeasure *) msg)->answer = { VN_TABARD_EMBLEM_SIDE, VN_TABARD_EMBLEM_SIDE };
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Compose () const;

    unsigned   m_emblem   = 0;
    HGrTexture m_texture  = nullptr;
    bool       m_selected = false;
};

void VnGuildTabardEmblemItem::ClassInit () {
    sm_layoutImgList = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, VN_EMBLEM_IMAGE, VN_EMBLEM_LAYOUT_SHEET,
                                                   UiArtName(VN_EMBLEM_LAYOUT_ART), VN_EMBLEM_LAYOUT_IMAGES);
    sm_emblemImgList = FrameImageListCreate(0, UI_ART_TEX_OP, 0, VN_EMBLEM_IMAGE);
    FrameImageListAddLayer(sm_emblemImgList, 0, UI_ART_TEX_OP, 0);
    // Indexed by emblem number.
    for (unsigned i = 0; i < ConstGuildGetEmblemCount(); ++i)
        FrameImageListAlloc(sm_emblemImgList);
}

void VnGuildTabardEmblemItem::ClassShutdown () {
    for (HFrameImageList * list : { &sm_layoutImgList, &sm_emblemImgList }) {
        HandleCloseSafe(*list);
        *list = nullptr;
    }
}

void VnGuildTabardEmblemItem::OnCreate (void * msg) {
    m_emblem              = (unsigned) (uintptr_t) *(void **) msg;
    const uint32_t fileId = ConstGuildGetEmblemFileId(m_emblem);
    UI_ASSERT_NAMED(fileId, "fileId");
    m_texture = GrTextureLoad(UiArtName(fileId), VN_EMBLEM_TEXTURE_FLAGS);
    GrTextureRemoveLevel(m_texture, true);
    ColorTint tint;
    ConstColorGuildGetTint({ VN_EMBLEM_TINT_BRIGHTEST, VN_EMBLEM_TINT_BRIGHTEST }, &tint);
    GrTextureAdjustColor(m_texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
}

void VnGuildTabardEmblemItem::OnDestroy () {
    HandleCloseSafe(m_texture);
    m_texture = nullptr;
}

void VnGuildTabardEmblemItem::Compose () const {
    FrameImageListCopy(sm_emblemImgList, m_emblem, sm_layoutImgList, VN_EMBLEM_LAYOUT_BACK, 0);
    FrameImageListBltFrom(sm_emblemImgList, m_emblem, m_texture, { 0, 0 }, 0, 0);
    if (m_selected)
        FrameImageListCopy(sm_emblemImgList, m_emblem, sm_layoutImgList, VN_EMBLEM_LAYOUT_HILITE, 2);
    FrameImageListCopy(sm_emblemImgList, m_emblem, sm_layoutImgList, VN_EMBLEM_LAYOUT_FRAME, m_selected ? 3 : 2);
}

void VnGuildTabardEmblemItem::OnNcDraw (void * msg) {
    const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
    if (!(paint.layerMask & 1))
        return;
    Compose();
    HGrModel model = nullptr;
    FrameDrawImage(m_frameId, { 0, 0, VN_TABARD_EMBLEM_SIDE, VN_TABARD_EMBLEM_SIDE }, sm_emblemImgList, m_emblem, 0,
                   &model);
    // Placed at the cell's corner, a quarter turn within the cell.
    const float row0[4] = { 0, -1, 0, VN_TABARD_EMBLEM_SIDE };
    const float row1[4] = { 1, 0, 0, 0 };
    const float row2[4] = { 0, 0, 1, 0 };
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformTranslate(GR_TRANSFORM_WORLD, { paint.frameRect.x0, paint.frameRect.y0, 0 });
    GrTransformMultiplyRows(GR_TRANSFORM_WORLD, row0, row1, row2);
    GrModelSetWorldTransform(model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    HandleCloseSafe(model);
}

void VnGuildTabardEmblemItem::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button == 0)
        FrameNotify(m_frameId, VN_TABARD_PICKER_NOTIFY_CHANGED, 0, nullptr);
}

bool VnGuildTabardEmblemItem::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != VN_TABARD_EMBLEM_ITEM_MSG_SET_SELECTED)
        return false;
    const bool selected = FrameMsgValue(msg) != 0;
    if (selected != m_selected) {
        m_selected = selected;
        FrameInvalidate(m_frameId);
    }
    *result = 1;
    return true;
}

// ---- The picker -----------------------------------------------------------------

// Two rows, the upper holding the first half (rounded down).
void VnEmblemPlaceCells (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    const unsigned upper = items.Count() / 2;
    for (unsigned i = 0; i < items.Count(); ++i) {
        const unsigned row    = i < upper ? 0 : 1;
        const unsigned column = row ? i - upper : i;
        FrameSetRect(items[i],
                     { column * VN_TABARD_EMBLEM_SIDE, msg.clientSize.y - (row + 1) * VN_TABARD_EMBLEM_SIDE },
                     { VN_TABARD_EMBLEM_SIDE, VN_TABARD_EMBLEM_SIDE });
    }
}

void VnEmblemMeasureCells (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    const unsigned upper = items.Count() / 2;
    const unsigned widest = std::max(upper, items.Count() - upper);
    *msg.answer = { widest * VN_TABARD_EMBLEM_SIDE, (items.Count() ? 2 : 0) * VN_TABARD_EMBLEM_SIDE };
}

class VnGuildTabardEmblem : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId View () const { return FrameGetChild(m_frameId, VN_TABARD_EMBLEM_CHILD_VIEW); }
    FrameId List () const { return CtlViewGetPage(View()); }
    void    Select (unsigned emblem);
    void    ScrollToSelected ();
    void    Randomize ();

    unsigned m_selected = 0;
};

void VnGuildTabardEmblem::OnCreate (void * msg) {
    const auto *  tabard = *(const GuildTabard * const *) msg;
    const FrameId view   = FrameCreate(m_frameId, VN_EMBLEM_VIEW_STYLES, VN_TABARD_EMBLEM_CHILD_VIEW, UiCtlViewProc,
                                       nullptr, L"Emblems");
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    const FrameId list = List();
    CtlFrameListSetLayoutProc(list, VnEmblemPlaceCells);
    CtlFrameListSetMeasureProc(list, VnEmblemMeasureCells);
    for (unsigned emblem = 0; emblem < ConstGuildGetValidEmblemCount(); ++emblem)
        CtlFrameListAddItem(list, 0, (FrameChildCode) emblem, VnGuildTabardEmblemItemProc,
                            (void *) (uintptr_t) emblem);
    FrameSetForm(m_frameId, L"VnGuildTabardEmblem");
    if (tabard) {
        Select(tabard->emblem);
        ScrollToSelected();
    }
    FrameSetTimer(m_frameId, VN_EMBLEM_SCROLL_TIMER, VN_EMBLEM_SCROLL_WAIT);
}

// The selection starts at 0 with no cell highlighted.
void VnGuildTabardEmblem::Select (unsigned emblem) {
    if (emblem == m_selected)
        return;
    const FrameId list = List();
    if (const FrameId old = CtlFrameListGetItemFrameId(list, (FrameChildCode) m_selected))
        FrameSendMsg(old, VN_TABARD_EMBLEM_ITEM_MSG_SET_SELECTED, FrameMsgFromValue(0), nullptr);
    if (const FrameId cell = CtlFrameListGetItemFrameId(list, (FrameChildCode) emblem))
        FrameSendMsg(cell, VN_TABARD_EMBLEM_ITEM_MSG_SET_SELECTED, FrameMsgFromValue(1), nullptr);
    m_selected = emblem;
}

// The selected cell at the view's left edge.
void VnGuildTabardEmblem::ScrollToSelected () {
    const FrameId           view   = View();
    const CtlViewScrollData scroll = CtlViewGetHorzScroll(view);
    const FrameId           list   = List();
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) m_selected))
        return;
    // The cell's rect is on the screen.
    const MathRect rect   = CtlFrameListGetItemRect(list, (FrameChildCode) m_selected);
    const MathVec2 mapped = FrameMapPoint(0, { rect.x0, rect.y1 }, view);
    CtlViewSetHorzPos(view, (int32_t) (scroll.position + mapped.x));
}

void VnGuildTabardEmblem::OnTimer (void *) {
    if (CtlViewGetHorzScroll(View()).rangeMax == 0)
        FrameSetTimer(m_frameId, VN_EMBLEM_SCROLL_TIMER, VN_EMBLEM_SCROLL_WAIT);
    else
        ScrollToSelected();
}

void VnGuildTabardEmblem::Randomize () {
    const unsigned count = ConstGuildGetValidEmblemCount();
    unsigned       drawn = RandomNext() % count;
    if (drawn == m_selected)
        drawn = (drawn + 1) % count;
    Select(drawn);
    ScrollToSelected();
}

void VnGuildTabardEmblem::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != VN_TABARD_EMBLEM_CHILD_VIEW || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & inner = *(const FrameNotifyMsg *) note.value;
    if (inner.notifyId != VN_TABARD_PICKER_NOTIFY_CHANGED)
        return;
    UI_ASSERT_NAMED(inner.childCode < ConstGuildGetValidEmblemCount(), "index < ConstGuildGetValidEmblemCount()");
    Select(inner.childCode);
    FrameNotify(m_frameId, VN_TABARD_PICKER_NOTIFY_CHANGED, 0, nullptr);
}

bool VnGuildTabardEmblem::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
    switch (hdr.msgId) {
        case VN_TABARD_PICKER_MSG_RANDOMIZE:
            Randomize();
            break;
        case VN_TABARD_PICKER_MSG_WRITE:
            UI_ASSERT_NAMED(reply, "tabard");
            ((GuildTabard *) reply)->emblem = m_selected;
            break;
        case VN_TABARD_PICKER_MSG_LOAD:
            if (msg) {
                Select(((const GuildTabard *) msg)->emblem);
                ScrollToSelected();
            }
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

} // namespace

int VnGuildTabardEmblemItemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            VnGuildTabardEmblemItem::ClassInit();
            return 0;
        case FRAME_MSG_CLASS_SHUTDOWN:
            VnGuildTabardEmblemItem::ClassShutdown();
            return 0;
    }
    return UiCtlInstanceProc<VnGuildTabardEmblemItem>(hdr, msg, reply);
}

int VnGuildTabardEmblemProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildTabardEmblem>(hdr, msg, reply);
}
