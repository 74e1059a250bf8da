// The entry details pane: one entry's description, price, add button and the
// reason it cannot be added, and for skill packs the pack's skill list.
// Links in the description open only fixed web pages, chosen by entry.

#include "client/ui/store/storeui.h"
#include "client/ui/store/storelocal.h"

#include "client/const/constaccount.h"
#include "client/net/cli/gcapi.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "client/ui/uiurl.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctllocal.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frtext.h"
#include "base/rtl/handle.h"

namespace {

enum : FrameChildCode {
    DETAILS_ADD         = 0,
    DETAILS_BUY         = 1,
    DETAILS_PICTURE     = 2,
    DETAILS_STATUS      = 3,
    DETAILS_PRICE       = 4,
    DETAILS_DESCRIPTION = 7,
    DETAILS_SKILLS_BTN  = 8,
    DETAILS_SKILLS      = 9,
};

enum : unsigned {
    LAYOUT_TEXT        = 0,
    LAYOUT_TEXT_ART    = 1,
    LAYOUT_KEEP        = 2,
    LAYOUT_SKILL_PACK  = 3,
};

constexpr uint32_t DETAILS_BUTTON_STYLES = 0x20302;
constexpr uint32_t DETAILS_CHECK_STYLES  = 0x8301;
constexpr uint32_t DETAILS_STATUS_STYLES = 0x301;
constexpr unsigned DETAILS_TEXT_ADD      = 32948;
constexpr unsigned DETAILS_TEXT_BUY      = 71948;
constexpr unsigned DETAILS_TEXT_SKILLS   = 54218;
constexpr unsigned DETAILS_TEXT_STYLE    = 7;
constexpr Argb     DETAILS_STATUS_COLOR  = 0xFFFC423B;
constexpr float    DETAILS_PICTURE_SIZE  = 128;
constexpr float    DETAILS_RIGHT_GAP     = 30;
constexpr float    DETAILS_PACK_GAP      = 25;
constexpr unsigned DETAILS_HALF_PRICE_ENTRY = 63;
constexpr float    DETAILS_MEASURE_ROOM  = 1e6f;

constexpr uint32_t PLACE_DESCRIPTION = FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;
constexpr uint32_t PLACE_RIGHT       = FRAME_PLACE_BOTTOM | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H;
constexpr uint32_t PLACE_LEFT        = FRAME_PLACE_BOTTOM | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;
constexpr uint32_t PLACE_ALONG       = FRAME_PLACE_BOTTOM | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H;

class StoreDetails final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, 0, DETAILS_PICTURE, CtlImgProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, DETAILS_DESCRIPTION, CtlTextMlProc, nullptr, nullptr);
        const FrameId skills = FrameCreate(m_frameId, 0, DETAILS_SKILLS, StoreSkillListProc, nullptr, nullptr);
        FrameSubclass(skills, UiCtlDlgProc, 0);
        FrameSetLayer(skills, 1);
        FrameShow(skills, false);
        const FrameId check = FrameCreate(m_frameId, DETAILS_CHECK_STYLES, DETAILS_SKILLS_BTN, UiCtlBtnProc, nullptr,
                                          nullptr);
        CtlBtnSetText(check, TextEncode(DETAILS_TEXT_SKILLS));
        for (const auto & [code, text] : { std::pair{ DETAILS_ADD, DETAILS_TEXT_ADD }, std::pair{ DETAILS_BUY, DETAILS_TEXT_BUY } }) {
            const FrameId button = FrameCreate(m_frameId, DETAILS_BUTTON_STYLES, code, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(button, TextEncode(text));
        }
        const FrameId status = FrameCreate(m_frameId, DETAILS_STATUS_STYLES, DETAILS_STATUS, CtlTextProc,
                                           (void *) TextEncode(STORE_TEXT_UNAVAILABLE), nullptr);
        FrameSetTextStyle(status, DETAILS_TEXT_STYLE);
        CtlTextSetColor(status, DETAILS_STATUS_COLOR);
        const StoreCart * cart = StoreCartGetContext();
        StorePriceBox     none = { {}, cart ? cart->m_currency : 0, 0 };
        const FrameId price = FrameCreate(m_frameId, 0, DETAILS_PRICE, StorePriceTextProc, (void *) &none, nullptr);
        FrameSetTextStyle(price, DETAILS_TEXT_STYLE);
        for (unsigned msgId : { StoreMsgCartAdded, StoreMsgCartRemoved, StoreMsgCartReplaced, StoreMsgCartReplaceDone,
                                StoreMsgCartQuantity })
            FrameRegisterMsg(m_frameId, msgId);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_DETAILS_MSG_SHOW: {
                const unsigned entry = (unsigned) FrameMsgValue(msg);
                if (entry < STORE_RECORDS)
                    Show(entry);
                return true;
            }
            case StoreMsgCartAdded:
            case StoreMsgCartRemoved:
            case StoreMsgCartQuantity:
                if (m_entry != STORE_NO_ENTRY)
                    Show(m_entry);
                return true;
            case StoreMsgCartReplaced: {
                const auto & replaced = *(const StoreCartReplacedMsg *) msg;
                if (m_entry != STORE_NO_ENTRY && replaced.oldEntry == (int) m_entry && (unsigned) replaced.newEntry < STORE_RECORDS)
                    Show((unsigned) replaced.newEntry);
                return true;
            }
            case StoreMsgCartReplaceDone:
                if (m_entry != STORE_NO_ENTRY) {
                    const unsigned swapped = StoreDetailsEditionEntry(m_entry, StoreGetEdition());
                    if (swapped != m_entry)
                        Show(swapped);
                }
                return true;
            default: *result = 0; return false;
        }
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        switch (note.childCode) {
            case DETAILS_ADD:
                if (note.notifyId == CTL_NOTIFY_CLICKED && m_entry != STORE_NO_ENTRY)
                    Add();
                break;
            case DETAILS_BUY:
                if (note.notifyId == CTL_NOTIFY_CLICKED && m_entry != STORE_NO_ENTRY) {
                    if (StoreCart * cart = StoreCartGetContext())
                        StoreCartSetCurrentEntry(cart, m_entry);
                    StorePlayClick();
                }
                break;
            case DETAILS_SKILLS_BTN:
                if (note.notifyId == CTL_NOTIFY_CLICKED) {
                    const FrameId skills = FrameGetChild(m_frameId, DETAILS_SKILLS);
                    FrameShow(skills, !FrameIsShown(skills));
                    Relayout();
                    StorePlayClick();
                }
                break;
            case DETAILS_SKILLS:
                // Closing only hides it: the pane keeps its list.
                if (note.notifyId == FRAME_NOTIFY_CLOSE) {
                    *(uint32_t *) note.param = 1;
                    FrameShow(FrameGetChild(m_frameId, DETAILS_SKILLS), false);
                    CtlBtnSetChecked(FrameGetChild(m_frameId, DETAILS_SKILLS_BTN), false);
                }
                break;
            case DETAILS_DESCRIPTION:
                if (note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR && m_entry != STORE_NO_ENTRY) {
                    const unsigned url = StoreDetailsAnchorUrl(m_entry, (int) note.value, GcApiGetTerritory());
                    if (url)
                        UiOpenUrlId(url);
                }
                break;
            default: break;
        }
    }
    void OnResize (void *) override { Layout(nullptr); }
    void OnMeasure (void * msg) override {
        const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer = { measure.availableWidth, 0 };
        Layout(measure.answer);
    }

private:
    StoreCart * Cart () const { return StoreCartGetContext(); }

    void Show (unsigned entry) {
        m_entry = entry;
        UpdateButtons();
        const ConstStoreRecord & record = ConstStoreGet(entry);
        if (StoreCart * cart = Cart()) {
            StorePriceBox box = {};
            box.currency      = cart->m_currency;
            StorePriceGet(entry, box.prices);
            if (StoreCartIsOnSale(*cart, entry, false)) {
                const float catalogue = box.prices[box.currency];
                if (entry == DETAILS_HALF_PRICE_ENTRY) {
                    if (StoreCartIsOnSale(*cart, entry, true)) {
                        box.regularPrice = catalogue;
                        StorePriceGetHalf(entry, box.prices);
                    }
                }
                else {
                    box.regularPrice = StoreCartGetRegularPrice(*cart, catalogue);
                }
            }
            FrameSendMsg(FrameGetChild(m_frameId, DETAILS_PRICE), STORE_PRICE_MSG_SET, &box, nullptr);
        }
        for (unsigned i = 0; i < STORE_ART_FILES; ++i)
            m_artPresent[i] = record.fileIds[i] && StoreFilePrefetch(record.fileIds[i], true) == 1;
        Describe(record);
        FrameShow(FrameGetChild(m_frameId, DETAILS_SKILLS), false);
        Relayout();
    }
    void Describe (const ConstStoreRecord & record) {
        const FrameId description = FrameGetChild(m_frameId, DETAILS_DESCRIPTION);
        const FrameId check       = FrameGetChild(m_frameId, DETAILS_SKILLS_BTN);
        const FrameId picture     = FrameGetChild(m_frameId, DETAILS_PICTURE);
        const CodedText summary   = TextEncode(record.summaryTextId);
        switch (record.layout) {
            case LAYOUT_KEEP: return;
            case LAYOUT_SKILL_PACK: {
                StoreSkillCounts counts = {};
                FrameSendMsg(FrameGetChild(m_frameId, DETAILS_SKILLS), STORE_SKILLS_MSG_FILL,
                             FrameMsgFromValue(record.id), &counts);
                const CodedText text = TextEncodeParams(record.descTextId, {
                    { TEXT_PARAM_NUMBER_FIRST, record.fileIds[0] },
                    { TEXT_PARAM_NUMBER_FIRST + 1, record.fileIds[1] },
                    { TEXT_PARAM_NUMBER_FIRST + 2, counts.core + counts.chapter },
                    { TEXT_PARAM_NUMBER_FIRST + 3, counts.core },
                    { TEXT_PARAM_NUMBER_FIRST + 4, counts.chapter },
                    { TEXT_PARAM_NUMBER_FIRST + 5, record.fileIds[2] },
                    { TEXT_PARAM_CODED_FIRST, summary } });
                FrameSendMsg(description, CTL_TEXTML_MSG_SET_CODED, (void *) text, nullptr);
                FrameShow(check, true);
                CtlBtnSetChecked(check, false);
                ShowPicture(record.fileIds[STORE_ART_FILES - 1]);
                return;
            }
            default: {
                const CodedText text = TextEncodeParams(record.descTextId, {
                    { TEXT_PARAM_NUMBER_FIRST, record.fileIds[0] },
                    { TEXT_PARAM_NUMBER_FIRST + 1, record.fileIds[1] },
                    { TEXT_PARAM_NUMBER_FIRST + 2, record.fileIds[2] },
                    { TEXT_PARAM_CODED_FIRST, summary } });
                FrameSendMsg(description, CTL_TEXTML_MSG_SET_CODED, (void *) text, nullptr);
                FrameShow(check, false);
                FrameShow(picture, false);
                return;
            }
        }
    }
    void ShowPicture (uint32_t fileId) {
        const FrameId picture = FrameGetChild(m_frameId, DETAILS_PICTURE);
        FrameShow(picture, fileId != 0);
        if (!fileId)
            return;
        UiArtName   path(fileId);
        HGrMaterial material = StoreArtMaterial(path, false);
        CtlImgSetImage(picture, material, { DETAILS_PICTURE_SIZE, DETAILS_PICTURE_SIZE }, { 1, 1 }, { 0, 0 });
        HandleClose(material);
    }
    void UpdateButtons () {
        const StoreCart * cart   = Cart();
        const unsigned    result = cart ? StoreCartCheckAdd(*cart, m_entry) : STORE_ADD_UNAVAILABLE;
        FrameEnable(FrameGetChild(m_frameId, DETAILS_ADD), result == STORE_ADD_OK);
        FrameEnable(FrameGetChild(m_frameId, DETAILS_BUY), result == STORE_ADD_OK);
        FrameShow(FrameGetChild(m_frameId, DETAILS_BUY), StoreEntryHasDirectPurchase(m_entry));
        FrameShow(FrameGetChild(m_frameId, DETAILS_PRICE), result == STORE_ADD_OK);
        const FrameId status = FrameGetChild(m_frameId, DETAILS_STATUS);
        const bool    shown  = result != STORE_ADD_OK && (!cart || StoreCartFind(*cart, m_entry) < 0);
        FrameShow(status, shown);
        if (!shown)
            return;
        const StoreStatusText text = StoreDetailsStatusText(result, m_entry);
        CtlTextSetCodedText(status, text.argTextId
            ? TextEncodeParams(text.textId, { { TEXT_PARAM_CODED_FIRST, TextEncode(text.argTextId) } })
            : TextEncode(text.textId));
    }
    void Add () {
        StoreCart * cart = Cart();
        if (!cart)
            return;
        const FrameId    description = FrameGetChild(m_frameId, DETAILS_DESCRIPTION);
        const MathRect   rect        = FrameGetClientRect(description);
        const MathRect   own         = FrameGetClientRect(m_frameId);
        StoreFlyingImage fly         = {};
        fly.fileId    = ConstStoreGet(m_entry).fileIds[0];
        fly.startPos  = { rect.x0 - own.x0, rect.y0 - own.y0 };
        fly.startSize = { rect.x1 - rect.x0, rect.y1 - rect.y0 };
        FrameNotify(m_frameId, STORE_DETAILS_NOTIFY_FLY, 0, &fly);
        StoreCartAdd(cart, m_entry);
        UpdateButtons();
        StorePlayClick();
    }
    void Relayout () {
        FrameInvalidate(m_frameId);
        Layout(nullptr);
    }
    // Places the children, or measures them into dims: the description
    // across the top, below it the button column by layout kind.
    void Layout (MathVec2 * dims) {
        if (m_entry == STORE_NO_ENTRY)
            return;
        const unsigned kind    = ConstStoreGet(m_entry).layout;
        const float    half    = FrameGetTextHeight(m_frameId) / 2;
        // A measure starts from the width offered, not from the rect the
        // pane has now (before its first measure, next to none).
        MathRect       margins = dims ? MathRect{ 0, 0, dims->x, DETAILS_MEASURE_ROOM } : StoreLocalRect(m_frameId);
        const float    top     = margins.y1;
        FrameMarginsShrink(half, FRAME_EDGE_BOTTOM | FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT | FRAME_EDGE_TOP, &margins);
        const float bottom = margins.y0;
        MathVec2    used   = {};
        auto step = [&] (FrameChildCode code, uint32_t flags, MathRect * area, FrameMarginsParams * params) {
            const FrameId child = FrameGetChild(m_frameId, code);
            if (!FrameIsShown(child))
                return;
            if (dims)
                FrameMeasureInMargins(child, flags, area, &used, params);
            else
                FramePlaceInMargins(child, flags, area, params);
        };
        MathRect text = margins;
        FrameMarginsShrink(DETAILS_RIGHT_GAP, FRAME_EDGE_RIGHT, &text);
        step(DETAILS_DESCRIPTION, PLACE_DESCRIPTION, &text, nullptr);
        margins.y1 = text.y1;
        if (!dims)
            PlaceSkills(margins, half);
        FrameMarginsParams square = {};
        square.inputMask = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        square.width     = DETAILS_PICTURE_SIZE;
        square.height    = DETAILS_PICTURE_SIZE;
        uint32_t column  = PLACE_RIGHT;
        if (kind == LAYOUT_TEXT_ART) {
            column = PLACE_LEFT;
            step(DETAILS_PICTURE, PLACE_ALONG, &margins, nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
        }
        else if (kind == LAYOUT_SKILL_PACK) {
            column = PLACE_LEFT;
            FrameMarginsShrink(DETAILS_PACK_GAP, FRAME_EDGE_TOP, &margins);
            step(DETAILS_SKILLS_BTN, PLACE_LEFT, &margins, nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
            step(DETAILS_PICTURE, PLACE_LEFT, &margins, &square);
            FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
        }
        for (FrameChildCode code : { DETAILS_ADD, DETAILS_BUY, DETAILS_STATUS, DETAILS_PRICE }) {
            step(code, column, &margins, nullptr);
            if (FrameIsShown(FrameGetChild(m_frameId, code)))
                FrameMarginsShrink(half, FRAME_EDGE_BOTTOM, &margins);
        }
        // y runs up: the description took from the top, the column from the bottom.
        if (dims)
            dims->y = (top - margins.y1) + (margins.y0 - bottom) + half;
    }

    // The shown skill list covers the space below the description, beside
    // the pack's column.
    void PlaceSkills (const MathRect & below, float half) {
        const FrameId skills = FrameGetChild(m_frameId, DETAILS_SKILLS);
        if (!FrameIsShown(skills))
            return;
        const float left = below.x0 + DETAILS_PICTURE_SIZE + half;
        FrameSetRect(skills, { left, below.y0 }, { below.x1 - left, below.y1 - below.y0 });
    }

    bool     m_artPresent[STORE_ART_FILES] = {};
    unsigned m_entry = STORE_NO_ENTRY;
};

} // namespace

StoreStatusText StoreDetailsStatusText (unsigned result, unsigned entry) {
    switch (result) {
        case STORE_ADD_NEEDS_CHAPTER: return { 78980, 0 };
        case STORE_ADD_NEEDS_FIRST: return { 57695, 0 };
        case STORE_ADD_NEEDS_CHAPTER_OR_PACK:
            return { 78935, entry == 51 ? 32950u : entry == 52 ? 51655u : entry == 53 ? 71951u : 82763u };
        default: return { STORE_TEXT_UNAVAILABLE, 0 };
    }
}

unsigned StoreDetailsAnchorUrl (unsigned entry, int anchor, int territory) {
    if (anchor == 1)
        return territory == 2 ? 49 : 48;
    static constexpr unsigned s_guides[][3] = {  // entry, anchor 2, anchor 3
        { 58, 41, 46 }, { 59, 42, 46 }, { 60, 43, 45 }, { 62, 44, 47 }, { 61, 40, 0 },
    };
    for (const auto & row : s_guides) {
        if (row[0] == entry)
            return anchor == 2 ? row[1] : anchor == 3 ? row[2] : 0;
    }
    if (anchor != 2)
        return 0;
    if ((entry >= 68 && entry <= 86) || (entry >= 90 && entry <= 99))
        return 50;
    if (entry >= 87 && entry <= 89)
        return 51;
    return 0;
}

// One of the two always exists for a catalogue entry: the entry itself
// matches the second search.
unsigned StoreDetailsEditionEntry (unsigned entry, unsigned edition) {
    const ConstStoreRecord & shown = ConstStoreGet(entry);
    if (shown.edition == edition)
        return entry;
    if (const ConstStoreRecord * match = StoreFindEdition(shown, edition))
        return match->id;
    const ConstStoreRun run = ConstStoreGetCategory(shown.category);
    for (unsigned at = run.first; at <= run.last; ++at) {
        const ConstStoreRecord & record = ConstStoreGetSorted(at);
        if (record.edition == shown.edition || record.edition == 0)
            return record.id;
    }
    return entry;
}

int StoreDetailsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreDetails>(hdr, msg, reply);
}
