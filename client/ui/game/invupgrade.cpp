// The upgrade confirmation window: the question, the item with its image
// and names, and the cancel and apply buttons.

#include "client/ui/game/invupgrade.h"

#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctlitemimage.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/invplace.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <string>

namespace {

constexpr uint32_t UPGRADE_BUTTON_STYLES = 0x20300;
constexpr unsigned UPGRADE_TEXT_MISSING  = 3;
constexpr unsigned UPGRADE_TEXT_CANCEL   = 24;
constexpr unsigned UPGRADE_TEXT_APPLY    = 39909;
constexpr unsigned UPGRADE_TEXT_QUESTION = 52391;
constexpr unsigned UPGRADE_NAME_PLAIN    = 1;
constexpr unsigned UPGRADE_NAME_TARGET   = 65;
constexpr unsigned UPGRADE_NAME_FULL     = 69;
constexpr int      UPGRADE_NAME_STYLE    = 7;
constexpr MathVec2 UPGRADE_IMAGE_SIZE    = { 52, 64 };

class InvUpgrade : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnCloseQuery (void * reply) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Place (const MathVec2 & size, MathVec2 * occupied);
};

// Either item may be gone by now: the missing text stands for its names.
CodedText UpgradeName (uint32_t item, unsigned flags) {
    return item && ItemCliValidate(item) ? ItemCliGetName(item, flags, 0) : TextEncode(UPGRADE_TEXT_MISSING);
}

void InvUpgrade::OnCreate (void * msg) {
    const auto * pending = *(const UiMsgUpgradeBegin **) msg;
    UI_ASSERT_NAMED(pending, "createParam");
    const uint32_t item = pending->target;
    const auto button = [&](FrameChildCode code, unsigned textId) {
        const FrameId id = FrameCreate(m_frameId, UPGRADE_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(id, TextEncode(textId));
    };
    button(INV_UPGRADE_CHILD_CANCEL, UPGRADE_TEXT_CANCEL);
    button(INV_UPGRADE_CHILD_APPLY, UPGRADE_TEXT_APPLY);
    const auto text = [&](FrameChildCode code, CodedText coded) {
        const FrameId id = FrameCreate(m_frameId, 0, code, CtlTextMlProc, nullptr, nullptr);
        CtlTextMlSetCodedText(id, coded);
        return id;
    };
    // Copied: the names live in the thread's rotating text buffers.
    const std::wstring component = UpgradeName(pending->component, UPGRADE_NAME_PLAIN);
    const std::wstring target    = UpgradeName(item, UPGRADE_NAME_TARGET);
    text(INV_UPGRADE_CHILD_QUESTION,
         TextEncodeParams(UPGRADE_TEXT_QUESTION, { { 10, component.c_str() }, { 11, target.c_str() } }));
    text(INV_UPGRADE_CHILD_FULL_NAME, UpgradeName(item, UPGRADE_NAME_FULL));
    const GmCtlItemImageCreate image = { 0, 0, item && ItemCliValidate(item) ? item : 0, GM_CTL_ITEM_INVENTORY };
    FrameCreate(m_frameId, 0, INV_UPGRADE_CHILD_IMAGE, GmCtlItemImageProc, (void *) &image, nullptr);
    FrameSetTextStyle(text(INV_UPGRADE_CHILD_NAME, UpgradeName(item, UPGRADE_NAME_TARGET)), UPGRADE_NAME_STYLE);
}

void InvUpgrade::OnCloseQuery (void *) {
    ItemCliRequestCancelUpgrade();
}

void InvUpgrade::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    if (note.childCode == INV_UPGRADE_CHILD_CANCEL) {
        FrameClose(m_frameId);
    }
    else if (note.childCode == INV_UPGRADE_CHILD_APPLY) {
        ItemCliRequestApplyUpgrade();
        FrameDestroy(m_frameId);
    }
}

void InvUpgrade::Place (const MathVec2 & size, MathVec2 * occupied) {
    if (!occupied && (!size.x || !size.y))
        return;
    const float gap = FrameGetTextHeight(m_frameId) / 2;
    InvPlacer   placer(m_frameId, size, occupied);
    placer.Place(INV_UPGRADE_CHILD_QUESTION, 0x114);
    placer.Shrink(gap, FRAME_EDGE_TOP);
    const MathRect sides = placer.Margins();
    placer.Place(INV_UPGRADE_CHILD_CANCEL, 0x89);
    placer.Shrink(gap, FRAME_EDGE_RIGHT);
    placer.Place(INV_UPGRADE_CHILD_APPLY, 0x109);
    placer.Margins().x0 = sides.x0;
    placer.Margins().x1 = sides.x1;
    placer.Shrink(gap, FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM | FRAME_EDGE_LEFT);
    FrameMarginsParams image = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN,
                                 UPGRADE_IMAGE_SIZE.x, UPGRADE_IMAGE_SIZE.y };
    placer.Place(INV_UPGRADE_CHILD_IMAGE, 0x94, &image);
    placer.Shrink(gap, FRAME_EDGE_LEFT);
    placer.Place(INV_UPGRADE_CHILD_NAME, 0x114);
    placer.Shrink(gap, FRAME_EDGE_TOP);
    placer.Place(INV_UPGRADE_CHILD_FULL_NAME, 0x14);
}

void InvUpgrade::OnResize (void * msg) {
    Place(((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
}

void InvUpgrade::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    MathVec2 occupied = { 0, 0 };
    Place({ measure.availableWidth, measure.availableHeight }, &occupied);
    *measure.answer = occupied;
}

} // namespace

int InvUpgradeProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<InvUpgrade>(hdr, msg, reply);
}
