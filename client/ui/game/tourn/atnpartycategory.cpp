// A category of the party list with its collapsible header, and its party
// lines: name, number, counters and status, with the shading of pairs.

#include "client/ui/game/tourn/atn_local.h"

#include "base/rtl/handle.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grbuild.h"

namespace {

enum : FrameChildCode { CATEGORY_HEADER = 0, CATEGORY_LINES = 1 };
enum : FrameChildCode { LINE_NAME = 0, LINE_NUMBER = 1, LINE_FIRST = 2, LINE_SECOND = 3, LINE_STATUS = 4 };

constexpr unsigned ATN_PREF_FLAGS         = ~0u;  // a category without a collapse flag
constexpr unsigned ATN_TEXT_NAME_TAG      = 2654;
constexpr unsigned ATN_TEXT_NAME          = 8;
constexpr unsigned ATN_TEXT_PLACE         = 61757;
constexpr unsigned ATN_TEXT_UNPLACED      = 64873;
constexpr unsigned ATN_TEXT_NUMBER        = 4;
constexpr unsigned ATN_TEXT_NO_NUMBER     = 63455;
constexpr unsigned ATN_TEXT_FIRST         = 59857;
constexpr unsigned ATN_TEXT_SECOND        = 59855;
constexpr Argb     ATN_SHADE[2]           = { 0x40FFFFFF, 0x20FFFFFF };  // pair slots 0 and 2
constexpr unsigned ATN_ART_PAIR           = 294240;
constexpr float    ATN_LINE_HEIGHT        = 32;

struct AtnStatusText {
    uint32_t status;
    unsigned text;
};
constexpr AtnStatusText ATN_STATUS_TEXTS[] = {
    { 1, 61760 }, { 2, 61761 },  { 3, 61762 },  { 4, 61763 },  { 5, 63121 },  { 6, 63126 },
    { 7, 61764 }, { 8, 61765 },  { 9, 63123 },  { 10, 63122 }, { 12, 63125 }, { 13, 63247 },
};

unsigned AtnCategoryPrefFlag (int32_t category) {
    const unsigned flag = category == 1 ? 0 : category == 2 ? 1 : ATN_PREF_FLAGS;
    UI_ASSERT_NAMED(flag != ATN_PREF_FLAGS, "prefFlag != PREF_FLAGS");
    return flag;
}

class AtnPartyCategory : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, 0x300, CATEGORY_HEADER, UiCtlGroupHeaderProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0, CATEGORY_LINES, CtlFrameListProc, nullptr, nullptr);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameSetMouseFlags(Child(CATEGORY_LINES), 0, ~0u);
    }
    void OnChildNotify (void * msg) override {
        const auto & notify = *(const FrameNotifyMsg *) msg;
        if (notify.childCode != CATEGORY_HEADER || notify.notifyId != FRAME_NOTIFY_EX)
            return;
        const bool opened = notify.value != 0;
        PrefSetFlag(AtnCategoryPrefFlag(m_code), !opened);
        FrameShow(Child(CATEGORY_LINES), opened);
        Resized();
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result);
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        if (FrameIsShown(Child(CATEGORY_HEADER)))
            FramePlaceInMargins(Child(CATEGORY_HEADER), 0x130, &rect, nullptr);
        if (FrameIsShown(Child(CATEGORY_LINES)))
            FramePlaceInMargins(Child(CATEGORY_LINES), 0x60, &rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure  = *(const FrameMsgMeasure *) msg;
        MathRect     rect     = { 0, 0, measure.availableWidth, 100000 };
        MathVec2     occupied = { 0, 0 };
        for (FrameChildCode code : { CATEGORY_HEADER, CATEGORY_LINES })
            if (FrameIsShown(Child(code)))
                FrameMeasureInMargins(Child(code), 0x130, &rect, &occupied, nullptr);
        *measure.answer = { measure.availableWidth, occupied.y };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Resized () {
        FrameInvalidateLayout(m_frameId);
        FrameSizeChanged(m_frameId);
    }
    void Setup (int32_t code, int32_t state);

    int32_t        m_code  = 3;
    FrameChildCode m_count = 0;
};

void AtnPartyCategory::Setup (int32_t code, int32_t state) {
    m_code = code;
    if (code) {
        const FrameId header = Child(CATEGORY_HEADER);
        const bool    opened = !PrefGetFlag(AtnCategoryPrefFlag(code));
        FrameShow(header, true);
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_NAME, (void *) TextEncode(AtnPartyCategoryTitle(state, code)),
                     nullptr);
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(opened), nullptr);
        FrameShow(Child(CATEGORY_LINES), opened);
    }
    else {
        FrameShow(Child(CATEGORY_HEADER), false);
        FrameShow(Child(CATEGORY_LINES), true);
    }
    Resized();
}

bool AtnPartyCategory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    switch (hdr.msgId) {
        case ATN_CATEGORY_MSG_ADD: {
            // Lines are coded by their place, so that the list can walk them.
            const FrameId line = CtlFrameListAddItem(Child(CATEGORY_LINES), 0, m_count++, AtnPartyEntryProc, nullptr);
            FrameSendMsg(line, ATN_PARTY_MSG_FILL, msg, nullptr);
        } break;
        case ATN_CATEGORY_MSG_CLEAR:
            CtlFrameListRemoveAll(Child(CATEGORY_LINES));
            m_count = 0;
            break;
        case ATN_CATEGORY_MSG_SETUP:
            Setup(((const int32_t *) msg)[0], ((const int32_t *) msg)[1]);
            break;
        default:
            return false;
    }
    *result = 1;
    return true;
}

// The number at the left, then from the right status and counters, the
// name between.
struct AtnLinePlace {
    FrameChildCode code;
    uint32_t       place;
    float          width;
    uint32_t       gapEdge;
};
constexpr AtnLinePlace ATN_LINE_PLACES[] = {
    { LINE_NUMBER, 0xc4, 40, FRAME_EDGE_LEFT },
    { LINE_STATUS, 0xc8, 100, FRAME_EDGE_RIGHT },
    { LINE_FIRST, 0xc8, 80, FRAME_EDGE_RIGHT },
    { LINE_SECOND, 0xc8, 80, FRAME_EDGE_RIGHT },
};

class AtnPartyEntry : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameCreate(m_frameId, 0xa0000, LINE_NAME, CtlTextProc, nullptr, nullptr);
        for (FrameChildCode code : { LINE_NUMBER, LINE_FIRST, LINE_SECOND, LINE_STATUS })
            FrameCreate(m_frameId, 0xa4000, code, CtlTextProc, nullptr, nullptr);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != ATN_PARTY_MSG_FILL)
            return false;
        Fill(*(const AtnPartyEntryDef *) msg);
        *result = 1;
        return true;
    }
    void OnNcDraw (void * msg) override;
    void OnQueryInsets (void * reply) override {
        if (m_slot == 0 || m_slot == 2)
            *(MathRect *) reply = { 11, 4, 0, 0 };
        else if (m_slot == 1 || m_slot == 3)
            *(MathRect *) reply = { 11, 0, 0, 4 };
    }
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        FrameMarginsShrink(4, FRAME_EDGE_BOTTOM | FRAME_EDGE_TOP, &rect);
        FrameMarginsShrink(4, FRAME_EDGE_LEFT | FRAME_EDGE_RIGHT, &rect);
        for (const AtnLinePlace & place : ATN_LINE_PLACES) {
            if (!FrameIsShown(Child(place.code)))
                continue;
            FrameMarginsParams fixed = { FrameMarginsParams::WIDTH_GIVEN, place.width, 0, 0, 0, 0, 0 };
            FramePlaceInMargins(Child(place.code), place.place, &rect, &fixed);
            FrameMarginsShrink(2, place.gapEdge, &rect);
        }
        FramePlaceInMargins(Child(LINE_NAME), 0x60, &rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, ATN_LINE_HEIGHT };
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Fill (const AtnPartyEntryDef & line);

    int32_t m_slot = 5;
};

void AtnPartyEntry::Fill (const AtnPartyEntryDef & line) {
    const AtnParty & party = *line.party;
    m_slot                 = line.slot;
    TArray<wchar_t> nameLiteral, tagLiteral;
    const wchar_t * partyName = GmTextPlayerLiteral(&nameLiteral, party.name);
    CodedText name = party.tag[0] ? TextEncodeParams(ATN_TEXT_NAME_TAG, { { TEXT_PARAM_LITERAL_FIRST, partyName },
                                                                          { TEXT_PARAM_LITERAL_FIRST + 1,
                                                                            GmTextPlayerLiteral(&tagLiteral, party.tag) } })
                                  : TextEncodeParams(ATN_TEXT_NAME, { { TEXT_PARAM_LITERAL_FIRST, partyName } });
    if (party.place)
        name = TextEncodeParams(ATN_TEXT_PLACE, { { TEXT_PARAM_NUMBER_FIRST, party.place }, { TEXT_PARAM_CODED_FIRST, name } });
    else if (line.state)
        name = TextEncodeParams(ATN_TEXT_UNPLACED, { { TEXT_PARAM_CODED_FIRST, name } });
    CtlTextSetCodedText(Child(LINE_NAME), name);

    const bool columns = line.state != 0;
    for (FrameChildCode code : { LINE_NUMBER, LINE_FIRST, LINE_SECOND, LINE_STATUS })
        FrameShow(Child(code), columns);
    if (columns) {
        const uint32_t * x = line.category == 1 ? party.countersB : party.countersA;
        CtlTextSetCodedText(Child(LINE_NUMBER),
                            party.number ? TextEncodeParams(ATN_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, party.number } })
                                         : TextEncode(ATN_TEXT_NO_NUMBER));
        CtlTextSetCodedText(Child(LINE_FIRST), TextEncodeParams(ATN_TEXT_FIRST, { { TEXT_PARAM_NUMBER_FIRST, x[3] + x[0] },
                                                                                  { TEXT_PARAM_NUMBER_FIRST + 1, x[1] },
                                                                                  { TEXT_PARAM_NUMBER_FIRST + 2, x[2] } }));
        wchar_t counter[11];
        AtnFormatCounter(x[4], counter);
        CtlTextSetCodedText(Child(LINE_SECOND), TextEncodeParams(ATN_TEXT_SECOND, { { TEXT_PARAM_NUMBER_FIRST, x[5] },
                                                                                    { TEXT_PARAM_LITERAL_FIRST, counter } }));
        CtlTextSetCodedText(Child(LINE_STATUS), TextEncode(AtnPartyStatusText(party.status)));
    }
    const uint32_t color = line.state == 2 && line.category == 2 ? ATN_COLOR_GREY : ATN_COLOR_NORMAL;
    CtlTextSetColor(Child(LINE_NAME), color);
    for (FrameChildCode code : { LINE_NUMBER, LINE_FIRST, LINE_SECOND, LINE_STATUS })
        if (columns)
            CtlTextSetColor(Child(code), color);
    FrameInvalidateLayout(m_frameId);
}

// The first line of a pair shades the band of both lines and draws the
// bracket that joins them.
void AtnPartyEntry::OnNcDraw (void * msg) {
    if (m_slot != 0 && m_slot != 2)
        return;
    const auto & paint = *(const FrameMsgPaint *) msg;
    if (paint.layerMask & 1) {
        const MathRect & r    = paint.frameRect;
        const MathRect   band = { r.x0 + 4, r.y0 - (r.y1 - r.y0), r.x1 - 4, r.y1 };
        HGrMaterial material  = GrMaterialCreateSolid(ATN_SHADE[m_slot / 2], 992, 0);
        FrameDrawMaterial(m_frameId, band, material, { 1, 1 }, { 0, 0 }, 0, nullptr);
        HandleClose(material);
    }
    if (paint.layerMask & 4) {
        const MathRect & r      = paint.clientRect;
        const float      bottom = r.y1 - 3;
        FrameDrawArt(m_frameId, { r.x0, r.y0 - (bottom - r.y0), r.x0 + 48, bottom }, UiArtName(ATN_ART_PAIR), { 64, 64 },
                     { 16, 0 }, { 48, 64 }, 7, 0, 2, nullptr);
    }
}

} // namespace

unsigned AtnPartyCategoryTitle (int32_t state, int32_t category) {
    switch (category) {
        case 1:
            return 73507;
        case 2:
            return state == 2 ? 73509 : 73508;
    }
    return ATN_TEXT_NONE;
}

unsigned AtnPartyStatusText (uint32_t status) {
    for (const AtnStatusText & entry : ATN_STATUS_TEXTS)
        if (entry.status == status)
            return entry.text;
    return ATN_TEXT_NONE;
}

int AtnPartyCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnPartyCategory>(hdr, msg, reply);
}

int AtnPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<AtnPartyEntry>(hdr, msg, reply);
}
