// The skill stat cell. Its tooltip content is made from the same record the
// cell was made from, so the tip's text is fixed for as long as it shows.

#include "client/ui/game/controls/gmctlskstat.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/gmsk.h"
#include "client/ui/uiart.h"
#include "engine/controls/ctlimage.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frdraw.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

constexpr uint32_t SKSTAT_ART               = 0x23AB;
constexpr unsigned SKSTAT_ART_IMAGES        = 11;
constexpr int      SKSTAT_ART_FORMAT        = 19;
constexpr unsigned SKSTAT_ART_TEX_OP        = 7;
constexpr uint32_t SKSTAT_ART_FLAGS         = 0x12;
constexpr uint32_t SKSTAT_ICON_STYLE        = 0x300;
constexpr uint32_t SKSTAT_TEXT_STYLE        = 0x88300;
constexpr int      SKSTAT_TEXT_LOOK         = 1;
constexpr uint32_t SKSTAT_PLACE             = FRAME_PLACE_RIGHT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_W;
constexpr float    SKSTAT_TEXT_RAISE        = 4;
constexpr unsigned SKSTAT_TEXT_BLANK        = 3;
constexpr unsigned SKSTAT_TEXT_NUMBER       = 4;
constexpr unsigned SKSTAT_TEXT_UPKEEP       = 5;
constexpr unsigned SKSTAT_TEXT_PERCENT      = 858;
constexpr unsigned SKSTAT_PERCENT_FIXED     = 5;
constexpr unsigned SKSTAT_ADRENALINE_STRIKE = 25;

struct SkStatKindInfo {
    unsigned icon;
    unsigned tipTextId;
};

constexpr SkStatKindInfo SKSTAT_KINDS[GM_CTL_SKSTAT_KINDS] = {
    { 8, 3 }, { 4, 905 }, { 5, 906 }, { 1, 907 }, { 7, 73188 },
    { 2, 910 }, { 3, 908 }, { 0, 909 }, { 6, 3 }, { 10, 3 },
};

// The tooltip's create record: UiTipProc reads its factory from the front.
struct SkStatTipRecord {
    FUiTipFactory factory;
    uint32_t      skillId;
    uint32_t      kind;
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(SkStatTipRecord) == 12);
#endif

struct GmSkStat {
    FrameId  frameId;
    uint32_t skillId;
    uint32_t kind;
};

HFrameImageList s_skStatIcons;

CodedText SkStatNumber (unsigned value) {
    return TextEncodeParams(SKSTAT_TEXT_NUMBER, { { TEXT_PARAM_NUMBER_FIRST, value } });
}

CodedText SkStatPercent (unsigned value) {
    return TextEncodeParams(SKSTAT_TEXT_PERCENT, { { TEXT_PARAM_CODED_FIRST, SkStatNumber(value) } });
}

CodedText SkStatText (uint32_t skillId, uint32_t kind) {
    switch (kind) {
        case GM_CTL_SKSTAT_BLANK:
        case GM_CTL_SKSTAT_BLANK_ALT:
            return TextEncode(SKSTAT_TEXT_BLANK);
        case GM_CTL_SKSTAT_PERCENT:
            return SkStatPercent(SKSTAT_PERCENT_FIXED);
        case GM_CTL_SKSTAT_UPKEEP:
            return TextEncodeParams(SKSTAT_TEXT_UPKEEP, { { TEXT_PARAM_NUMBER_FIRST, 1 } });
        case GM_CTL_SKSTAT_ACTIVATION:
            return GmSkFormatFraction(GmSkGetRecordFloat(skillId));
    }
    const ConstSkillData & skill = *ConstSkillGetData(skillId);
    switch (kind) {
        case GM_CTL_SKSTAT_ADRENALINE:
            return SkStatNumber((skill.adrenaline + SKSTAT_ADRENALINE_STRIKE - 1) / SKSTAT_ADRENALINE_STRIKE);
        case GM_CTL_SKSTAT_ENERGY:
            return SkStatNumber((unsigned) *ConstSkillGetEnergy(skill.energyCost));
        case GM_CTL_SKSTAT_SACRIFICE:
            return SkStatPercent(skill.healthSacrifice);
        case GM_CTL_SKSTAT_RECHARGE:
            return SkStatNumber(skill.recharge);
        default:
            return SkStatNumber(skill.cardStat);
    }
}

class CSkStatTip : public UiTipContent {
public:
    explicit CSkStatTip (const SkStatTipRecord & record) : m_skillId(record.skillId), m_kind(record.kind) {}

    const wchar_t * GetText () override {
        TextEncodeParamsToBuffer(&m_text, SKSTAT_KINDS[m_kind].tipTextId,
                                 { { TEXT_PARAM_CODED_FIRST, SkStatText(m_skillId, m_kind) } });
        return m_text.Ptr();
    }

private:
    uint32_t         m_skillId;
    uint32_t         m_kind;
    TArray<wchar_t>  m_text;
};

UiTipContent * SkStatTipCreate (const UiTipCreateParam * param) {
    return new CSkStatTip(*reinterpret_cast<const SkStatTipRecord *>(param));
}

void SkStatCreate (const FrameMsgHdr & hdr, const GmCtlSkStatCreate & create) {
    ASSERT(create.kind < GM_CTL_SKSTAT_KINDS);
    *hdr.param = new GmSkStat{ hdr.frameId, create.skillId, create.kind };
    const CtlImageListImage icon = { s_skStatIcons, SKSTAT_KINDS[create.kind].icon };
    FrameCreate(hdr.frameId, SKSTAT_ICON_STYLE, GM_CTL_SKSTAT_CHILD_ICON, CtlImageListProc, (void *) &icon, nullptr);
    const FrameId text = FrameCreate(hdr.frameId, SKSTAT_TEXT_STYLE, GM_CTL_SKSTAT_CHILD_TEXT, CtlTextProc,
                                     (void *) SkStatText(create.skillId, create.kind), nullptr);
    FrameSetTextStyle(text, SKSTAT_TEXT_LOOK);
    const SkStatTipRecord tip = { SkStatTipCreate, create.skillId, create.kind };
    FrameSetTooltip(hdr.frameId, 0, UiTipProc, &tip, sizeof(tip));
}

void SkStatLayout (FrameId frameId, const MathVec2 & size) {
    MathRect margins = { 0, 0, size.x, size.y };
    FramePlaceInMargins(FrameGetChild(frameId, GM_CTL_SKSTAT_CHILD_ICON), SKSTAT_PLACE, &margins, nullptr);
    FrameMarginsShrink(SKSTAT_TEXT_RAISE, FRAME_EDGE_BOTTOM, &margins);
    FramePlaceInMargins(FrameGetChild(frameId, GM_CTL_SKSTAT_CHILD_TEXT), SKSTAT_PLACE, &margins, nullptr);
}

void SkStatMeasure (FrameId frameId, const FrameMsgMeasure & measure) {
    const MathVec2 available = { measure.availableWidth, measure.availableHeight };
    const MathVec2 icon = FrameMeasure(FrameGetChild(frameId, GM_CTL_SKSTAT_CHILD_ICON), available);
    const MathVec2 text = FrameMeasure(FrameGetChild(frameId, GM_CTL_SKSTAT_CHILD_TEXT), available);
    *measure.answer = { icon.x + text.x, std::max(icon.y, text.y) };
}

} // namespace

int GmCtlSkStatProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * obj = hdr.param ? (GmSkStat *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            ASSERT(!s_skStatIcons);
            s_skStatIcons = FrameImageListCreateFromArt(SKSTAT_ART_FORMAT, SKSTAT_ART_TEX_OP, SKSTAT_ART_FLAGS,
                                                          { 16, 16 }, { 128, 32 }, UiArtName(SKSTAT_ART),
                                                          SKSTAT_ART_IMAGES);
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            ASSERT(s_skStatIcons);
            HandleClose(s_skStatIcons);
            s_skStatIcons = nullptr;
            break;
        case FRAME_MSG_CREATE: {
            ASSERT(!obj);
            const auto * create = *(const GmCtlSkStatCreate * const *) msg;
            UI_ASSERT_NAMED(create, "msg.createParam");
            SkStatCreate(hdr, *create);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete obj;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED:
            SkStatLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE:
            SkStatMeasure(hdr.frameId, *(const FrameMsgMeasure *) msg);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}

void GmCtlSkStatKinds (unsigned skillId, uint32_t kinds[GM_CTL_SKSTAT_CELLS]) {
    const ConstSkillData & skillData  = *ConstSkillGetData(skillId);
    const int              energyCost = *ConstSkillGetEnergy(skillData.energyCost);
    ASSERT(!(energyCost && skillData.adrenaline));
    kinds[0] = energyCost ? GM_CTL_SKSTAT_ENERGY : skillData.adrenaline ? GM_CTL_SKSTAT_ADRENALINE : GM_CTL_SKSTAT_BLANK;
    kinds[1] = skillData.activation != 0 ? GM_CTL_SKSTAT_ACTIVATION : GM_CTL_SKSTAT_BLANK;
    kinds[2] = skillData.recharge != 0 && skillData.recharge != 0x7FFFFFFF ? GM_CTL_SKSTAT_RECHARGE : GM_CTL_SKSTAT_BLANK;
    // The upkeep word is the first of the two words after the recharge.
    const bool hasEnergyUpkeep = skillData.unknown3[0] == 0x20000;
    ASSERT(!(hasEnergyUpkeep && skillData.healthSacrifice));
    kinds[3] = hasEnergyUpkeep                                  ? GM_CTL_SKSTAT_UPKEEP
             : skillData.healthSacrifice                        ? GM_CTL_SKSTAT_SACRIFICE
             : skillData.cardStat && (skillData.flags & 0x1)    ? GM_CTL_SKSTAT_STAT9
                                                                : GM_CTL_SKSTAT_BLANK;
}
