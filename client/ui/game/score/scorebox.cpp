// The score boxes of a match: one box per score slot the server publishes,
// with an icon in its team's tint, a headline, a main text that flashes when
// an update changes it, and a clock counted on a half-second timer. The list
// arranges up to six boxes by where it sits on the screen.

#include "client/ui/game/score/score_local.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "client/const/constcolor.h"
#include "client/const/consttime.h"
#include "client/mission/mscliserver.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/compass/compass.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/gr/grmat.h"

#include <algorithm>

namespace {

enum : FrameChildCode { CHILD_FLASH = 0, CHILD_ICON = 1, CHILD_CLOCK = 2, CHILD_MAIN = 3, CHILD_HEADLINE = 4 };

enum : uint32_t {
    SCORE_FLAG_LARGE   = 0x1,
    SCORE_FLAG_CLOCK   = 0x2,
    SCORE_FLAG_TOOLTIP = 0x4,
};

constexpr unsigned SCORE_SLOTS        = 6;
constexpr UiArtImageList ICON_ART   = { 2, 0, 0, { 52, 52 }, { 512, 128 }, 332780, 18, "!s_scoreBoxIconList" };
constexpr uint32_t ICON_NONE          = 18;
constexpr float    ICON_SIZE          = 52;
constexpr unsigned ICON_TEX_OP        = 7;
constexpr uint32_t ICON_LAYER_FLAGS   = 18;
constexpr uint32_t ICON_MATERIAL_FLAGS = 992;
constexpr uint32_t HEADLINE_STYLE     = 0x4300;
constexpr uint32_t ICON_STYLE         = 0x300;
constexpr uint32_t MAIN_STYLE         = 0x20300;
constexpr uint32_t CLOCK_STYLE        = 0x80300;
constexpr uint32_t BOX_FLASH_STYLE        = 0x100;
constexpr int      BOX_FLASH_LAYER        = 1;
constexpr int      SMALL_TEXT_STYLE   = 8;
constexpr int      LARGE_TEXT_STYLE   = 10;
constexpr float    CLOCK_PERIOD       = 0.5f;
constexpr float    HEADLINE_GAP       = 4;
constexpr float    TOOLTIP_SHIFT      = 26;
constexpr MathVec2 BOX_AVAILABLE      = { SCORE_BOX_WIDTH, SCORE_BOX_CELL };
constexpr MathVec2 LIST_WIDE          = { 466, 208 };
constexpr MathVec2 LIST_TALL          = { 308, 316 };

HFrameImageList s_scoreBoxIconList;

bool IconListed (uint32_t icon) {
    return icon <= 10 || icon == 14 || icon == 16 || icon == 17;
}

bool BoxTextEmpty (const wchar_t text[]) {
    return !text || !*text;
}

class ScoreBox : public UiCtlInstance {
public:
    void OnCreate (void * msg) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        const auto * score = (const UiMsgMissionScore *) *(void **) msg;
        UI_ASSERT_NAMED(score && score->record, "create.data");
        m_slot = score->slot;
        Apply(*score->record, false);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId != SCORE_MSG_UPDATE)
            return false;
        const auto & score = *(const UiMsgMissionScore *) msg;
        m_slot             = score.slot;
        Apply(*score.record, true);
        *result = 1;
        return true;
    }
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code != 0)
            return;
        const uint32_t seconds = MissionCliGetScoreTime(m_slot) / 1000;
        if (seconds != m_clockSeconds) {
            m_clockSeconds = seconds;
            if (const FrameId clock = FrameGetChild(m_frameId, CHILD_CLOCK))
                CtlTextSetCodedText(clock, ConstTimeFormatDuration(seconds));
        }
        FrameSetTimer(m_frameId, 0, CLOCK_PERIOD);
    }
    void OnResize (void * msg) override { LayOut(((const FrameMsgRectChanged *) msg)->clientSize); }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = { measure.availableWidth, Measure({ measure.availableWidth, measure.availableHeight }) };
    }

private:
    bool HasTooltip () const { return m_tooltip; }

    void SetTooltip (bool on) {
        if (on == m_tooltip)
            return;
        if (on)
            m_tooltipClass = FrameSubclass(m_frameId, UiCtlTipProc, 0);
        else
            FramePopClass(m_frameId, m_tooltipClass);
        m_tooltip = on;
        FrameInvalidateLayout(m_frameId);
    }

    void ApplyClock (uint32_t flags) {
        FrameKillTimer(m_frameId, 0);
        if (!(flags & SCORE_FLAG_CLOCK)) {
            ScoreDestroyChild(m_frameId, CHILD_CLOCK);
            return;
        }
        const FrameId clock = ScoreTextChild(m_frameId, CHILD_CLOCK, CLOCK_STYLE, SMALL_TEXT_STYLE);
        m_clockSeconds      = MissionCliGetScoreTime(m_slot) / 1000;
        CtlTextSetCodedText(clock, ConstTimeFormatDuration(m_clockSeconds));
        FrameSetTimer(m_frameId, 0, CLOCK_PERIOD);
    }

    void ApplyMain (const MissionScoreView & record, bool flash) {
        if (BoxTextEmpty(record.mainText)) {
            ScoreDestroyChild(m_frameId, CHILD_MAIN);
            return;
        }
        FrameId main    = FrameGetChild(m_frameId, CHILD_MAIN);
        bool    changed = !main;
        if (main) {
            TArray<wchar_t> current;
            CtlTextGetCodedText(main, &current);
            changed = StrCmp(current.Ptr(), record.mainText) != 0;
        } else {
            main = ScoreTextChild(m_frameId, CHILD_MAIN, MAIN_STYLE, 0);
        }
        CtlTextSetCodedText(main, record.mainText);
        CtlTextSetColor(main, record.mainColor);
        FrameSetTextStyle(main, (record.flags & SCORE_FLAG_LARGE) ? LARGE_TEXT_STYLE : 0);
        if (!flash || !changed)
            return;
        ScoreDestroyChild(m_frameId, CHILD_FLASH);
        const float   size   = 2 * FrameGetTextHeight(main);
        const FrameId effect = FrameCreate(m_frameId, BOX_FLASH_STYLE, CHILD_FLASH, CompassQuestEffectProc, (void *) &size,
                                           nullptr);
        FrameSetLayer(effect, BOX_FLASH_LAYER);
    }

    void ApplyIcon (const MissionScoreView & record) {
        if (record.icon == ICON_NONE || !IconListed(record.icon)) {
            ScoreDestroyChild(m_frameId, CHILD_ICON);
            return;
        }
        MathVec2         texDims, texPos;
        const HGrTexture texture = FrameImageListExtract(s_scoreBoxIconList, record.icon, &texDims, &texPos);
        if (!texture)
            return;
        const ColorTint & tint = ConstColorGetTeamTint(record.tintColorId);
        GrTextureAdjustColor(texture, tint.offset, tint.scale, tint.hue, tint.saturation, tint.lightness);
        const unsigned    op         = ICON_TEX_OP;
        const uint32_t    layerFlags = ICON_LAYER_FLAGS;
        const HGrMaterial material   = GrMaterialCreate(1, &texture, &op, &layerFlags, nullptr, nullptr,
                                                        ICON_MATERIAL_FLAGS, 0);
        HandleClose(texture);
        FrameId icon = FrameGetChild(m_frameId, CHILD_ICON);
        if (!icon)
            icon = FrameCreate(m_frameId, ICON_STYLE, CHILD_ICON, CtlImgProc, nullptr, nullptr);
        CtlImgSetImage(icon, material, { ICON_SIZE, ICON_SIZE }, texDims, texPos);
        HandleClose(material);
    }

    void ApplyHeadline (const MissionScoreView & record) {
        if (BoxTextEmpty(record.headline)) {
            ScoreDestroyChild(m_frameId, CHILD_HEADLINE);
            return;
        }
        const FrameId headline = ScoreTextChild(m_frameId, CHILD_HEADLINE, HEADLINE_STYLE, SMALL_TEXT_STYLE);
        CtlTextSetCodedText(headline, record.headline);
        CtlTextSetColor(headline, record.headlineColor);
    }

    void Apply (const MissionScoreView & record, bool flash) {
        SetTooltip(record.flags & SCORE_FLAG_TOOLTIP);
        ApplyClock(record.flags);
        ApplyMain(record, flash);
        ApplyIcon(record);
        ApplyHeadline(record);
    }

    // The main text, else the clock.
    FrameId TextFrame (bool * isMain) const {
        const FrameId main = FrameGetChild(m_frameId, CHILD_MAIN);
        *isMain            = main != 0;
        return main ? main : FrameGetChild(m_frameId, CHILD_CLOCK);
    }

    MathVec2 MeasureText (FrameId text, const MathRect & rect, bool besideIcon) const {
        if (!HasTooltip())
            return FrameMeasure(text, { 0, 0 });
        const float width = besideIcon ? std::max(0.0f, rect.x1 - rect.x0 - ICON_SIZE) : rect.x1 - rect.x0;
        return FrameMeasure(text, { width, rect.y1 - rect.y0 });
    }

    void LayOut (const MathVec2 & size) {
        MathRect rect = { 0, 0, size.x, size.y };
        if (const FrameId headline = FrameGetChild(m_frameId, CHILD_HEADLINE)) {
            FramePlaceInMargins(headline, FRAME_PLACE_TOP | FRAME_PLACE_FILL_H | FRAME_PLACE_CONSUME_H, &rect, nullptr);
            FrameMarginsShrink(HEADLINE_GAP, FRAME_EDGE_TOP, &rect);
        }
        bool          isMain = false;
        const FrameId text   = TextFrame(&isMain);
        const FrameId icon   = FrameGetChild(m_frameId, CHILD_ICON);
        const FrameId flash  = isMain ? FrameGetChild(m_frameId, CHILD_FLASH) : 0;
        FrameMarginsParams fixed = { FrameMarginsParams::WIDTH_GIVEN | FrameMarginsParams::HEIGHT_GIVEN };
        if (!text) {
            if (icon) {
                fixed.width = fixed.height = ICON_SIZE;
                FramePlaceInMargins(icon, FRAME_PLACE_CENTER | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H, &rect, &fixed);
            }
            return;
        }
        const MathVec2 measured = MeasureText(text, rect, icon != 0);
        if (!icon) {
            FramePlaceInMargins(text, FRAME_PLACE_CENTER | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_H, &rect, nullptr);
            FlashOver(flash, text);
            return;
        }
        float shift = (rect.x1 - rect.x0 - measured.x) / 2;
        if (HasTooltip())
            shift -= TOOLTIP_SHIFT;
        FrameMarginsShrink(std::max(0.0f, shift), FRAME_EDGE_LEFT, &rect);
        MathRect textRect = rect, iconRect = rect;
        fixed.width       = measured.x;
        fixed.height      = measured.y;
        FramePlaceInMargins(text, FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W, &textRect, &fixed);
        FlashOver(flash, text);
        fixed.width = fixed.height = ICON_SIZE;
        iconRect.x0 = textRect.x0;
        FramePlaceInMargins(icon, FRAME_PLACE_LEFT | FRAME_PLACE_TOP | FRAME_PLACE_CONSUME_W, &iconRect, &fixed);
        FrameMarginsShrink(std::max(measured.y, ICON_SIZE), FRAME_EDGE_TOP, &rect);
    }

    static void FlashOver (FrameId flash, FrameId text) {
        if (!flash)
            return;
        MathVec2 pos, size;
        ScorePlacedRect(text, &pos, &size);
        FrameSetRect(flash, pos, size);
    }

    float Measure (const MathVec2 & available) const {
        float         height   = 0;
        const MathRect rect    = { 0, 0, available.x, available.y };
        if (const FrameId headline = FrameGetChild(m_frameId, CHILD_HEADLINE))
            height += FrameMeasure(headline, available).y + HEADLINE_GAP;
        bool          isMain = false;
        const FrameId text   = TextFrame(&isMain);
        const FrameId icon   = FrameGetChild(m_frameId, CHILD_ICON);
        if (text && icon)
            return height + std::max(MeasureText(text, rect, true).y, ICON_SIZE);
        if (text)
            return height + FrameMeasure(text, available).y;
        return height + (icon ? ICON_SIZE : 0);
    }

    bool     m_tooltip      = false;
    unsigned m_tooltipClass = 0;
    uint32_t m_slot         = 0;
    uint32_t m_clockSeconds = 0;
};

class ScoreBoxList : public UiCtlInstance {
public:
    void OnCreate (void *) override {
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_SCORE_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_MISSION_SCORE_REMOVED);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
        if (hdr.msgId == UI_MSG_MISSION_SCORE_CHANGED)
            OnChanged(*(const UiMsgMissionScore *) msg);
        else if (hdr.msgId == UI_MSG_MISSION_SCORE_REMOVED)
            ScoreDestroyChild(m_frameId, (FrameChildCode) * (const uint32_t *) msg);
        else
            return false;
        *result = 1;
        return true;
    }
    void OnPlaced (void *) override {
        const MathRect rect   = FrameGetClientRect(m_frameId);
        const float    w      = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
        const MathVec2 centre = FrameMapPoint(m_frameId, { w / 2, h / 2 }, 0);
        MathVec2       root;
        FrameGetLayoutInfo(0, nullptr, &root, nullptr, nullptr);
        uint32_t placement = 0;
        if (centre.x > root.x / 2)
            placement |= SCORE_PLACE_RIGHT_HALF;
        if (centre.y < root.y / 2)
            placement |= SCORE_PLACE_LOWER_HALF;
        if (w < h)
            placement |= SCORE_PLACE_VERTICAL;
        if (placement == m_placement)
            return;
        m_placement = placement;
        FrameInvalidateLayout(m_frameId);
    }
    void OnMeasure (void * msg) override {
        const auto & measure = *(const FrameMsgMeasure *) msg;
        *measure.answer      = measure.availableWidth >= measure.availableHeight ? LIST_WIDE : LIST_TALL;
    }
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        for (uint32_t slot = 0; slot < SCORE_SLOTS; ++slot) {
            const FrameId box = FrameGetChild(m_frameId, slot);
            MathVec2      point;
            if (!box || !ScoreBoxListPoint(size, m_placement, slot, &point))
                continue;
            const float height = FrameMeasure(box, BOX_AVAILABLE).y;
            FrameSetRect(box, { point.x, point.y + SCORE_BOX_CELL - height }, { SCORE_BOX_WIDTH, height });
        }
    }

private:
    void OnChanged (const UiMsgMissionScore & score) {
        // Slots come from the server: the arrangement places six.
        if (score.slot >= SCORE_SLOTS || !score.record) {
            LogPrintf(LOG_ERROR, "Score slot %u: no place in the box list", score.slot);
            return;
        }
        if (const FrameId box = FrameGetChild(m_frameId, score.slot))
            FrameSendMsg(box, SCORE_MSG_UPDATE, (void *) &score, nullptr);
        else
            FrameCreate(m_frameId, FRAME_STYLE_PARENT_LAYOUT, score.slot, ScoreBoxProc, (void *) &score, nullptr);
    }

    uint32_t m_placement = 0;
};

} // namespace

int ScoreBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (UiArtImageListClassMsg(hdr.msgId, ICON_ART, &s_scoreBoxIconList))
        return 1;
    return UiCtlInstanceProc<ScoreBox>(hdr, msg, reply);
}

int ScoreBoxListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ScoreBoxList>(hdr, msg, reply);
}
