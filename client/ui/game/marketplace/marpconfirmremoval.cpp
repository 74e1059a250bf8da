// The marketplace removal confirmation: names the item, says why in one of
// the reason texts and answers its owner. The context it keeps for the owner
// is optional, so each part has its own holder made on first use.

#include "client/ui/game/marketplace/marpconfirmremoval.h"

#include "client/item/itemname.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <memory>

namespace {

enum : FrameChildCode {
    MARP_CHILD_CONFIRM = 0,
    MARP_CHILD_CANCEL  = 1,
    MARP_CHILD_TEXT    = 2,
};

constexpr uint32_t MARP_CONFIRM_STYLES = 0x24300;
constexpr uint32_t MARP_CANCEL_STYLES  = 0x22300;
constexpr uint32_t MARP_TEXT_STYLES    = 0x300;
constexpr uint32_t MARP_BASE_STYLES    = 0x30;
constexpr unsigned MARP_TEXT_CONFIRM   = 32;
constexpr unsigned MARP_TEXT_CANCEL    = 24;
constexpr unsigned MARP_NAME_FLAGS     = 247;
constexpr unsigned MARP_REASON_INVALID = 1;
constexpr uint32_t MARP_PLACE_TEXT     = FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;
constexpr uint32_t MARP_PLACE_BUTTON   = FRAME_PLACE_CONSUME_W | FRAME_PLACE_TOP | FRAME_PLACE_RIGHT;

// By reason; reason 1 has none.
const unsigned s_reasonTexts[MARKETPLACE_CONFIRM_REMOVAL_REASONS] = {
    78775, 0, 79421, 78776, 78777, 78778, 78779, 78779, 78779, 78779,
};

class MarpConfirmRemoval final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { *query->styles |= MARP_BASE_STYLES; }
    void OnCreate (void * msg) override;
    void OnCloseQuery (void * reply) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    CreateButton (FrameChildCode code, uint32_t styles, unsigned text);
    void    Answer (unsigned notifyId) { FrameNotify(m_frameId, notifyId, m_targetItemId, nullptr); }

    uint32_t m_targetItemId    = 0;
    uint32_t m_secondaryItemId = 0;
    uint32_t m_removalReason   = MARKETPLACE_CONFIRM_REMOVAL_REASONS;
    std::unique_ptr<uint32_t>          m_contextAgentId;
    std::unique_ptr<MarpInventorySlot> m_contextInventorySlot;
};

void MarpConfirmRemoval::CreateButton (FrameChildCode code, uint32_t styles, unsigned text) {
    const FrameId button = FrameCreate(m_frameId, styles, code, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(button, TextEncode(text));
    FrameSubclass(button, UiCtlBtnProc, UI_CTL_BTN_CLASS_WIDE);
}

void MarpConfirmRemoval::OnCreate (void * msg) {
    const auto * create = *(const MarpConfirmRemovalCreate * const *) msg;
    UI_ASSERT_NAMED(create, "msg.createParam");
    m_targetItemId    = create->targetItemId;
    m_secondaryItemId = create->secondaryItemId;
    m_removalReason   = create->removalReason;
    UI_ASSERT_NAMED(m_targetItemId, "m_targetItemId");
    UI_ASSERT_NAMED(m_removalReason < MARKETPLACE_CONFIRM_REMOVAL_REASONS && m_removalReason != MARP_REASON_INVALID,
                    "m_removalReason < MARKETPLACE_CONFIRM_REMOVAL_REASONS");
    CreateButton(MARP_CHILD_CONFIRM, MARP_CONFIRM_STYLES, MARP_TEXT_CONFIRM);
    CreateButton(MARP_CHILD_CANCEL, MARP_CANCEL_STYLES, MARP_TEXT_CANCEL);
    const FrameId text = FrameCreate(m_frameId, MARP_TEXT_STYLES, MARP_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    CodedText     name = nullptr;
    ItemCliBuildNameText(m_secondaryItemId ? m_secondaryItemId : m_targetItemId, MARP_NAME_FLAGS, 0, 0, &name, nullptr);
    CtlTextMlSetCodedText(text, TextEncodeParams(s_reasonTexts[m_removalReason],
                                                 { { TEXT_PARAM_CODED_FIRST, name ? name : L"" } }));
}

// The frame system destroys the dialog after this; it must not do so itself.
void MarpConfirmRemoval::OnCloseQuery (void *) {
    Answer(MARP_CONFIRM_REMOVAL_NOTIFY_CANCELLED);
}

void MarpConfirmRemoval::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_NOTIFY_CLICKED || note.childCode > MARP_CHILD_CANCEL)
        return;
    Answer(note.childCode == MARP_CHILD_CONFIRM ? MARP_CONFIRM_REMOVAL_NOTIFY_CONFIRMED
                                                : MARP_CONFIRM_REMOVAL_NOTIFY_CANCELLED);
    FrameDestroy(m_frameId);
}

void MarpConfirmRemoval::OnResize (void * msg) {
    const FrameMsgRectChanged & changed = *(const FrameMsgRectChanged *) msg;
    MathRect margins = { 0, 0, changed.clientSize.x, changed.clientSize.y };
    FramePlaceInMargins(Child(MARP_CHILD_TEXT), MARP_PLACE_TEXT, &margins, nullptr);
    FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
    MathRect buttons = margins;
    FrameMarginsParams cancel = {}, confirm = {};
    FramePlaceInMargins(Child(MARP_CHILD_CANCEL), MARP_PLACE_BUTTON, &buttons, &cancel);
    FramePlaceInMargins(Child(MARP_CHILD_CONFIRM), MARP_PLACE_BUTTON, &buttons, &confirm);
    FrameMarginsShrink(std::max(cancel.outHeight, confirm.outHeight), FRAME_EDGE_TOP, &margins);
}

void MarpConfirmRemoval::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const MathVec2          space   = { measure.availableWidth, measure.availableHeight };
    const MathVec2          confirm = FrameMeasure(Child(MARP_CHILD_CONFIRM), space);
    const MathVec2          cancel  = FrameMeasure(Child(MARP_CHILD_CANCEL), space);
    const float             width   = confirm.x + cancel.x;
    const float text = FrameMeasure(Child(MARP_CHILD_TEXT), { width, measure.availableHeight }).y;
    *measure.answer  = { width, text + FrameGetTextHeight(m_frameId) + std::max(confirm.y, cancel.y) };
}

bool MarpConfirmRemoval::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case MARP_CONFIRM_REMOVAL_MSG_GET_ITEM:
            UI_ASSERT_NAMED(msg, "itemId");
            *(uint32_t *) msg = m_targetItemId;
            return true;
        case MARP_CONFIRM_REMOVAL_MSG_GET_AGENT:
            UI_ASSERT_NAMED(msg, "agentId");
            UI_ASSERT_NAMED(m_contextAgentId, "m_contextAgentId");
            *(uint32_t *) msg = *m_contextAgentId;
            return true;
        case MARP_CONFIRM_REMOVAL_MSG_GET_SLOT:
            UI_ASSERT_NAMED(msg, "inventorySlot");
            UI_ASSERT_NAMED(m_contextInventorySlot, "m_contextInventorySlot");
            *(MarpInventorySlot *) msg = *m_contextInventorySlot;
            return true;
        case MARP_CONFIRM_REMOVAL_MSG_SET_AGENT:
            if (!m_contextAgentId)
                m_contextAgentId = std::make_unique<uint32_t>();
            *m_contextAgentId = *(const uint32_t *) msg;
            return true;
        case MARP_CONFIRM_REMOVAL_MSG_SET_SLOT:
            if (!m_contextInventorySlot)
                m_contextInventorySlot = std::make_unique<MarpInventorySlot>();
            *m_contextInventorySlot = *(const MarpInventorySlot *) msg;
            return true;
    }
    return false;
}

} // namespace

int MarpConfirmRemovalProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATED)
        FrameSubclass(hdr.frameId, UiCtlDlgProc, 1);
    return UiCtlInstanceProc<MarpConfirmRemoval>(hdr, msg, reply);
}
