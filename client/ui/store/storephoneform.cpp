// A phone payment option's form: the payment details the shop service gave
// (a text for the player, a picture for the first country), the box for the
// code the player receives, its send button and the links to the option's
// web pages and information popup.

#include "client/ui/store/storecart.h"
#include "client/ui/store/storecheckout.h"
#include "client/ui/store/storephone.h"
#include "client/ui/store/storeui.h"

#include "client/const/constaccount.h"
#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "base/rtl/array.h"
#include "base/rtl/sizedops.h"
#include "base/rtl/str.h"
#include "base/services/url.h"

#include <algorithm>
#include <iterator>

namespace {

enum : FrameChildCode {
    FORM_ICON_A    = 1,
    FORM_ICON_B    = 2,
    FORM_BANNER    = 3,
    FORM_PICTURE   = 5,
    FORM_PRICE     = 7,
    FORM_NAME      = 8,
    FORM_HEADING   = 11,
    FORM_HOW       = 12,
};

constexpr uint32_t FORM_STYLES        = 0x300;
constexpr uint32_t FORM_SEND_STYLES   = 0x20300 | 0x2;  // created disabled
constexpr uint32_t FORM_BOX_STYLES    = 0x800300;
constexpr unsigned FORM_TEXT_SEND     = 31;
constexpr int      FORM_PRICE_STYLE   = 7;
constexpr unsigned FORM_TEXT_DETAILS[STORE_PHONE_OPTIONS] = { 63045, 77599 };
constexpr unsigned FORM_TEXT_OPTION0  = 16;  // the reply's option texts' lengths
constexpr unsigned FORM_TEXT_OPTION1  = 20;
constexpr float    FORM_FADE_SECONDS  = 0.25f;
constexpr MathVec2 FORM_INFO_SIZE     = { 480, 340 };  // three columns of 150 and the close button
const wchar_t * const s_formCountries[STORE_PHONE_COUNTRIES] = { L"GB", L"DE" };

const struct {
    FrameChildCode code;
    unsigned       text;
} s_formTexts[] = {
    { STORE_PHONE_FORM_INFO_LINK, 63256 },     { FORM_HEADING, 78153 },
    { FORM_HOW, 63046 },                       { STORE_PHONE_FORM_LINK_FIRST, 63437 },
    { STORE_PHONE_FORM_LINK_FIRST + 1, 68152 }, { STORE_PHONE_FORM_LINK_FIRST + 2, 63436 },
};

const struct {
    FrameChildCode code;
    uint32_t       art;
    MathVec2       size;
} s_formPictures[] = {
    { FORM_ICON_A, 200646, { 16, 16 } },   { FORM_ICON_B, 200647, { 16, 16 } },
    { FORM_BANNER, 200648, { 128, 64 } },  { STORE_PHONE_FORM_BADGE, 200649, { 64, 32 } },
    { FORM_PICTURE, 200650, { 64, 64 } },
};

// The link tables' pages on the store's site: the options' pages for each
// entry, then the second country's.
const char * const s_phoneLinkPages[] = { "rates", "terms", "help" };
constexpr unsigned PHONE_LINK_SLOTS   = 24;
constexpr unsigned PHONE_LINK_INDEXES = 8;

class StorePhoneForm final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);
    void OnChildNotify (void * msg) override;
    void OnResize (void *) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Reset ();
    void    ShowDetails (const GcShopPhoneResult & reply);
    void    Send ();
    void    OpenInfo ();

    unsigned        m_option       = 0;
    unsigned        m_countryIndex = 0;
    TArray<wchar_t> m_display{ 32 };  // terminated
};

void StorePhoneForm::OnCreate (void * msg) {
    m_option = (unsigned) (uintptr_t) *(void **) msg == 0 ? 0 : 1;
    const FrameId send = FrameCreate(m_frameId, FORM_SEND_STYLES, STORE_PHONE_FORM_SEND, UiCtlBtnProc, nullptr,
                                     nullptr);
    CtlBtnSetText(send, TextEncode(FORM_TEXT_SEND));
    const FrameId box = FrameCreate(m_frameId, FORM_BOX_STYLES, STORE_PHONE_FORM_BOX, UiCtlEditProc, nullptr, nullptr);
    CtlEditSetMaxChars(box, STORE_PHONE_CODE_CHARS + 1);
    const StorePriceBox none  = {};
    const FrameId       price = FrameCreate(m_frameId, FORM_STYLES, FORM_PRICE, StorePriceTextProc, (void *) &none,
                                            nullptr);
    FrameSetTextStyle(price, FORM_PRICE_STYLE);
    for (FrameChildCode code : { (FrameChildCode) FORM_NAME, (FrameChildCode) STORE_PHONE_FORM_DETAILS })
        FrameCreate(m_frameId, FORM_STYLES, code, CtlTextMlProc, nullptr, nullptr);
    for (const auto & text : s_formTexts)
        FrameCreate(m_frameId, FORM_STYLES, text.code, CtlTextMlProc, (void *) TextEncode(text.text), nullptr);
    for (const auto & picture : s_formPictures)
        StoreFormCreateImage(m_frameId, picture.code, FORM_STYLES, picture.art, picture.size, { 1, 1 });
    StoreFormShow(m_frameId, STORE_PHONE_FORM_BADGE, false);
    FrameSubclass(m_frameId, UiCtlDlgProc, 0);
    FrameRegisterMsg(m_frameId, StoreMsgPurchaseDone);
}

bool StorePhoneForm::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case STORE_PHONE_MSG_RESET:
        case StoreMsgPurchaseDone: Reset(); break;
        case STORE_PHONE_MSG_DETAILS:
            if (msg)
                ShowDetails(*(const GcShopPhoneResult *) msg);
            break;
        case STORE_PHONE_MSG_PRICE: {
            if (!msg)
                break;
            FrameSendMsg(Child(FORM_PRICE), STORE_PRICE_MSG_SET, msg, nullptr);
            const unsigned entry = StoreCartGetCurrentEntry(*StoreCartGetContext());
            CtlTextMlSetCodedText(Child(FORM_NAME), TextEncode(ConstStoreGet(entry).nameTextId));
            break;
        }
        default: return false;
    }
    *result = 1;
    return true;
}

// The send button follows the box: an empty box cannot be sent.
void StorePhoneForm::Reset () {
    FrameEnable(Child(STORE_PHONE_FORM_SEND), false);
    FrameEnable(Child(STORE_PHONE_FORM_BOX), true);
    CtlEditSetText(Child(STORE_PHONE_FORM_BOX), L"");
}

// The texts are bounded by their fields: the server need not terminate them.
void StorePhoneForm::ShowDetails (const GcShopPhoneResult & reply) {
    for (unsigned i = 0; i < STORE_PHONE_COUNTRIES; ++i)
        if (!StrCmp(reply.text4, s_formCountries[i], std::size(reply.text4)))
            m_countryIndex = i;
    const wchar_t * text  = m_option ? reply.text20 : reply.text16;
    const unsigned  limit = m_option ? FORM_TEXT_OPTION1 : FORM_TEXT_OPTION0;
    const unsigned  units = (unsigned) (std::find(text, text + limit, L'\0') - text);
    wchar_t bounded[FORM_TEXT_OPTION1 + 1] = {};
    std::copy(text, text + units, bounded);
    ArrayAssign2(&m_display, bounded, units + 1);
    CtlTextMlSetCodedText(Child(STORE_PHONE_FORM_DETAILS),
                     TextEncodeParams(FORM_TEXT_DETAILS[m_option],
                                      { { TEXT_PARAM_LITERAL_FIRST, (const wchar_t *) m_display.Ptr() } }));
    StoreFormShow(m_frameId, STORE_PHONE_FORM_INFO_LINK, m_option == 0);
    StoreFormShow(m_frameId, STORE_PHONE_FORM_BADGE, m_option == 0 && m_countryIndex == 0);
}

void StorePhoneForm::Send () {
    FrameBroadcastMsg(StoreMsgPhoneSubmitted, nullptr, nullptr);
    FrameEnable(Child(STORE_PHONE_FORM_SEND), false);
    FrameEnable(Child(STORE_PHONE_FORM_BOX), false);
    wchar_t code[STORE_PHONE_CODE_CHARS + 1];
    CtlEditGetText(Child(STORE_PHONE_FORM_BOX), std::size(code), code);
    FrameNotify(m_frameId, STORE_PHONE_NOTIFY_SEND, 0, code);
    StorePlayClick();
}

void StorePhoneForm::OpenInfo () {
    if (Child(STORE_PHONE_FORM_INFO))
        return;
    const FrameId  info = FrameCreate(m_frameId, FORM_STYLES, STORE_PHONE_FORM_INFO, StorePhoneInfoProc,
                                      (void *) m_display.Ptr(), nullptr);
    const MathRect form = StoreLocalRect(m_frameId);
    FrameSetRect(info, { (form.x1 - FORM_INFO_SIZE.x) / 2, (form.y1 - FORM_INFO_SIZE.y) / 2 }, FORM_INFO_SIZE);
    FrameFadeOpacity(info, 0, 1, FORM_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
}

void StorePhoneForm::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    // A marked-up text measures once decoded: the rows below it move.
    if (note.notifyId == CTL_TEXTML_NOTIFY_DECODED) {
        FrameInvalidateLayout(m_frameId);
        return;
    }
    switch (note.childCode) {
        case STORE_PHONE_FORM_BOX:
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                FrameEnable(Child(STORE_PHONE_FORM_SEND), !StoreFormEditEmpty(m_frameId, STORE_PHONE_FORM_BOX));
            break;
        case STORE_PHONE_FORM_SEND:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Send();
            break;
        case STORE_PHONE_FORM_INFO_LINK:
            if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR)
                OpenInfo();
            break;
        case STORE_PHONE_FORM_LINK_FIRST:
        case STORE_PHONE_FORM_LINK_FIRST + 1:
        case STORE_PHONE_FORM_LINK_FIRST + 2: {
            if (note.notifyId != CTL_TEXTML_NOTIFY_ANCHOR)
                break;
            char address[128];
            StorePhoneLinkAddress((unsigned) (note.childCode - STORE_PHONE_FORM_LINK_FIRST),
                                  StoreCartGetCurrentEntry(*StoreCartGetContext()), m_countryIndex, m_option,
                                  std::size(address), address);
            UiOpenUrl(address);
            break;
        }
        default: break;
    }
}

// From the top: the heading and the entry's name with its price, the
// details with the pictures beside them, the links, then the box with its
// send button.
void StorePhoneForm::OnResize (void *) {
    const float half    = FrameGetTextHeight(m_frameId) / 2;
    MathRect    margins = StoreLocalRect(m_frameId);
    FrameMarginsShrink(2 * half, EDGE_FLAGS, &margins);
    constexpr uint32_t ROW = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;
    FramePlaceInMargins(Child(FORM_HEADING), ROW | FRAME_PLACE_FILL_H, &margins, nullptr);
    // The right column: the price over the pictures.
    MathRect pictures = margins;
    const FrameChildCode column[] = { FORM_PRICE, FORM_BANNER, STORE_PHONE_FORM_BADGE, FORM_PICTURE };
    for (FrameChildCode code : column) {
        FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H, &pictures,
                            nullptr);
        FrameMarginsShrink(half, FRAME_EDGE_TOP, &pictures);
    }
    FramePlaceInMargins(Child(FORM_NAME), ROW, &margins, nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
    FrameMarginsShrink(FrameGetPreferredSize(Child(FORM_BANNER)).x + half, FRAME_EDGE_RIGHT, &margins);
    for (FrameChildCode code : { (FrameChildCode) STORE_PHONE_FORM_DETAILS, (FrameChildCode) FORM_HOW, (FrameChildCode) STORE_PHONE_FORM_INFO_LINK })
        FramePlaceInMargins(Child(code), ROW | FRAME_PLACE_FILL_H, &margins, nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
    for (FrameChildCode code : { FORM_ICON_A, FORM_ICON_B }) {
        MathRect row = margins;
        FramePlaceInMargins(Child(code), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W, &row, nullptr);
        FrameMarginsShrink(half, FRAME_EDGE_LEFT, &row);
        FramePlaceInMargins(Child(STORE_PHONE_FORM_LINK_FIRST + (code - FORM_ICON_A)), ROW | FRAME_PLACE_FILL_H, &row,
                            nullptr);
        margins.y1 = row.y1;
    }
    FramePlaceInMargins(Child(STORE_PHONE_FORM_LINK_FIRST + 2), ROW | FRAME_PLACE_FILL_H, &margins, nullptr);
    MathRect bottom = StoreLocalRect(m_frameId);
    FrameMarginsShrink(2 * half, EDGE_FLAGS, &bottom);
    FramePlaceInMargins(Child(STORE_PHONE_FORM_SEND), FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W,
                        &bottom, nullptr);
    FrameMarginsShrink(half, FRAME_EDGE_RIGHT, &bottom);
    FramePlaceInMargins(Child(STORE_PHONE_FORM_BOX), FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H, &bottom, nullptr);
}

enum : FrameChildCode {
    INFO_PICTURE_FIRST = 0,
    INFO_LINE_FIRST    = 6,
    INFO_CLOSE         = 14,
};

constexpr unsigned INFO_CELLS        = 6;
constexpr unsigned INFO_COLUMNS      = 3;
constexpr float    INFO_COLUMN_WIDTH = 150;
constexpr uint32_t INFO_ART          = 200651;
constexpr MathVec2 INFO_ART_SIZE     = { 256, 128 };
constexpr MathVec2 INFO_CELL         = { 83, 60 };
constexpr unsigned INFO_TEXT_FIRST = 63377;
constexpr unsigned INFO_TEXTS[INFO_CELLS - 1] = { 63426, 63427, 63433, 63434, 63435 };
constexpr unsigned INFO_TEXT_CLOSE   = 40;
constexpr uint32_t INFO_CLOSE_STYLES = 0x20300;

// The popup tells how a phone payment goes, in six pictures with a text each.
class StorePhoneInfo final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const wchar_t * display = (const wchar_t *) *(void **) msg;
        for (unsigned i = 0; i < INFO_CELLS; ++i) {
            const MathVec2 at = { INFO_CELL.x * (float) (i % INFO_COLUMNS) / INFO_ART_SIZE.x,
                                  INFO_CELL.y * (float) (i / INFO_COLUMNS) / INFO_ART_SIZE.y };
            StoreFormCreateImage(m_frameId, INFO_PICTURE_FIRST + (FrameChildCode) i, FORM_STYLES, INFO_ART, INFO_CELL,
                                 { INFO_CELL.x / INFO_ART_SIZE.x, INFO_CELL.y / INFO_ART_SIZE.y }, at);
            const CodedText text = i == 0 ? TextEncodeParams(INFO_TEXT_FIRST,
                                                             { { TEXT_PARAM_LITERAL_FIRST, display ? display : L"" } })
                                          : TextEncode(INFO_TEXTS[i - 1]);
            FrameCreate(m_frameId, FORM_STYLES, INFO_LINE_FIRST + (FrameChildCode) i, CtlTextMlProc, (void *) text,
                        nullptr);
        }
        const FrameId close = FrameCreate(m_frameId, INFO_CLOSE_STYLES, INFO_CLOSE, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(close, TextEncode(INFO_TEXT_CLOSE));
        FrameSubclass(m_frameId, UiCtlDlgProc, 0);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode != INFO_CLOSE || note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        StorePlayClick();
        FrameFadeOpacity(m_frameId, 1, 0, FORM_FADE_SECONDS, FRAME_FADE_DESTROY);
    }
    void OnResize (void *) override {
        const MathRect rect = StoreLocalRect(m_frameId);
        const float    half = FrameGetTextHeight(m_frameId) / 2;
        for (unsigned i = 0; i < INFO_CELLS; ++i) {
            const float x   = rect.x0 + INFO_COLUMN_WIDTH * (float) (i % INFO_COLUMNS) + half;
            const float top = rect.y1 - half - (rect.y1 - rect.y0 - 4 * half) / 2 * (float) (i / INFO_COLUMNS);
            MathRect    cell = { x, rect.y0, x + INFO_COLUMN_WIDTH - half, top };
            FramePlaceInMargins(Child(INFO_PICTURE_FIRST + (FrameChildCode) i),
                                FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &cell, nullptr);
            FramePlaceInMargins(Child(INFO_LINE_FIRST + (FrameChildCode) i), FRAME_PLACE_TOP | FRAME_PLACE_FILL_H,
                                &cell, nullptr);
        }
        MathRect bottom = rect;
        FrameMarginsShrink(half, EDGE_FLAGS, &bottom);
        FramePlaceInMargins(Child(INFO_CLOSE), FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER, &bottom, nullptr);
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
};

} // namespace

unsigned StorePhoneLinkIndex (unsigned entry) {
    switch (entry) {
        case 19: return 1;
        case 37: case 38: case 39: case 40: case 41: case 42: return 0;
        case 49: return 3;
        case 50: return 4;
        case 51: return 5;
        case 52: return 6;
        case 53: return 7;
        case 55: return 2;
        default: break;
    }
    ErrorAssert("No valid case for switch variable 'entry'", __FILE__, __LINE__);
    return 0;
}

// Fixed pages of the store's configured site: nothing of the address comes
// from the server or a text.
void StorePhoneLinkAddress (unsigned link, unsigned entry, unsigned countryIndex, unsigned option, unsigned chars,
                            char address[]) {
    UI_ASSERT_NAMED(link < std::size(s_phoneLinkPages), "link < arrsize(s_phoneLinkPages)");
    const unsigned index = StorePhoneLinkIndex(entry);
    const unsigned slot  = countryIndex == 1 ? index + 2 * PHONE_LINK_INDEXES
                                             : index + (option ? PHONE_LINK_INDEXES : 0);
    static_assert(3 * PHONE_LINK_INDEXES == PHONE_LINK_SLOTS);
    char site[64];
    UrlBuildNoPage(URL_ID_STORE, std::size(site), site);
    StrPrintfA(address, chars, "%sphone/%s/%u", site, s_phoneLinkPages[link], slot);
}

int StorePhoneFormProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StorePhoneForm>(hdr, msg, reply);
}

int StorePhoneInfoProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StorePhoneInfo>(hdr, msg, reply);
}
