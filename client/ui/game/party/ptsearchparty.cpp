// The search party entry: one advertised party in the party search list,
// and the same control as that row's tooltip card. The leader's name and
// the description are other players' text: they go into the texts as
// literals, shown as typed, and the description passes the chat filter.

#include "client/ui/game/party/ptsearch_local.h"

#include "client/chat/ctchat.h"
#include "client/lang/langapi.h"
#include "client/mission/mscli.h"
#include "client/net/cli/gcapi.h"
#include "client/party/partycli.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/dialog/dlgoptions.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/party/ptutil.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    SP_ICON      = 0,
    SP_LEADER    = 1,
    SP_REQUEST   = 2,
    SP_SIZE      = 3,
    SP_LOCATION  = 4,
    SP_INFO      = 5,
    SP_HIGHLIGHT = 6,
};

constexpr uint32_t PT_SEARCH_LEADER_STYLES   = 0x80300;
constexpr uint32_t PT_SEARCH_REQUEST_STYLES  = 768;
constexpr uint32_t PT_SEARCH_INFO_STYLES_CARD = 768;
constexpr uint32_t PT_SEARCH_INFO_STYLES_ROW = 8960;
constexpr int      PT_SEARCH_CARD_TEXT_STYLE = 8;
constexpr int      PT_SEARCH_HIGHLIGHT_LAYER = -1;
constexpr unsigned PT_SEARCH_INFO_FILTERED   = 1;

constexpr uint32_t PT_ART_SEARCH_REQUESTS = 265576;
constexpr unsigned PT_SEARCH_REQUEST_ICONS = 3;

constexpr Argb PT_COLOR_OWN          = 0xFFA0A0A0;
constexpr Argb PT_COLOR_OWN_SELECTED = 0xFFB4B4B4;
constexpr Argb PT_COLOR_ROW          = 0xFFF0F0F0;
constexpr Argb PT_COLOR_ROW_SELECTED = 0xFFFFEAB8;

constexpr unsigned PT_TEXT_LEADER          = 1222;
constexpr unsigned PT_TEXT_LOCATION_HERE[2]  = { 52270, 57762 };  // by territory 2
constexpr unsigned PT_TEXT_LOCATION_AWAY[2]  = { 52269, 57761 };
constexpr unsigned PT_TEXT_LOCATION_CARD   = 57776;
constexpr unsigned PT_TEXT_SIZE_CARD       = 57778;
constexpr unsigned PT_TEXT_DESC_CARD       = 57775;
constexpr unsigned PT_TEXT_DESC_ROW        = 57736;
constexpr unsigned PT_TEXT_INFO_PLAIN      = 8;
constexpr unsigned PT_TEXT_INFO_OWN_FLAG   = 64898;
constexpr unsigned PT_TEXT_INFO_FLAG       = 64056;  // + 1 in the own party's alternative mode
constexpr unsigned PT_TEXT_REQUEST_BOTH    = 57772;
constexpr unsigned PT_TEXT_REQUEST_FROM    = 57770;
constexpr unsigned PT_TEXT_REQUEST_TO      = 57771;
constexpr unsigned PT_TEXT_REQUEST_NONE    = 0;

// Rows: fits, exactly full, too big; columns: no second count, the card's
// and the row's second count.
constexpr unsigned PT_TEXT_SIZE[3][3] = {
    { 52271, 57787, 57788 },
    { 52272, 57789, 57790 },
    { 52273, 57791, 57792 },
};

// The request icon by flags: from, to, both.
constexpr unsigned PT_SEARCH_ICON_OF_FLAGS[PT_SEARCH_REQUESTS + 1] = { CTL_IMAGELIST_NONE, 0, 1, 2 };

constexpr float PT_SEARCH_ROW_HEIGHT   = 24;
constexpr float PT_SEARCH_LEADER_WIDTH = 200;
constexpr float PT_SEARCH_SIZE_WIDTH   = 50;
constexpr float PT_SEARCH_PLACE_WIDTH  = 60;
constexpr float PT_SEARCH_CARD_WIDTH   = 400;

HFrameImageList s_searchPartyImageList;

class PtSearchPartyEntry : public PtLaidOut {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override { PtSearchNotifyPress(m_frameId, msg); }
    void OnMouseHover (void * msg) override {
        FrameSendMsg(Child(SP_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
    }
    void OnPlaced (void * msg) override {
        if (!Card())
            PtSearchPlaceTip(m_frameId, ((const FrameMsgMoved *) msg)->size);
    }
    void OnChildNotify (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

protected:
    void Layout (PtPlacer * placer) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    Card () const { return FrameTestStyles(m_frameId, PT_SEARCH_STYLE_CARD); }
    bool    Own () const { return m_searchId == PartyCliGetOwnSearchEntryId(); }
    const PartySearchEntry & Party () const;
    FrameId CreateText (FrameProc proc, uint32_t styles, FrameChildCode code);
    void    Refresh (bool installTip);
    void    RefreshColors ();
    void    RefreshSize ();
    void    RefreshInfo ();
    void    RefreshLocation ();
    void    RefreshRequests ();
    void    InstallTip ();

    uint32_t m_selected     = 0;
    uint32_t m_requestFlags = 0;
    uint32_t m_searchId     = 0;
};

const PartySearchEntry & PtSearchPartyEntry::Party () const {
    const PartySearchEntry * party = PartyCliGetSearchParty(m_searchId);
    PT_ASSERT_NAMED(party, "party");
    return *party;
}

FrameId PtSearchPartyEntry::CreateText (FrameProc proc, uint32_t styles, FrameChildCode code) {
    const FrameId text = FrameCreate(m_frameId, styles, code, proc, nullptr, nullptr);
    FrameSubclass(text, PtSearchInsetProc, 0);
    return text;
}

void PtSearchPartyEntry::OnCreate (void * msg) {
    const uint32_t * id = *(const uint32_t * const *) msg;
    PT_ASSERT_NAMED(id, "msg.createParam");
    m_searchId = *id;
    PT_ASSERT_NAMED(m_searchId, "m_searchId");
    m_requestFlags = (PartyCliSearchHasRequestFrom(m_searchId) ? PT_SEARCH_REQUEST_FROM : 0)
                     | (PartyCliSearchHasRequestTo(m_searchId) ? PT_SEARCH_REQUEST_TO : 0);
    const bool card = Card();
    if (!card) {
        const CtlImageListImage icon = { s_searchPartyImageList, 0 };
        FrameSetMouseFlags(FrameCreate(m_frameId, 0, SP_ICON, CtlImageListProc, (void *) &icon, nullptr), 0, ~0u);
        const FrameId highlight = FrameCreate(m_frameId, 0, SP_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr);
        FrameSetLayer(highlight, PT_SEARCH_HIGHLIGHT_LAYER);
        FrameSetMouseFlags(highlight, 0, ~0u);
    }
    const FrameId leader = CreateText(CtlTextProc, PT_SEARCH_LEADER_STYLES, SP_LEADER);
    if (card) {
        FrameSetTextStyle(leader, PT_SEARCH_CARD_TEXT_STYLE);
        CreateText(CtlTextProc, PT_SEARCH_REQUEST_STYLES, SP_REQUEST);
    }
    for (FrameChildCode code : { SP_SIZE, SP_LOCATION, SP_INFO }) {
        const uint32_t styles = code != SP_INFO ? 0 : card ? PT_SEARCH_INFO_STYLES_CARD : PT_SEARCH_INFO_STYLES_ROW;
        FrameSetMouseFlags(CreateText(CtlTextMlProc, styles, code), 0, ~0u);
    }
    CtlTextMlSetParam(Child(SP_INFO), PT_SEARCH_INFO_FILTERED);
    Refresh(true);
    if (card)
        FrameSubclass(m_frameId, UiCtlTipProc, 0);
    FrameRegisterMsg(m_frameId, UI_MSG_CHAT_FILTER_CHANGED);
}

void PtSearchPartyEntry::Refresh (bool installTip) {
    RefreshColors();
    RefreshSize();
    RefreshInfo();
    RefreshLocation();
    RefreshRequests();
    const PartySearchEntry & party = Party();
    const PtSearchPlain      leader(party.leaderName);
    CtlTextSetCodedText(Child(SP_LEADER),
                        TextEncodeParams(PT_TEXT_LEADER,
                                         { { TEXT_PARAM_CODED_FIRST,
                                             GmFormatProfessionText(party.leaderPrimary, party.leaderSecondary,
                                                                    party.leaderLevel) },
                                           { TEXT_PARAM_LITERAL_FIRST + 1, leader.text } }));
    if (installTip)
        InstallTip();
}

void PtSearchPartyEntry::RefreshColors () {
    if (Card())
        return;
    const bool selected = m_selected & 1;
    FrameSendMsg(Child(SP_HIGHLIGHT), GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected), nullptr);
    const Argb color = Own() ? (selected ? PT_COLOR_OWN_SELECTED : PT_COLOR_OWN)
                             : (selected ? PT_COLOR_ROW_SELECTED : PT_COLOR_ROW);
    CtlTextSetColor(Child(SP_LEADER), color);
    for (FrameChildCode code : { SP_SIZE, SP_LOCATION, SP_INFO })
        CtlTextMlSetColor3(Child(code), color);
}

void PtSearchPartyEntry::RefreshSize () {
    const PartySearchEntry & party  = Party();
    const unsigned           own    = PtGetPartySizeWithoutHenchmen(0);
    const unsigned           size   = party.counts[0];
    const unsigned           max    = PtGetMaxPartySize();
    const unsigned           second = party.counts[1];
    const unsigned           row    = Own() || own + size < max ? 0 : own + size == max ? 1 : 2;
    const unsigned           column = !second ? 0 : Card() ? 1 : 2;
    CodedText text = TextEncodeParams(PT_TEXT_SIZE[row][column], { { TEXT_PARAM_NUMBER_FIRST, size },
                                                                   { TEXT_PARAM_NUMBER_FIRST + 1, max },
                                                                   { TEXT_PARAM_NUMBER_FIRST + 2, second } });
    if (Card())
        text = TextEncodeParams(PT_TEXT_SIZE_CARD, { { TEXT_PARAM_CODED_FIRST, text } });
    CtlTextMlSetCodedText(Child(SP_SIZE), text);
}

void PtSearchPartyEntry::RefreshInfo () {
    const PartySearchEntry & party   = Party();
    const bool               flagged = party.secondValue & 1;
    const bool               desc    = party.description[0] != 0;
    const FrameId            info    = Child(SP_INFO);
    const bool               shown   = desc || flagged;
    if (FrameIsShown(info) != shown) {
        FrameShow(info, shown);
        FrameInvalidateLayout(m_frameId);
        FrameSizeChanged(m_frameId);
    }
    if (!shown)
        return;
    const unsigned frameText = !flagged ? PT_TEXT_INFO_PLAIN
                               : Own()  ? PT_TEXT_INFO_OWN_FLAG
                                        : PT_TEXT_INFO_FLAG + (PartyCliIsAltModeActive() ? 1 : 0);
    if (!desc) {
        CtlTextMlSetCodedText(info, TextEncode(frameText));
        return;
    }
    const PtSearchPlain description(party.description);
    TArray<wchar_t>     literal;
    const CodedText     part = TextEncodeParams(Card() ? PT_TEXT_DESC_CARD : PT_TEXT_DESC_ROW,
                                                { { TEXT_PARAM_LITERAL_FIRST, GmTextPlayerLiteral(&literal, description.text) } });
    CtlTextMlSetCodedText(info, TextEncodeParams(frameText, { { TEXT_PARAM_CODED_FIRST, part } }));
}

void PtSearchPartyEntry::RefreshLocation () {
    const PartySearchEntry & party     = Party();
    const unsigned           territory = GcApiGetTerritory() == 2 ? 1 : 0;
    const bool               here      = !Own() && (int32_t) party.district == MissionCliGetDistrict()
                          && party.districtLanguage == MissionCliGetDistrictLanguage();
    const unsigned language = Card() ? LangGetNameTextId(party.districtLanguage) : LangGetNameTextIdAlt(party.districtLanguage);
    CodedText      text     = TextEncodeParams((here ? PT_TEXT_LOCATION_HERE : PT_TEXT_LOCATION_AWAY)[territory],
                                               { { TEXT_PARAM_CODED_FIRST, TextEncode(language) },
                                                 { TEXT_PARAM_NUMBER_FIRST, party.district } });
    if (Card())
        text = TextEncodeParams(PT_TEXT_LOCATION_CARD, { { TEXT_PARAM_CODED_FIRST, text } });
    CtlTextMlSetCodedText(Child(SP_LOCATION), text);
}

// The row shows the requests as an icon, the card in words.
void PtSearchPartyEntry::RefreshRequests () {
    const uint32_t flags = m_requestFlags & PT_SEARCH_REQUESTS;
    if (!Card()) {
        const FrameId  icon  = Child(SP_ICON);
        const unsigned image = PT_SEARCH_ICON_OF_FLAGS[flags];
        if (image != CTL_IMAGELIST_NONE)
            FrameSendMsg(icon, CTL_IMAGELIST_MSG_SET_INDEX, FrameMsgFromValue(image), nullptr);
        FrameShow(icon, image != CTL_IMAGELIST_NONE);
        return;
    }
    constexpr unsigned texts[PT_SEARCH_REQUESTS + 1] = { PT_TEXT_REQUEST_NONE, PT_TEXT_REQUEST_FROM,
                                                         PT_TEXT_REQUEST_TO, PT_TEXT_REQUEST_BOTH };
    const FrameId request = Child(SP_REQUEST);
    FrameShow(request, texts[flags] != PT_TEXT_REQUEST_NONE);
    if (texts[flags] == PT_TEXT_REQUEST_NONE)
        return;
    const PtSearchPlain leader(Party().leaderName);
    CtlTextSetCodedText(request, TextEncodeParams(texts[flags], { { TEXT_PARAM_LITERAL_FIRST, leader.text } }));
}

void PtSearchPartyEntry::InstallTip () {
    if (!Card())
        FrameSetTooltip(m_frameId, PT_SEARCH_STYLE_CARD, PtSearchPartyEntryProc, &m_searchId, sizeof(m_searchId));
}

void PtSearchPartyEntry::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode != SP_INFO || notify.notifyId != CTL_TEXTML_NOTIFY_FILTER)
        return;
    auto * text = (TArray<wchar_t> *) notify.value;
    if (text && text->Count())
        ChatFilterApply(text->Ptr(), PrefGetChatFilterMode());
}

bool PtSearchPartyEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            m_selected = hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED ? 1 : 0;
            RefreshColors();
            return true;
        case PT_SEARCH_ENTRY_MSG_SIZE:
            RefreshSize();
            return true;
        case PT_SEARCH_ENTRY_MSG_REFRESH:
            Refresh(true);
            return true;
        case PT_SEARCH_ENTRY_MSG_REQUEST: {
            const auto &   state = *(const PtSearchRequestState *) msg;
            const uint32_t flags = (m_requestFlags & ~state.mask) | state.bits;
            if (flags != m_requestFlags) {
                m_requestFlags = flags;
                RefreshRequests();
                InstallTip();
            }
        } return true;
        case PT_SEARCH_ENTRY_MSG_PARTS: {
            const uint32_t parts = (uint32_t) FrameMsgValue(msg);
            if (!parts)
                Refresh(false);
            if (parts & PT_SEARCH_PART_SIZE)
                RefreshSize();
            if (parts & PT_SEARCH_PART_INFO)
                RefreshInfo();
            InstallTip();
        } return true;
        case UI_MSG_CHAT_FILTER_CHANGED:
            CtlTextMlRefresh(Child(SP_INFO));
            return true;
    }
    return false;
}

void PtSearchPartyEntry::Layout (PtPlacer * placer) {
    if (Card()) {
        placer->Place(Child(SP_LEADER), 0x130, 0x114);
        placer->Place(Child(SP_REQUEST), 0x130, 0x114);
        placer->Shrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP);
        for (FrameChildCode code : { SP_SIZE, SP_LOCATION, SP_INFO })
            placer->Place(Child(code), 0x130, 0x114);
        return;
    }
    constexpr uint32_t rows = FRAME_EDGE_TOP | FRAME_EDGE_BOTTOM, sides = FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT;
    placer->Shrink(2, rows);
    placer->Place(Child(SP_HIGHLIGHT), 0x60, 0x60);
    placer->Shrink(2, rows);
    placer->Shrink(4, sides);
    placer->Place(Child(SP_ICON), 0x86, 0x86);
    placer->Shrink(2, FRAME_EDGE_LEFT);
    FrameMarginsParams leaderWidth = { FrameMarginsParams::WIDTH_GIVEN, PT_SEARCH_LEADER_WIDTH, 0, 0, 0, 0, 0 };
    placer->Place(Child(SP_LEADER), 0x86, 0x86, &leaderWidth);
    placer->Shrink(2, FRAME_EDGE_LEFT);
    for (auto [code, width] : { std::pair{ SP_SIZE, PT_SEARCH_SIZE_WIDTH }, std::pair{ SP_LOCATION, PT_SEARCH_PLACE_WIDTH } }) {
        PtPlacer column = { placer->margins, nullptr };
        column.margins.x1 = std::min(column.margins.x1, column.margins.x0 + width);
        column.Place(Child(code), 2, 2);
        placer->Shrink(width + 2, FRAME_EDGE_LEFT);
    }
    placer->Place(Child(SP_INFO), 34, 34);
}

void PtSearchPartyEntry::OnMeasure (void * msg) {
    const auto & measure = *(const FrameMsgMeasure *) msg;
    if (!Card()) {
        *measure.answer = { measure.availableWidth, PT_SEARCH_ROW_HEIGHT };
        return;
    }
    MathVec2 measured = { 0, 0 };
    PtPlacer placer   = { PtMeasureMargins(measure), &measured };
    placer.margins.x1 = std::min(placer.margins.x1, PT_SEARCH_CARD_WIDTH);
    Layout(&placer);
    *measure.answer = measured;
}

} // namespace

int PtSearchPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            s_searchPartyImageList = FrameImageListCreateFromArt(2, UI_ART_TEX_OP, 0, { 32, 16 }, { 128, 16 },
                                                      UiArtName(PT_ART_SEARCH_REQUESTS), PT_SEARCH_REQUEST_ICONS);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            HandleCloseSafe(s_searchPartyImageList);
            s_searchPartyImageList = nullptr;
            break;
    }
    return UiCtlInstanceProc<PtSearchPartyEntry>(hdr, msg, reply);
}

int PtSearchInsetProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_QUERY_INSETS) {
        *(MathRect *) reply = { 0, 2, 0, 2 };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

void PtSearchPlaceTip (FrameId row, const MathVec2 & size) {
    if (PtIsLeftOfMiddle(row, size))
        FrameSetTooltipPlacement(row, 5, 10, { 0, 0 });
    else
        FrameSetTooltipPlacement(row, 3, 12, { 0, 0 });
}

void PtSearchNotifyPress (FrameId row, const void * mouseMsg) {
    const auto & mouse = *(const FrameMouseMsg *) mouseMsg;
    if (mouse.button != 0 || !mouse.value)
        return;
    FrameNotify(row, (mouse.doubleClick & 1) ? PT_NOTIFY_FIT : PT_NOTIFY_SELECT, 0, nullptr);
}
