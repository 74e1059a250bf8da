// The vendor frame and its service table. Pages accumulate in the order the
// services arrive (page code = arrival index); none goes while the window
// lives, and a new conversation replaces the whole window.

#include "client/ui/game/vendor/vnframe.h"

#include "client/char/chcliui.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/vendor/vncraft.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/game/vendor/vntrade.h"
#include "client/ui/uiapi.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlpage.h"

namespace {

constexpr uint32_t VN_PAGES_STYLES    = 0x2280;
constexpr unsigned VN_MSG_BOX_VARIANT = 0;

struct VnServiceRow {
    FrameProc proc;  // null while the page is not built: its tab opens empty
    unsigned  titleTextId;
    bool      ownInventory;  // the page works on the own bags or gold
};

const VnServiceRow s_vendorServices[CHAR_TRANSACTIONS] = {
    /* ACCT_NAME_SET         */ { VnAcctNameSetProc, 58765, false },
    /* BUY                   */ { VnBuyProc, 964, true },
    /* COLLECT               */ { VnCollectProc, 968, true },
    /* CRAFT                 */ { VnCraftProc, 972, true },
    /* CUSTOMIZE             */ { VnCustomizeProc, 977, true },
    /* GUILD_ADD_SERVICE     */ { VnGuildAddServiceProc, 980, true },
    /* GUILD_ADJUST_FACTION  */ { VnGuildAdjustFactionProc, 1008, false },
    /* (none)                */ { nullptr, VN_TEXT_LABEL_NONE, false },
    /* GUILD_REGISTER        */ { VnGuildRegisterProc, 1023, true },
    /* GUILD_TABARD          */ { VnGuildTabardProc, 1036, true },
    /* LEARN_SKILL           */ { VnLearnSkillProc, 1038, true },
    /* SELL                  */ { VnSellProc, 1045, true },
    /* TRADE_BUY             */ { VnTradeBuyProc, 1049, true },
    /* TRADE_SELL            */ { VnTradeSellProc, 1056, true },
    /* UNLOCK_HERO           */ { VnUnlockHeroProc, 36206, false },
    /* UNLOCK_ITEM           */ { VnUnlockItemProc, 1071, false },
    /* UNLOCK_SKILL          */ { VnUnlockSkillProc, 1077, false },
};

// {result code, text}; result code 2 depends on the transaction.
struct VnResultText {
    uint32_t resultCode;
    unsigned textId;
};

constexpr uint32_t VN_RESULT_BY_TRANSACTION = 2;
constexpr unsigned VN_RESULT_TEXT_OTHER     = 1084;

const VnResultText s_resultTexts[] = {
    { 1, 58771 }, { 3, 1083 },  { 5, 1085 },  { 6, 1086 },  { 7, 1088 },  { 8, 1089 },  { 9, 1087 },  { 10, 1055 },
    { 11, 1064 }, { 12, 1035 }, { 14, 1034 }, { 15, 1091 }, { 17, 1090 }, { 18, 1092 }, { 19, 1093 },
};

class VnFrame : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void AddService (const VendorServiceRecord & record);
    void TellPages ();

    unsigned m_pageCount = 0;
};

void VnFrame::OnCreate (void *) {
    FrameCreate(m_frameId, VN_PAGES_STYLES, VN_FRAME_CHILD_PAGES, UiCtlPageProc, nullptr, nullptr);
}

void VnFrame::AddService (const VendorServiceRecord & record) {
    UI_ASSERT_NAMED(VnServiceHasPage(record.type), "VnServiceHasPage(service.service)");
    const VnServiceRow & row   = s_vendorServices[record.type];
    const CtlPageItem    item  = { TextEncode(row.titleTextId), 0, (FrameChildCode) m_pageCount,
                                   row.proc ? row.proc : FrameDefProc, (void *) &record };
    CtlPageAddPage(FrameGetChild(m_frameId, VN_FRAME_CHILD_PAGES), item);
    ++m_pageCount;
    FrameSizeChanged(m_frameId);
}

void VnFrame::TellPages () {
    const FrameId pages = FrameGetChild(m_frameId, VN_FRAME_CHILD_PAGES);
    for (unsigned code = 0; code < m_pageCount; ++code) {
        if (const FrameId page = CtlPageGetPageFrame(pages, (FrameChildCode) code))
            FrameSendMsg(page, VN_PAGE_MSG_TAB_CHANGED, nullptr, nullptr);
    }
}

void VnFrame::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode != VN_FRAME_CHILD_PAGES)
        return;
    if (note.notifyId == CTL_PAGE_NOTIFY_SELECTED)
        TellPages();
    else if (note.notifyId == CTL_PAGE_NOTIFY_FORWARDED &&
             ((const CtlPageNotify *) note.value)->notifyId == VN_PAGE_NOTIFY_CLOSE)
        FrameDestroy(m_frameId);
}

void VnFrame::OnMeasure (void * msg) {
    const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
    *measure.answer = FrameMeasure(FrameGetChild(m_frameId, VN_FRAME_CHILD_PAGES),
                                   { measure.availableWidth, measure.availableHeight });
}

bool VnFrame::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != VN_FRAME_MSG_ADD_SERVICE)
        return false;
    AddService(*(const VendorServiceRecord *) msg);
    *result = 1;
    return true;
}

} // namespace

int VnFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnFrame>(hdr, msg, reply);
}

bool VnServiceHasPage (uint32_t service) {
    return service < CHAR_TRANSACTIONS && s_vendorServices[service].titleTextId != VN_TEXT_LABEL_NONE;
}

bool VnServiceNeedsOwnInventory (uint32_t service) {
    return VnServiceHasPage(service) && s_vendorServices[service].ownInventory;
}

unsigned VnMerchantResultTextId (uint32_t transaction, uint32_t resultCode) {
    if (resultCode == VN_RESULT_BY_TRANSACTION) {
        if (transaction == CHAR_TRANSACTION_ACCT_NAME_SET)
            return 58770;
        return transaction == CHAR_TRANSACTION_GUILD_REGISTER ? 1033 : VN_RESULT_TEXT_OTHER;
    }
    for (const VnResultText & text : s_resultTexts) {
        if (text.resultCode == resultCode)
            return text.textId;
    }
    return VN_RESULT_TEXT_OTHER;
}

void VnPageShowResult (FrameId page, FrameChildCode msgBoxCode, uint32_t transaction, uint32_t resultCode,
                       CodedText text) {
    if (const FrameId box = FrameGetChild(page, msgBoxCode))
        FrameDestroy(box);
    UiMsgBoxCreate(page, msgBoxCode, text ? text : TextEncode(VnMerchantResultTextId(transaction, resultCode)),
                   VN_MSG_BOX_VARIANT, 0);
}

VnPagePending::VnPagePending (uint32_t service, FrameChildCode msgBoxCode, const wchar_t sound[])
    : m_service(service), m_msgBoxCode(msgBoxCode), m_sound(sound) {}

void VnPagePending::Register (FrameId page) const {
    FrameRegisterMsg(page, UI_MSG_MERCHANT_RESULT);
    FrameRegisterMsg(page, UI_MSG_MERCHANT_DONE);
}

bool VnPagePending::OnMsg (FrameId page, unsigned msgId, const void * msg, CodedText resultText) {
    if (msgId == UI_MSG_MERCHANT_RESULT) {
        const UiMsgMerchantResult & result = *(const UiMsgMerchantResult *) msg;
        if (!m_pending || result.a != m_service)
            return false;
        m_pending = false;
        VnPageShowResult(page, m_msgBoxCode, result.a, result.b, resultText);
        return true;
    }
    if (msgId == UI_MSG_MERCHANT_DONE) {
        if (!m_pending || ((const UiMsgCharWord *) msg)->value != m_service)
            return false;
        m_pending = false;
        if (m_sound)
            UiPlaySound(m_sound, nullptr);
        return true;
    }
    return false;
}
