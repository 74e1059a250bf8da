// The NPC interaction window's page: the NPC's marked-up text with its
// anchors as option rows, the server's options below it, and the one choice
// the page sends. A type-28 option opens a web page first and sends its
// choice once the root reports how the page went; results of pages other
// windows opened find no pending choice and send nothing.

#include "client/ui/game/gmnpc_local.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "base/services/url.h"
#include "client/char/charquestui.h"
#include "client/char/chclirecv.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uiroot.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <cstddef>

namespace {

// The broadcast hands over the character client's record as it is.
static_assert(sizeof(UiMsgNpcInteract) == sizeof(CharCliRecord125));
static_assert(offsetof(UiMsgNpcInteract, text) == offsetof(CharCliRecord125, text));
static_assert(offsetof(UiMsgNpcInteract, extra) == offsetof(CharCliRecord125, b));

constexpr uint32_t NPC_TEXT_STYLES  = 0x4300;
constexpr Argb     NPC_TEXT_COLOR   = 0xfff0f0f0;
constexpr uint32_t NPC_ROW_STYLES   = 0x300;
constexpr unsigned NPC_TEXT_ANCHOR  = 8;
constexpr uint32_t NPC_SPEAKER_NONE = 2;

constexpr uint32_t NPC_ANCHOR_VALUE_127 = 127;
constexpr uint32_t NPC_ANCHOR_VALUE_130 = 130;

uint32_t NpcAnchorType (uint32_t value) {
    switch (value) {
        case NPC_ANCHOR_VALUE_127: return NPC_OPTION_ANCHOR_127;
        case NPC_VALUE_CLOSE: return NPC_OPTION_ANCHOR_CLOSE;
        case NPC_ANCHOR_VALUE_130: return NPC_OPTION_ANCHOR_130;
    }
    return NPC_OPTION_ANCHOR;
}

class NpcDialogPage final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void  AddOption (const UiMsgNpcInteract & option);
    void  AddAnchors (const CtlTextMlAnchorTexts & anchors);
    void  Choose (const NpcOption & option);
    void  SendChoice (uint32_t value);
    float RowsHeight (float width) const;

    FrameId  m_firstRow     = 0;
    bool     m_sent         = false;
    uint32_t m_speakerKind  = NPC_SPEAKER_NONE;
    bool     m_urlPending   = false;  // a type-28 option waits for the page's result
    uint32_t m_urlChoice    = 0;
};

void NpcDialogPage::OnCreate (void * msg) {
    const auto * open = *(const UiMsgOpenNpcInteract * const *) msg;
    UI_ASSERT_NAMED(open, "msg.createParam");
    UI_ASSERT_NAMED(open->text && open->text[0], "interactMsg.codedText && interactMsg.codedText[0]");
    const FrameId text = FrameCreate(m_frameId, NPC_TEXT_STYLES, NPC_PAGE_CHILD_TEXT, CtlTextMlProc, nullptr, nullptr);
    CtlTextMlSetColor3(text, NPC_TEXT_COLOR);
    CtlTextMlSetCodedText(text, open->text);
    m_speakerKind = open->kind;
    FrameRegisterMsg(m_frameId, UI_MSG_NPC_INTERACT);
    FrameRegisterMsg(m_frameId, UI_MSG_URL_OPEN_RESULT);
    FrameRegisterMsg(m_frameId, UI_MSG_URL_OPENED);
}

bool NpcDialogPage::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case UI_MSG_NPC_INTERACT:
            AddOption(*(const UiMsgNpcInteract *) msg);
            break;
        case NPC_PAGE_MSG_CHOOSE:
            SendChoice((uint32_t) FrameMsgValue(msg));
            break;
        case UI_MSG_URL_OPEN_RESULT:
        case UI_MSG_URL_OPENED:
            if (m_urlPending) {
                m_urlPending = false;
                SendChoice(m_urlChoice);
            }
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

void NpcDialogPage::AddOption (const UiMsgNpcInteract & record) {
    const NpcOption option = { record.type, record.text, record.value, record.extra, record.extra };
    if (option.type == NPC_OPTION_BUTTON) {
        FrameNotify(m_frameId, NPC_PAGE_NOTIFY_BUTTON, 0, (void *) &option);
        return;
    }
    const FrameId row = FrameCreate(m_frameId, NPC_ROW_STYLES, NPC_PAGE_CHILD_ROW, NpcOptionProc, (void *) &option, nullptr);
    if (!FrameIsValid(row))
        return;
    FrameSetUserData(row, option.value);
    if (!m_firstRow)
        m_firstRow = row;
    FrameInvalidateLayout(m_frameId);
}

void NpcDialogPage::AddAnchors (const CtlTextMlAnchorTexts & anchors) {
    while (const FrameId old = NpcNextChild(m_frameId, 0, NPC_PAGE_CHILD_ANCHOR_ROW))
        FrameDestroy(old);
    for (unsigned i = 0; i < anchors.count; ++i) {
        const CtlTextMl::AnchorText & anchor = anchors.texts[i];
        TArray<wchar_t>               literal, text;
        TextEncodeParamsToBuffer(&text, NPC_TEXT_ANCHOR,
                                 { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, anchor.text) } });
        const uint32_t  value  = (uint32_t) anchor.anchorValue;
        const NpcOption option = { NpcAnchorType(value), text.Ptr(), value, 0, 0 };
        const FrameId   row    = FrameCreate(m_frameId, NPC_ROW_STYLES, NPC_PAGE_CHILD_ANCHOR_ROW, NpcOptionProc,
                                             (void *) &option, nullptr);
        FrameSetUserData(row, value);
        if (FrameIsValid(m_firstRow))
            FrameSetChildOrder(row, 1, m_firstRow);
    }
    FrameInvalidateLayout(m_frameId);
}

void NpcDialogPage::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == NPC_PAGE_CHILD_TEXT && note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR_TEXTS)
        AddAnchors(*(const CtlTextMlAnchorTexts *) note.value);
    else if ((note.childCode == NPC_PAGE_CHILD_ROW || note.childCode == NPC_PAGE_CHILD_ANCHOR_ROW) &&
             note.notifyId == NPC_ROW_NOTIFY_CHOSEN)
        Choose(*(const NpcOption *) note.param);
}

void NpcDialogPage::Choose (const NpcOption & option) {
    if (option.value == NPC_VALUE_CLOSE) {
        FrameNotify(m_frameId, NPC_PAGE_NOTIFY_CLOSE, 0, nullptr);
    } else if (option.type == NPC_OPTION_URL && option.urlId) {
        if (m_sent)
            return;
        if (option.urlId >= URL_IDS) {
            LogPrintf(LOG_ERROR, "NPC option %u: web page %u unknown\n", option.value, option.urlId);
            return;
        }
        m_urlPending = true;
        m_urlChoice  = option.value;
        UiOpenUrlId(option.urlId);
    } else {
        SendChoice(option.value);
    }
}

void NpcDialogPage::SendChoice (uint32_t value) {
    if (m_sent)
        return;
    m_sent = true;
    if (m_speakerKind == 0)
        CharCliSendGadgetChoice(value);
    else if (m_speakerKind == 1)
        CharCliSendDialogChoice(value);
}

float NpcDialogPage::RowsHeight (float width) const {
    const float rowWidth = std::min(width, NPC_ROW_WIDTH_MAX);
    float       height   = 0;
    for (FrameId row = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); row;
         row         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, row)) {
        if (FrameGetChildCode(row) != NPC_PAGE_CHILD_TEXT)
            height += FrameMeasure(row, { rowWidth, 0 }).y + NPC_ROW_GAP;
    }
    return height;
}

void NpcDialogPage::OnResize (void * msg) {
    const MathVec2 client  = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, client.x, client.y };
    FramePlaceInMargins(FrameGetChild(m_frameId, NPC_PAGE_CHILD_TEXT),
                        FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins, nullptr);
    FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
    const float rowWidth = std::min(client.x, NPC_ROW_WIDTH_MAX);
    for (FrameId row = FrameGetRelative(m_frameId, FRAME_REL_CHILD_FIRST, 0); row;
         row         = FrameGetRelative(m_frameId, FRAME_REL_CHILD_NEXT, row)) {
        if (FrameGetChildCode(row) == NPC_PAGE_CHILD_TEXT)
            continue;
        FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN, rowWidth, 0, 0, 0, 0, 0 };
        FramePlaceInMargins(row, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins, &given);
        FrameMarginsShrink(NPC_ROW_GAP, FRAME_EDGE_TOP, &margins);
    }
}

void NpcDialogPage::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    const float             text    = FrameMeasure(FrameGetChild(m_frameId, NPC_PAGE_CHILD_TEXT), { measure.availableWidth, 0 }).y;
    *measure.answer = { measure.availableWidth, text + FrameGetTextHeight(m_frameId) + RowsHeight(measure.availableWidth) };
}

} // namespace

int NpcDialogPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<NpcDialogPage>(hdr, msg, reply);
}
