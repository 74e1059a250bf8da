// The tooltip of a feat entry: the large medal, the map's name, the page,
// rank and score, and the names of the party that earned it, flowed in
// lines between bullets.

#include "client/ui/game/feat/feat_local.h"

#include "client/const/constmission.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>
#include <string>

namespace {

enum : FrameChildCode {
    DETAIL_CHILD_MEDAL  = 0,
    DETAIL_CHILD_TEXT   = 1,
    DETAIL_CHILD_MAP    = 2,
    DETAIL_CHILD_NAME   = 3,   // and on, one a member
    DETAIL_CHILD_BULLET = 11,  // and on, before the second name and each later one
};

// ARGB 4444 medals of ranks 0, 1, 2 and the others.
constexpr unsigned MEDAL_IMAGES     = 4;
constexpr UiArtImageList MEDAL_ART  = { 2, 7, 0, { 64, 96 }, { 256, 128 }, 193163, MEDAL_IMAGES, "!s_medalImageList" };
constexpr uint32_t NAME_TEXT        = 8;
constexpr uint32_t DETAIL_TEXT      = 34034;
constexpr uint32_t NAME_STYLES      = 0x80300;
constexpr uint32_t DETAIL_CHILD_STYLES     = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr int      MAP_TEXT_STYLE   = 8;
constexpr int      DETAIL_TEXT_STYLE = 7;
constexpr MathRect NAME_INSETS      = { 2, 4, 2, 4 };
constexpr float    MEDAL_GAP        = 4;
constexpr float    MAP_GAP          = 2;
constexpr float    MIN_TEXT_WIDTH   = 224;
constexpr float    MEDAL_COLUMN     = 68;
constexpr float    MIN_HEIGHT       = 96;
constexpr uint32_t PLACE_MEDAL      = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_W;
constexpr uint32_t PLACE_LINE       = FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_H;

HFrameImageList s_medalImageList;

int FeatDetailTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query           = (FrameClassBaseQuery *) msg;
            query->baseProc        = CtlTextProc;
            query->baseCreateParam = query->createParam;
            *query->styles        |= CTLTEXT_STYLE_SINGLE_LINE;
            break;
        }
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = NAME_INSETS;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class FeatDetailCtl : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = UiCtlTipProc; }

    void OnCreate (void * msg) override {
        const auto * key = (const FeatDetailKey *) *(void **) msg;
        UI_ASSERT_NAMED(key, "msg.createParam");
        const MissionFeatEntry * entry = MissionCliFeatGetEntry(key->board, key->page, key->rank);
        if (!entry)
            return;
        for (m_names = 0; m_names < FEAT_MEMBERS && entry->texts[m_names]; ++m_names) {
            const FrameId name = FrameCreate(m_frameId, NAME_STYLES, DETAIL_CHILD_NAME + m_names, FeatDetailTextProc,
                                             nullptr, nullptr);
            CtlTextSetCodedText(name, TextEncodeParams(NAME_TEXT, { { TEXT_PARAM_LITERAL_FIRST, entry->texts[m_names] } }));
            if (m_names) {
                const FrameId bullet = FrameCreate(m_frameId, 0, DETAIL_CHILD_BULLET + m_names - 1, UiCtlBulletProc,
                                                   nullptr, nullptr);
                FrameSendMsg(bullet, UI_CTL_BULLET_MSG_SET, FrameMsgFromValue(1), nullptr);
            }
        }
        const CtlImageListImage medal = { s_medalImageList, std::min(entry->index, MEDAL_IMAGES - 1) };
        FrameCreate(m_frameId, DETAIL_CHILD_STYLES, DETAIL_CHILD_MEDAL, CtlImageListProc, (void *) &medal, nullptr);
        const unsigned mission = MissionCliGetMissionId();
        if (mission < MISSIONS) {
            const FrameId map = FrameCreate(m_frameId, DETAIL_CHILD_STYLES, DETAIL_CHILD_MAP, CtlTextProc, nullptr, nullptr);
            CtlTextSetCodedText(map, TextEncode(ConstMissionGetClientData(mission).nameTextId));
            FrameSetTextStyle(map, MAP_TEXT_STYLE);
        }
        const std::wstring tab  = TextEncode(FeatPageTabText(entry->subId));
        const std::wstring rank = TextEncodeParams(FEAT_RANK_TEXT, { { TEXT_PARAM_NUMBER_FIRST, entry->index + 1 } });
        const FrameId      text = FrameCreate(m_frameId, DETAIL_CHILD_STYLES, DETAIL_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
        CtlTextSetCodedText(text, TextEncodeParams(DETAIL_TEXT, { { TEXT_PARAM_CODED_FIRST, tab.c_str() },
                                                                  { TEXT_PARAM_CODED_FIRST + 1, rank.c_str() },
                                                                  { TEXT_PARAM_NUMBER_FIRST, entry->value } }));
        FrameSetTextStyle(text, DETAIL_TEXT_STYLE);
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        if (const FrameId medal = FrameGetChild(m_frameId, DETAIL_CHILD_MEDAL)) {
            FramePlaceInMargins(medal, PLACE_MEDAL, &margins, nullptr);
            FrameMarginsShrink(MEDAL_GAP, FRAME_EDGE_LEFT, &margins);
        }
        if (const FrameId map = FrameGetChild(m_frameId, DETAIL_CHILD_MAP)) {
            FramePlaceInMargins(map, PLACE_LINE, &margins, nullptr);
            FrameMarginsShrink(MAP_GAP, FRAME_EDGE_TOP, &margins);
        }
        if (const FrameId text = FrameGetChild(m_frameId, DETAIL_CHILD_TEXT))
            FramePlaceInMargins(text, PLACE_LINE, &margins, nullptr);
        FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, &margins);
        if (!m_names)
            return;
        UI_ASSERT_NAMED(margins.x0 <= margins.x1 && margins.y0 <= margins.y1, "rect.IsValid()");
        UI_ASSERT_NAMED(FrameGetChild(m_frameId, DETAIL_CHILD_NAME), "currNameFrame");
        MathVec2      sizes[FEAT_MEMBERS];
        FeatNamePlace places[FEAT_MEMBERS];
        float         height = 0;
        NameSizes(sizes);
        FeatFlowNames(sizes, m_names, margins, places, &height);
        for (unsigned k = 0; k < m_names; ++k) {
            FrameSetRect(FrameGetChild(m_frameId, DETAIL_CHILD_NAME + k), places[k].pos, sizes[k]);
            if (!k)
                continue;
            const FrameId bullet = FrameGetChild(m_frameId, DETAIL_CHILD_BULLET + k - 1);
            FrameShow(bullet, places[k].bulletShown);
            FrameSetRect(bullet, places[k].bulletPos, { FEAT_BULLET_SIZE, FEAT_BULLET_SIZE });
        }
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        const MathVec2 map   = Measured(DETAIL_CHILD_MAP);
        const MathVec2 text  = Measured(DETAIL_CHILD_TEXT);
        const float    width = std::max({ MIN_TEXT_WIDTH, map.x, text.x });
        float          names = 0;
        if (m_names) {
            MathVec2      sizes[FEAT_MEMBERS];
            FeatNamePlace places[FEAT_MEMBERS];
            NameSizes(sizes);
            FeatFlowNames(sizes, m_names, { 0, 0, width, 0 }, places, &names);
        }
        const float height = FrameGetTextHeight(m_frameId) + text.y + MAP_GAP + map.y + names;
        *measure.answer    = { width + MEDAL_COLUMN, std::max(height, MIN_HEIGHT) };
    }

    // The names shown: at most eight, the rest of a larger party left out.
    unsigned m_names = 0;

private:
    MathVec2 Measured (FrameChildCode code) const {
        const FrameId child = FrameGetChild(m_frameId, code);
        return child ? FrameMeasure(child, { 0, 0 }) : MathVec2{ 0, 0 };
    }
    void NameSizes (MathVec2 sizes[]) const {
        for (unsigned k = 0; k < m_names; ++k)
            sizes[k] = Measured(DETAIL_CHILD_NAME + k);
    }
};

} // namespace

unsigned FeatFlowNames (const MathVec2 sizes[], unsigned count, const MathRect & rect, FeatNamePlace places[],
                        float * height) {
    float    x = rect.x0, top = rect.y1, lineHeight = 0;
    unsigned lines = 0;
    for (unsigned k = 0; k < count; ++k) {
        const float nameX = x + FEAT_NAME_GAP + FEAT_BULLET_SIZE + FEAT_NAME_GAP;
        places[k].bulletShown = k > 0 && nameX + sizes[k].x <= rect.x1;
        if (k == 0 || !places[k].bulletShown) {
            top -= lineHeight;
            lineHeight = sizes[k].y;
            x          = rect.x0;
            ++lines;
            places[k].pos = { x, top - sizes[k].y };
        } else {
            lineHeight          = std::max(lineHeight, sizes[k].y);
            places[k].bulletPos = { x + FEAT_NAME_GAP, top - (lineHeight + FEAT_BULLET_SIZE) / 2 };
            places[k].pos       = { nameX, top - sizes[k].y };
            x                   = nameX;
        }
        x += sizes[k].x;
    }
    *height = rect.y1 - top + lineHeight;
    return lines;
}

int FeatDetailProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (UiArtImageListClassMsg(hdr.msgId, MEDAL_ART, &s_medalImageList))
        return 1;
    return UiCtlInstanceProc<FeatDetailCtl>(hdr, msg, reply);
}
