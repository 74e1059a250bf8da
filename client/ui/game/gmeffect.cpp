#include "client/ui/game/gmeffect.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/char/chclibuff.h"
#include "client/const/constskill.h"
#include "client/ui/game/controls/gmctlskimage.h"
#include "client/ui/game/gmhelpguide.h"

namespace {

constexpr float GM_EFFECT_GAP = 1;

struct GmEffect {
    FrameId  frameId;
    uint32_t agent;
    float    iconSize;
    unsigned count;
};

void GmEffectLayout (const GmEffect & effect) {
    for (unsigned i = 0; i < effect.count; ++i)
        FrameSetRect(FrameGetChild(effect.frameId, (FrameChildCode) i),
                     { (effect.iconSize + GM_EFFECT_GAP) * (float) i, 0 }, { effect.iconSize, effect.iconSize });
}

void GmEffectAdd (GmEffect * effect, const BuffTarget & buff) {
    // The server names the skill.
    if (!buff.skill || buff.skill >= SKILLS) {
        LogPrintf(LOG_ERROR, "Effects monitor: skill %u of buff %u dropped", buff.skill, buff.buffId);
        return;
    }
    // A skill shown to the player is one the help guide offers pages about.
    HelpGuideSelectSkill(buff.skill);
    const FrameId image = FrameCreate(effect->frameId, 0, (FrameChildCode) effect->count++, GmCtlSkillImageProc,
                                      nullptr, nullptr);
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, FrameMsgFromValue(buff.skill), nullptr);
    if (buff.duration > 0) {
        const float elapsed = (float) (TimeGetMs() - buff.startMs) / 1000;
        GmCtlSkillImageTime time = { buff.duration > elapsed ? buff.duration - elapsed : 0, buff.duration };
        FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_DURATION, &time, nullptr);
    }
}

void GmEffectRebuild (GmEffect * effect) {
    FrameDestroyChildren(effect->frameId);
    effect->count = 0;
    unsigned index = 0;
    while (const BuffTarget * buff = effect->agent ? BuffEnumTargets(effect->agent, &index) : nullptr)
        GmEffectAdd(effect, *buff);
    GmEffectLayout(*effect);
    FrameSizeChanged(effect->frameId);
}

} // namespace

int GmEffectProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * effect = hdr.param ? (GmEffect *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!effect);
            *hdr.param = new GmEffect{ hdr.frameId, 0, GM_EFFECT_ICON_SIZE_DEFAULT, 0 };
            FrameRegisterMsg(hdr.frameId, UI_MSG_BUFF_TARGET_ADDED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_BUFF_TARGET_EXTENDED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_BUFF_TARGET_REMOVED);
            break;
        case FRAME_MSG_DESTROY:
            delete effect;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_MEASURE: {
            const float width = effect->count ? (effect->iconSize + GM_EFFECT_GAP) * (float) effect->count - GM_EFFECT_GAP
                                              : 0;
            *((const FrameMsgMeasure *) msg)->answer = { width, effect->count ? effect->iconSize : 0 };
            return 1;
        }
        case GM_EFFECT_MSG_SET_AGENT:
            effect->agent = *(const uint32_t *) msg;
            GmEffectRebuild(effect);
            return 1;
        case GM_EFFECT_MSG_SET_ICON_SIZE:
            effect->iconSize = *(const float *) msg;
            GmEffectLayout(*effect);
            FrameSizeChanged(hdr.frameId);
            return 1;
        case UI_MSG_BUFF_TARGET_ADDED:
            if (((const UiMsgBuffTargetAdded *) msg)->agent == effect->agent)
                GmEffectRebuild(effect);
            return 1;
        case UI_MSG_BUFF_TARGET_EXTENDED:
        case UI_MSG_BUFF_TARGET_REMOVED:
            if (effect->agent)
                GmEffectRebuild(effect);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
