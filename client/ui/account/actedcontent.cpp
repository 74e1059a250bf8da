// The account content page: fills its two lists once, on creation.

#include "client/ui/account/actedcontent.h"
#include "client/ui/account/actlocal.h"
#include "client/const/constmission.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned ACTEDC_TEXT_MAJOR        = 126;
constexpr unsigned ACTEDC_TEXT_MINOR        = 127;
constexpr unsigned ACTEDC_TEXT_STORE        = 53716;
constexpr unsigned ACTEDC_TEXT_BILLING      = 59769;
constexpr unsigned ACTEDC_TEXT_COUNT        = 120;
constexpr unsigned ACTEDC_TEXT_EXTRAS_ONLY  = 125;
constexpr unsigned ACTEDC_TEXT_NO_MAJOR     = 123;
constexpr unsigned ACTEDC_TEXT_NO_MINOR     = 124;
constexpr unsigned ACTEDC_TEXT_BILLED       = 59770;
constexpr unsigned ACTEDC_TEXT_UNLOCK_68    = 82857;
constexpr unsigned ACTEDC_TEXT_UNLOCK_70    = 91381;
constexpr uint16_t ACTEDC_UNLOCK_68         = 68;
constexpr uint16_t ACTEDC_UNLOCK_70         = 70;
constexpr int      ACTEDC_HEADER_TEXT_STYLE = 8;
constexpr uint32_t ACTEDC_LIST_STYLES       = 0x20000;
constexpr uint32_t ACTEDC_LIST_PANEL        = UI_CTL_PANEL_CLASS_DARK;
constexpr float    ACTEDC_ITEM_INSET        = 3;
constexpr unsigned ACTEDC_URL_BILLING       = 31;
constexpr uint32_t ACTEDC_BACKGROUND        = 1;

// Accounts of these types are billed apart: their own texts, no store.
bool ActEdcBilledApart (int32_t type) {
    return type == 10 || type == 12;
}

// Pushed on each list item.
int ActEdcItemInsetsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_QUERY_INSETS) {
        *(MathRect *) reply = { ACTEDC_ITEM_INSET, ACTEDC_ITEM_INSET, ACTEDC_ITEM_INSET, ACTEDC_ITEM_INSET };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

// A list and the code of its next item.
struct ActEdcList {
    FrameId        id;
    FrameChildCode items;
};

void ActEdcAddItem (ActEdcList * list, const wchar_t * text) {
    const CtlFrameListItem item = { 0, list->items++, UiCtlTextProc, (void *) text };
    FrameId                itemId = 0;
    FrameSendMsg(list->id, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, &itemId);
    FrameSubclass(itemId, ActEdcItemInsetsProc, 0);
}

// An owned row shows its alternative text.
bool ActEdcAddRow (const ActContentRow & row, void * param) {
    const bool     owned   = (row.owned & GcApiGetAccountFeatures(false)) != 0;
    const unsigned textId  = owned ? row.altTextId : row.textId;
    const wchar_t * chapter = TextEncode(ConstChapterGetNameTextId(row.chapter));
    ActEdcAddItem((ActEdcList *) param, TextEncodeParams(textId, { { TEXT_PARAM_CODED_FIRST, chapter } }));
    return true;
}

class CActEdContent final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId CreateList (FrameChildCode code, const wchar_t * name);
    void    CreateHeader (FrameChildCode code, unsigned textId, const wchar_t * name);
};

void CActEdContent::CreateHeader (FrameChildCode code, unsigned textId, const wchar_t * name) {
    const FrameId text = FrameCreate(m_frameId, 0, code, UiCtlTextProc, (void *) TextEncode(textId), name);
    FrameSetTextStyle(text, ACTEDC_HEADER_TEXT_STYLE);
}

FrameId CActEdContent::CreateList (FrameChildCode code, const wchar_t * name) {
    const FrameId list = FrameCreate(m_frameId, ACTEDC_LIST_STYLES, code, UiCtlViewProc, nullptr, name);
    CtlViewSetPage(list, 0, CtlFrameListProc, nullptr);
    FrameSubclass(list, UiCtlPanelProc, ACTEDC_LIST_PANEL);
    return list;
}

void CActEdContent::OnCreate (void *) {
    FrameSubclass(m_frameId, ActPanelBackgroundProc, ACTEDC_BACKGROUND);
    CreateHeader(ACT_CONTENT_CHILD_TEXT_MAJOR, ACTEDC_TEXT_MAJOR, L"TextMajor");
    ActEdcList major = { CreateList(ACT_CONTENT_CHILD_LIST_MAJOR, L"ListMajor"), 0 };
    CreateHeader(ACT_CONTENT_CHILD_TEXT_MINOR, ACTEDC_TEXT_MINOR, L"TextMinor");
    ActEdcList minor = { CreateList(ACT_CONTENT_CHILD_LIST_MINOR, L"ListMinor"), 0 };
    const int32_t type = GcApiGetAccountType();
    if (ActEdcBilledApart(type))
        FrameCreate(m_frameId, 0, ACT_CONTENT_CHILD_TEXT_BILLING, CtlTextMlProc, (void *) TextEncode(ACTEDC_TEXT_BILLING),
                    L"ChinaBilling");
    else
        FrameCreate(m_frameId, 0, ACT_CONTENT_CHILD_TEXT_STORE, CtlTextMlProc, (void *) TextEncode(ACTEDC_TEXT_STORE),
                    L"TextStore");

    const bool anyMajor  = ActContentEnumerate(ACT_CONTENT_MAJOR, ActEdcAddRow, &major);
    ActContentEnumerate(ACT_CONTENT_MINOR, ActEdcAddRow, &minor);
    const bool anyExtras = ActContentEnumerate(ACT_CONTENT_EXTRAS, ActEdcAddRow, &minor);
    for (unsigned kind = 1; kind <= ACT_UNLOCK_KINDS; ++kind) {
        const ActUnlockText unlock = ActContentGetUnlockText(kind);
        const uint16_t      count  = GcApiGetUnlockCount((uint16_t) kind);
        if (!count || !unlock.textId)
            continue;
        if (unlock.showCount)
            ActEdcAddItem(&minor, TextEncodeParams(ACTEDC_TEXT_COUNT, { { TEXT_PARAM_NUMBER_FIRST, count },
                                                                        { TEXT_PARAM_CODED_FIRST, TextEncode(unlock.textId) } }));
        else
            ActEdcAddItem(&minor, TextEncode(unlock.textId));
    }
    if (anyExtras && !anyMajor)
        ActEdcAddItem(&major, TextEncode(ACTEDC_TEXT_EXTRAS_ONLY));
    if (!major.items) {
        const unsigned none = ActEdcBilledApart(type)                   ? ACTEDC_TEXT_BILLED
                              : GcApiGetUnlockCount(ACTEDC_UNLOCK_68) ? ACTEDC_TEXT_UNLOCK_68
                              : GcApiGetUnlockCount(ACTEDC_UNLOCK_70) ? ACTEDC_TEXT_UNLOCK_70
                                                                      : ACTEDC_TEXT_NO_MAJOR;
        ActEdcAddItem(&major, TextEncode(none));
    }
    if (!minor.items)
        ActEdcAddItem(&minor, TextEncode(ACTEDC_TEXT_NO_MINOR));
    FrameSetForm(m_frameId, L"ActEdContent");
}

void CActEdContent::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_TEXTML_NOTIFY_ANCHOR)
        return;
    if (note.childCode == ACT_CONTENT_CHILD_TEXT_STORE)
        FrameNotify(m_frameId, ACT_CONTENT_NOTIFY_STORE, 0, nullptr);
    else if (note.childCode == ACT_CONTENT_CHILD_TEXT_BILLING)
        UiOpenUrlId(ACTEDC_URL_BILLING);
}

} // namespace

int ActEdContentProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<CActEdContent>(hdr, msg, reply);
}
