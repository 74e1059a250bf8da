// The gold amount display. A display that follows the item client's gold
// re-reads it on every change broadcast, so an amount set by message lasts
// only until the next change of the gold it follows.

#include "client/ui/game/controls/gmctlgold.h"

#include "client/item/itcli.h"
#include "engine/controls/ctlinstance.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

#include <cwchar>

namespace {

constexpr uint32_t GOLD_TEXT_STYLES     = (uint32_t) FRAME_STYLE_PARENT_LAYOUT | CTLTEXT_STYLE_SINGLE_LINE | CTLTEXT_STYLE_VCENTER;
constexpr float    GOLD_GAP             = 4;
constexpr float    GOLD_DRAG_DISTANCE2  = 9;
constexpr MathVec2 GOLD_DRAG_FRAME_SIZE = { 80, 16 };

// Digits only: nothing in them needs a language.
void GoldSetNumber (FrameId text, unsigned value) {
    wchar_t digits[16];
    swprintf(digits, sizeof(digits) / sizeof(digits[0]), L"%u", value);
    CtlTextSetText(text, digits);
}

class CGmGold : public CtlInstance::CBase {
public:
    void Create (const FrameMsgHdr & hdr, void * msg);
    void BuildLayout (Ui::CLayout * layout);
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);

private:
    void     Show (unsigned amount);
    void     Follow ();
    uint32_t DragType () const;
    void     MouseMove (const FrameMouseMsg & mouse);
    void     MouseUp (const FrameMouseMsg & mouse);

    unsigned m_amount   = 0;
    bool     m_pressed  = false;
    bool     m_dragging = false;
    MathVec2 m_press    = {};
};

void CGmGold::Create (const FrameMsgHdr & hdr, void *) {
    FrameCreate(hdr.frameId, GOLD_TEXT_STYLES, GM_GOLD_CHILD_PLATINUM, CtlTextProc, nullptr, nullptr);
    FrameCreate(hdr.frameId, GOLD_TEXT_STYLES, GM_GOLD_CHILD_GOLD, CtlTextProc, nullptr, nullptr);
    if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_CARRIED | GM_GOLD_STYLE_WARN_CARRIED | GM_GOLD_STYLE_WARN_TOTAL))
        FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
    if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_STORED | GM_GOLD_STYLE_WARN_TOTAL))
        FrameRegisterMsg(m_frameId, UI_MSG_STORAGE_GOLD_CHANGED);
    Show(0);
    Follow();
}

void CGmGold::BuildLayout (Ui::CLayout * layout) {
    layout->BeginRow(Ui::CLayout::H_RIGHT, Ui::CLayout::V_FILL, true);
    layout->AddChild(GM_GOLD_CHILD_PLATINUM, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER, true);
    layout->AddMargin(GOLD_GAP, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER);
    layout->AddChild(GM_GOLD_CHILD_GOLD, Ui::CLayout::H_LEFT, Ui::CLayout::V_CENTER, true);
    layout->End();
}

void CGmGold::Show (unsigned amount) {
    m_amount = amount;
    unsigned limit = 0;
    if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_WARN_TOTAL))
        limit = ItemCliGetGold() + ItemCliGetGoldStorage();
    else if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_WARN_CARRIED))
        limit = ItemCliGetGold();
    const bool    warn     = FrameTestStyles(m_frameId, GM_GOLD_STYLE_WARN_CARRIED | GM_GOLD_STYLE_WARN_TOTAL) &&
                             amount > limit;
    const Argb    color    = warn ? GM_GOLD_COLOR_WARN : GM_GOLD_COLOR_NORMAL;
    const FrameId platinum = FrameGetChild(m_frameId, GM_GOLD_CHILD_PLATINUM);
    const FrameId gold     = FrameGetChild(m_frameId, GM_GOLD_CHILD_GOLD);
    GoldSetNumber(platinum, amount / GM_GOLD_PER_PLATINUM);
    GoldSetNumber(gold, amount % GM_GOLD_PER_PLATINUM);
    CtlTextSetColor(platinum, color);
    CtlTextSetColor(gold, color);
    FrameShow(platinum, amount >= GM_GOLD_PER_PLATINUM);
}

void CGmGold::Follow () {
    // Before the own inventory arrives there is no gold to follow.
    if (!ItemCliHasOwnInventory() && FrameTestStyles(m_frameId, GM_GOLD_STYLE_CARRIED | GM_GOLD_STYLE_STORED))
        Show(0);
    else if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_CARRIED))
        Show(ItemCliGetGold());
    else if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_STORED))
        Show(ItemCliGetGoldStorage());
    else
        Show(m_amount);
}

uint32_t CGmGold::DragType () const {
    if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_CARRIED))
        return GM_DRAG_GOLD_CARRIED;
    if (FrameTestStyles(m_frameId, GM_GOLD_STYLE_STORED))
        return GM_DRAG_GOLD_STORED;
    return 0;
}

void CGmGold::MouseMove (const FrameMouseMsg & mouse) {
    if (!m_pressed || m_dragging || !DragType() || !m_amount)
        return;
    const float dx = mouse.x - m_press.x, dy = mouse.y - m_press.y;
    if (dx * dx + dy * dy < GOLD_DRAG_DISTANCE2)
        return;
    m_dragging = true;
    GoldSetNumber(FrameDragFrameCreate(0, CtlTextProc, nullptr, GOLD_DRAG_FRAME_SIZE,
                                       { GOLD_DRAG_FRAME_SIZE.x / 2, GOLD_DRAG_FRAME_SIZE.y / 2 }),
                  m_amount);
    const uint32_t amount = m_amount;
    FrameDragStart(m_frameId, 0, 0, DragType(), &amount, sizeof(amount));
}

void CGmGold::MouseUp (const FrameMouseMsg & mouse) {
    const bool clicked = m_pressed && !m_dragging && mouse.value;
    m_pressed  = false;
    m_dragging = false;
    if (clicked)
        FrameNotify(m_frameId, GM_GOLD_NOTIFY_CLICKED, 0, nullptr);
}

void CGmGold::Handle (const FrameMsgHdr & hdr, void * msg, void *) {
    switch (hdr.msgId) {
        case GM_GOLD_MSG_SET_AMOUNT:
            Show((unsigned) FrameMsgValue(msg));
            break;
        case UI_MSG_INVENTORY_GOLD_CHANGED:
        case UI_MSG_STORAGE_GOLD_CHANGED:
            Follow();
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0) {
                m_pressed = true;
                m_press   = { mouse.x, mouse.y };
            }
            break;
        }
        case FRAME_MSG_MOUSE_MOVE:
            MouseMove(*(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_MOUSE_UP:
            if (((const FrameMouseMsg *) msg)->button == 0)
                MouseUp(*(const FrameMouseMsg *) msg);
            break;
        case FRAME_MSG_DRAG_END:
            FrameDragFrameDestroy();
            m_pressed  = false;
            m_dragging = false;
            FrameNotify(m_frameId, GM_GOLD_NOTIFY_DRAG_ENDED, (uintptr_t) ((const FrameDragMsg *) msg)->result, nullptr);
            break;
    }
}

} // namespace

int GmGoldProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return CtlInstance::Proc<CGmGold>(hdr, msg, reply);
}
