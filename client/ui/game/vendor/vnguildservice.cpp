// The guild service page and its entry. The offer and the owned set come
// from the server's service record: a service number the guild rule table
// does not hold (bit 15 and above) is logged and left out. The page tracks
// purchases itself once the server confirms them.

#include "client/ui/game/vendor/vnguildservice.h"

#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/char/chclireq.h"
#include "client/comm/commcli.h"
#include "client/const/constaccount.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/game/vendor/vnlocal.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t VN_GUILD_ART_ICONS       = 175137;
constexpr Coord2u  VN_GUILD_ICON_DIMS       = { 64, 64 };
constexpr Coord2u  VN_GUILD_ART_DIMS        = { 256, 256 };
constexpr unsigned VN_GUILD_ICONS           = 14;
constexpr uint32_t VN_GUILD_NAME_EFFECT     = 64;
constexpr int      VN_GUILD_DETAIL_STYLE    = 7;
constexpr int      VN_GUILD_OWNED_STYLE     = 4;
constexpr int      VN_GUILD_SELECTION_LAYER = -1;
constexpr Argb     VN_GUILD_NAME_COLOR      = 0xFFF0F0F0;
constexpr Argb     VN_GUILD_NAME_SELECTED   = 0xFFFFEAB8;
constexpr unsigned VN_GUILD_TEXT_OWNED      = 981;
constexpr unsigned VN_GUILD_TEXT_BUY        = 982;
constexpr unsigned VN_GUILD_TEXT_SHORT      = 983;
constexpr unsigned VN_GUILD_TEXT_IS_OWNED   = 984;
constexpr unsigned VN_GUILD_TEXT_HELP       = 985;
constexpr unsigned VN_GUILD_TEXT_EXIT       = 967;
constexpr unsigned VN_GUILD_TEXT_BOUGHT     = 1834;
constexpr uint32_t VN_GUILD_LIST_PAGE       = 0x18000;
constexpr uint32_t VN_GUILD_DETAIL_STYLES   = 0x1100;
constexpr uint32_t VN_GUILD_BUY_STYLES      = (uint32_t) CTL_BTN_STYLE_NO_CHECK_ELEMENT | FRAME_STYLE_DISABLED;
constexpr uint32_t VN_GUILD_TIP_OWNER       = 8;
constexpr uint32_t VN_GUILD_TIP_ANCHOR      = 1;
constexpr float    VN_GUILD_BUTTON_WIDTH    = 120;
constexpr float    VN_GUILD_ROW_PAD_X       = 4;
constexpr float    VN_GUILD_ROW_PAD_Y       = 2;
constexpr float    VN_GUILD_ROW_ICON        = 24;
constexpr float    VN_GUILD_DETAIL_BAND     = 64;
constexpr float    VN_GUILD_DETAIL_ICON_X   = 4;
constexpr float    VN_GUILD_DETAIL_PRICE_X  = 10;
constexpr float    VN_GUILD_DETAIL_HEIGHT   = 150;
constexpr MathRect VN_GUILD_ROW_INSETS      = { 0, 2, 0, 2 };

const VnGuildServiceInfo s_services[GUILD_SERVICES] = {
    { VN_TEXT_LABEL_NONE, VN_TEXT_LABEL_NONE, CTL_IMAGELIST_NONE },
    { 986, 987, 0 },     { 988, 989, 1 },     { 990, 991, 2 },     { 992, 993, 3 },    { 994, 995, 4 },
    { 996, 997, 5 },     { 998, 999, 6 },     { 1000, 1001, 7 },   { 1002, 1003, 8 },  { 1004, 1005, 9 },
    { 1006, 1007, 10 },  { 79112, 79113, 13 }, { 79114, 79115, 11 }, { 79116, 79117, 12 },
};

} // namespace

// The entry class's icons, from its first frame to the last (a namespace of
// its own: other windows name their icon lists alike).
namespace VnGuildService {
HFrameImageList s_iconImageList;
} // namespace VnGuildService

namespace {

// ---- The entry ------------------------------------------------------------------

bool EntryIsDetail (FrameId entry) {
    return FrameTestStyles(entry, VN_GUILD_ENTRY_STYLE_DETAIL) != 0;
}

FrameId EntryChild (FrameId entry, FrameChildCode code) {
    return FrameGetChild(entry, code);
}

void EntrySetService (FrameId entry, uint32_t service) {
    const FrameId name = EntryChild(entry, VN_GUILD_ENTRY_CHILD_NAME);
    if (FrameGetUserData(name) == service)
        return;
    FrameSetUserData(name, service);
    const VnGuildServiceInfo info = VnGuildServiceGetInfo(service);
    const FrameId            icon = EntryChild(entry, VN_GUILD_ENTRY_CHILD_ICON);
    if (info.icon != CTL_IMAGELIST_NONE)
        CtlImageListSetImage(icon, VnGuildService::s_iconImageList, info.icon);
    FrameShow(icon, info.icon != CTL_IMAGELIST_NONE);
    CtlTextSetCodedText(name, TextEncode(info.nameTextId));
    if (service < GUILD_SERVICES)
        FrameSendMsg(EntryChild(entry, VN_GUILD_ENTRY_CHILD_GOLD), GM_GOLD_MSG_SET_AMOUNT,
                     FrameMsgFromValue(VnGuildServicePrice(service)), nullptr);
    if (EntryIsDetail(entry))
        CtlTextSetCodedText(CtlViewGetPage(EntryChild(entry, VN_GUILD_ENTRY_CHILD_DESC)), TextEncode(info.descTextId));
}

void EntrySetOwned (FrameId entry, bool owned) {
    const int was = FrameShow(EntryChild(entry, VN_GUILD_ENTRY_CHILD_OWNED), owned);
    FrameShow(EntryChild(entry, VN_GUILD_ENTRY_CHILD_GOLD), !owned);
    if ((was != 0) != owned)
        FrameInvalidateLayout(entry);
}

void EntrySelect (FrameId entry, bool selected) {
    FrameSendMsg(EntryChild(entry, VN_GUILD_ENTRY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED,
                 FrameMsgFromValue(selected), nullptr);
    CtlTextSetColor(EntryChild(entry, VN_GUILD_ENTRY_CHILD_NAME),
                    selected ? VN_GUILD_NAME_SELECTED : VN_GUILD_NAME_COLOR);
}

void EntryCreate (FrameId entry, const VnGuildServiceEntryCreate * create) {
    const bool detail = EntryIsDetail(entry);
    FrameCreate(entry, FRAME_STYLE_HIDDEN, VN_GUILD_ENTRY_CHILD_ICON, CtlImageListProc, nullptr, nullptr);
    const FrameId name = FrameCreate(entry, 0, VN_GUILD_ENTRY_CHILD_NAME, UiCtlTextProc, nullptr, nullptr);
    FrameSendMsg(name, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(VN_GUILD_NAME_EFFECT), nullptr);
    FrameSetUserData(name, GUILD_SERVICES);
    if (detail)
        FrameSetTextStyle(name, VN_GUILD_DETAIL_STYLE);
    const FrameId owned = FrameCreate(entry, FRAME_STYLE_HIDDEN, VN_GUILD_ENTRY_CHILD_OWNED, UiCtlTextProc, nullptr,
                                      nullptr);
    FrameSetTextStyle(owned, VN_GUILD_OWNED_STYLE);
    CtlTextSetCodedText(owned, TextEncode(VN_GUILD_TEXT_OWNED));
    FrameSetMouseFlags(FrameCreate(entry, 0, VN_GUILD_ENTRY_CHILD_GOLD, GmGoldProc, nullptr, nullptr), 0, ~0u);
    if (detail) {
        const FrameId view = FrameCreate(entry, 0, VN_GUILD_ENTRY_CHILD_DESC, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, 0, UiCtlTextProc, nullptr);
    } else {
        FrameSetLayer(FrameCreate(entry, 0, VN_GUILD_ENTRY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, nullptr),
                      VN_GUILD_SELECTION_LAYER);
    }
    if (create) {
        EntrySetService(entry, create->service);
        EntrySetOwned(entry, create->owned != 0);
    }
}

// The price or the owned mark, whichever shows, at its right edge.
FrameId EntryPriceChild (FrameId entry) {
    const FrameId owned = EntryChild(entry, VN_GUILD_ENTRY_CHILD_OWNED);
    return FrameIsShown(owned) ? owned : EntryChild(entry, VN_GUILD_ENTRY_CHILD_GOLD);
}

void EntryLayoutRow (FrameId entry, const FrameMsgRectChanged & rect) {
    FrameSetRect(EntryChild(entry, VN_GUILD_ENTRY_CHILD_SELECTION), { rect.window.x0, rect.window.y0 },
                 { rect.window.x1 - rect.window.x0, rect.window.y1 - rect.window.y0 });
    const MathVec2 size   = rect.clientSize;
    const float    inner  = size.y - 2 * VN_GUILD_ROW_PAD_Y;
    const float    left   = VN_GUILD_ROW_PAD_X;
    FrameSetRect(EntryChild(entry, VN_GUILD_ENTRY_CHILD_ICON),
                 { left, VN_GUILD_ROW_PAD_Y + (inner - VN_GUILD_ROW_ICON) / 2 }, { VN_GUILD_ROW_ICON, VN_GUILD_ROW_ICON });
    const FrameId  price     = EntryPriceChild(entry);
    const float    lineH     = FrameGetTextStyleHeight(0);
    const float    priceW    = FrameMeasure(price, { 0, 0 }).x;
    const float    priceLeft = size.x - VN_GUILD_ROW_PAD_X - priceW;
    FrameSetRect(price, { priceLeft, (size.y - lineH) / 2 }, { priceW, lineH });
    const float nameLeft  = left + VN_GUILD_ROW_ICON + VN_GUILD_ROW_PAD_X;
    const float nameH     = 2 * FrameGetTextHeight(entry);
    FrameSetRect(EntryChild(entry, VN_GUILD_ENTRY_CHILD_NAME), { nameLeft, (size.y - nameH) / 2 },
                 { std::max(0.0f, priceLeft - VN_GUILD_ROW_PAD_X - nameLeft), nameH });
}

void EntryLayoutDetail (FrameId entry, MathVec2 size) {
    const float band = VN_GUILD_DETAIL_BAND;
    VnPlaceFromTop(EntryChild(entry, VN_GUILD_ENTRY_CHILD_ICON), size.y, { VN_GUILD_DETAIL_ICON_X, 0 }, { band, band });
    const FrameId price  = EntryPriceChild(entry);
    const float   priceW = FrameMeasure(price, { 0, 0 }).x;
    const float   lineH  = FrameGetTextStyleHeight(0);
    const float   priceX = size.x - VN_GUILD_DETAIL_PRICE_X - priceW;
    VnPlaceFromTop(price, size.y, { priceX, (band - lineH) / 2 }, { priceW, lineH });
    const float nameX = VN_GUILD_DETAIL_ICON_X + band + VN_GUILD_ROW_PAD_X;
    VnPlaceFromTop(EntryChild(entry, VN_GUILD_ENTRY_CHILD_NAME), size.y, { nameX, 0 },
                   { std::max(0.0f, priceX - VN_GUILD_ROW_PAD_X - nameX), band });
    const float descY = band + FrameGetTextHeight(entry);
    VnPlaceFromTop(EntryChild(entry, VN_GUILD_ENTRY_CHILD_DESC), size.y, { 0, descY },
                   { size.x, std::max(0.0f, size.y - descY) });
}

// ---- The page -------------------------------------------------------------------

class VnGuildAddService : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId  Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId  List () const { return CtlViewGetPage(Child(VN_GUILD_SERVICE_CHILD_LIST)); }
    bool     IsOwned (uint32_t service) const { return service < 32 && (m_owned & (1u << service)); }
    uint32_t Selected () const;
    void     AddServices (uint32_t offered);
    void     UpdateBuy ();
    void     UpdateDetail ();
    void     Buy ();
    void     OnDone ();

    VnPagePending m_pending{ CHAR_TRANSACTION_GUILD_ADD_SERVICE, VN_GUILD_SERVICE_CHILD_MSG_BOX, nullptr };
    uint32_t      m_owned          = 0;
    uint32_t      m_pendingService = GUILD_SERVICES;
};

void VnGuildAddService::OnCreate (void * msg) {
    const auto * record = *(const CharCliOfferWords * const *) msg;
    UI_ASSERT_NAMED(record, "msg.createParam");
    UI_ASSERT_NAMED(record->head.type == CHAR_TRANSACTION_GUILD_ADD_SERVICE,
                    "service.service == CHAR_TRANSACTION_GUILD_ADD_SERVICE");
    m_owned = record->word[1];
    CtlTextSetCodedText(FrameCreate(m_frameId, 0, VN_GUILD_SERVICE_CHILD_TEXT, UiCtlTextProc, nullptr, nullptr),
                        TextEncode(VN_GUILD_TEXT_HELP));
    const FrameId buy = FrameCreate(m_frameId, VN_GUILD_BUY_STYLES, VN_GUILD_SERVICE_CHILD_BUY, UiCtlBtnProc, nullptr,
                                    nullptr);
    CtlBtnSetText(buy, TextEncode(VN_GUILD_TEXT_BUY));
    FrameSetTooltipPlacement(buy, VN_GUILD_TIP_OWNER, VN_GUILD_TIP_ANCHOR, { 0, 0 });
    CtlBtnSetText(FrameCreate(m_frameId, CTL_BTN_STYLE_NO_CHECK_ELEMENT, VN_GUILD_SERVICE_CHILD_EXIT, UiCtlBtnProc,
                              nullptr, nullptr),
                  TextEncode(VN_GUILD_TEXT_EXIT));
    const FrameId view = FrameCreate(m_frameId, 0, VN_GUILD_SERVICE_CHILD_LIST, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, VN_GUILD_LIST_PAGE, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, 0);
    FrameCreate(m_frameId, VN_GUILD_DETAIL_STYLES, VN_GUILD_SERVICE_CHILD_DETAIL, VnGuildServiceEntryProc, nullptr,
                nullptr);
    AddServices(record->word[0]);
    if (Selected() == GUILD_SERVICES) {
        UpdateBuy();
        UpdateDetail();
    }
    m_pending.Register(m_frameId);
    FrameRegisterMsg(m_frameId, UI_MSG_INVENTORY_GOLD_CHANGED);
}

void VnGuildAddService::AddServices (uint32_t offered) {
    // Bit 15 would be the "none" number and the rule table ends below it.
    if (const uint32_t unknown = offered & ~((1u << GUILD_SERVICES) - 1)) {
        LogPrintf(LOG_ERROR, "Guild services: offer mask 0x%08x names services past the table\n", unknown);
        offered &= ~unknown;
    }
    const FrameId list = List();
    for (; offered; offered &= offered - 1) {
        const uint32_t service = (uint32_t) std::countr_zero(offered);
        UI_ASSERT_NAMED(!CtlFrameListGetItemFrameId(list, (FrameChildCode) service),
                        "!CtlFrameListGetItemFrameId(listFrame, service)");
        VnGuildServiceEntryCreate create = { service, IsOwned(service) };
        CtlFrameListAddItem(list, 0, (FrameChildCode) service, VnGuildServiceEntryProc, &create);
    }
}

uint32_t VnGuildAddService::Selected () const {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    return selection.selected ? (uint32_t) selection.code : GUILD_SERVICES;
}

void VnGuildAddService::UpdateBuy () {
    const uint32_t service = Selected();
    const FrameId  buy     = Child(VN_GUILD_SERVICE_CHILD_BUY);
    if (m_pendingService != GUILD_SERVICES || service >= GUILD_SERVICES) {
        FrameEnable(buy, false);
        FrameClearTooltip(buy);
        return;
    }
    TArray<wchar_t> tip;
    VnGuildServiceBuyTip(service, IsOwned(service), ItemCliGetGold(), &tip);
    FrameEnable(buy, !tip.Count());
    if (!tip.Count()) {
        FrameClearTooltip(buy);
        return;
    }
    FrameSetTooltip(buy, 0, UiTipTextProc, tip.Ptr(), (unsigned) (tip.Count() * sizeof(wchar_t)));
}

void VnGuildAddService::UpdateDetail () {
    const uint32_t service = Selected();
    if (service == GUILD_SERVICES)
        return;
    const FrameId detail = Child(VN_GUILD_SERVICE_CHILD_DETAIL);
    FrameSendMsg(detail, VN_GUILD_ENTRY_MSG_SET_SERVICE, FrameMsgFromValue(service), nullptr);
    FrameSendMsg(detail, VN_GUILD_ENTRY_MSG_SET_OWNED, FrameMsgFromValue(IsOwned(service)), nullptr);
}

void VnGuildAddService::Buy () {
    const uint32_t service = Selected();
    UI_ASSERT_NAMED(GUILD_SERVICES == m_pendingService, "GUILD_SERVICES == m_pendingService");
    UI_ASSERT_NAMED(GUILD_SERVICES != service, "GUILD_SERVICES != selection");
    UI_ASSERT_NAMED(!IsOwned(service), "!ServiceIsOwned(selection)");
    const uint32_t price = VnGuildServicePrice(service);
    UI_ASSERT_NAMED(price <= ItemCliGetGold(), "gold <= ItemCliGetGold()");
    const bool sent = CharCliGuildService(service, price, 0, nullptr);
    m_pending.Sent(sent);
    if (sent)
        m_pendingService = service;
    UpdateBuy();
}

void VnGuildAddService::OnDone () {
    const FrameId entry = CtlFrameListGetItemFrameId(List(), (FrameChildCode) m_pendingService);
    UI_ASSERT_NAMED(entry, "serviceFrame");
    FrameSendMsg(entry, VN_GUILD_ENTRY_MSG_SET_OWNED, FrameMsgFromValue(1), nullptr);
    TArray<wchar_t> name;
    TextAppendCodedToBuffer(&name, TextEncode(VnGuildServiceGetInfo(m_pendingService).nameTextId));
    CommCliPostCodedText(COMM_CHANNEL_NOTICE,
                         TextEncodeParams(VN_GUILD_TEXT_BOUGHT, { { TEXT_PARAM_CODED_FIRST, name.Ptr() } }));
    m_owned |= 1u << m_pendingService;
    const bool selected = m_pendingService == Selected();
    m_pendingService    = GUILD_SERVICES;
    if (selected)
        UpdateDetail();
}

void VnGuildAddService::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case VN_GUILD_SERVICE_CHILD_BUY:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Buy();
            break;
        case VN_GUILD_SERVICE_CHILD_EXIT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                FrameNotify(m_frameId, VN_PAGE_NOTIFY_CLOSE, 0, nullptr);
            break;
        case VN_GUILD_SERVICE_CHILD_LIST:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM &&
                ((const FrameNotifyMsg *) note.value)->notifyId == VN_GUILD_ENTRY_NOTIFY_DOUBLE_CLICK) {
                FrameSendMsg(Child(VN_GUILD_SERVICE_CHILD_BUY), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            } else if (note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT) {
                UpdateBuy();
                UpdateDetail();
            }
            break;
    }
}

void VnGuildAddService::OnResize (void * msg) {
    const MathVec2 size  = ((const FrameMsgRectChanged *) msg)->clientSize;
    const float    textH = VnMeasureHeight(m_frameId, VN_GUILD_SERVICE_CHILD_TEXT, size.x);
    VnPlaceFromTop(Child(VN_GUILD_SERVICE_CHILD_TEXT), size.y, { 0, 0 }, { size.x, textH });
    const float top  = textH + FrameGetTextHeight(m_frameId);
    const float rowH = VnPlaceButtonRow(m_frameId, size, { VN_GUILD_SERVICE_CHILD_EXIT, VN_GUILD_SERVICE_CHILD_BUY },
                                        VN_GUILD_BUTTON_WIDTH);
    const float free    = std::max(0.0f, size.y - top - rowH);
    const FrameId detail = Child(VN_GUILD_SERVICE_CHILD_DETAIL);
    const float detailH = FrameMeasure(detail, { size.x, 0 }).y;
    const bool  shown   = detailH <= free / 2;
    FrameShow(detail, shown);
    float listBottom = rowH;
    if (shown) {
        FrameSetRect(detail, { 0, rowH }, { size.x, detailH });
        listBottom += detailH;
    }
    FrameSetRect(Child(VN_GUILD_SERVICE_CHILD_LIST), { 0, listBottom },
                 { size.x, std::max(0.0f, size.y - top - listBottom) });
}

bool VnGuildAddService::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (hdr.msgId == UI_MSG_MERCHANT_DONE && m_pending.IsPending() &&
        ((const UiMsgCharWord *) msg)->value == CHAR_TRANSACTION_GUILD_ADD_SERVICE)
        OnDone();
    if (m_pending.OnMsg(m_frameId, hdr.msgId, msg) || hdr.msgId == UI_MSG_INVENTORY_GOLD_CHANGED) {
        if (!m_pending.IsPending())
            m_pendingService = GUILD_SERVICES;
        UpdateBuy();
    }
    return false;
}

} // namespace

VnGuildServiceInfo VnGuildServiceGetInfo (uint32_t service) {
    if (service < 1 || service >= GUILD_SERVICES)
        return s_services[0];
    return s_services[service];
}

void VnGuildServiceBuyTip (uint32_t service, bool owned, uint32_t gold, TArray<wchar_t> * tip) {
    tip->SetCount(0);
    const uint32_t price = VnGuildServicePrice(service);
    if (!owned && gold >= price)
        return;
    TArray<wchar_t> name;
    TextAppendCodedToBuffer(&name, TextEncode(VnGuildServiceGetInfo(service).nameTextId));
    if (owned)
        TextEncodeParamsToBuffer(tip, VN_GUILD_TEXT_IS_OWNED, { { TEXT_PARAM_CODED_FIRST, name.Ptr() } });
    else
        TextEncodeParamsToBuffer(tip, VN_GUILD_TEXT_SHORT,
                                 { { TEXT_PARAM_CODED_FIRST, name.Ptr() },
                                   { TEXT_PARAM_CODED_FIRST + 1, ItemCliFormatMoney(price - gold, true) } });
}

uint32_t VnGuildServicePrice (uint32_t service) {
    unsigned price  = 0;
    unsigned second = 0;
    ConstGuildGetService(service, &price, &second);
    return price;
}

int VnGuildServiceEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const FrameId entry = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            UI_ASSERT_NAMED(!VnGuildService::s_iconImageList, "!s_iconImageList");
            VnGuildService::s_iconImageList = FrameImageListCreateFromArt(0, UI_ART_TEX_OP, 0, VN_GUILD_ICON_DIMS, VN_GUILD_ART_DIMS,
                                                          UiArtName(VN_GUILD_ART_ICONS), VN_GUILD_ICONS);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(VnGuildService::s_iconImageList);
            VnGuildService::s_iconImageList = nullptr;
            break;
        case FRAME_MSG_CREATE:
            EntryCreate(entry, *(const VnGuildServiceEntryCreate * const *) msg);
            break;
        case FRAME_MSG_QUERY_INSETS:
            if (EntryIsDetail(entry))
                break;
            *(MathRect *) reply = VN_GUILD_ROW_INSETS;
            return 1;
        case FRAME_MSG_MOUSE_DOWN: {
            const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && mouse.value)
                FrameNotify(entry, (mouse.doubleClick & 1) ? VN_GUILD_ENTRY_NOTIFY_DOUBLE_CLICK
                                                           : VN_GUILD_ENTRY_NOTIFY_CLICK,
                            0, nullptr);
        } break;
        case FRAME_MSG_MOUSE_HOVER:
            if (const FrameId selection = EntryChild(entry, VN_GUILD_ENTRY_CHILD_SELECTION))
                FrameSendMsg(selection, GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (EntryIsDetail(entry))
                EntryLayoutDetail(entry, ((const FrameMsgRectChanged *) msg)->clientSize);
            else
                EntryLayoutRow(entry, *(const FrameMsgRectChanged *) msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            const float height = EntryIsDetail(entry)
                                     ? VN_GUILD_DETAIL_HEIGHT
                                     : std::max(VN_GUILD_ROW_ICON, 2 * FrameGetTextHeight(entry)) + 2 * VN_GUILD_ROW_PAD_Y;
            *measure.answer = { measure.availableWidth, height };
            return 1;
        }
        case VN_GUILD_ENTRY_MSG_DESELECT:
        case VN_GUILD_ENTRY_MSG_SELECT:
            EntrySelect(entry, hdr.msgId == VN_GUILD_ENTRY_MSG_SELECT);
            return 1;
        case VN_GUILD_ENTRY_MSG_SET_OWNED:
            EntrySetOwned(entry, FrameMsgValue(msg) != 0);
            return 1;
        case VN_GUILD_ENTRY_MSG_SET_SERVICE:
            EntrySetService(entry, (uint32_t) FrameMsgValue(msg));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

int VnGuildAddServiceProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<VnGuildAddService>(hdr, msg, reply);
}
