// The store's start page: the introduction, the promotion banner that the
// store flags choose, and one entry section per category whose header leads
// to the category's page.

#include "client/ui/store/storelocal.h"
#include "client/ui/store/storeui.h"

#include "client/net/cli/gcapi.h"
#include "client/const/constaccount.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

#include <iterator>

namespace {

enum : FrameChildCode {
    START_CHILD_BANNER  = 0,
    START_CHILD_PANEL   = 1,
    START_CHILD_VIEW    = 2,
    START_CHILD_INTRO   = 4,
    SECTION_CHILD_HEADER = 0,
    SECTION_CHILD_LIST   = 1,
    HEADER_CHILD_LINK    = 0,
    HEADER_CHILD_TEXT    = 1,
    BANNER_CHILD_CAPTION = 1,
    BANNER_CHILD_TITLE   = 4,
    BANNER_CHILD_BODY    = 5,
};

constexpr unsigned STORE_SECTIONS          = 2;
constexpr unsigned START_TEXT_INTRO        = 73491;
constexpr unsigned START_TEXT_PANEL        = 73493;
constexpr unsigned START_TEXT_LINK         = 73492;
constexpr unsigned START_TEXT_HEADERS[STORE_SECTIONS] = { 73494, 73495 };
constexpr int      START_INTRO_TEXT_STYLE  = 9;
constexpr int      START_HEADER_TEXT_STYLE = 8;
constexpr int      START_LINK_TEXT_STYLE   = 1;
constexpr uint32_t START_TEXT_EFFECT       = 64;
constexpr Argb     START_WHITE             = 0xFFFFFFFF;
constexpr uint32_t START_ITEM_STYLES[STORE_SECTIONS] = { 0x6300, 0x2300 };
constexpr float    START_LIST_RAISE        = 3;
constexpr uint32_t START_HEADER_ART        = 200618;
constexpr Coord2u  START_HEADER_ART_DIMS   = { 64, 64 };
constexpr unsigned START_FRAME_LAYER       = 1;

const unsigned s_storeStartEntries[] = { 67, 63, 64, 0, 1, 2, 3, 4, 5, 31, 32, 33, 34, 35,
                                         36, 65, 7, 8, 9, 10, 11, 12, 66, 14, 16, 17, 18 };

struct StoreSectionRow {
    uint32_t flag;
    unsigned entries[STORE_SECTION_ENTRIES];
};
const StoreSectionRow s_storeSectionRows[] = {
    { 0x800, { 87, 49, 50, 51, 52, 53 } },    { 0x1000, { 70, 79, 98, 100, 100, 100 } },
    { 0x2000, { 19, 61, 87, 89, 58, 49 } },   { 0x4000, { 59, 58, 87, 89, 61, 19 } },
    { 0x10000, { 19, 87, 88, 89, 61, 58 } },
};
constexpr unsigned s_storeSectionDefault[STORE_SECTION_ENTRIES] = { 61, 58, 49, 87, 89, 19 };

// A flag's row; withFeature: only while the account lacks STORE_FEATURE_BANNER.
struct StoreFlagRow {
    uint32_t flag;
    bool     lacksFeature;
    unsigned value;
};
const StoreFlagRow s_storeBannerKinds[] = {
    { 0x4, false, 1 },      { 0x8, false, 4 },      { 0x20, false, 7 },     { 0x40, false, 8 },
    { 0x40000, false, 20 }, { 0x100, true, 10 },    { 0x80, false, 9 },     { 0x80000, false, 21 },
    { 0x100, false, 10 },   { 0x200, false, 11 },   { 0x400, false, 12 },   { 0x4000, false, 16 },
    { 0x8000, false, 17 },  { 0x10000, false, 18 }, { 0x20000, false, 19 },
};
constexpr unsigned STORE_BANNER_KIND_NONE = 12;
const StoreFlagRow s_storeBannerEntries[] = {
    { 0x20, false, 73 },  { 0x8, false, 61 },     { 0x40, false, 76 },  { 0x40000, false, 95 },
    { 0x100, true, 17 },  { 0x80, false, 79 },    { 0x80000, false, 98 }, { 0x200, false, 83 },
    { 0x400, false, 87 }, { 0x20000, false, 92 },
};

template <size_t N>
unsigned StoreFlagLookup (const StoreFlagRow (&rows)[N], uint32_t flags, uint64_t features, unsigned none) {
    for (const StoreFlagRow & row : rows) {
        if ((flags & row.flag) && !(row.lacksFeature && (features & STORE_FEATURE_BANNER)))
            return row.value;
    }
    return none;
}

// Banner texts by kind: title, body; 0 = none.
struct StoreBannerText {
    unsigned titleId;
    unsigned bodyText;
};
constexpr unsigned STORE_BANNER_KINDS = 22;
const StoreBannerText s_storeBannerTexts[STORE_BANNER_KINDS] = {
    { 0, 0 },         { 78769, 78771 }, { 80948, 80949 }, { 78770, 78772 }, { 0, 88095 },     { 0, 88928 },
    { 0, 89037 },     { 0, 90035 },     { 0, 92286 },     { 0, 92295 },     { 93367, 92304 }, { 0, 93056 },
    { 0, 94066 },     { 0, 94706 },     { 0, 94706 },     { 0, 94706 },     { 94703, 94699 }, { 94704, 94699 },
    { 94705, 94699 }, { 0, 96305 },     { 0, 97690 },     { 0, 97841 },
};
constexpr uint32_t STORE_BANNER_ART_FIRST   = 200620;  // one art per kind
constexpr Coord2u  STORE_BANNER_ART_DIMS    = { 512, 128 };
constexpr uint32_t STORE_BANNER_CAPTION_ART = 200642;  // two images: normal, under the mouse
constexpr Coord2u  STORE_BANNER_CAPTION_DIMS = { 128, 32 };
constexpr Coord2u  STORE_BANNER_CAPTION_ART_DIMS = { 128, 64 };
constexpr unsigned STORE_BANNER_TEXT_CAPTION = 80950;
constexpr Argb     STORE_BANNER_BODY_GOLD    = 0xFFFFBA00;
constexpr int      STORE_BANNER_TEXT_STYLE   = 9;
constexpr int      STORE_BANNER_SMALL_STYLE  = 10;
constexpr unsigned STORE_BANNER_LAYER        = 1;
constexpr MathVec2 STORE_BANNER_SIZE         = { 512, 128 };

void StoreSelectSection (unsigned section) {
    FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(section), nullptr);
    StorePlayClick();
}

FrameId StoreCreateText (FrameId parent, FrameChildCode code, unsigned textId, int style) {
    const FrameId text = FrameCreate(parent, 0, code, CtlTextMlProc, (void *) TextEncode(textId), nullptr);
    FrameSetTextStyle(text, style);
    CtlTextMlSetFlags(text, START_TEXT_EFFECT);
    CtlTextMlSetColor3(text, START_WHITE);
    return text;
}

// The section header.
int StoreSectionHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const unsigned index = (unsigned) (uintptr_t) *(void **) msg;
            FrameSetUserData(hdr.frameId, index);
            const FrameId text = StoreCreateText(hdr.frameId, HEADER_CHILD_TEXT, START_TEXT_HEADERS[index & 1],
                                                 START_HEADER_TEXT_STYLE);
            FrameSetMouseFlags(text, 0, FRAME_MOUSE_DEFAULT);
            StoreCreateText(hdr.frameId, HEADER_CHILD_LINK, START_TEXT_LINK, START_LINK_TEXT_STYLE);
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_DEFAULT, 0);
            break;
        }
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = StoreLocalRect(hdr.frameId);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, HEADER_CHILD_TEXT), FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &margins,
                                nullptr);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, HEADER_CHILD_LINK), FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER, &margins,
                                nullptr);
            break;
        }
        case FRAME_MSG_PAINT: {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1u << START_FRAME_LAYER)
                FrameDrawArtFrame(hdr.frameId, paint.frameRect, UiArtName(START_HEADER_ART), START_HEADER_ART_DIMS,
                                  UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, START_FRAME_LAYER, nullptr);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            if (((const FrameMouseMsg *) msg)->button == 0) {
                StoreSelectSection((unsigned) FrameGetUserData(hdr.frameId));
                return 1;
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == HEADER_CHILD_LINK && note.notifyId == CTL_TEXTML_NOTIFY_ANCHOR) {
                StoreSelectSection((unsigned) FrameGetUserData(hdr.frameId));
                return 1;
            }
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

// One row from the left, each item at its measured width.
void StoreRowLayout (const TArray<FrameId> & items, const FrameMsgRectChanged & msg) {
    float x = 0;
    for (FrameId item : items) {
        const MathVec2 size = FrameMeasure(item, { 0, msg.clientSize.y });
        FrameSetRect(item, { x, msg.clientSize.y - size.y }, size);
        x += size.x;
    }
}

void StoreRowMeasure (const TArray<FrameId> & items, const FrameMsgMeasure & msg) {
    MathVec2 total = { 0, 0 };
    for (FrameId item : items) {
        const MathVec2 size = FrameMeasure(item, { 0, msg.availableHeight });
        total.x += size.x;
        total.y  = size.y > total.y ? size.y : total.y;
    }
    *msg.answer = total;
}

void StoreFillSection (FrameId list, unsigned section, const unsigned entries[], unsigned count) {
    const unsigned edition = StoreGetEdition();
    FrameSendMsg(list, CTL_FRAMELIST_MSG_REMOVE_ALL, nullptr, nullptr);
    for (unsigned at = 0; at < count; ++at) {
        const unsigned entry = entries[at];
        if (entry == STORE_NO_LIST_ENTRY)
            continue;
        const unsigned entryEdition = ConstStoreGet(entry).edition;
        if ((entryEdition != edition && entryEdition) || !StoreEntryIsOffered(entry))
            continue;
        const CtlFrameListItem item = { START_ITEM_STYLES[section], (FrameChildCode) entry, StoreEntryTileProc,
                                        (void *) (uintptr_t) entry };
        FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
    }
}

// A section: its header above its entry list.
int StoreSectionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const unsigned section = (unsigned) (uintptr_t) *(void **) msg & 1;
            FrameCreate(hdr.frameId, 0, SECTION_CHILD_HEADER, StoreSectionHeaderProc, (void *) (uintptr_t) section,
                        nullptr);
            const FrameId list = FrameCreate(hdr.frameId, 0, SECTION_CHILD_LIST, CtlFrameListProc, nullptr, nullptr);
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_LAYOUT_PROC, (void *) StoreRowLayout, nullptr);
            FrameSendMsg(list, CTL_FRAMELIST_MSG_SET_MEASURE_PROC, (void *) StoreRowMeasure, nullptr);
            if (section == 0) {
                StoreFillSection(list, section, s_storeStartEntries, (unsigned) std::size(s_storeStartEntries));
            }
            else {
                const StoreCart * cart = StoreCartGetContext();
                StoreFillSection(list, section, StoreStartSectionEntries(cart ? cart->m_storeFlags : 0),
                                 STORE_SECTION_ENTRIES);
            }
            break;
        }
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure & measure = *(const FrameMsgMeasure *) msg;
            const MathVec2 header = FrameMeasure(FrameGetChild(hdr.frameId, SECTION_CHILD_HEADER), { measure.availableWidth, 0 });
            const MathVec2 list   = FrameMeasure(FrameGetChild(hdr.frameId, SECTION_CHILD_LIST), { 0, 0 });
            *measure.answer       = { measure.availableWidth, header.y + list.y };
            return 1;
        }
        case FRAME_MSG_RECT_CHANGED: {
            MathRect margins = StoreLocalRect(hdr.frameId);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, SECTION_CHILD_HEADER),
                                FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins, nullptr);
            FramePlaceInMargins(FrameGetChild(hdr.frameId, SECTION_CHILD_LIST), FRAME_PLACE_TOP | FRAME_PLACE_LEFT,
                                &margins, nullptr);
            break;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

class StoreStartPage final : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        StoreCreateText(m_frameId, START_CHILD_INTRO, START_TEXT_INTRO, START_INTRO_TEXT_STYLE);
        const FrameId panel = FrameCreate(m_frameId, 0, START_CHILD_PANEL, UiCtlPanelProc, nullptr, nullptr);
        FrameShow(StoreCreateText(panel, 0, START_TEXT_PANEL, START_INTRO_TEXT_STYLE), false);
        const StoreCart * cart  = StoreCartGetContext();
        const uint32_t    flags = cart ? cart->m_storeFlags : 0;
        FrameCreate(m_frameId, 0, START_CHILD_BANNER, StoreBannerProc,
                    (void *) (uintptr_t) StoreBannerKind(flags, GcApiGetAccountFeatures(false)), nullptr);
        const FrameId view = FrameCreate(m_frameId, 0, START_CHILD_VIEW, UiCtlViewProc, nullptr, nullptr);
        CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
        const FrameId list = CtlViewGetPage(view);
        for (unsigned section = 0; section < STORE_SECTIONS; ++section) {
            const CtlFrameListItem item = { 0, (FrameChildCode) section, StoreSectionProc, (void *) (uintptr_t) section };
            FrameSendMsg(list, CTL_FRAMELIST_MSG_ADD_ITEM, (void *) &item, nullptr);
        }
    }
    void OnResize (void *) override {
        const float half    = FrameGetTextHeight(m_frameId) / 2;
        MathRect    margins = StoreLocalRect(m_frameId);
        margins.x0 += half;
        margins.y1 -= half;
        FramePlaceInMargins(FrameGetChild(m_frameId, START_CHILD_INTRO),
                            FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FramePlaceInMargins(FrameGetChild(m_frameId, START_CHILD_PANEL),
                            FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FrameMarginsParams banner = {};
        banner.inputMask          = FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN;
        banner.width              = STORE_BANNER_SIZE.x;
        banner.height             = STORE_BANNER_SIZE.y;
        FramePlaceInMargins(FrameGetChild(m_frameId, START_CHILD_BANNER),
                            FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins, &banner);
        margins.y1 += START_LIST_RAISE;
        FramePlaceInMargins(FrameGetChild(m_frameId, START_CHILD_VIEW), FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V,
                            &margins, nullptr);
    }
    void OnChildNotify (void * msg) override {
        const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
        if (note.childCode != START_CHILD_BANNER || note.notifyId != CTL_NOTIFY_CLICKED)
            return;
        const StoreCart * cart = StoreCartGetContext();
        const unsigned entry = StoreBannerEntry(cart ? cart->m_storeFlags : 0, GcApiGetAccountFeatures(false));
        if (entry == STORE_NO_LIST_ENTRY)
            return;
        FrameBroadcastMsg(StoreMsgSelectCategory, FrameMsgFromValue(ConstStoreGet(entry).category), nullptr);
        FrameBroadcastMsg(StoreMsgEntrySelected, FrameMsgFromValue(entry), nullptr);
    }
};

class StoreBanner final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        m_kind = (unsigned) (uintptr_t) *(void **) msg;
        UI_ASSERT_NAMED(m_kind < STORE_BANNER_KINDS, "kind < STORE_BANNER_KINDS");
        const StoreBannerText & texts = s_storeBannerTexts[m_kind];
        if (texts.titleId)
            StoreCreateText(m_frameId, BANNER_CHILD_TITLE, texts.titleId, STORE_BANNER_TEXT_STYLE);
        if (texts.bodyText) {
            const bool    small = m_kind == 4 || m_kind == 10;
            const FrameId body  = StoreCreateText(m_frameId, BANNER_CHILD_BODY, texts.bodyText,
                                                  small ? STORE_BANNER_SMALL_STYLE : STORE_BANNER_TEXT_STYLE);
            if (m_kind >= 13 && m_kind <= 18)
                CtlTextMlSetColor3(body, STORE_BANNER_BODY_GOLD);
        }
        if (m_kind == 2 || m_kind == 3) {
            const FrameId caption = FrameCreate(m_frameId, CTLTEXT_STYLE_CENTER | CTLTEXT_STYLE_VCENTER,
                                                BANNER_CHILD_CAPTION, CtlTextProc,
                                                (void *) TextEncode(STORE_BANNER_TEXT_CAPTION), nullptr);
            FrameSetMouseFlags(caption, FRAME_MOUSE_HOVER, 0);
            FrameSubclass(caption, StoreBannerCaptionProc, 0);
        }
        FrameSetMouseFlags(m_frameId, FRAME_MOUSE_DEFAULT, 0);
    }
    void OnResize (void *) override {
        MathRect margins = StoreLocalRect(m_frameId);
        for (FrameChildCode code : { BANNER_CHILD_TITLE, BANNER_CHILD_BODY, BANNER_CHILD_CAPTION }) {
            if (const FrameId child = FrameGetChild(m_frameId, code))
                FramePlaceInMargins(child, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &margins,
                                    nullptr);
        }
    }
    void OnNcDraw (void * msg) override {
        const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
        if (paint.layerMask & 1u << STORE_BANNER_LAYER)
            UiArtDrawImage(m_frameId, paint.frameRect, STORE_BANNER_ART_FIRST + m_kind, STORE_BANNER_ART_DIMS,
                           STORE_BANNER_LAYER);
    }
    void OnMouseDown (void * msg) override {
        if (((const FrameMouseMsg *) msg)->button != 0)
            return;
        FrameNotify(m_frameId, CTL_NOTIFY_CLICKED, m_kind, nullptr);
        StorePlayClick();
    }

private:
    static int StoreBannerCaptionProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
        if (hdr.msgId == FRAME_MSG_MOUSE_HOVER) {
            FrameInvalidate(hdr.frameId);
        }
        else if (hdr.msgId == FRAME_MSG_PAINT) {
            const FrameMsgPaint & paint = *(const FrameMsgPaint *) msg;
            if (paint.layerMask & 1u << STORE_BANNER_LAYER) {
                const float top = FrameIsMouseOver(hdr.frameId) ? (float) STORE_BANNER_CAPTION_DIMS.y : 0;
                FrameDrawArt(hdr.frameId, paint.frameRect, UiArtName(STORE_BANNER_CAPTION_ART),
                             STORE_BANNER_CAPTION_ART_DIMS, { 0, top },
                             { (float) STORE_BANNER_CAPTION_DIMS.x, (float) STORE_BANNER_CAPTION_DIMS.y },
                             UI_ART_TEX_OP, UI_ART_LAYER_FLAGS, STORE_BANNER_LAYER, nullptr);
            }
        }
        return FrameDefProc(hdr, msg, reply);
    }

    unsigned m_kind = 0;
};

} // namespace

const unsigned * StoreStartSectionEntries (uint32_t storeFlags) {
    for (const StoreSectionRow & row : s_storeSectionRows) {
        if (storeFlags & row.flag)
            return row.entries;
    }
    return s_storeSectionDefault;
}

unsigned StoreBannerKind (uint32_t storeFlags, uint64_t features) {
    return StoreFlagLookup(s_storeBannerKinds, storeFlags, features, STORE_BANNER_KIND_NONE);
}

unsigned StoreBannerEntry (uint32_t storeFlags, uint64_t features) {
    return StoreFlagLookup(s_storeBannerEntries, storeFlags, features, STORE_NO_LIST_ENTRY);
}

int StoreStartPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreStartPage>(hdr, msg, reply);
}

int StoreBannerProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<StoreBanner>(hdr, msg, reply);
}
