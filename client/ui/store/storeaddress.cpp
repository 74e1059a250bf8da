// The checkout's billing address form: the address edits, the country list
// and, for the US, the state list and the region text of state "Ot". It
// tells the checkout page whether the address is complete and writes it into
// the checkout record.

#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storerecords.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/str.h"

#include <iterator>

namespace {

constexpr FrameChildCode ADDRESS_TITLE = 6;
constexpr FrameChildCode ADDRESS_COUNTRY_LABEL = 7;
constexpr FrameChildCode ADDRESS_STATE_LABEL = 8;

const StoreFormEdit s_addressEdits[] = {
    { STORE_ADDRESS_LINE1, CTL_EDIT_STYLE_ENABLE_IME, 32, 34872 },
    { STORE_ADDRESS_LINE2, CTL_EDIT_STYLE_ENABLE_IME, 32, 1 },
    { STORE_ADDRESS_CITY, CTL_EDIT_STYLE_ENABLE_IME, 28, 36095 },
    { STORE_ADDRESS_REGION, CTL_EDIT_STYLE_ENABLE_IME, 28, 40399 },
    { STORE_ADDRESS_POSTAL, 0, 12, 34887 },
};

constexpr uint32_t ADDRESS_TEXT_STYLES  = 0x300;
constexpr uint32_t ADDRESS_LABEL_STYLES = 0x8300;
constexpr uint32_t ADDRESS_COUNTRY_STYLES = 0x1300;
constexpr uint32_t ADDRESS_STATE_STYLES   = 0x1301;
constexpr int      ADDRESS_TITLE_STYLE  = 7;
constexpr unsigned ADDRESS_TEXT_TITLE   = 40461;
constexpr unsigned ADDRESS_TEXT_COUNTRY = 36097;
constexpr unsigned ADDRESS_TEXT_STATE   = 36096;
constexpr uint32_t ADDRESS_NO_COUNTRY   = StoreCodePack(L"__");
constexpr uint32_t ADDRESS_US           = StoreCodePack(L"US");
constexpr uint32_t ADDRESS_OTHER_STATE  = StoreCodePack(L"Ot");

const StoreFormRow s_addressRows[] = {
    { STORE_FORM_NONE, { ADDRESS_TITLE }, 1 },
    { STORE_FORM_PAIRED, { STORE_ADDRESS_LINE1 }, 1 },
    { STORE_FORM_PAIRED, { STORE_ADDRESS_LINE2 }, 1 },
    { ADDRESS_COUNTRY_LABEL, { STORE_ADDRESS_COUNTRY }, 1 },
    { ADDRESS_STATE_LABEL, { STORE_ADDRESS_STATE }, 1 },
    { STORE_FORM_PAIRED, { STORE_ADDRESS_REGION }, 1 },
    { STORE_FORM_PAIRED, { STORE_ADDRESS_CITY }, 1 },
    { STORE_FORM_PAIRED, { STORE_ADDRESS_POSTAL }, 1 },
};

class StoreAddressForm final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnEnable (void * msg) override;
    void OnTextScale (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override { StoreFormLayout(m_frameId, s_addressRows, std::size(s_addressRows), true); }
    void OnMeasure (void * msg) override {
        ((FrameMsgMeasure *) msg)->answer->y = StoreFormLayout(m_frameId, s_addressRows, std::size(s_addressRows),
                                                               false);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    IsUs () const { return m_countryCode == ADDRESS_US; }
    bool    HasRegion () const { return IsUs() && m_stateCode == ADDRESS_OTHER_STATE; }
    void    ApplyRows ();
    void    Check ();
    void    Fill (StoreCheckoutRecord * record) const;

    uint32_t m_countryCode = 0;  // 0 until the player picks one
    uint32_t m_stateCode   = 0;
};

void StoreAddressForm::OnCreate (void *) {
    for (const StoreFormEdit & edit : s_addressEdits)
        StoreFormCreateEdit(m_frameId, edit);
    StoreFormShow(m_frameId, STORE_ADDRESS_REGION, false);
    const FrameId title = FrameCreate(m_frameId, ADDRESS_TEXT_STYLES, ADDRESS_TITLE, CtlTextProc,
                                      (void *) TextEncode(ADDRESS_TEXT_TITLE), nullptr);
    FrameSetTextStyle(title, ADDRESS_TITLE_STYLE);
    FrameCreate(m_frameId, ADDRESS_LABEL_STYLES, ADDRESS_COUNTRY_LABEL, CtlTextProc,
                (void *) TextEncode(ADDRESS_TEXT_COUNTRY), nullptr);
    FrameCreate(m_frameId, ADDRESS_LABEL_STYLES, ADDRESS_STATE_LABEL, CtlTextProc,
                (void *) TextEncode(ADDRESS_TEXT_STATE), nullptr);
    StoreFormShow(m_frameId, ADDRESS_STATE_LABEL, false);
    StoreFormCreateList(m_frameId, STORE_ADDRESS_COUNTRY, ADDRESS_COUNTRY_STYLES);
    StoreFormCreateList(m_frameId, STORE_ADDRESS_STATE, ADDRESS_STATE_STYLES);
    StoreFormFillLists(Child(STORE_ADDRESS_COUNTRY), Child(STORE_ADDRESS_STATE));
    CtlDropListSetSelection(Child(STORE_ADDRESS_COUNTRY), 0);
    CtlDropListSetSelection(Child(STORE_ADDRESS_STATE), 1);
    FrameRegisterMsg(m_frameId, FRAME_MSG_TEXT_SCALE);
}

// The texts depend on the language: the lists are made anew and the choices
// kept by code.
void StoreAddressForm::OnTextScale (void *) {
    StoreFormRefillLists(Child(STORE_ADDRESS_COUNTRY), Child(STORE_ADDRESS_STATE));
}

void StoreAddressForm::OnEnable (void * msg) {
    if (FrameMsgValue(msg) == 1)
        ApplyRows();
}

void StoreAddressForm::ApplyRows () {
    StoreFormShow(m_frameId, ADDRESS_STATE_LABEL, IsUs());
    StoreFormShow(m_frameId, STORE_ADDRESS_STATE, IsUs());
    StoreFormShow(m_frameId, STORE_ADDRESS_REGION, HasRegion());
    StoreFormLayout(m_frameId, s_addressRows, std::size(s_addressRows), true);
}

void StoreAddressForm::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
        return;
    switch (note.childCode) {
        case STORE_ADDRESS_COUNTRY:
        case STORE_ADDRESS_STATE: {
            const uint32_t code = CtlDropListGetItemValue(note.childId, (unsigned) note.value);
            (note.childCode == STORE_ADDRESS_COUNTRY ? m_countryCode : m_stateCode) = code;
            ApplyRows();
            Check();
            break;
        }
        case STORE_ADDRESS_LINE1:
        case STORE_ADDRESS_LINE2:
        case STORE_ADDRESS_CITY:
        case STORE_ADDRESS_REGION:
        case STORE_ADDRESS_POSTAL: Check(); break;
        default: break;
    }
}

void StoreAddressForm::Check () {
    const bool complete = !StoreFormEditEmpty(m_frameId, STORE_ADDRESS_LINE1)
                       && !StoreFormEditEmpty(m_frameId, STORE_ADDRESS_CITY)
                       && (!HasRegion() || !StoreFormEditEmpty(m_frameId, STORE_ADDRESS_REGION))
                       && m_countryCode && m_countryCode != ADDRESS_NO_COUNTRY
                       && !StoreFormEditEmpty(m_frameId, STORE_ADDRESS_POSTAL);
    FrameNotify(m_frameId, STORE_CHECKOUT_NOTIFY_READY, complete, nullptr);
}

// Line 2 has no field of its own: it follows line 1 after a line feed.
void StoreAddressForm::Fill (StoreCheckoutRecord * record) const {
    CtlEditGetText(Child(STORE_ADDRESS_LINE1), std::size(record->address), record->address);
    const unsigned length = StrLen(record->address);
    if (!StoreFormEditEmpty(m_frameId, STORE_ADDRESS_LINE2) && length + 1 < std::size(record->address)) {
        record->address[length] = L'\n';
        CtlEditGetText(Child(STORE_ADDRESS_LINE2), std::size(record->address) - length - 1,
                       record->address + length + 1);
    }
    CtlEditGetText(Child(STORE_ADDRESS_CITY), std::size(record->city), record->city);
    StoreCodeUnpack(m_countryCode, record->countryCode);
    record->countryText[0] = 0;
    StoreCodeUnpack(IsUs() ? m_stateCode : ADDRESS_OTHER_STATE, record->stateCode);
    record->region[0] = 0;
    if (HasRegion())
        CtlEditGetText(Child(STORE_ADDRESS_REGION), std::size(record->region), record->region);
    CtlEditGetText(Child(STORE_ADDRESS_POSTAL), std::size(record->postalCode), record->postalCode);
}

bool StoreAddressForm::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != STORE_CHECKOUT_MSG_FILL || !msg)
        return false;
    *result = 1;
    Fill((StoreCheckoutRecord *) msg);
    return true;
}

} // namespace

int StoreAddressFormProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreAddressForm>(hdr, msg, reply);
}
