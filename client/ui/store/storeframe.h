#pragma once
// The store frame's record: its page state machine, the table of pages shown
// per state, the backdrop's springs and scenes, and the operations that the
// pages and the server exchange use to move between states.

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/store/storecart.h"
#include "client/ui/store/storecartpanel.h"
#include "client/ui/uierror.h"
#include "client/ui/uiinterfacestate.h"
#include "engine/gr/grmodel.h"
#include "engine/model/modelinst.h"
#include "engine/services/mathsmooth.h"
#include "base/rtl/array.h"

enum StoreState : int32_t {
    STORE_STATE_CHECKOUT      = 0,
    STORE_STATE_CONFIRM       = 1,
    STORE_STATE_CREATE_LOGIN  = 2,
    STORE_STATE_CREATE_NEW    = 3,
    STORE_STATE_LINK          = 4,
    STORE_STATE_LOGIN         = 5,
    STORE_STATE_PHONE_PAYMENT = 6,
    STORE_STATE_PROMO         = 7,
    STORE_STATE_START         = 8,
    STORE_STATE_STORE_START   = 9,
    STORE_STATE_STORE_LAST    = 10,
    STORE_STATES              = 11,  // also the "next" mark that names no state
};

// The pages' child codes (the page table's rows), then the frame's dialogs.
enum : FrameChildCode {
    STORE_CHILD_BTN_CANCEL    = 0,
    STORE_CHILD_BTN_NEXT      = 1,
    STORE_CHILD_BTN_PREV      = 2,
    STORE_CHILD_BTN_SHOP_PREV = 3,
    STORE_CHILD_CATEGORIES    = 4,
    STORE_CHILD_CHECKOUT      = 5,
    STORE_CHILD_CHECKOUT_NEXT = 6,
    STORE_CHILD_CONFIRM       = 7,
    STORE_CHILD_CREATE_LOGIN  = 8,
    STORE_CHILD_CREATE_NEW    = 9,
    STORE_CHILD_NEW_NEXT      = 10,
    STORE_CHILD_LINK_EXISTING = 11,
    STORE_CHILD_LOGIN_NEXT    = 12,
    STORE_CHILD_LOGO          = 13,
    STORE_CHILD_PHONE_PAYMENT = 14,
    STORE_CHILD_PROMO         = 15,
    STORE_CHILD_NAV_BAR       = 16,
    STORE_CHILD_START_PAGE    = 17,
    STORE_CHILD_STORE         = 18,
    STORE_CHILD_TOP_BAR       = 19,
    STORE_CHILD_WARNING       = 20,
    STORE_PAGES               = 21,
    STORE_CHILD_LANGUAGE_BOX  = 21,
    STORE_CHILD_CLEAR_CART    = 22,
    STORE_CHILD_PURCHASE_WAIT = 23,
    STORE_CHILD_ACCOUNT_WAIT  = 24,
    STORE_CHILD_NET_WAIT      = 25,
    STORE_CHILD_TIMEOUT       = 26,
    STORE_CHILD_OPEN_ERROR    = 27,
    STORE_CHILD_CATALOG_ERROR = 28,
    STORE_CHILD_PURCHASE_ERROR = 29,
    STORE_CHILD_LINK_ERROR    = 30,
    STORE_CHILD_PHONE_ERROR   = 31,
};

// The wait dialogs' styles: purchase and login, account creation.
constexpr uint32_t STORE_WAIT_STYLE = 0x30;

// The store frame's messages to its pages.
enum : unsigned {
    STORE_PAGE_MSG_FILL      = 70,  // a record to fill; to the link page: reset
    STORE_PAGE_MSG_REFRESH   = 71,  // checkout: refresh prices; link page: fill a login record
};

// The account's link to the store: the catalogue came unlinked, a login or
// account creation is pending, or linked.
enum : int {
    STORE_PHASE_UNLINKED = 0,
    STORE_PHASE_PENDING  = 1,
    STORE_PHASE_LINKED   = 2,
};

constexpr unsigned STORE_MODELS = 5;

struct StorePageDef {
    const wchar_t * name;
    FrameProc       proc;
    uint32_t        stateMask;  // bit n: shown in state n
    int             layer;
    uint32_t        styles;
    bool            takeFocus;
    bool            needsNext;  // enabled only while the chain has a next state
    bool            decorator;  // the selection frame around it
};
extern const StorePageDef s_storePages[STORE_PAGES];

// A backdrop scene: the model shown and the clear colour's bytes.
struct StoreScene {
    unsigned model;
    float    blue;
    float    green;
    float    red;
};

// The scene of the selected entry in the state, and whether it has a music
// theme of its own (written to theme).
StoreScene StoreSceneChoose (int32_t state, unsigned selectedEntry, uint32_t * theme);

class StoreFrame final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query);
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

    void OnTick (void * msg) override;
    void OnNcDraw (void * msg) override;
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnTextScale (void * msg) override;
    void OnPostedEvent (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnPreRender (void * msg) override;
    void OnRender (void * msg) override;

    void ApplyState ();
    void RefreshNavigation ();
    void GoBack ();
    void Switch (int32_t state);
    void SetNext (int32_t state);
    void ClearNext () { SetNext(-1); }
    void Checkout (int32_t linkedTarget);
    void Purchase ();
    void CreateAccount ();
    void Login ();
    void RetryOpen ();

    HModel           m_models[STORE_MODELS] = {};
    MathSmoothVec3   m_backColour;
    StoreCart        m_cart;
    uint32_t         m_openArg = 0;
    SmoothFloat      m_modelWeights[STORE_MODELS];
    unsigned         m_selectedEntry = STORE_NO_ENTRY_SELECTED;
    int              m_accountPhase  = 0;
    int              m_loginReady    = 0;
    HGrModel         m_backQuad      = nullptr;
    int              m_directBuy     = 0;
    int              m_promoOnOpen   = 0;
    bool             m_closing       = false;
    unsigned         m_purchaseEvent = 0;  // the reply code behind the purchase error box
    UiInterfaceState m_state{ STORE_STATES, STORE_STATE_LINK };
    TArray<HGrModel> m_drawList{ 64 };

    static constexpr unsigned STORE_NO_ENTRY_SELECTED = 100;

private:
    void ChooseScene ();
    void ApplyPages (int32_t state);
    void OnShopResult (const void * data, unsigned bytes);
    void OnCatalog (const void * data, unsigned bytes);
    void OnPurchaseReply (unsigned code, const void * data, unsigned bytes);
    void OnDialogNotify (const FrameNotifyMsg & note);
    void ShowError (FrameChildCode code, unsigned kind, const UiErrorRecord & record);
    void OpenWait (FrameChildCode code, uint32_t styles);
    void BuildBackQuad (const MathRect & rect);
    void DrawBackQuad (const MathRect & rect);
    void ReleaseBackQuad ();
};

// Pages are made when a state first shows them: a message to one not made yet
// has nothing to reset or refresh.
void StoreSendToPage (FrameId store, FrameChildCode code, unsigned msgId, void * msg);
void StoreDestroyChild (FrameId parent, FrameChildCode code);

// The backdrop's part of the record: models, springs and drawing.
void StoreBackdropCreate (StoreFrame * store);
void StoreBackdropRelease (StoreFrame * store);
