#pragma once
// The vendor window: a page control with one tab per service that a vendor
// announces in a conversation, each page a window of its own chosen from the
// service table. The frame knows nothing of trading: it adds pages, tells
// every page when the tab changes, and closes when a page asks it to.
//
// Conventions of the service pages: a page's create parameter is the
// service record (valid during creation only: a page copies what it keeps);
// a page notifies its parent with VN_PAGE_NOTIFY_CLOSE to close the window;
// a page that sends a merchant request keeps a pending flag until the
// server's result or done message for its service (VnPagePending).

#include "client/char/charquestui.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

// The services, by the service word of their announcement.
enum : uint32_t {
    CHAR_TRANSACTION_ACCT_NAME_SET       = 0,
    CHAR_TRANSACTION_BUY                 = 1,
    CHAR_TRANSACTION_COLLECT             = 2,
    CHAR_TRANSACTION_CRAFT               = 3,
    CHAR_TRANSACTION_CUSTOMIZE           = 4,
    CHAR_TRANSACTION_GUILD_ADD_SERVICE   = 5,
    CHAR_TRANSACTION_GUILD_ADJUST_FACTION = 6,
    CHAR_TRANSACTION_NONE                = 7,  // no page
    CHAR_TRANSACTION_GUILD_REGISTER      = 8,
    CHAR_TRANSACTION_GUILD_TABARD        = 9,
    CHAR_TRANSACTION_LEARN_SKILL         = 10,
    CHAR_TRANSACTION_SELL                = 11,
    CHAR_TRANSACTION_TRADE_BUY           = 12,
    CHAR_TRANSACTION_TRADE_SELL          = 13,
    CHAR_TRANSACTION_UNLOCK_HERO         = 14,
    CHAR_TRANSACTION_UNLOCK_ITEM         = 15,
    CHAR_TRANSACTION_UNLOCK_SKILL        = 16,
    CHAR_TRANSACTIONS                    = 17,
};

// The announcement of one service (UI_MSG_CHAR_ACCUM_STAT): the head, then
// what the service carries. The merchant, collector and crafter services
// carry a price factor and the offered item ids.
using VendorServiceRecord  = CharCliOfferRecord;
using VendorMerchantRecord = CharCliOfferScaled;

enum : FrameChildCode {
    VN_FRAME_CHILD_PAGES = 0,
};

enum : unsigned {
    VN_FRAME_MSG_ADD_SERVICE = FRAME_MSG_EX,  // const VendorServiceRecord *
    VN_PAGE_MSG_TAB_CHANGED  = FRAME_MSG_EX,  // to every page, no argument
};

// A page asks to close the whole window; value 0.
constexpr unsigned VN_PAGE_NOTIFY_CLOSE = FRAME_NOTIFY_EX;

// The vendor dialogs' procedure.
int VnFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Whether a service has a row with a page in the table: a server's record
// for any other service must not reach the frame.
bool VnServiceHasPage (uint32_t service);

// Whether the service's page works on the own inventory (its bags and gold),
// which a server may not have sent yet.
bool VnServiceNeedsOwnInventory (uint32_t service);

// The text of a merchant transaction's result code.
unsigned VnMerchantResultTextId (uint32_t transaction, uint32_t resultCode);
// That text in a message box under the page, replacing an earlier one.
void VnPageShowResult (FrameId page, FrameChildCode msgBoxCode, uint32_t transaction, uint32_t resultCode,
                       CodedText text = nullptr);

// A page's side of a merchant request: Sent marks it pending when the
// request went out (a character that cannot act sends nothing); the result
// and done messages of the page's service clear it, the result showing the
// result text in a message box under the page (replacing an earlier one),
// the done message playing the page's confirmation sound, when it has one.
class VnPagePending {
public:
    VnPagePending (uint32_t service, FrameChildCode msgBoxCode, const wchar_t sound[]);
    // Registers the result and done messages.
    void Register (FrameId page) const;
    void Sent (bool sent) { m_pending = m_pending || sent; }
    bool IsPending () const { return m_pending; }
    // True when the message was the page's answer (the flag then cleared).
    // resultText, when given, replaces the result code's text in the box.
    bool OnMsg (FrameId page, unsigned msgId, const void * msg, CodedText resultText = nullptr);

private:
    uint32_t        m_service;
    FrameChildCode  m_msgBoxCode;
    const wchar_t * m_sound;
    bool            m_pending = false;
};
