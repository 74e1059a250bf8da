// The skill image control. The picture is one model: the cell of the frame
// atlas that the skill's type picks, with the icon drawn inside it from the
// shared icon cache; the model and its material are built when content layer
// 5 is drawn and kept until the skill or the desaturation changes. The
// effects are child frames created when asked for and destroyed when no
// longer needed. Four of them (unusable mark, recharge clock, animation,
// adrenaline charge) compete for the picture: Precedence decides which show.

#include "client/ui/game/controls/gmctlskimagelocal.h"

#include "base/rtl/file.h"
#include "client/char/charcli.h"
#include "client/const/constskill.h"
#include "client/item/itcli.h"
#include "client/mission/mscli.h"
#include "client/present/av.h"
#include "client/ui/game/controls/gmctlskcapture.h"
#include "client/ui/game/controls/gmctltexturecache.h"
#include "client/ui/game/gmitem.h"
#include "client/ui/uiapi.h"
#include "engine/frame/frinput.h"
#include "engine/gr/grxform.h"

namespace {

constexpr uint32_t GM_SKIMG_EFFECT_STYLES  = 0x80;
constexpr uint32_t GM_SKIMG_KEY_STYLES     = 0x100;
constexpr uint32_t GM_SKIMG_PICTURE_LAYER  = 5;
constexpr uint32_t GM_SKIMG_PICTURE_MASK   = 1u << GM_SKIMG_PICTURE_LAYER;
constexpr uint32_t GM_SKIMG_KEY_PLACEMENT  = FRAME_EDGE_TOP | FRAME_EDGE_RIGHT;
constexpr unsigned GM_SKIMG_PROFESSION_TEN = 10;

enum : FrameChildCode {
    GM_SKIMG_CHILD_EFFECT_0    = 0,
    GM_SKIMG_CHILD_ADRENALINE  = 1,
    GM_SKIMG_CHILD_CAPTURE     = 2,
    GM_SKIMG_CHILD_COUNTDOWN   = 3,
    GM_SKIMG_CHILD_UNUSABLE    = 4,
    GM_SKIMG_CHILD_EFFECT_5    = 5,
    GM_SKIMG_CHILD_KEY         = 6,
    GM_SKIMG_CHILD_PENDING     = 7,
    GM_SKIMG_CHILD_HOVER       = 8,
    GM_SKIMG_CHILD_ANIMATION   = 9,
    GM_SKIMG_CHILD_EFFECT_10   = 10,
    GM_SKIMG_CHILD_IDLE        = 11,
    GM_SKIMG_CHILD_CLOCK       = 12,
    GM_SKIMG_CHILD_MARKS       = 13,
    GM_SKIMG_CHILD_SELECTED    = 14,
    GM_SKIMG_CHILDREN          = 15,
};

// The z-layer of each child code.
constexpr int GM_SKIMG_CHILD_LAYERS[GM_SKIMG_CHILDREN] = { 8, 3, 14, 2, 11, 12, 10, 0, 13, 6, 9, 7, 4, 1, 5 };

// Skill types and the combo and weapon bits of the skill table.
enum : uint32_t {
    GM_SKIMG_TYPE_4 = 4,
    GM_SKIMG_TYPE_6 = 6,
    GM_SKIMG_TYPE_8 = 8,
    GM_SKIMG_TYPE_25 = 25,
    GM_SKIMG_COMBO_BITS = 0x1F,
};

struct GmSkimgBit {
    uint32_t bits;
    uint32_t value;
};

// The first entry whose bits are all present wins.
constexpr GmSkimgBit GM_SKIMG_COMBO_REQUIRED[] = { { 0x2, 1 }, { 0x4, 2 }, { 0x1, 0 }, { 0x8, 3 }, { 0x10, 4 } };
constexpr GmSkimgBit GM_SKIMG_WEAPON_REQUIRED[] = { { 0xB9, 4 }, { 0x46, 5 }, { 0x1, 0 }, { 0x2, 1 }, { 0x8, 2 },
                                                    { 0x10, 3 }, { 0x20, 6 }, { 0x40, 7 }, { 0x80, 8 } };
// Item types to the weapon bit they satisfy.
constexpr GmSkimgBit GM_SKIMG_ITEM_WEAPON[] = { { 2, 0x1 },  { 5, 0x2 },  { 15, 0x10 }, { 22, 0x4 }, { 26, 0x4 },
                                                { 27, 0x80 }, { 32, 0x8 }, { 35, 0x20 }, { 36, 0x40 } };

template <size_t N>
uint32_t GmSkimgFirst (uint32_t bits, const GmSkimgBit (&table)[N], uint32_t none) {
    for (const GmSkimgBit & entry : table) {
        if ((bits & entry.bits) == entry.bits)
            return entry.value;
    }
    return none;
}

uint32_t GmSkimgItemWeaponBit (uint32_t itemType) {
    for (const GmSkimgBit & entry : GM_SKIMG_ITEM_WEAPON) {
        if (entry.bits == itemType)
            return entry.value;
    }
    return 0;
}

// The skill's combo link for the next skill.
uint32_t GmSkimgProvidedComboLink (const ConstSkillData & skill) {
    switch (skill.comboState) {
        case 1: return 1;
        case 2: return 2;
        case 3: return 0;
    }
    switch (skill.type) {
        case GM_SKIMG_TYPE_4: return 4;
        case GM_SKIMG_TYPE_6: return 3;
        case GM_SKIMG_TYPE_25: return 5;
    }
    return GM_SKILL_COMBO_NONE;
}

// The combo bits the current target satisfies, of those required.
uint32_t GmSkimgSatisfiedCombo (uint32_t required) {
    const unsigned target = AvSelectGetCurrent();
    if (!AvValidate(target))
        return 0;
    const unsigned allegiance = AvGetCharAllegiance(target);
    if (allegiance != 2 && allegiance != 3)
        return 0;
    const unsigned state  = AvGetCharComboState(target);
    const uint32_t status = AvGetCharStatusFlags(target);
    uint32_t       met    = 0;
    met |= state == 3 ? 0x1 : state == 1 ? 0x2 : state == 2 ? 0x4 : 0;
    met |= (status & 0x80) ? 0x8 : 0;
    met |= (status & 0x800) ? 0x10 : 0;
    return met & required;
}

class CGmSkillImage {
public:
    explicit CGmSkillImage (FrameId frameId) : m_frameId(frameId) {}

    void Destroy ();
    void Handle (const FrameMsgHdr & hdr, void * msg, void * reply);
    void EvaluateRequirements ();

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId CreateChild (FrameChildCode code, FrameProc proc, uint32_t styles = GM_SKIMG_EFFECT_STYLES,
                         void * createParam = nullptr);
    FrameId EnsureChild (FrameChildCode code, FrameProc proc, uint32_t styles = GM_SKIMG_EFFECT_STYLES);
    void    DestroyChild (FrameChildCode code);
    void    ShowChild (FrameChildCode code, FrameProc proc, bool on);
    void    Precedence ();
    bool    TypeFrame () const { return FrameTestStyles(m_frameId, GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME) != 0; }
    bool    Warns () const {
        return FrameTestStyles(m_frameId, GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS) != 0;
    }
    unsigned Cell () const;
    Argb     TypeColor () const;
    void     BuildModel ();
    void     DropModel ();
    void     Paint (const FrameMsgPaint & paint);
    void     SetSkill (unsigned skillId);
    void     SetAdrenaline (const GmCtlSkillImageAdrenaline & charge);
    void     SetDuration (const GmCtlSkillImageTime & time);
    void     SetRecharge (const GmCtlSkillImageTime * time);
    void     SetKey (uintptr_t key);
    void     SetDesaturated (bool desaturated);
    void     GetIconModel (GmCtlSkillImageIconModel * answer);
    void     HandleUiMsg (unsigned msgId, const uint32_t * record);

    FrameId     m_frameId;
    bool        m_desaturated     = false;
    HGrMaterial m_material        = nullptr;
    HGrModel    m_iconModel       = nullptr;
    unsigned    m_skillId         = 0;
    uint32_t    m_skillIconFileId = 0;
    bool        m_idleEffect      = false;
    unsigned    m_agentId         = 0;
};

FrameId CGmSkillImage::CreateChild (FrameChildCode code, FrameProc proc, uint32_t styles, void * createParam) {
    const FrameId child = FrameCreate(m_frameId, styles, code, proc, createParam, nullptr);
    FrameSetLayer(child, GM_SKIMG_CHILD_LAYERS[code]);
    if (code != GM_SKIMG_CHILD_CAPTURE)
        FrameSetMouseFlags(child, 0, (uint32_t) -1);
    return child;
}

FrameId CGmSkillImage::EnsureChild (FrameChildCode code, FrameProc proc, uint32_t styles) {
    const FrameId child = Child(code);
    return child ? child : CreateChild(code, proc, styles);
}

void CGmSkillImage::DestroyChild (FrameChildCode code) {
    if (const FrameId child = Child(code))
        FrameDestroy(child);
}

void CGmSkillImage::ShowChild (FrameChildCode code, FrameProc proc, bool on) {
    if (on)
        EnsureChild(code, proc);
    else
        DestroyChild(code);
}

// The unusable mark hides everything else; the recharge clock hides the
// animation; the adrenaline charge shows beside the clock only. The idle
// effect shows only over a bare picture.
void CGmSkillImage::Precedence () {
    uint32_t mask = 0;
    if (const FrameId unusable = Child(GM_SKIMG_CHILD_UNUSABLE)) {
        FrameShow(unusable, true);
        mask = 2;
    }
    if (const FrameId clock = Child(GM_SKIMG_CHILD_CLOCK)) {
        FrameShow(clock, !mask);
        mask |= mask ? 0 : 8;
    }
    if (const FrameId animation = Child(GM_SKIMG_CHILD_ANIMATION)) {
        FrameShow(animation, !mask);
        mask |= mask ? 0 : 4;
    }
    if (const FrameId adrenaline = Child(GM_SKIMG_CHILD_ADRENALINE)) {
        const bool show = !(mask & ~8u);
        FrameShow(adrenaline, show);
        mask |= show ? 1 : 0;
    }
    if (const FrameId marks = Child(GM_SKIMG_CHILD_MARKS)) {
        int failed = 0;
        FrameSendMsg(marks, GM_SKILL_EFFECT_MSG_GET_FAILED, nullptr, &failed);
        mask |= failed ? 0x10 : 0;
    }
    if (m_idleEffect && !mask)
        EnsureChild(GM_SKIMG_CHILD_IDLE, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_IDLE));
    else
        DestroyChild(GM_SKIMG_CHILD_IDLE);
}

unsigned CGmSkillImage::Cell () const {
    if (!m_skillId)
        return 8;
    const ConstSkillData & skill = *ConstSkillGetData(m_skillId);
    const unsigned         elite = (skill.flags & SKILLFLAG_ELITE) ? 1 : 0;
    if (!TypeFrame())
        return 8 + elite;
    switch (skill.type) {
        case GM_SKIMG_TYPE_8: return 0 + elite;
        case GM_SKIMG_TYPE_6: return (skill.profession == GM_SKIMG_PROFESSION_TEN ? 10 : 2) + elite;
        case GM_SKIMG_TYPE_4: return 4 + elite;
    }
    return 6 + elite;
}

Argb CGmSkillImage::TypeColor () const {
    if (!m_skillId)
        return 0xFFFFFFFF;
    if (!TypeFrame())
        return 0xFFC3C1BB;
    const ConstSkillData & skill = *ConstSkillGetData(m_skillId);
    switch (skill.type) {
        case GM_SKIMG_TYPE_4: return 0xFFE93DB5;
        case GM_SKIMG_TYPE_6: return skill.profession == GM_SKIMG_PROFESSION_TEN ? 0xFFBE9F49 : 0xFFA8D438;
        case GM_SKIMG_TYPE_8: return 0xFFDFB13E;
    }
    return 0xFF4E9C49;
}

void CGmSkillImage::BuildModel () {
    if (!m_material) {
        // A table row may name no icon: its skill shows the empty picture
        // in its own frame rather than ending the program.
        if (m_skillIconFileId) {
            HGrTexture icon = nullptr;
            GmSkillImageIconCache()->GetTexture(m_skillIconFileId, &icon);
            m_material = GmSkillImageMaterialCreate(icon, m_desaturated);
            HandleCloseSafe(icon);
        }
        else {
            m_material = GmSkillImageEmptyMaterial(m_desaturated);
        }
    }
    if (!m_iconModel)
        m_iconModel = GmSkillImageModelCreate(Cell(), m_material);
}

void CGmSkillImage::DropModel () {
    HandleCloseSafe(m_iconModel);
    HandleCloseSafe(m_material);
    m_iconModel = nullptr;
    m_material  = nullptr;
}

void CGmSkillImage::Destroy () {
    DropModel();
    if (m_skillIconFileId)
        GmSkillImageIconCache()->Release(m_skillIconFileId);
    m_skillIconFileId = 0;
}

void CGmSkillImage::Paint (const FrameMsgPaint & paint) {
    if (!(paint.layerMask & GM_SKIMG_PICTURE_MASK))
        return;
    BuildModel();
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, { paint.width, paint.height, 1 });
    GrModelSetWorldTransform(m_iconModel, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    FrameAddModels(m_frameId, 1, &m_iconModel, GM_SKIMG_PICTURE_LAYER);
    // The placeholder waits for the download and fades itself away.
    if (m_skillIconFileId && !ArchiveFileExists(nullptr, m_skillIconFileId, 0) && !Child(GM_SKIMG_CHILD_PENDING))
        CreateChild(GM_SKIMG_CHILD_PENDING, GmSkillEffectPendingDownloadProc, GM_SKIMG_EFFECT_STYLES,
                    (void *) (uintptr_t) m_skillIconFileId);
}

void CGmSkillImage::SetSkill (unsigned skillId) {
    CTL_ASSERT_NAMED(skillId < SKILLS, "skillId < SKILLS");
    if (skillId == m_skillId)
        return;
    m_skillId = skillId;
    DropModel();
    FrameInvalidateLayers(m_frameId, GM_SKIMG_PICTURE_MASK);
    DestroyChild(GM_SKIMG_CHILD_PENDING);
    if (m_skillIconFileId)
        GmSkillImageIconCache()->Release(m_skillIconFileId);
    m_skillIconFileId = 0;
    if (m_skillId) {
        m_skillIconFileId = UiGetSkillIconFileId(m_skillId);
        if (m_skillIconFileId)
            GmSkillImageIconCache()->AddRef(m_skillIconFileId);
    }
    if (const FrameId countdown = Child(GM_SKIMG_CHILD_COUNTDOWN)) {
        const Argb color = TypeColor();
        FrameSendMsg(countdown, GM_SKILL_EFFECT_MSG_SET_COLOR, (void *) &color, nullptr);
    }
    EvaluateRequirements();
}

void CGmSkillImage::SetAdrenaline (const GmCtlSkillImageAdrenaline & charge) {
    if (charge.current >= charge.needed) {
        DestroyChild(GM_SKIMG_CHILD_ADRENALINE);
        Precedence();
        return;
    }
    const float   fraction   = (float) charge.current / (float) charge.needed;
    const FrameId adrenaline = EnsureChild(GM_SKIMG_CHILD_ADRENALINE, GmSkillEffectAdrenalineProc);
    Precedence();
    FrameSendMsg(adrenaline, GM_SKILL_EFFECT_MSG_SET_FILL, (void *) &fraction, nullptr);
}

void CGmSkillImage::SetDuration (const GmCtlSkillImageTime & time) {
    if (!(time.remaining > 0)) {
        DestroyChild(GM_SKIMG_CHILD_COUNTDOWN);
        return;
    }
    const FrameId countdown = EnsureChild(GM_SKIMG_CHILD_COUNTDOWN, GmSkillEffectCountdownBarProc);
    const Argb    color     = TypeColor();
    FrameSendMsg(countdown, GM_SKILL_EFFECT_MSG_SET_COLOR, (void *) &color, nullptr);
    FrameSendMsg(countdown, GM_SKILL_EFFECT_MSG_SET_TIME, (void *) &time, nullptr);
}

void CGmSkillImage::SetRecharge (const GmCtlSkillImageTime * time) {
    const GmCtlSkillImageTime none = { 0, 0 };
    if (!time)
        time = &none;
    if (!(time->remaining > 0)) {
        DestroyChild(GM_SKIMG_CHILD_CLOCK);
        Precedence();
        return;
    }
    FrameId clock = Child(GM_SKIMG_CHILD_CLOCK);
    if (!clock) {
        clock = CreateChild(GM_SKIMG_CHILD_CLOCK, GmSkillEffectClockProc);
        Precedence();
    }
    FrameSendMsg(clock, GM_SKILL_EFFECT_MSG_START_CLOCK, (void *) time, nullptr);
}

void CGmSkillImage::SetKey (uintptr_t key) {
    CTL_ASSERT_NAMED(key <= GM_CTL_SKILL_IMAGE_KEYS, "key <= KEYS");
    if (key == GM_CTL_SKILL_IMAGE_KEYS) {
        DestroyChild(GM_SKIMG_CHILD_KEY);
        return;
    }
    const FrameId hint = EnsureChild(GM_SKIMG_CHILD_KEY, GmSkillEffectKeyHintProc, GM_SKIMG_KEY_STYLES);
    FrameSendMsg(hint, GM_SKILL_EFFECT_MSG_SET_KEY, FrameMsgFromValue(key), nullptr);
}

void CGmSkillImage::SetDesaturated (bool desaturated) {
    if (desaturated == m_desaturated)
        return;
    m_desaturated = desaturated;
    DropModel();
    FrameInvalidateLayers(m_frameId, GM_SKIMG_PICTURE_MASK);
}

void CGmSkillImage::GetIconModel (GmCtlSkillImageIconModel * answer) {
    CTL_ASSERT_NAMED(answer, "reply");
    BuildModel();
    answer->model = GrModelClone(m_iconModel);
    answer->rect  = { 0, 0, 1, 1 };
}

void CGmSkillImage::EvaluateRequirements () {
    const ConstSkillData * skill    = m_skillId ? ConstSkillGetData(m_skillId) : nullptr;
    uint32_t               provided = skill ? GmSkimgProvidedComboLink(*skill) : GM_SKILL_COMBO_NONE;
    uint32_t               combo    = GM_SKILL_COMBO_NONE;
    uint32_t               weapon   = GM_SKILL_WEAPON_NONE;
    bool                   comboFailed = false, weaponFailed = false;
    if (skill && m_agentId && m_agentId == CharCliAgentGetControlled()) {
        const uint32_t required = skill->comboReq & GM_SKIMG_COMBO_BITS;
        if (required) {
            combo       = GmSkimgFirst(required, GM_SKIMG_COMBO_REQUIRED, GM_SKILL_COMBO_NONE);
            comboFailed = (required & ~GmSkimgSatisfiedCombo(required)) != 0;
        }
    }
    if (skill && m_agentId && skill->weaponReq) {
        weapon = GmSkimgFirst(skill->weaponReq, GM_SKIMG_WEAPON_REQUIRED, GM_SKILL_WEAPON_NONE);
        if (weapon != GM_SKILL_WEAPON_NONE && !MissionCliIsObserver()) {
            unsigned       counted = 0;
            const unsigned item    = ItemCliInventoryGetEquipped(GmItemGetAgentInventory(m_agentId), 0, &counted);
            const uint32_t bit     = item && counted ? GmSkimgItemWeaponBit(ItemCliGetData(item).type) : 0;
            weaponFailed           = !(skill->weaponReq & bit);
        }
    }
    GmSkillRequirements marks = { provided, combo, GM_SKILL_WEAPON_NONE, 0 };
    if (Warns()) {
        marks.requiredComboLink  = comboFailed ? combo : GM_SKILL_COMBO_NONE;
        marks.requiredWeaponType = weaponFailed ? weapon : GM_SKILL_WEAPON_NONE;
        marks.requirementsFailed = comboFailed || weaponFailed;
    }
    if (marks.providedComboLink == GM_SKILL_COMBO_NONE && marks.requiredComboLink == GM_SKILL_COMBO_NONE &&
        marks.requiredWeaponType == GM_SKILL_WEAPON_NONE) {
        DestroyChild(GM_SKIMG_CHILD_MARKS);
        return;
    }
    const FrameId child   = EnsureChild(GM_SKIMG_CHILD_MARKS, GmSkillEffectRequirementsProc);
    int           changed = 0;
    FrameSendMsg(child, GM_SKILL_EFFECT_MSG_SET_MARKS, &marks, &changed);
    if (changed)
        Precedence();
}

// Records: {agent, ...} for the agent messages; {inventory, item, slot, ...}
// for the equipment messages.
void CGmSkillImage::HandleUiMsg (unsigned msgId, const uint32_t * record) {
    CTL_ASSERT_NAMED(Warns(), "FrameTestStyles(hdr.frameId, GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS)");
    switch (msgId) {
        case UI_MSG_AGENT_FLAGS_CHANGED:
            if (record[0] && record[0] == AvSelectGetCurrent())
                EvaluateRequirements();
            break;
        case UI_MSG_AGENT_COMBO_STATE_CHANGED:
        case UI_MSG_TARGET_CHANGED:
            EvaluateRequirements();
            break;
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_UNEQUIPPED:
            if (m_agentId && record[0] == GmItemGetAgentInventory(m_agentId) && record[2] == 0)
                EvaluateRequirements();
            break;
    }
}

void CGmSkillImage::Handle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    const bool flag = FrameMsgValue(msg) != 0;
    switch (hdr.msgId) {
        case FRAME_MSG_PAINT:
            Paint(*(const FrameMsgPaint *) msg);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & note = *(const FrameNotifyMsg *) msg;
            if (note.childCode == GM_SKIMG_CHILD_CLOCK && note.notifyId == GM_SKILL_EFFECT_NOTIFY_DONE) {
                DestroyChild(GM_SKIMG_CHILD_CLOCK);
                Precedence();
            }
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
            if (const FrameId hint = Child(GM_SKIMG_CHILD_KEY)) {
                const MathVec2 & size    = ((const FrameMsgRectChanged *) msg)->clientSize;
                MathRect         margins = { 0, 0, size.x, size.y };
                FramePlaceInMargins(hint, GM_SKIMG_KEY_PLACEMENT, &margins, nullptr);
            }
            break;
        case UI_MSG_AGENT_FLAGS_CHANGED:
        case UI_MSG_AGENT_COMBO_STATE_CHANGED:
        case UI_MSG_TARGET_CHANGED:
        case UI_MSG_ITEM_EQUIPPED:
        case UI_MSG_ITEM_UNEQUIPPED:
            HandleUiMsg(hdr.msgId, (const uint32_t *) msg);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SHOW_CAPTURE:
            CreateChild(GM_SKIMG_CHILD_CAPTURE, GmCtlSkCaptureProc);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL:
            GetIconModel((GmCtlSkillImageIconModel *) reply);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_AGENT:
            if ((unsigned) FrameMsgValue(msg) != m_agentId) {
                m_agentId = (unsigned) FrameMsgValue(msg);
                EvaluateRequirements();
            }
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE: {
            const GmCtlSkillImageAdrenaline none = { 0, 0 };
            SetAdrenaline(msg ? *(const GmCtlSkillImageAdrenaline *) msg : none);
            break;
        }
        case GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE_TIMER:
            CTL_ASSERT_NAMED(msg, "msg");
            if (const FrameId adrenaline = Child(GM_SKIMG_CHILD_ADRENALINE))
                FrameSendMsg(adrenaline, GM_SKILL_EFFECT_MSG_SET_TIMER, msg, nullptr);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED:
            SetDesaturated(flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_DURATION: {
            const GmCtlSkillImageTime none = { 0, 0 };
            SetDuration(msg ? *(const GmCtlSkillImageTime *) msg : none);
            break;
        }
        case GM_CTL_SKILL_IMAGE_MSG_SET_UNUSABLE:
            ShowChild(GM_SKIMG_CHILD_UNUSABLE, GmSkillEffectPlaceholderProc, flag);
            Precedence();
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_9:
            ShowChild(GM_SKIMG_CHILD_ANIMATION, GmSkillEffectAnimationProc, flag);
            Precedence();
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_0:
            ShowChild(GM_SKIMG_CHILD_EFFECT_0, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_EFFECT_0), flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_5:
            ShowChild(GM_SKIMG_CHILD_EFFECT_5, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_EFFECT_5), flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_HOVER:
            ShowChild(GM_SKIMG_CHILD_HOVER, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_HOVER), flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SHOW_EFFECT_10:
            ShowChild(GM_SKIMG_CHILD_EFFECT_10, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_EFFECT_10), flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_SELECTED:
            ShowChild(GM_SKIMG_CHILD_SELECTED, GmSkillEffectOverlayProc(GM_SKIMG_CHILD_SELECTED), flag);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_KEY:
            SetKey(FrameMsgValue(msg));
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE:
            SetRecharge((const GmCtlSkillImageTime *) msg);
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_EFFECT:
            if (flag != m_idleEffect) {
                m_idleEffect = flag;
                Precedence();
            }
            break;
        case GM_CTL_SKILL_IMAGE_MSG_SET_SKILL:
            SetSkill((unsigned) FrameMsgValue(msg));
            break;
    }
}

constexpr unsigned GM_SKIMG_UI_MSGS[] = { UI_MSG_AGENT_FLAGS_CHANGED, UI_MSG_AGENT_COMBO_STATE_CHANGED,
                                          UI_MSG_TARGET_CHANGED, UI_MSG_ITEM_EQUIPPED, UI_MSG_ITEM_UNEQUIPPED };

} // namespace

int GmCtlSkillImageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * image = hdr.param ? (CGmSkillImage *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INIT:
            GmSkillImageClassInit();
            break;
        case FRAME_MSG_CLASS_SHUTDOWN:
            GmSkillImageClassShutdown();
            break;
        case FRAME_MSG_CREATE:
            CTL_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            image      = new CGmSkillImage(hdr.frameId);
            *hdr.param = image;
            image->EvaluateRequirements();
            if (hdr.styles & GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS) {
                for (unsigned msgId : GM_SKIMG_UI_MSGS)
                    FrameRegisterMsg(hdr.frameId, msgId);
            }
            break;
        case FRAME_MSG_DESTROY:
            if (image)
                image->Destroy();
            delete image;
            *hdr.param = nullptr;
            break;
        default:
            if (image)
                image->Handle(hdr, msg, reply);
            break;
    }
    return FrameDefProc(hdr, msg, reply);
}
