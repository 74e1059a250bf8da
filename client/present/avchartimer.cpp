// The character view's idle variation, timed by its idle trigger.

#include "client/present/avcharview.h"

#include <cmath>

#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "client/present/av.h"
#include "client/present/avseq.h"

namespace {

constexpr unsigned AV_ANIM_STAND       = 2;
constexpr unsigned AV_ANIM_STAND_IDLE  = 6;
constexpr unsigned AV_ANIM_FREE_ONCE   = 12;

bool AvCinematicRuns () {
    return (AvManagerGet().flags & AV_MANAGER_FLAG_CINEMATIC) != 0;
}

} // namespace

namespace IAgentView {

// Players fidget soon; classes with idle variants only now and then.
void CCharData::RestartIdleTimer () {
    CancelTriggers(TRIGGER_TYPE_IDLE);
    if (AvCinematicRuns())
        return;
    const float r = RandomFloat();
    float       delay;
    if (IsPlayer())
        delay = 5 + 15 * r;
    else if (m_class.flags & AV_CLASS_FLAG_IDLES)
        delay = 60 + 340 * r;
    else
        delay = 5 + 10 * r;
    AddTrigger(delay, TRIGGER_TYPE_IDLE, 0, 0);
}

// Model files are downloaded data: an idle variant the model cannot play is
// skipped.
void CCharData::IdleVariation () {
    if (AvCinematicRuns())
        return;
    switch (m_animation) {
        case 0: case 1:
            PlayAnim(m_animation + 4);
            break;
        case AV_ANIM_STAND: {
            const uint32_t idle = AnimData() ? AnimRandomIdle(AnimData()) : AV_SEQ_NONE;
            if (idle == AV_SEQ_NONE) {
                PlayAnim(AV_ANIM_STAND_IDLE);
                break;
            }
            const int index = m_model ? SeqChooseIndex(m_model, idle, 0) : -1;
            if (index < 0)
                LogPrintf(LOG_ERROR, "Agent %u: idle variant 0x%08x has no sequence", m_agentId, idle);
            else
                PlayAnimation(AV_ANIM_FREE_ONCE, idle, index, 0);
            break;
        }
        default:
            break;
    }
    RestartIdleTimer();
}

} // namespace IAgentView
