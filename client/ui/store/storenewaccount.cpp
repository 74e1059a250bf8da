// The first page of a new store account: names, birth date, address, phone
// and e-mail. It marks five requirements, tells the store frame when all are
// met and writes its fields into the account record.

#include "client/ui/store/storeaccount.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storerecords.h"
#include "client/ui/store/storeui.h"

#include "client/const/consttime.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctldef.h"
#include "engine/controls/ctldroplist.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/text/text.h"
#include "net/gamelib/gmname.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"

#include <iterator>

namespace {

enum : FrameChildCode {
    NEW_PANEL          = 0,
    NEW_LABEL_COUNTRY   = 17,
    NEW_LABEL_BIRTH     = 18,
    NEW_NOTE      = 19,
    NEW_HEADING     = 20,
    NEW_LABEL_RADIO     = 21,
};

enum : unsigned {
    NEW_MET_NAMES   = 0x1,
    NEW_MET_BIRTH   = 0x2,
    NEW_MET_ADDRESS = 0x4,
    NEW_MET_PHONE   = 0x8,
    NEW_MET_EMAIL   = 0x10,
    NEW_MARKS       = 5,
};

constexpr unsigned NEW_MARK_TEXTS[NEW_MARKS] = { 41043, 44248, 41046, 41045, 41044 };
constexpr uint32_t NEW_LIST_STYLES   = 0x1300;
constexpr uint32_t NEW_STATE_STYLES  = 0x1301;
constexpr uint32_t NEW_RADIO_STYLES  = 0x40300;
constexpr unsigned NEW_RADIO_TEXTS[2] = { 420, 421 };
constexpr unsigned NEW_TEXT_DAY      = 4;
constexpr unsigned NEW_TEXT_YEAR     = 8;
constexpr unsigned NEW_FIRST_YEAR    = 1900;
constexpr unsigned NEW_MIN_AGE       = 13;
constexpr unsigned NEW_DAYS          = 31;
constexpr unsigned NEW_MONTHS        = 12;
constexpr unsigned NEW_PHONE_READ    = 20;
constexpr unsigned NEW_PHONE_DIGITS  = 9;
constexpr unsigned NEW_EMAIL_READ    = 64;
constexpr uint32_t NEW_US            = StoreCodePack(L"US");
constexpr uint32_t NEW_NO_COUNTRY    = StoreCodePack(L"__");
constexpr uint32_t NEW_OTHER_STATE   = StoreCodePack(L"Ot");

const StoreFormEdit s_newEdits[] = {
    { STORE_NEW_NAME1, CTL_EDIT_STYLE_ENABLE_IME, 28, 34867 },
    { STORE_NEW_NAME2, CTL_EDIT_STYLE_ENABLE_IME, 28, 34868 },
    { STORE_NEW_ADDRESS1, CTL_EDIT_STYLE_ENABLE_IME, 32, 34872 },
    { STORE_NEW_ADDRESS2, CTL_EDIT_STYLE_ENABLE_IME, 32, 1 },
    { STORE_NEW_CITY, CTL_EDIT_STYLE_ENABLE_IME, 28, 36095 },
    { STORE_NEW_POSTAL, 0, 12, 34887 },
    { STORE_NEW_REGION, CTL_EDIT_STYLE_ENABLE_IME, 32, 40399 },
    { STORE_NEW_PHONE, 0, 18, 34874 },
    { STORE_NEW_EMAIL, 0, 50, 34876 },
};

const struct {
    FrameChildCode code;
    uint32_t       styles;
    unsigned       text;
} s_newTexts[] = {
    { NEW_LABEL_COUNTRY, 0x8300, 36097 }, { NEW_LABEL_BIRTH, 0x8300, 34871 }, { NEW_NOTE, 0x300, 40398 },
    { NEW_HEADING, 0x300, 34873 },    { NEW_LABEL_RADIO, 0x8300, 34875 }, { STORE_NEW_STATE_LABEL, 0x8301, 36096 },
};

const StoreFormRow s_newRows[] = {
    { STORE_FORM_NONE, { NEW_HEADING }, 1 },
    { STORE_FORM_PAIRED, { STORE_NEW_NAME1 }, 1, STORE_NEW_MARK_FIRST },
    { STORE_FORM_PAIRED, { STORE_NEW_NAME2 }, 1 },
    { STORE_FORM_NONE, { NEW_NOTE }, 1 },
    { NEW_LABEL_BIRTH, { STORE_NEW_BIRTH_MONTH, STORE_NEW_BIRTH_DAY, STORE_NEW_BIRTH_YEAR }, 3, STORE_NEW_MARK_FIRST + 1 },
    { NEW_LABEL_RADIO, { STORE_NEW_RADIO_A, STORE_NEW_RADIO_B }, 2 },
    { STORE_FORM_PAIRED, { STORE_NEW_ADDRESS1 }, 1, STORE_NEW_MARK_FIRST + 2 },
    { STORE_FORM_PAIRED, { STORE_NEW_ADDRESS2 }, 1 },
    { STORE_FORM_PAIRED, { STORE_NEW_CITY }, 1 },
    { NEW_LABEL_COUNTRY, { STORE_NEW_COUNTRY }, 1 },
    { STORE_NEW_STATE_LABEL, { STORE_NEW_STATE }, 1 },
    { STORE_FORM_PAIRED, { STORE_NEW_POSTAL }, 1 },
    { STORE_FORM_PAIRED, { STORE_NEW_REGION }, 1 },
    { STORE_FORM_PAIRED, { STORE_NEW_PHONE }, 1, STORE_NEW_MARK_FIRST + 3 },
    { STORE_FORM_PAIRED, { STORE_NEW_EMAIL }, 1, STORE_NEW_MARK_FIRST + 4 },
};

TimeDesc TodayUtc () {
    TimeDesc today = {};
    TimeToDateUtc(TimeGetFileTime(), &today);
    return today;
}

bool IsLeapYear (unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth (unsigned year, unsigned month) {
    constexpr unsigned days[NEW_MONTHS] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsPhoneChar (wchar_t ch) {
    if (ch >= L'0' && ch <= L'9')
        return true;
    for (const wchar_t allowed : L" ()+-/X\\x")
        if (allowed && ch == allowed)
            return true;
    return false;
}

class StoreNewAccount final : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) {
        query->baseProc = CtlDefDlgProc;
        *query->styles |= 0x1000;
    }
    void OnCreate (void *) override;
    void OnEnable (void * msg) override {
        if (FrameMsgValue(msg))
            ApplyRows();
    }
    void OnTextScale (void *) override {
        StoreFormRefillLists(Child(STORE_NEW_COUNTRY), Child(STORE_NEW_STATE));
    }
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override {
        const MathRect rect = StoreLocalRect(m_frameId);
        FrameSetRect(Child(NEW_PANEL), { 0, 0 }, { rect.x1, rect.y1 });
        StoreFormLayout(m_frameId, s_newRows, std::size(s_newRows), true);
    }
    void OnMeasure (void * msg) override {
        ((FrameMsgMeasure *) msg)->answer->y = StoreFormLayout(m_frameId, s_newRows, std::size(s_newRows), false);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_ACCOUNT_MSG_FILL || !msg)
            return false;
        *result = 1;
        Fill((StoreAccountRecord *) msg);
        return true;
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    IsUs () const { return m_countryCode == NEW_US; }
    bool    HasRegion () const { return IsUs() && m_stateCode == NEW_OTHER_STATE; }
    void    CreateBirthLists ();
    void    ApplyRows ();
    void    Set (unsigned bit, bool met) { m_flags = met ? m_flags | bit : m_flags & ~bit; }
    void    CheckBirth ();
    void    CheckAddress ();
    void    CheckPhone ();
    void    CheckEmail ();
    void    UpdateMarks ();
    void    Fill (StoreAccountRecord * record) const;

    uint32_t m_countryCode = 0;  // 0 until the player picks one
    uint32_t m_stateCode   = 0;
    unsigned m_flags       = 0;
};

void StoreNewAccount::OnCreate (void *) {
    for (const auto & text : s_newTexts)
        FrameCreate(m_frameId, text.styles, text.code, CtlTextProc, (void *) TextEncode(text.text), nullptr);
    for (const StoreFormEdit & edit : s_newEdits)
        StoreFormCreateEdit(m_frameId, edit);
    StoreFormCreateList(m_frameId, STORE_NEW_COUNTRY, NEW_LIST_STYLES);
    StoreFormCreateList(m_frameId, STORE_NEW_STATE, NEW_STATE_STYLES);
    StoreFormFillLists(Child(STORE_NEW_COUNTRY), Child(STORE_NEW_STATE));
    CtlDropListSetSelection(Child(STORE_NEW_COUNTRY), 0);
    CtlDropListSetSelection(Child(STORE_NEW_STATE), 1);
    CreateBirthLists();
    for (unsigned i = 0; i < std::size(NEW_RADIO_TEXTS); ++i) {
        const FrameId radio = FrameCreate(m_frameId, NEW_RADIO_STYLES, STORE_NEW_RADIO_A + (FrameChildCode) i,
                                          UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(radio, TextEncode(NEW_RADIO_TEXTS[i]));
    }
    StoreStatusCreateLines(m_frameId, STORE_NEW_MARK_FIRST, NEW_MARK_TEXTS, NEW_MARKS);
    StoreFormCreatePanel(m_frameId, NEW_PANEL);
    ApplyRows();
}

// The lists start without a choice: the player must make one.
void StoreNewAccount::CreateBirthLists () {
    const FrameId months = StoreFormCreateList(m_frameId, STORE_NEW_BIRTH_MONTH, NEW_LIST_STYLES);
    for (unsigned month = 1; month <= NEW_MONTHS; ++month)
        CtlDropListAddItem(months, ConstTimeGetMonthName(month, false), month);
    const FrameId days = StoreFormCreateList(m_frameId, STORE_NEW_BIRTH_DAY, NEW_LIST_STYLES);
    for (unsigned day = 1; day <= NEW_DAYS; ++day)
        CtlDropListAddItem(days, TextEncodeParams(NEW_TEXT_DAY, { { TEXT_PARAM_NUMBER_FIRST, day } }), day);
    const FrameId  years = StoreFormCreateList(m_frameId, STORE_NEW_BIRTH_YEAR, NEW_LIST_STYLES);
    const unsigned last  = TodayUtc().year - NEW_MIN_AGE;
    for (unsigned year = NEW_FIRST_YEAR; year <= last; ++year) {
        wchar_t digits[12];
        StrPrintf(digits, std::size(digits), L"%d", year);
        CtlDropListAddItem(years, TextEncodeParams(NEW_TEXT_YEAR, { { TEXT_PARAM_LITERAL_FIRST, digits } }), year);
    }
    for (FrameId list : { months, days, years })
        CtlDropListSetSelection(list, -1);
}

void StoreNewAccount::ApplyRows () {
    StoreFormShow(m_frameId, STORE_NEW_STATE_LABEL, IsUs());
    StoreFormShow(m_frameId, STORE_NEW_STATE, IsUs());
    StoreFormShow(m_frameId, STORE_NEW_REGION, HasRegion());
    StoreFormLayout(m_frameId, s_newRows, std::size(s_newRows), true);
}

void StoreNewAccount::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.notifyId != CTL_EDIT_NOTIFY_CHANGED)
        return;
    switch (note.childCode) {
        case STORE_NEW_COUNTRY:
            m_countryCode = StoreFormListValue(note.childId);
            ApplyRows();
            CheckAddress();
            break;
        case STORE_NEW_STATE:
            m_stateCode = StoreFormListValue(note.childId);
            ApplyRows();
            CheckAddress();
            break;
        case STORE_NEW_BIRTH_MONTH:
        case STORE_NEW_BIRTH_DAY:
        case STORE_NEW_BIRTH_YEAR:
            CheckBirth();
            CheckAddress();
            break;
        case STORE_NEW_NAME1:
        case STORE_NEW_NAME2:
            Set(NEW_MET_NAMES, !StoreFormEditEmpty(m_frameId, STORE_NEW_NAME1)
                                   && !StoreFormEditEmpty(m_frameId, STORE_NEW_NAME2));
            UpdateMarks();
            break;
        case STORE_NEW_ADDRESS1:
        case STORE_NEW_ADDRESS2:
        case STORE_NEW_CITY:
        case STORE_NEW_POSTAL:
        case STORE_NEW_REGION: CheckAddress(); break;
        case STORE_NEW_PHONE: CheckPhone(); break;
        case STORE_NEW_EMAIL: CheckEmail(); break;
        default: break;
    }
}

void StoreNewAccount::CheckBirth () {
    const uint32_t month = StoreFormListValue(Child(STORE_NEW_BIRTH_MONTH));
    const uint32_t day   = StoreFormListValue(Child(STORE_NEW_BIRTH_DAY));
    const uint32_t year  = StoreFormListValue(Child(STORE_NEW_BIRTH_YEAR));
    Set(NEW_MET_BIRTH, month && day && year && StoreBirthDateMeets(TodayUtc(), year, month, day));
    UpdateMarks();
}

void StoreNewAccount::CheckAddress () {
    Set(NEW_MET_ADDRESS, !StoreFormEditEmpty(m_frameId, STORE_NEW_ADDRESS1)
                             && !StoreFormEditEmpty(m_frameId, STORE_NEW_POSTAL)
                             && !StoreFormEditEmpty(m_frameId, STORE_NEW_CITY)
                             && (!HasRegion() || !StoreFormEditEmpty(m_frameId, STORE_NEW_REGION))
                             && m_countryCode && m_countryCode != NEW_NO_COUNTRY);
    UpdateMarks();
}

void StoreNewAccount::CheckPhone () {
    wchar_t phone[NEW_PHONE_READ + 1];
    CtlEditGetText(Child(STORE_NEW_PHONE), std::size(phone), phone);
    if (StorePhoneClean(phone))
        CtlEditSetText(Child(STORE_NEW_PHONE), phone);
    Set(NEW_MET_PHONE, StorePhoneDigits(phone) >= NEW_PHONE_DIGITS);
    UpdateMarks();
}

void StoreNewAccount::CheckEmail () {
    wchar_t email[NEW_EMAIL_READ + 1], lowered[NEW_EMAIL_READ + 1];
    CtlEditGetText(Child(STORE_NEW_EMAIL), std::size(email), email);
    Set(NEW_MET_EMAIL, NameValidateEmail(lowered, email, std::size(lowered), 0) == NAME_RESULT_OK);
    UpdateMarks();
}

void StoreNewAccount::UpdateMarks () {
    StoreStatusUpdate(m_frameId, STORE_NEW_MARK_FIRST, NEW_MARKS, m_flags);
}

void StoreNewAccount::Fill (StoreAccountRecord * record) const {
    record->birthYear   = StoreFormListValue(Child(STORE_NEW_BIRTH_YEAR));
    record->birthMonth  = StoreFormListValue(Child(STORE_NEW_BIRTH_MONTH));
    record->birthDay    = StoreFormListValue(Child(STORE_NEW_BIRTH_DAY));
    record->radioChoice = CtlBtnIsChecked(Child(STORE_NEW_RADIO_A));
    const struct {
        FrameChildCode code;
        wchar_t *      text;
        unsigned       chars;
    } fields[] = {
        { STORE_NEW_NAME1, record->name1, (unsigned) std::size(record->name1) },
        { STORE_NEW_NAME2, record->name2, (unsigned) std::size(record->name2) },
        { STORE_NEW_ADDRESS1, record->address1, (unsigned) std::size(record->address1) },
        { STORE_NEW_ADDRESS2, record->address2, (unsigned) std::size(record->address2) },
        { STORE_NEW_CITY, record->city, (unsigned) std::size(record->city) },
        { STORE_NEW_POSTAL, record->postalCode, (unsigned) std::size(record->postalCode) },
        { STORE_NEW_PHONE, record->phone, (unsigned) std::size(record->phone) },
        { STORE_NEW_EMAIL, record->email, (unsigned) std::size(record->email) },
    };
    for (const auto & field : fields)
        CtlEditGetText(Child(field.code), field.chars, field.text);
    StoreCodeUnpack(StoreFormListValue(Child(STORE_NEW_COUNTRY)), record->countryCode);
    record->spare[0] = 0;
    StoreCodeUnpack(IsUs() ? StoreFormListValue(Child(STORE_NEW_STATE)) : NEW_OTHER_STATE, record->stateCode);
    record->region[0] = 0;
    if (HasRegion())
        CtlEditGetText(Child(STORE_NEW_REGION), std::size(record->region), record->region);
}

} // namespace

// A birthday today counts; a day the month lacks in that year is no date.
bool StoreBirthDateMeets (const TimeDesc & today, unsigned year, unsigned month, unsigned day) {
    if (month < 1 || month > NEW_MONTHS || day < 1 || day > DaysInMonth(year, month))
        return false;
    const bool hadBirthday = month < today.month || (month == today.month && today.day >= day);
    const int  age         = (int) today.year - (int) year - (hadBirthday ? 0 : 1);
    return age >= (int) NEW_MIN_AGE;
}

bool StorePhoneClean (wchar_t text[]) {
    wchar_t *       out = text;
    const wchar_t * in  = text;
    for (; *in; ++in)
        if (IsPhoneChar(*in))
            *out++ = *in;
    *out = 0;
    return out != in;
}

unsigned StorePhoneDigits (const wchar_t text[]) {
    unsigned digits = 0;
    for (const wchar_t * p = text; *p; ++p)
        digits += *p >= L'0' && *p <= L'9';
    return digits;
}

int StoreNewAccountProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreNewAccount>(hdr, msg, reply);
}
