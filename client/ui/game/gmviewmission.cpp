#include "client/ui/game/gmviewmission.h"

#include "client/party/partycli.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/gmselectmission.h"
#include "client/ui/game/party/ptframe.h"

namespace {

constexpr FrameChildCode GM_CHILD_PARTY_MAIN    = 89;
constexpr unsigned       GM_ROW_SELECT_MISSION  = 42;
constexpr unsigned       GM_MISSION_FOE_WORDS   = 3;  // value, name text, description text

void GmViewFormationWaiting (FrameId view, uint32_t waiting) {
    if (const FrameId party = FrameGetChild(view, GM_CHILD_PARTY_MAIN))
        FrameSendMsg(party, PT_FRAME_MSG_WAITING, FrameMsgFromValue(waiting), nullptr);
}

// The offer's foe options are its triples; a window that does not open
// (SelectMissionOpen logs why) leaves the formation waiting for nothing.
void GmViewOfferMissions (FrameId view, const PartyMissionList & offer) {
    SelectMissionParam param;
    for (uint32_t mission : offer.missions)
        param.missions.Add(mission);
    for (unsigned i = 0; i + GM_MISSION_FOE_WORDS <= offer.triples.Count(); i += GM_MISSION_FOE_WORDS)
        param.foes.Add({ offer.triples[i], offer.triples[i + 1], offer.triples[i + 2] });
    if (!SelectMissionOpen(view, param))
        GmViewFormationWaiting(view, 0);
}

} // namespace

bool GmViewMissionNotify (FrameId view, const FrameNotifyMsg & note) {
    if (note.childCode == GM_CHILD_PARTY_MAIN && note.notifyId == PT_FRAME_NOTIFY_MISSION_OFFER) {
        if (note.value)
            GmViewOfferMissions(view, *(const PartyMissionList *) note.value);
        return true;
    }
    if (note.childCode != GmFloatingDialogChild(GM_ROW_SELECT_MISSION))
        return false;
    if (note.notifyId == SELECT_MISSION_NOTIFY_CHOSEN && note.param) {
        const SelectMissionResult & chosen = *(const SelectMissionResult *) note.param;
        const uint32_t              words[2] = { chosen.mission, chosen.foeValue };
        if (const FrameId party = FrameGetChild(view, GM_CHILD_PARTY_MAIN))
            FrameSendMsg(party, PT_FRAME_MSG_MISSION, (void *) words, nullptr);
        return true;
    }
    // Closed without a choice (after one this changes nothing).
    if (note.notifyId == FRAME_NOTIFY_DESTROYED)
        GmViewFormationWaiting(view, 0);
    return false;
}
