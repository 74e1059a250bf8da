// The cart panel: one row per cart line, kept in step with the cart through
// the store's page messages, with its checkout and close buttons unless it
// is the compact list of the checkout page; and the order summary, five
// labelled amounts of a subtotal or purchase reply.

#include "client/ui/store/storecartpanel.h"
#include "client/ui/store/storeui.h"

#include "client/net/cli/gcshop.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"
#include "base/rtl/log.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    PANEL_CHILD_VIEW     = 0,
    PANEL_CHILD_CHECKOUT = 1,
    PANEL_CHILD_CLOSE    = 2,
    ROW_CHILD_REMOVE     = 0,
    ROW_CHILD_QUANTITY   = 1,
    ROW_CHILD_NAME       = 2,
    ROW_CHILD_PRICE      = 3,
    ROW_CHILD_ICON       = 4,
    SUMMARY_ROWS         = 5,
};

constexpr uint32_t PANEL_STYLE_COMPACT    = 0x1000;
constexpr uint32_t PANEL_LIST_STYLES      = 0x20300;
constexpr uint32_t PANEL_LIST_STYLES_FULL = 0xA0300;
constexpr uint32_t PANEL_BUTTON_STYLES    = 0x20300;
constexpr uint32_t PANEL_BUTTON_DISABLED  = 0x2;
constexpr unsigned PANEL_TEXT_CHECKOUT    = 38536;
constexpr unsigned PANEL_TEXT_CLOSE       = 40;
constexpr float    PANEL_MARGIN           = 10;
constexpr float    PANEL_FADE_SECONDS     = 0.25f;
constexpr uint32_t ROW_CHILD_STYLES       = 0x20300;
constexpr uint32_t ROW_PRICE_STYLES       = 0x8300;
constexpr unsigned ROW_TEXT_REMOVE        = 40824;
constexpr unsigned ROW_TEXT_QUANTITY      = 34888;
constexpr unsigned ROW_TEXT_NUMBER        = 4;
constexpr unsigned ROW_QUANTITY_CHARS     = 4;
constexpr float    ROW_QUANTITY_EXTRA     = 40;
constexpr MathVec2 ROW_ICON_SIZE          = { 16, 16 };
constexpr Argb     ROW_NAME_COLOUR        = 0xFFF0F0F0;
constexpr Argb     ROW_NAME_EMPTY         = 0xFFFF0000;
constexpr uint32_t SUMMARY_STYLES         = 0x8300;
constexpr unsigned SUMMARY_LABELS[SUMMARY_ROWS] = { 34893, 34885, 34880, 34883, 34881 };

StoreCart & PanelCart () {
    StoreCart * cart = StoreCartGetContext();
    UI_ASSERT_NAMED(cart, "cart");
    return *cart;
}

bool PanelCartNotEmpty () {
    return PanelCart().m_lines.Count() != 0;
}

// The decimal number of the first characters; non-digits end it.
unsigned ParseQuantity (const wchar_t text[]) {
    unsigned number = 0;
    for (unsigned i = 0; i < ROW_QUANTITY_CHARS && text[i] >= L'0' && text[i] <= L'9'; ++i)
        number = number * 10 + (unsigned) (text[i] - L'0');
    return number;
}

class StoreCartRow final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_entry = (unsigned) (uintptr_t) *(void **) msg;
        ASSERT(m_entry < STORE_RECORDS);
        FrameCreate(m_frameId, ROW_CHILD_STYLES, ROW_CHILD_REMOVE, UiCtlBtnProc, nullptr, nullptr);
        CtlBtnSetText(FrameGetChild(m_frameId, ROW_CHILD_REMOVE), TextEncode(ROW_TEXT_REMOVE));
        const UiCtlLabelEditParam edit = { CTL_EDIT_STYLE_NUMERIC, TextEncode(ROW_TEXT_QUANTITY) };
        const FrameId quantity = FrameCreate(m_frameId, 0, ROW_CHILD_QUANTITY, UiCtlLabelEditProc, (void *) &edit,
                                             nullptr);
        CtlEditSetMaxChars(quantity, ROW_QUANTITY_CHARS + 1);
        FrameSubclass(FrameGetChild(quantity, UI_CTL_LABEL_EDIT_CHILD_EDIT), StoreEditFilterProc, 0);
        FrameCreate(m_frameId, 0, ROW_CHILD_NAME, CtlTextProc, (void *) NameText(), nullptr);
        const StorePriceBox box = StoreCartGetPriceBox(PanelCart(), m_entry);
        FrameCreate(m_frameId, ROW_PRICE_STYLES, ROW_CHILD_PRICE, StorePriceTextProc, (void *) &box, nullptr);
        StoreCreateIcon(m_frameId, ROW_CHILD_ICON);
        for (unsigned msgId : { StoreMsgCartAdded, StoreMsgCartRemoved, StoreMsgCartReplaced })
            FrameRegisterMsg(m_frameId, msgId);
        ShowQuantity(StoreCartGetQuantity(PanelCart(), m_entry));
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case STORE_ROW_MSG_GET_ENTRY:
                if (reply)
                    *(unsigned *) reply = m_entry;
                return true;
            case STORE_ROW_MSG_QUANTITY: ShowQuantity((unsigned) FrameMsgValue(msg)); return true;
            case StoreMsgCartAdded:
            case StoreMsgCartRemoved: Reprice(); return true;
            case StoreMsgCartReplaced: {
                const auto & replaced = *(const StoreCartReplacedMsg *) msg;
                if ((unsigned) replaced.oldEntry != m_entry || (unsigned) replaced.newEntry >= STORE_RECORDS)
                    return true;
                m_entry = (unsigned) replaced.newEntry;
                Reprice();
                CtlTextSetText(FrameGetChild(m_frameId, ROW_CHILD_NAME), NameText());
                return true;
            }
            default: *result = 0; return false;
        }
    }
    void OnTextDecoded (void * msg) override {
        const auto & decoded = *(const FrameMsgTextDecoded *) msg;
        FrameSendMsg(FrameGetChild(m_frameId, ROW_CHILD_QUANTITY), CTL_EDIT_MSG_SET_TEXT, (void *) decoded.text,
                     nullptr);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode == ROW_CHILD_QUANTITY && note.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
            wchar_t text[ROW_QUANTITY_CHARS + 1] = {};
            CtlEditGetText(note.childId, ROW_QUANTITY_CHARS + 1, text);
            const unsigned quantity = ParseQuantity(text);
            StoreCartSetQuantity(&PanelCart(), m_entry, quantity);
            ColourName(quantity);
        }
        else if (note.childCode == ROW_CHILD_REMOVE && note.notifyId == CTL_NOTIFY_CLICKED) {
            FrameEnable(note.childId, false);
            FrameEnable(FrameGetChild(m_frameId, ROW_CHILD_QUANTITY), false);
            StoreCartRemove(&PanelCart(), m_entry);
            StorePlayClick();
        }
    }
    void OnResize (void *) override {
        const bool compact = FrameTestStyles(m_frameId, PANEL_STYLE_COMPACT);
        const float half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect    margins = StoreLocalRect(m_frameId);
        FrameMarginsParams icon = {};
        icon.inputMask          = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        icon.width              = ROW_ICON_SIZE.x;
        icon.height             = ROW_ICON_SIZE.y;
        FramePlaceInMargins(FrameGetChild(m_frameId, ROW_CHILD_ICON), FRAME_PLACE_TOP | FRAME_PLACE_LEFT
                            | FRAME_PLACE_CONSUME_W, &margins, &icon);
        FramePlaceInMargins(FrameGetChild(m_frameId, ROW_CHILD_PRICE), FRAME_PLACE_TOP | FRAME_PLACE_RIGHT
                            | FRAME_PLACE_CONSUME_W, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(m_frameId, ROW_CHILD_NAME), FRAME_PLACE_TOP | FRAME_PLACE_LEFT
                            | (compact ? FRAME_PLACE_CONSUME_W : FRAME_PLACE_CONSUME_H), &margins, nullptr);
        FrameMarginsShrink(half, compact ? FRAME_EDGE_LEFT : FRAME_EDGE_TOP, &margins);
        FrameMarginsParams quantity = {};
        quantity.inputMask          = FrameMarginsParams::WIDTH_GIVEN;
        quantity.width              = UiCtlGetPair(FrameGetChild(m_frameId, ROW_CHILD_QUANTITY)).x
                                    + ROW_QUANTITY_EXTRA;
        FramePlaceInMargins(FrameGetChild(m_frameId, ROW_CHILD_QUANTITY), FRAME_PLACE_TOP | FRAME_PLACE_LEFT
                            | FRAME_PLACE_CONSUME_W, &margins, &quantity);
        FrameMarginsShrink(half, FRAME_EDGE_LEFT, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, ROW_CHILD_REMOVE), FRAME_PLACE_TOP | FRAME_PLACE_LEFT,
                            &margins, nullptr);
    }

    // A compact row is one line; a full one has the name line, half a line,
    // then the quantity line.
    void OnMeasure (void * msg) override {
        auto height = [this] (FrameChildCode code) { return FrameGetPreferredSize(FrameGetChild(m_frameId, code)).y; };
        const float name     = std::max({ ROW_ICON_SIZE.y, height(ROW_CHILD_NAME), height(ROW_CHILD_PRICE) });
        const float quantity = std::max(height(ROW_CHILD_QUANTITY), height(ROW_CHILD_REMOVE));
        const bool  compact  = FrameTestStyles(m_frameId, PANEL_STYLE_COMPACT);
        auto &      measure  = *(FrameMsgMeasure *) msg;
        *measure.answer = { measure.availableWidth, compact ? std::max(name, quantity)
                                                            : name + FrameGetTextHeight(m_frameId) / 2 + quantity };
    }

private:
    const wchar_t * NameText () const {
        return TextEncode(ConstStoreGet(m_entry).nameTextId);
    }
    void Reprice () {
        const StorePriceBox box = StoreCartGetPriceBox(PanelCart(), m_entry);
        FrameSendMsg(FrameGetChild(m_frameId, ROW_CHILD_PRICE), STORE_PRICE_MSG_SET, (void *) &box, nullptr);
    }
    void ShowQuantity (unsigned quantity) {
        FrameRequestText(m_frameId, TextEncodeParams(ROW_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, quantity } }), 0);
        ColourName(quantity);
    }
    void ColourName (unsigned quantity) {
        CtlTextSetColor(FrameGetChild(m_frameId, ROW_CHILD_NAME), quantity ? ROW_NAME_COLOUR : ROW_NAME_EMPTY);
    }

    unsigned m_entry = 0;
};

class StoreCartPanel final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        m_compact = FrameTestStyles(m_frameId, PANEL_STYLE_COMPACT) != 0;
        const FrameId view = FrameCreate(m_frameId, 0, PANEL_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, m_compact ? PANEL_LIST_STYLES : PANEL_LIST_STYLES_FULL, CtlFrameListProc, nullptr);
        const StoreCart & cart = PanelCart();
        for (const StoreCartLine * line = StoreCartLinesBegin(cart); line != StoreCartLinesEnd(cart); ++line)
            AddRow(line->entry->id);
        if (!m_compact) {
            const uint32_t disabled = StoreCartReadyForCheckout(cart) ? 0 : PANEL_BUTTON_DISABLED;
            FrameCreate(m_frameId, PANEL_BUTTON_STYLES | disabled, PANEL_CHILD_CHECKOUT, UiCtlBtnProc, nullptr,
                        nullptr);
            CtlBtnSetText(FrameGetChild(m_frameId, PANEL_CHILD_CHECKOUT), TextEncode(PANEL_TEXT_CHECKOUT));
            FrameCreate(m_frameId, PANEL_BUTTON_STYLES, PANEL_CHILD_CLOSE, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(FrameGetChild(m_frameId, PANEL_CHILD_CLOSE), TextEncode(PANEL_TEXT_CLOSE));
            FrameSubclass(m_frameId, StoreSelectionFrameProc, 0);
        }
        for (unsigned msgId : { StoreMsgCartAdded, StoreMsgCartRemoved, StoreMsgCartQuantity })
            FrameRegisterMsg(m_frameId, msgId);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        *result = 1;
        switch (hdr.msgId) {
            case StoreMsgCartAdded: AddRow((unsigned) FrameMsgValue(msg)); return true;
            case StoreMsgCartRemoved:
                if (const FrameId row = FindRow((unsigned) FrameMsgValue(msg)))
                    FrameFadeOpacity(row, 1, 0, PANEL_FADE_SECONDS, FRAME_FADE_DESTROY);
                NotifyCart();
                UpdateCheckout();
                return true;
            case StoreMsgCartQuantity: {
                const auto & change = *(const StoreCartQuantityMsg *) msg;
                if (const FrameId row = FindRow((unsigned) change.entry))
                    FrameSendMsg(row, STORE_ROW_MSG_QUANTITY, FrameMsgFromValue(change.quantity), nullptr);
                UpdateCheckout();
                return true;
            }
            default: *result = 0; return false;
        }
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        if (note.childCode == PANEL_CHILD_CHECKOUT || note.childCode == PANEL_CHILD_CLOSE) {
            StorePlayClick();
            FrameNotify(m_frameId, note.childCode == PANEL_CHILD_CHECKOUT ? STORE_PANEL_NOTIFY_CHECKOUT
                                                                          : STORE_PANEL_NOTIFY_CLOSE, 0, nullptr);
        }
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        FrameMarginsShrink(PANEL_MARGIN, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT | FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM,
                           &margins);
        if (!m_compact) {
            MathRect buttons = margins;
            FramePlaceInMargins(FrameGetChild(m_frameId, PANEL_CHILD_CHECKOUT), FRAME_PLACE_BOTTOM
                                | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_W, &buttons, nullptr);
            FrameMarginsShrink(PANEL_MARGIN, FRAME_EDGE_RIGHT, &buttons);
            FramePlaceInMargins(FrameGetChild(m_frameId, PANEL_CHILD_CLOSE), FRAME_PLACE_BOTTOM
                                | FRAME_PLACE_RIGHT, &buttons, nullptr);
            const MathVec2 used = FrameGetPreferredSize(FrameGetChild(m_frameId, PANEL_CHILD_CHECKOUT));
            FrameMarginsShrink(used.y + PANEL_MARGIN, FRAME_EDGE_BOTTOM, &margins);
        }
        FramePlaceInMargins(FrameGetChild(m_frameId, PANEL_CHILD_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                            &margins, nullptr);
    }

private:
    FrameId List () const {
        return CtlViewGetPage(FrameGetChild(m_frameId, PANEL_CHILD_VIEW));
    }
    void AddRow (unsigned entry) {
        if (entry >= STORE_RECORDS) {
            LogPrintf(LOG_ERROR, "Store: no cart row for entry %u", entry);
            return;
        }
        const FrameId row = CtlFrameListAddItem(List(), m_compact ? PANEL_STYLE_COMPACT : 0, m_rows++,
                                                StoreCartRowProc, (void *) (uintptr_t) entry);
        FrameFadeOpacity(row, 0, 1, PANEL_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
        if (!m_compact) {
            NotifyCart();
            UpdateCheckout();
        }
    }
    // The first row of the entry; a cleared cart's -1 finds none.
    FrameId FindRow (unsigned entry) const {
        FrameId        row  = 0;
        FrameChildCode code = 0;
        for (CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, &row, &code); row;
             row = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, &row, &code)) {
            unsigned rowEntry = STORE_RECORDS;
            FrameSendMsg(row, STORE_ROW_MSG_GET_ENTRY, nullptr, &rowEntry);
            if (rowEntry == entry)
                return row;
        }
        return 0;
    }
    void NotifyCart () {
        FrameNotify(m_frameId, STORE_PANEL_NOTIFY_CART, PanelCartNotEmpty(), nullptr);
    }
    void UpdateCheckout () {
        if (const FrameId checkout = FrameGetChild(m_frameId, PANEL_CHILD_CHECKOUT))
            FrameEnable(checkout, StoreCartReadyForCheckout(PanelCart()));
    }

    bool           m_compact = false;
    FrameChildCode m_rows    = 0;
};

class StoreSummary final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        const StorePriceBox none = {};
        for (FrameChildCode row = 0; row < SUMMARY_ROWS; ++row) {
            FrameCreate(m_frameId, SUMMARY_STYLES, row, StorePriceTextProc, (void *) &none, nullptr);
            FrameCreate(m_frameId, SUMMARY_STYLES, SUMMARY_ROWS + row, CtlTextProc,
                        (void *) TextEncode(SUMMARY_LABELS[row]), nullptr);
        }
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != STORE_SUMMARY_MSG_SHOW)
            return false;
        *result = 1;
        Show(*(const GcShopTotals *) msg);
        return true;
    }
    void OnResize (void *) override {
        const float half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect    margins = StoreLocalRect(m_frameId);
        for (FrameChildCode row = 0; row < SUMMARY_ROWS; ++row) {
            const FrameId price = FrameGetChild(m_frameId, row);
            if (!FrameIsShown(price))
                continue;
            MathRect line = margins;
            FramePlaceInMargins(FrameGetChild(m_frameId, SUMMARY_ROWS + row), FRAME_PLACE_TOP | FRAME_PLACE_LEFT,
                                &line, nullptr);
            FramePlaceInMargins(price, FRAME_PLACE_TOP | FRAME_PLACE_RIGHT | FRAME_PLACE_CONSUME_H, &margins,
                                nullptr);
            FrameMarginsShrink(half, FRAME_EDGE_TOP, &margins);
        }
    }
    // The shown rows: the widest label, a line's gap and the widest price
    // beside each other, half a line between rows.
    void OnMeasure (void * msg) override {
        const float line   = FrameGetTextHeight(m_frameId);
        MathVec2    label  = {}, price = {};
        float       height = 0;
        for (FrameChildCode row = 0; row < SUMMARY_ROWS; ++row) {
            if (!FrameIsShown(FrameGetChild(m_frameId, row)))
                continue;
            const MathVec2 a = FrameGetPreferredSize(FrameGetChild(m_frameId, SUMMARY_ROWS + row));
            const MathVec2 b = FrameGetPreferredSize(FrameGetChild(m_frameId, row));
            label.x = std::max(label.x, a.x);
            price.x = std::max(price.x, b.x);
            height += std::max(a.y, b.y) + (height > 0 ? line / 2 : 0);
        }
        *((FrameMsgMeasure *) msg)->answer = { label.x + line + price.x, height };
    }

private:
    void Show (const GcShopTotals & totals) {
        const unsigned currency = totals.words[1];
        if (currency >= STORE_CURRENCIES) {
            LogPrintf(LOG_ERROR, "Store: an order summary of currency %u dropped", currency);
            return;
        }
        // Rows by the record's amounts (words 4 to 8); rows 2 and 4 always show.
        static constexpr FrameChildCode rows[SUMMARY_ROWS] = { 2, 1, 0, 3, 4 };
        for (unsigned i = 0; i < SUMMARY_ROWS; ++i) {
            const FrameChildCode row    = rows[i];
            const bool           always = row == 2 || row == 4;
            const bool           shown  = always || totals.values[i] > 0;
            StorePriceBox        box    = {};
            box.currency                = currency;
            box.prices[currency]        = shown ? totals.values[i] : 0;
            FrameSendMsg(FrameGetChild(m_frameId, row), STORE_PRICE_MSG_SET, &box, nullptr);
            FrameShow(FrameGetChild(m_frameId, row), shown);
            FrameShow(FrameGetChild(m_frameId, SUMMARY_ROWS + row), shown);
        }
        FrameSizeChanged(m_frameId);
        FrameInvalidateLayout(m_frameId);
    }
};

} // namespace

bool StoreCartReadyForCheckout (const StoreCart & cart) {
    if (!cart.m_lines.Count())
        return false;
    for (const StoreCartLine * line = StoreCartLinesBegin(cart); line != StoreCartLinesEnd(cart); ++line)
        if (!line->quantity)
            return false;
    return true;
}

int StoreCartPanelProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCartPanel>(hdr, msg, reply);
}

int StoreCartRowProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreCartRow>(hdr, msg, reply);
}

int StoreSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreSummary>(hdr, msg, reply);
}
