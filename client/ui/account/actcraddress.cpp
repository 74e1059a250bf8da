// The address page. Countries are listed with the most asked-for first, in a
// fixed order, then the others by name; an entry's value is its index in the
// country table plus 1, 0 being the "no country" entry.

#include "client/ui/account/actcreate.h"
#include "client/ui/account/actlocal.h"
#include "client/const/constchar.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlimage.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"
#include "base/rtl/str.h"

#include <iterator>

namespace {

constexpr unsigned ACTAD_TEXT_NO_COUNTRY = 79;
constexpr uint32_t ACTAD_NO_COUNTRY      = 0;
constexpr uint32_t ACTAD_DROPLIST_STYLES = 0x1000;
constexpr float    ACTAD_LIST_HEIGHT     = 160;
constexpr uint32_t ACTAD_MARK_STYLES     = 0x300;
constexpr uint32_t ACTAD_ERROR_STYLES    = 0x2000;
constexpr unsigned ACTAD_TEXT_ERROR      = 43;
constexpr int      ACTAD_NOTE_TEXT_STYLE = 8;
constexpr uint32_t ACTAD_BACKGROUND      = 5;
constexpr uint32_t ACTAD_BORDER_FLAGS    = 16;
constexpr uint32_t ACTAD_NO_SELECTION    = (uint32_t) -1;
constexpr unsigned ACTAD_COUNTRY_CHARS   = sizeof(ActAddressRecord::country) / sizeof(wchar_t);

struct ActAdText {
    FrameChildCode  code;
    const wchar_t * name;
    unsigned        textId;
};
const ActAdText ACTAD_TEXTS[] = {
    { 0, L"NameFirstText", 45 }, { 2, L"NameLastText", 46 }, { 4, L"AddressExplainText", 44 },
    { 5, L"Address1Text", 47 },  { 7, L"Address2Text", 48 }, { 9, L"CityText", 49 },
    { 11, L"PostalText", 50 },   { 13, L"CountryText", 51 },
};
constexpr FrameChildCode ACTAD_EXPLAIN = 4;

struct ActAdEdit {
    FrameChildCode  code;
    const wchar_t * name;
    unsigned        chars;
    size_t          offset;  // in ActAddressRecord
};
const ActAdEdit ACTAD_EDITS[] = {
    { ACT_ADDRESS_CHILD_FIRST_NAME, L"NameFirstEdit", 28, offsetof(ActAddressRecord, firstName) },
    { ACT_ADDRESS_CHILD_LAST_NAME, L"NameLastEdit", 28, offsetof(ActAddressRecord, lastName) },
    { ACT_ADDRESS_CHILD_LINE1, L"Address1Edit", 32, offsetof(ActAddressRecord, line1) },
    { ACT_ADDRESS_CHILD_LINE2, L"Address2Edit", 32, offsetof(ActAddressRecord, line2) },
    { ACT_ADDRESS_CHILD_CITY, L"CityEdit", 28, offsetof(ActAddressRecord, city) },
    { ACT_ADDRESS_CHILD_POSTAL, L"PostalEdit", 12, offsetof(ActAddressRecord, postalCode) },
};

const wchar_t * const ACTAD_FIRST_CODES[] = { L"__", L"CA", L"FR", L"DE", L"IT", L"ES", L"GB", L"US" };

const wchar_t * ActAdCode (uint32_t value) {
    return value == ACTAD_NO_COUNTRY ? L"__" : ConstCharGetCountryCode(value - 1);
}

// The place among the countries listed first, else past them all.
unsigned ActAdRank (uint32_t value) {
    const wchar_t * code = ActAdCode(value);
    unsigned        rank = 0;
    while (rank < std::size(ACTAD_FIRST_CODES) && StrCmp(code, ACTAD_FIRST_CODES[rank]) != 0)
        ++rank;
    return rank;
}

HFrameImageList s_actAdMarks;

class CActCrAddress final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    CreateCountries ();
    void    Evaluate (bool changed);
    void    Read (ActAddressRecord * record) const;
    void    Fill (const ActAddressRecord & record);

    bool m_complete = false;
};

void CActCrAddress::OnCreate (void *) {
    FrameSubclass(m_frameId, CtlDefDlgProc, 0);
    FrameSubclass(m_frameId, ActPanelBackgroundProc, ACTAD_BACKGROUND);
    for (const ActAdText & text : ACTAD_TEXTS) {
        const FrameId id = FrameCreate(m_frameId, 0, text.code, UiCtlTextProc, (void *) TextEncode(text.textId), text.name);
        if (text.code == ACTAD_EXPLAIN)
            FrameSetTextStyle(id, ACTAD_NOTE_TEXT_STYLE);
    }
    for (const ActAdEdit & edit : ACTAD_EDITS)
        CtlEditSetMaxChars(FrameCreate(m_frameId, 0, edit.code, UiCtlEditProc, nullptr, edit.name), edit.chars);
    CreateCountries();
    const FrameId border = FrameCreate(m_frameId, 0, ACT_ADDRESS_CHILD_BORDER, UiCtlPanelProc, nullptr, L"Border");
    FrameSetMouseFlags(border, 0, FRAME_MOUSE_DEFAULT);
    FrameSetLayer(border, -1);
    FrameSubclass(border, UiCtlPanelProc, ACTAD_BORDER_FLAGS);
    const CtlImageListImage mark = { s_actAdMarks, ACT_MARK_REFUSED };
    FrameCreate(m_frameId, ACTAD_MARK_STYLES, ACT_ADDRESS_CHILD_MARK, CtlImageListProc, (void *) &mark, nullptr);
    FrameCreate(m_frameId, ACTAD_ERROR_STYLES, ACT_ADDRESS_CHILD_ERROR, UiCtlTextProc,
                (void *) TextEncode(ACTAD_TEXT_ERROR), nullptr);
    FrameSetForm(m_frameId, L"ActCrAddress");
}

void CActCrAddress::CreateCountries () {
    const FrameId list = FrameCreate(m_frameId, ACTAD_DROPLIST_STYLES, ACT_ADDRESS_CHILD_COUNTRY, UiCtlDropListProc,
                                     nullptr, L"CountryDroplist");
    FrameSendMsg(list, CTL_DROPLIST_MSG_SET_LIST_HEIGHT, (void *) &ACTAD_LIST_HEIGHT, nullptr);
    FrameSendMsg(list, CTL_DROPLIST_MSG_SET_SORT_FUNC, (void *) ActCrAddressCompareCountries, nullptr);
    const CtlDropListAddMsg none = { TextEncode(ACTAD_TEXT_NO_COUNTRY), ACTAD_NO_COUNTRY };
    FrameSendMsg(list, CTL_DROPLIST_MSG_ADD_ITEM, (void *) &none, nullptr);
    for (unsigned i = 0;; ++i) {
        const wchar_t * code = ConstCharGetCountryCode(i);
        if (!code || !code[0])
            break;
        const CtlDropListAddMsg country = { ConstCharGetCountryNameTextId(i), i + 1 };
        FrameSendMsg(list, CTL_DROPLIST_MSG_ADD_ITEM, (void *) &country, nullptr);
    }
    FrameSendMsg(list, CTL_DROPLIST_MSG_SET_SELECTION, FrameMsgFromValue(0), nullptr);
}

void CActCrAddress::Evaluate (bool changed) {
    ActAddressRecord record = {};
    Read(&record);
    m_complete = record.firstName[0] && record.lastName[0] && record.city[0] && record.postalCode[0]
              && (record.line1[0] || record.line2[0]);
    uint32_t selection = ACTAD_NO_SELECTION;
    FrameSendMsg(Child(ACT_ADDRESS_CHILD_COUNTRY), CTL_DROPLIST_MSG_GET_SELECTION, nullptr, &selection);
    CtlDropListValueMsg value = { selection, ACTAD_NO_COUNTRY };
    if (selection != ACTAD_NO_SELECTION)
        FrameSendMsg(Child(ACT_ADDRESS_CHILD_COUNTRY), CTL_DROPLIST_MSG_GET_ITEM_VALUE, &value, nullptr);
    const bool ready = m_complete && value.value != ACTAD_NO_COUNTRY;
    CtlImageListSetImage(Child(ACT_ADDRESS_CHILD_MARK), s_actAdMarks, ready ? ACT_MARK_ACCEPTED : ACT_MARK_REFUSED);
    FrameNotify(m_frameId, ready && changed ? ACT_PAGE_NOTIFY_COMPLETE : ACT_PAGE_NOTIFY_INCOMPLETE, 0, nullptr);
}

void CActCrAddress::Read (ActAddressRecord * record) const {
    for (const ActAdEdit & edit : ACTAD_EDITS)
        CtlEditGetText(Child(edit.code), edit.chars, (wchar_t *) ((uint8_t *) record + edit.offset));
}

void CActCrAddress::Fill (const ActAddressRecord & record) {
    for (const ActAdEdit & edit : ACTAD_EDITS) {
        wchar_t text[32];
        StrCopy(text, (const wchar_t *) ((const uint8_t *) &record + edit.offset), edit.chars);
        CtlEditSetText(Child(edit.code), text);
    }
    const FrameId list  = Child(ACT_ADDRESS_CHILD_COUNTRY);
    uint32_t      count = 0;
    FrameSendMsg(list, CTL_DROPLIST_MSG_GET_COUNT, nullptr, &count);
    wchar_t country[ACTAD_COUNTRY_CHARS];
    StrCopy(country, record.country, ACTAD_COUNTRY_CHARS);
    for (uint32_t i = 0; i < count; ++i) {
        wchar_t                  text[ACTAD_COUNTRY_CHARS];
        const CtlDropListTextMsg get = { i, ACTAD_COUNTRY_CHARS, text };
        FrameSendMsg(list, CTL_DROPLIST_MSG_GET_ITEM_TEXT, (void *) &get, nullptr);
        if (StrCmpI(text, country) == 0) {
            FrameSendMsg(list, CTL_DROPLIST_MSG_SET_SELECTION, FrameMsgFromValue(i), nullptr);
            break;
        }
    }
    Evaluate(false);
}

void CActCrAddress::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == ACT_ADDRESS_CHILD_ERROR && note.notifyId == FRAME_NOTIFY_CLICK) {
        FrameSetFocus(Child(ACT_ADDRESS_CHILD_FIRST_NAME));
        return;
    }
    if (note.childCode == ACT_ADDRESS_CHILD_COUNTRY) {
        if (note.notifyId == CTL_DROPLIST_NOTIFY_CHANGED)
            Evaluate(true);
        return;
    }
    for (const ActAdEdit & edit : ACTAD_EDITS) {
        if (note.childCode == edit.code && note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
            Evaluate(true);
    }
}

bool CActCrAddress::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if ((hdr.msgId != ACT_PAGE_MSG_READ && hdr.msgId != ACT_PAGE_MSG_FILL) || !msg)
        return false;
    *result = 1;
    if (hdr.msgId == ACT_PAGE_MSG_FILL) {
        Fill(*(const ActAddressRecord *) msg);
        return true;
    }
    auto *        record = (ActAddressRecord *) msg;
    const FrameId list   = Child(ACT_ADDRESS_CHILD_COUNTRY);
    UI_ASSERT_NAMED(list, "dropList");
    uint32_t selection = ACTAD_NO_SELECTION;
    FrameSendMsg(list, CTL_DROPLIST_MSG_GET_SELECTION, nullptr, &selection);
    UI_ASSERT_NAMED(selection != ACTAD_NO_SELECTION, "selected != CTL_DROPLIST_INDEX_NULL");
    Read(record);
    const CtlDropListTextMsg get = { selection, ACTAD_COUNTRY_CHARS, record->country };
    FrameSendMsg(list, CTL_DROPLIST_MSG_GET_ITEM_TEXT, (void *) &get, nullptr);
    return true;
}

} // namespace

int ActCrAddressCompareCountries (const wchar_t textA[], uint32_t valueA, const wchar_t textB[], uint32_t valueB) {
    const unsigned rankA = ActAdRank(valueA), rankB = ActAdRank(valueB);
    if (rankA != rankB)
        return rankA > rankB;
    return rankA == std::size(ACTAD_FIRST_CODES) && StrCmpI(textA, textB) > 0;
}

int ActCrAddressProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (ActMarksClassMsg(hdr, &s_actAdMarks))
        return 0;
    return UiCtlInstanceProc<CActCrAddress>(hdr, msg, reply);
}
