// The checkout's payment card form: the payment options of the subtotal
// reply, the fields the chosen option needs, whether they are complete, and
// the card part of the checkout record. A list item's value is its option's
// index: options kept but not offered would otherwise shift the list
// against the option table.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/const/consttime.h"
#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/os/ostime.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

#include <iterator>

namespace {

constexpr FrameChildCode CARD_TITLE = 7;
constexpr FrameChildCode CARD_EXPIRY_LABEL = 8;
constexpr FrameChildCode CARD_START_LABEL = 10;
constexpr FrameChildCode CARD_CODE_IMAGE = 16;
constexpr FrameChildCode CARD_EXTRA_IMAGE = 17;

const StoreFormEdit s_cardEdits[] = {
    { STORE_CARD_NAME, CTL_EDIT_STYLE_ENABLE_IME, 64, 34879 },
    { STORE_CARD_NUMBER, CTL_EDIT_STYLE_NUMERIC, 19, 34882 },
    { STORE_CARD_CODE, CTL_EDIT_STYLE_NUMERIC, 4, 34884 },
    { STORE_CARD_BANK1, 0, 64, 43664 },
    { STORE_CARD_BANK2, 0, 64, 43663 },
    { STORE_CARD_BANK3, CTL_EDIT_STYLE_NUMERIC, 8, 43662 },
    { STORE_CARD_ISSUE, CTL_EDIT_STYLE_NUMERIC, 32, 43665 },
};

// The option names by card type; 0 never arrives.
const unsigned s_cardNames[STORE_CARD_TYPES] = {
    0, 34854, 34855, 34856, 34857, 34858, 34859, 34860, 34861, 34862, 34863, 34864, 34865, 34866,
};

constexpr uint32_t CARD_TEXT_STYLES   = 0x300;
constexpr uint32_t CARD_LABEL_STYLES  = 0x8300;
constexpr uint32_t CARD_LIST_STYLES   = 0x1300;
constexpr uint32_t CARD_OPTION_STYLES = 0x1302;
constexpr uint32_t CARD_CHECK_STYLES  = 0x8301;
constexpr uint32_t CARD_IMAGE_STYLES  = 0x300;
constexpr int      CARD_TITLE_STYLE   = 7;
constexpr unsigned CARD_TEXT_TITLE    = 40462;
constexpr unsigned CARD_TEXT_EXPIRY   = 34886;
constexpr unsigned CARD_TEXT_START    = 43666;
constexpr unsigned CARD_TEXT_NO_START = 44249;
constexpr unsigned CARD_TEXT_DEFAULT  = 34866;
constexpr unsigned CARD_TEXT_BALANCE  = 36099;
constexpr unsigned CARD_TEXT_YEAR     = 8;
constexpr unsigned CARD_MONTHS        = 12;
constexpr unsigned CARD_EXPIRY_YEARS  = 21;
constexpr unsigned CARD_START_FIRST_YEAR = 2000;
constexpr int32_t  CARD_ORDINARY      = -1;
constexpr uint32_t CARD_CODE_ART      = 200550;
constexpr uint32_t CARD_EXTRA_ART     = 296977;
constexpr MathVec2 CARD_CODE_ART_SIZE  = { 128, 32 };
constexpr MathVec2 CARD_EXTRA_ART_SIZE = { 48, 29 };
constexpr MathVec2 CARD_EXTRA_ART_TEX  = { 0.75f, 0.453125f };

const FrameChildCode s_cardResetEdits[] = { STORE_CARD_NUMBER, STORE_CARD_CODE, STORE_CARD_BANK3, STORE_CARD_BANK2,
                                            STORE_CARD_BANK1, STORE_CARD_ISSUE };

const StoreFormRow s_cardRows[] = {
    { STORE_FORM_NONE, { CARD_TITLE }, 1 },
    { STORE_FORM_NONE, { STORE_CARD_BALANCE_TEXT }, 1 },
    { STORE_FORM_PAIRED, { STORE_CARD_NAME }, 1 },
    { STORE_FORM_NONE, { STORE_CARD_OPTION_LIST, CARD_EXTRA_IMAGE }, 2 },
    { STORE_FORM_PAIRED, { STORE_CARD_NUMBER }, 1 },
    { STORE_FORM_PAIRED, { STORE_CARD_CODE, CARD_CODE_IMAGE }, 2 },
    { CARD_EXPIRY_LABEL, { STORE_CARD_EXPIRY_MONTH, STORE_CARD_EXPIRY_YEAR }, 2 },
    { STORE_FORM_PAIRED, { STORE_CARD_BANK1 }, 1 },
    { STORE_FORM_PAIRED, { STORE_CARD_BANK3 }, 1 },
    { STORE_FORM_PAIRED, { STORE_CARD_BANK2 }, 1 },
    { CARD_START_LABEL, { STORE_CARD_START_MONTH, STORE_CARD_START_YEAR, STORE_CARD_NO_START }, 3 },
    { STORE_FORM_PAIRED, { STORE_CARD_ISSUE }, 1 },
};

struct CardOption {
    int32_t cardType;
    int32_t value;
};

bool CardHasStart (int32_t type) {
    return type == STORE_CARD_START_WAIVABLE || type == STORE_CARD_START;
}

// The record's decimal issue number; digits past the 32-bit range are kept
// out rather than wrapped.
uint32_t CardNumberOf (const wchar_t text[]) {
    uint64_t number = 0;
    for (const wchar_t * p = text; *p >= L'0' && *p <= L'9' && number <= UINT32_MAX; ++p)
        number = number * 10 + (unsigned) (*p - L'0');
    return number > UINT32_MAX ? UINT32_MAX : (uint32_t) number;
}

unsigned CardCurrentYear () {
    TimeDesc today = {};
    TimeToDateUtc(TimeGetFileTime(), &today);
    return today.year;
}

class StoreCardForm final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override { StoreFormLayout(m_frameId, s_cardRows, std::size(s_cardRows), true); }
    void OnMeasure (void * msg) override {
        ((FrameMsgMeasure *) msg)->answer->y = StoreFormLayout(m_frameId, s_cardRows, std::size(s_cardRows), false);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Show (FrameChildCode code, bool show) { StoreFormShow(m_frameId, code, show); }
    void    CreateLists ();
    void    CreateImages ();
    void    Reset ();
    void    FillOptions (const GcShopPrices & reply);
    void    Apply (unsigned option, bool byPlayer);
    void    ShowBalance (unsigned option);
    void    Check ();
    bool    IsComplete () const;
    int32_t Selected () const;  // the option index, -1 when none
    void    Fill (StoreCheckoutRecord * record) const;

    CardOption m_cardData[STORE_CARD_OPTIONS] = {};
    unsigned   m_firstExpiryYear = 0;
};

void StoreCardForm::OnCreate (void *) {
    for (const StoreFormEdit & edit : s_cardEdits)
        StoreFormCreateEdit(m_frameId, edit);
    const FrameId title = FrameCreate(m_frameId, CARD_TEXT_STYLES, CARD_TITLE, CtlTextProc,
                                      (void *) TextEncode(CARD_TEXT_TITLE), nullptr);
    FrameSetTextStyle(title, CARD_TITLE_STYLE);
    FrameCreate(m_frameId, CARD_LABEL_STYLES, CARD_EXPIRY_LABEL, CtlTextProc, (void *) TextEncode(CARD_TEXT_EXPIRY),
                nullptr);
    FrameCreate(m_frameId, CARD_TEXT_STYLES, STORE_CARD_BALANCE_TEXT, CtlTextProc, (void *) TextEncode(1), nullptr);
    FrameCreate(m_frameId, CARD_LABEL_STYLES, CARD_START_LABEL, CtlTextProc, (void *) TextEncode(CARD_TEXT_START),
                nullptr);
    CreateLists();
    const FrameId check = FrameCreate(m_frameId, CARD_CHECK_STYLES, STORE_CARD_NO_START, UiCtlBtnProc, nullptr, nullptr);
    CtlBtnSetText(check, TextEncode(CARD_TEXT_NO_START));
    CreateImages();
    Reset();
}

void StoreCardForm::CreateLists () {
    for (FrameChildCode code : { STORE_CARD_EXPIRY_MONTH, STORE_CARD_START_MONTH }) {
        const FrameId list = StoreFormCreateList(m_frameId, code, CARD_LIST_STYLES);
        for (unsigned month = 1; month <= CARD_MONTHS; ++month)
            CtlDropListAddItem(list, ConstTimeGetMonthName(month, false), month);
    }
    m_firstExpiryYear = CardCurrentYear();
    const FrameId expiry = StoreFormCreateList(m_frameId, STORE_CARD_EXPIRY_YEAR, CARD_LIST_STYLES);
    const FrameId start  = StoreFormCreateList(m_frameId, STORE_CARD_START_YEAR, CARD_LIST_STYLES);
    auto addYear = [] (FrameId list, unsigned year) {
        wchar_t digits[12];
        StrPrintf(digits, std::size(digits), L"%u", year);
        CtlDropListAddItem(list, TextEncodeParams(CARD_TEXT_YEAR, { { TEXT_PARAM_LITERAL_FIRST, digits } }), year);
    };
    for (unsigned year = m_firstExpiryYear; year < m_firstExpiryYear + CARD_EXPIRY_YEARS; ++year)
        addYear(expiry, year);
    for (unsigned year = CARD_START_FIRST_YEAR; year <= m_firstExpiryYear; ++year)
        addYear(start, year);
    StoreFormCreateList(m_frameId, STORE_CARD_OPTION_LIST, CARD_OPTION_STYLES);
}

void StoreCardForm::CreateImages () {
    const struct {
        FrameChildCode code;
        uint32_t       art;
        MathVec2       size;
        MathVec2       tex;
    } images[] = {
        { CARD_CODE_IMAGE, CARD_CODE_ART, CARD_CODE_ART_SIZE, { 1, 1 } },
        { CARD_EXTRA_IMAGE, CARD_EXTRA_ART, CARD_EXTRA_ART_SIZE, CARD_EXTRA_ART_TEX },
    };
    for (const auto & image : images)
        StoreFormCreateImage(m_frameId, image.code, CARD_IMAGE_STYLES, image.art, image.size, image.tex);
}

// The card number and code go as soon as a purchase went through, and with
// the store.
void StoreCardForm::OnDestroy () {
    for (FrameChildCode code : s_cardResetEdits)
        if (const FrameId edit = Child(code))
            CtlEditSetText(edit, L"");
}

void StoreCardForm::Reset () {
    CtlDropListClear(Child(STORE_CARD_OPTION_LIST));
    for (FrameChildCode code : s_cardResetEdits)
        CtlEditSetText(Child(code), L"");
    for (FrameChildCode code = STORE_CARD_EXPIRY_MONTH; code <= STORE_CARD_START_YEAR; ++code)
        CtlDropListSetSelection(Child(code), 0);
    CtlBtnSetChecked(Child(STORE_CARD_NO_START), false);
    for (FrameChildCode code : { STORE_CARD_NAME, STORE_CARD_NUMBER, STORE_CARD_CODE, CARD_EXPIRY_LABEL,
                                 STORE_CARD_EXPIRY_MONTH, STORE_CARD_EXPIRY_YEAR })
        Show(code, true);
    for (FrameChildCode code : { STORE_CARD_BANK1, STORE_CARD_BANK2, STORE_CARD_BANK3, STORE_CARD_ISSUE,
                                 CARD_START_LABEL, STORE_CARD_START_MONTH, STORE_CARD_START_YEAR, STORE_CARD_NO_START,
                                 CARD_EXTRA_IMAGE })
        Show(code, false);
    ShowBalance(0);
}

// The balance line carries the stored balance of a balance option, and is
// hidden with it.
void StoreCardForm::ShowBalance (unsigned option) {
    const bool balance = m_cardData[option].cardType == STORE_CARD_BALANCE;
    if (balance) {
        wchar_t amount[12];
        StrPrintf(amount, std::size(amount), L"%d", m_cardData[option].value);
        CtlTextSetCodedText(Child(STORE_CARD_BALANCE_TEXT),
                            TextEncodeParams(CARD_TEXT_BALANCE, { { TEXT_PARAM_LITERAL_FIRST, amount } }));
    }
    Show(STORE_CARD_BALANCE_TEXT, !balance);
}

void StoreCardForm::FillOptions (const GcShopPrices & reply) {
    const FrameId list = Child(STORE_CARD_OPTION_LIST);
    if (CtlDropListGetCount(list))
        return;
    CtlDropListClear(list);
    int32_t chosen = -1;
    for (unsigned i = 0; i < reply.count && i < STORE_CARD_OPTIONS; ++i) {
        const int32_t type  = (int32_t) reply.secondList[i];
        const int32_t value = (int32_t) reply.firstList[i];
        m_cardData[i]       = { type, value };
        if (type <= STORE_CARD_INVALID || type >= STORE_CARD_TYPES) {
            LogPrintf(LOG_ERROR, "Store: payment option %u of card type %d skipped", i, type);
            continue;
        }
        if (type == STORE_CARD_HIDDEN_A || type == STORE_CARD_HIDDEN_B)
            continue;
        const CodedText name = TextEncode(s_cardNames[type]);
        if (value == CARD_ORDINARY) {
            CtlDropListAddItem(list, name, i);
            continue;
        }
        CtlDropListAddItem(list, TextEncodeParams(CARD_TEXT_DEFAULT, { { TEXT_PARAM_CODED_FIRST, name } }), i);
        chosen = (int32_t) CtlDropListGetCount(list) - 1;
    }
    // Without a default the first item is chosen and its fields shown.
    if (chosen < 0 && CtlDropListGetCount(list))
        chosen = 0;
    if (chosen >= 0) {
        CtlDropListSetSelection(list, chosen);
        Apply(CtlDropListGetItemValue(list, (unsigned) chosen), false);
    }
    FrameEnable(list, true);
}

void StoreCardForm::Apply (unsigned option, bool byPlayer) {
    UI_ASSERT_NAMED(option < std::size(m_cardData), "index < arrsize(m_cardData)");
    const int32_t type = m_cardData[option].cardType;
    // A check left from a waivable option must not waive another's start date.
    if (type != STORE_CARD_START_WAIVABLE) {
        CtlBtnSetChecked(Child(STORE_CARD_NO_START), false);
        FrameEnable(Child(STORE_CARD_START_MONTH), true);
        FrameEnable(Child(STORE_CARD_START_YEAR), true);
    }
    const bool card = type >= 1 && type <= STORE_CARD_BANK;
    for (FrameChildCode code : { STORE_CARD_NAME, STORE_CARD_NUMBER, STORE_CARD_CODE })
        Show(code, card);
    for (FrameChildCode code : { STORE_CARD_BANK1, STORE_CARD_BANK2, STORE_CARD_BANK3 })
        Show(code, type == STORE_CARD_BANK);
    for (FrameChildCode code : { CARD_EXPIRY_LABEL, STORE_CARD_EXPIRY_MONTH, STORE_CARD_EXPIRY_YEAR })
        Show(code, type >= 1 && type < STORE_CARD_BANK);
    for (FrameChildCode code : { STORE_CARD_ISSUE, CARD_START_LABEL, STORE_CARD_START_MONTH, STORE_CARD_START_YEAR })
        Show(code, CardHasStart(type));
    Show(STORE_CARD_NO_START, type == STORE_CARD_START_WAIVABLE);
    Show(CARD_EXTRA_IMAGE, type == STORE_CARD_START_WAIVABLE);
    ShowBalance(option);
    // The player's choice moves the keys to the option's first field; the
    // reply's own choice leaves the focus where the player has it.
    if (byPlayer)
        FrameSetFocus(Child(type == STORE_CARD_BALANCE ? STORE_CARD_NAME : STORE_CARD_NUMBER));
    Check();
    StoreFormLayout(m_frameId, s_cardRows, std::size(s_cardRows), true);
}

int32_t StoreCardForm::Selected () const {
    const FrameId list      = Child(STORE_CARD_OPTION_LIST);
    const int32_t selection = CtlDropListGetSelection(list);
    if (selection < 0 || (unsigned) selection >= CtlDropListGetCount(list))
        return -1;
    return (int32_t) CtlDropListGetItemValue(list, (unsigned) selection);
}

bool StoreCardForm::IsComplete () const {
    const int32_t option = Selected();
    if (option < 0 || (unsigned) option >= STORE_CARD_OPTIONS)
        return false;
    const int32_t type = m_cardData[option].cardType;
    if (type == STORE_CARD_BALANCE)
        return true;
    const unsigned codeDigits = type == STORE_CARD_FOUR_DIGIT || type == STORE_CARD_HIDDEN_B ? 4 : 3;
    if (StoreFormEditEmpty(m_frameId, STORE_CARD_NAME) || StoreFormEditEmpty(m_frameId, STORE_CARD_NUMBER)
        || CtlEditGetTextLength(Child(STORE_CARD_CODE)) < codeDigits)
        return false;
    if (CardHasStart(type) && !CtlBtnIsChecked(Child(STORE_CARD_NO_START))) {
        // Both year lists count up from their first year.
        const unsigned startYear  = CARD_START_FIRST_YEAR + (unsigned) CtlDropListGetSelection(Child(STORE_CARD_START_YEAR));
        const unsigned expiryYear = m_firstExpiryYear + (unsigned) CtlDropListGetSelection(Child(STORE_CARD_EXPIRY_YEAR));
        const int32_t  startMonth  = CtlDropListGetSelection(Child(STORE_CARD_START_MONTH));
        const int32_t  expiryMonth = CtlDropListGetSelection(Child(STORE_CARD_EXPIRY_MONTH));
        if (startYear > expiryYear || (startYear == expiryYear && startMonth >= expiryMonth))
            return false;
    }
    if (type == STORE_CARD_BANK)
        for (FrameChildCode code : { STORE_CARD_BANK1, STORE_CARD_BANK2, STORE_CARD_BANK3 })
            if (StoreFormEditEmpty(m_frameId, code))
                return false;
    return true;
}

void StoreCardForm::Check () {
    FrameNotify(m_frameId, STORE_CHECKOUT_NOTIFY_READY, IsComplete(), nullptr);
}

void StoreCardForm::Fill (StoreCheckoutRecord * record) const {
    const int32_t option = Selected();
    if (option < 0 || (unsigned) option >= STORE_CARD_OPTIONS) {
        LogPrintf(LOG_ERROR, "Store: a purchase without a payment option");
        return;
    }
    const int32_t type = m_cardData[option].cardType;
    record->cardType   = (uint32_t) type;
    CtlEditGetText(Child(STORE_CARD_NUMBER), std::size(record->cardNumber), record->cardNumber);
    CtlEditGetText(Child(STORE_CARD_CODE), std::size(record->securityCode), record->securityCode);
    if (type != STORE_CARD_BANK) {
        const unsigned year  = m_firstExpiryYear + (unsigned) CtlDropListGetSelection(Child(STORE_CARD_EXPIRY_YEAR));
        const int32_t  month = CtlDropListGetSelection(Child(STORE_CARD_EXPIRY_MONTH)) + 1;
        StrPrintf(record->expiry, std::size(record->expiry), L"%02d/%u", month, year);
    }
    CtlEditGetText(Child(STORE_CARD_NAME), std::size(record->cardholder), record->cardholder);
    if (CardHasStart(type)) {
        wchar_t issue[33];
        CtlEditGetText(Child(STORE_CARD_ISSUE), std::size(issue), issue);
        record->issueNumber = CardNumberOf(issue);
        if (type == STORE_CARD_START_WAIVABLE && CtlBtnIsChecked(Child(STORE_CARD_NO_START))) {
            record->startMonth = 0;
            record->startYear  = 0;
        }
        else {
            record->startMonth = (uint32_t) CtlDropListGetSelection(Child(STORE_CARD_START_MONTH)) + 1;
            record->startYear  = (CARD_START_FIRST_YEAR + (uint32_t) CtlDropListGetSelection(Child(STORE_CARD_START_YEAR)))
                              % 100;
        }
    }
    if (type == STORE_CARD_BANK) {
        CtlEditGetText(Child(STORE_CARD_BANK1), std::size(record->bank1), record->bank1);
        CtlEditGetText(Child(STORE_CARD_BANK2), std::size(record->bank2), record->bank2);
        CtlEditGetText(Child(STORE_CARD_BANK3), std::size(record->bank3), record->bank3);
    }
}

void StoreCardForm::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case STORE_CARD_OPTION_LIST:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED) {
                const int32_t option = Selected();
                if (option >= 0)
                    Apply((unsigned) option, true);
            }
            break;
        case STORE_CARD_NO_START:
            if (note.notifyId == CTL_NOTIFY_CHECKED || note.notifyId == CTL_NOTIFY_UNCHECKED) {
                const bool waived = note.notifyId == CTL_NOTIFY_CHECKED;
                FrameEnable(Child(STORE_CARD_START_MONTH), !waived);
                FrameEnable(Child(STORE_CARD_START_YEAR), !waived);
                Check();
            }
            break;
        case STORE_CARD_EXPIRY_MONTH:
        case STORE_CARD_EXPIRY_YEAR:
        case STORE_CARD_START_MONTH:
        case STORE_CARD_START_YEAR:
            if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
                Check();
            break;
        default:
            if (note.childCode <= STORE_CARD_ISSUE && note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                Check();
            break;
    }
}

bool StoreCardForm::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case STORE_CHECKOUT_MSG_FILL: Reset(); return true;
        case STORE_CHECKOUT_MSG_REFRESH:
            if (msg)
                Fill((StoreCheckoutRecord *) msg);
            return true;
        case STORE_CARD_MSG_OPTIONS:
            if (msg)
                FillOptions(*(const GcShopPrices *) msg);
            return true;
        default: *result = 0; return false;
    }
}

} // namespace

int StoreCardFormProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCardForm>(hdr, msg, reply);
}
