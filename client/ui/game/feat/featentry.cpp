// A row of a feat list: the medal or the rank, the score and the name; every
// other row lightly shaded, starting with the first. A row with details has
// the party's tooltip.

#include "client/ui/game/feat/feat_local.h"

#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grbuild.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

enum : FrameChildCode { ENTRY_CHILD_RANK = 0, ENTRY_CHILD_SCORE = 1, ENTRY_CHILD_NAME = 2, ENTRY_CHILD_MEDAL = 3 };

// DXT3 medals of ranks 0, 1 and 2.
constexpr UiArtImageList ICON_ART    = { 17, 7, 0, { 32, 32 }, { 128, 32 }, 193161, 3, "!s_featMedalList" };
constexpr unsigned MEDAL_RANKS       = 3;
constexpr uint32_t SCORE_TEXT        = 4;
constexpr uint32_t TEXT_STYLES       = 0x84300;
constexpr Argb     TEXT_COLOR        = 0xFFF0F0F0;
constexpr Argb     SHADE_COLOR       = 0x20FFFFFF;
constexpr uint32_t SHADE_MATERIAL_FLAGS = 992;
constexpr uint32_t SHADE_TEXTURE_FLAGS  = 18;
constexpr float    FIRST_MEDAL       = 32;
constexpr float    OTHER_MEDAL       = 24;
constexpr float    RANK_COLUMN       = 44;
constexpr float    SCORE_WIDTH       = 90;
constexpr float    COLUMN_GAP        = 4;
constexpr int      ROW_MIN_TEXT_STYLE = 9;
constexpr MathRect ENTRY_INSETS      = { 20, 4, 20, 4 };
constexpr uint32_t PLACE_COLUMN      = FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W;
constexpr uint32_t PLACE_REST        = FRAME_PLACE_CENTER | FRAME_PLACE_FILL_H;

HFrameImageList s_featMedalList;

int TextStyleOfRank (uint32_t rank) {
    return rank == 0 ? 8 : rank < MEDAL_RANKS ? 7 : 0;
}

class FeatEntryCtl : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        const auto * entry = (const MissionFeatEntry *) *(void **) msg;
        UI_ASSERT_NAMED(entry, "msg.createParam");
        m_rank = entry->index;
        if (m_rank < MEDAL_RANKS) {
            const CtlImageListImage medal = { s_featMedalList, m_rank };
            FrameCreate(m_frameId, 0, ENTRY_CHILD_MEDAL, CtlImageListProc, (void *) &medal, nullptr);
        } else {
            Text(ENTRY_CHILD_RANK, TextEncodeParams(FEAT_RANK_TEXT, { { TEXT_PARAM_NUMBER_FIRST, m_rank + 1 } }));
        }
        Text(ENTRY_CHILD_SCORE, TextEncodeParams(SCORE_TEXT, { { TEXT_PARAM_NUMBER_FIRST, entry->value } }));
        Text(ENTRY_CHILD_NAME, entry->text);
        if (entry->kind) {
            const FeatDetailKey key = { entry->featId, entry->subId, entry->index };
            FrameSetTooltip(m_frameId, 0, FeatDetailProc, &key, sizeof(key));
        }
    }
    void OnNcDraw (void * msg) override {
        const auto & paint = *(const FrameMsgPaint *) msg;
        if (!(paint.layerMask & 1) || m_rank % 2)
            return;
        const HGrMaterial material = GrMaterialCreateSolid(SHADE_COLOR, SHADE_MATERIAL_FLAGS, SHADE_TEXTURE_FLAGS);
        FrameDrawMaterial(m_frameId, paint.frameRect, material, { 1, 1 }, { 0, 0 }, 0, nullptr);
        HandleClose(material);
    }
    void OnQueryInsets (void * reply) override { *(MathRect *) reply = ENTRY_INSETS; }
    // The tooltip opens away from the screen's nearer edge.
    void OnPlaced (void *) override {
        const MathRect rect   = FrameGetClientRect(m_frameId);
        const MathVec2 centre = FrameMapPoint(m_frameId, { (rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2 }, 0);
        if (centre.x > FrameGetScreenSize().x / 2)
            FrameSetTooltipPlacement(m_frameId, 2, 4, { 0, 0 });
        else
            FrameSetTooltipPlacement(m_frameId, 4, 2, { 0, 0 });
    }
    void OnResize (void * msg) override {
        const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       margins = { 0, 0, size.x, size.y };
        if (const FrameId medal = FrameGetChild(m_frameId, ENTRY_CHILD_MEDAL)) {
            const float        medalSize = MedalSize();
            MathRect           column    = margins;
            FrameMarginsShrink((FEAT_MEDAL_COLUMN - medalSize) / 2, FRAME_EDGE_LEFT, &column);
            FrameMarginsParams fixed = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN, medalSize,
                                         medalSize };
            FramePlaceInMargins(medal, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER, &column, &fixed);
            FrameMarginsShrink(std::max(medalSize + COLUMN_GAP, RANK_COLUMN), FRAME_EDGE_LEFT, &margins);
        }
        PlaceColumn(ENTRY_CHILD_RANK, FEAT_MEDAL_COLUMN, &margins);
        PlaceColumn(ENTRY_CHILD_SCORE, SCORE_WIDTH, &margins);
        FramePlaceInMargins(FrameGetChild(m_frameId, ENTRY_CHILD_NAME), PLACE_REST, &margins, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto &   measure = *(const FrameMsgMeasure *) msg;
        const MathVec2 name    = FrameMeasure(FrameGetChild(m_frameId, ENTRY_CHILD_NAME), { 0, 0 });
        float          height  = std::max(name.y, FrameGetTextStyleHeight(ROW_MIN_TEXT_STYLE));
        if (FrameGetChild(m_frameId, ENTRY_CHILD_MEDAL))
            height = std::max(height, MedalSize());
        *measure.answer = { RANK_COLUMN + SCORE_WIDTH + COLUMN_GAP + name.x, height };
    }

private:
    float MedalSize () const { return m_rank == 0 ? FIRST_MEDAL : OTHER_MEDAL; }

    void Text (FrameChildCode code, const wchar_t coded[]) {
        const FrameId text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, nullptr, nullptr);
        CtlTextSetCodedText(text, coded);
        CtlTextSetColor(text, TEXT_COLOR);
        FrameSetTextStyle(text, TextStyleOfRank(m_rank));
    }

    void PlaceColumn (FrameChildCode code, float width, MathRect * margins) {
        const FrameId child = FrameGetChild(m_frameId, code);
        if (!child)
            return;
        FrameMarginsParams given = { FrameMarginsParams::WIDTH_GIVEN, width };
        FramePlaceInMargins(child, PLACE_COLUMN, margins, &given);
        FrameMarginsShrink(COLUMN_GAP, FRAME_EDGE_LEFT, margins);
    }

    uint32_t m_rank = 0;
};

} // namespace

int FeatEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (UiArtImageListClassMsg(hdr.msgId, ICON_ART, &s_featMedalList))
        return 1;
    return UiCtlInstanceProc<FeatEntryCtl>(hdr, msg, reply);
}
