#pragma once
// The trade window's object, shared by its behaviour (gmtrade.cpp) and its
// children and layout (gmtradeview.cpp).

#include "base/rtl/array.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmtrade.h"
#include "engine/controls/ctldef.h"
#include "engine/text/text.h"

enum : int32_t {
    TRADE_STATE_NONE      = 0,  // the request prompt
    TRADE_STATE_EDIT      = 1,
    TRADE_STATE_SUBMITTED = 2,
    TRADE_STATE_ACCEPTED  = 3,
    TRADE_STATE_FINAL     = 4,  // the own offer is locked
    TRADE_STATE_CLOSING   = 5,
};

enum : int32_t {
    TRADE_TRANSACT_NONE        = 0,
    TRADE_TRANSACT_CANCEL      = 1,
    TRADE_TRANSACT_ACCEPT      = 2,
    TRADE_TRANSACT_UNACCEPT    = 3,
    TRADE_TRANSACT_ADD_ITEM    = 4,
    TRADE_TRANSACT_REVOKE_ITEM = 5,
    TRADE_TRANSACT_SUBMIT      = 6,
    TRADE_TRANSACT_UNSUBMIT    = 7,
};

enum : uint32_t {
    TRADE_PARTNER_CHANGED = 0x1,  // the partner changed the offer after it was last final
    TRADE_PARTNER_FINAL   = 0x2,
};

// Texts of the window.
enum : unsigned {
    TRADE_TEXT_SEPARATOR      = 2,
    TRADE_TEXT_LIST_SEPARATOR = 9,
    TRADE_TEXT_DECLINE        = 19,
    TRADE_TEXT_CANCEL         = 24,
    TRADE_TEXT_YES            = 25,
    TRADE_TEXT_NO             = 26,
    TRADE_TEXT_ACCEPT         = 35,
    TRADE_TEXT_TITLE          = 1099,
    TRADE_TEXT_RECEIVED       = 1100,
    TRADE_TEXT_GIVEN          = 1101,
    TRADE_TEXT_UNSUBMIT       = 1102,
    TRADE_TEXT_STATE_CHANGED  = 1103,
    TRADE_TEXT_PARTNER_OFFER  = 1104,
    TRADE_TEXT_STATUS_CHANGED = 1105,
    TRADE_TEXT_PLAYER_OFFER   = 1106,
    TRADE_TEXT_SUBMIT         = 1107,
    TRADE_TEXT_PROMPT         = 1108,
    TRADE_TEXT_VIEW           = 1109,
    TRADE_TEXT_INSCRIBED      = 1110,
    TRADE_TEXT_CLOSED         = 1113,
    TRADE_TEXT_WARN_MODIFIED  = 40466,
    TRADE_TEXT_STATUS         = 73528,
    TRADE_TEXT_FLAGGED        = 77619,
    TRADE_TEXT_CONFIRM        = 77620,
    TRADE_TEXT_NONE           = 100298,
};

class GmTrade final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = CtlDefDlgProc; }
    void OnCloseQuery (void * reply) override;
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId   Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool      PastPrompt () const { return m_tradeState != TRADE_STATE_NONE; }
    CodedText PartnerName () const;

    // gmtradeview.cpp
    void CreatePrompt ();
    void CreateOfferView ();
    void RefreshPartner ();
    void UpdateStatus ();
    void UpdateAccept ();
    void ResetControls ();
    void SetViewEnabled (bool enabled);
    void ConfirmAccept ();
    void ListItems (TArray<wchar_t> * list, uint32_t gold, unsigned count, const struct TradeEntry * entries) const;
    void PostResult ();

    // gmtrade.cpp
    void OpenFromPrompt ();
    void OnModify ();
    void OnDroppedIn (const FrameNotifyMsg & note);
    void OnGoldChanged (uint32_t amount);
    bool BeginTransaction (int32_t transaction, uint32_t item = 0, uint32_t quantity = 0);
    void EndTransaction (bool success);
    void ApplyOutcome (int32_t transaction, bool success);
    void ProcessRevokes ();
    void Close (bool pastPrompt);
    void Complete ();
    void OnPartnerOfferCleared ();
    void OnFinalizing ();

    uint32_t         m_partnerFlags      = 0;
    int32_t          m_partnerOfferCount = 0;
    uint32_t         m_partnerPlayer     = 0;
    TArray<uint32_t> m_revokeQueue;
    int32_t          m_tradeState       = TRADE_STATE_NONE;
    int32_t          m_tradeTransaction = TRADE_TRANSACT_NONE;
};
