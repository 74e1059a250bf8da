// The card of the selected game: both teams with their tabards, the mission
// with its picture and the running time, counted on in whole minutes.

#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/log.h"
#include "base/rtl/time.h"
#include "client/const/constcolor.h"
#include "client/const/constmission.h"
#include "client/const/consttime.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/controls/gmctlguildtabard.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/uimissionpicture.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frtext.h"

namespace {

enum : FrameChildCode {
    CARD_TEAM1 = 0, CARD_TEAM2 = 1, CARD_VERSUS = 2, CARD_MISSION = 3, CARD_TIME = 4,
    CARD_TABARD1 = 5, CARD_TABARD2 = 6, CARD_PICTURE = 7, CARD_CHILDREN = 8,
};

constexpr uint32_t CARD_TEXT_STYLES     = 0xa0000;
constexpr uint32_t CARD_VERSUS_STYLES   = 0xa4000;
constexpr int      CARD_TEAM_STYLE      = 8;
constexpr int      CARD_MISSION_STYLE   = 7;
constexpr uintptr_t CARD_VERSUS_EFFECT  = 64;
constexpr unsigned CARD_TEXT_VERSUS     = 833;
constexpr unsigned CARD_TEXT_TIME       = 829;
constexpr uint32_t CARD_TIMER           = 0;
constexpr float    CARD_TIMER_SECONDS   = 30;
constexpr unsigned CARD_MINUTE_MS       = 60000;
constexpr uint32_t CARD_DEFAULT_COLOR   = 7;  // the tabard of a missing team

class ObGameCard final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnTimer (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId Text (FrameChildCode code, uint32_t styles, const wchar_t name[]);
    void    Show (uint32_t key);
    void    ShowTeam (const ObTeam * team, FrameChildCode text, FrameChildCode tabard);
    void    ShowTime ();

    uint32_t m_minutes   = 0;
    unsigned m_lastCount = 0;
};

FrameId ObGameCard::Text (FrameChildCode code, uint32_t styles, const wchar_t name[]) {
    return FrameCreate(m_frameId, styles, code, CtlTextProc, nullptr, name);
}

void ObGameCard::OnCreate (void *) {
    FrameSetTextStyle(Text(CARD_TEAM1, CARD_TEXT_STYLES, L"TxtTeam1"), CARD_TEAM_STYLE);
    FrameSetTextStyle(Text(CARD_TEAM2, CARD_TEXT_STYLES, L"TxtTeam2"), CARD_TEAM_STYLE);
    const FrameId versus = Text(CARD_VERSUS, CARD_VERSUS_STYLES, L"TxtVersus");
    CtlTextSetCodedText(versus, TextEncode(CARD_TEXT_VERSUS));
    FrameSendMsg(versus, CTLTEXT_MSG_SET_EFFECT, FrameMsgFromValue(CARD_VERSUS_EFFECT), nullptr);
    FrameSetLayer(FrameCreate(m_frameId, 0, CARD_TABARD1, UiGuildTabardProc, nullptr, L"TabardTeam1"), -2);
    FrameSetLayer(FrameCreate(m_frameId, 0, CARD_TABARD2, UiGuildTabardProc, nullptr, L"TabardTeam2"), -1);
    FrameSetTextStyle(Text(CARD_MISSION, CARD_TEXT_STYLES, L"TxtMission"), CARD_MISSION_STYLE);
    Text(CARD_TIME, CARD_TEXT_STYLES, L"TxtTime");
    FrameCreate(m_frameId, 0, CARD_PICTURE, UiMissionPictureProc, nullptr, L"ImgMission");
    for (FrameChildCode code = 0; code < CARD_CHILDREN; ++code)
        FrameShow(Child(code), false);
    FrameSetForm(m_frameId, L"ObGameCard");
}

void ObGameCard::ShowTeam (const ObTeam * team, FrameChildCode text, FrameChildCode tabard) {
    const FrameId name = Child(text);
    if (team) {
        CtlTextSetCodedText(name, GmTextFromServer(team->name, "observed team"));
        CtlTextSetColor(name, team->colorId ? ConstColorGetTeamTextColor(team->colorId) : OB_COLOR_NORMAL);
    } else {
        CtlTextSetCodedText(name, TextEncode(OB_TEXT_NO_TEAM));
        CtlTextSetColor(name, OB_COLOR_NORMAL);
    }
    UiTabardRequest request = { CARD_DEFAULT_COLOR, nullptr };
    if (team && team->hasCape)
        request = { team->colorId, team->cape };
    else if (team && team->colorId)
        request = { team->colorId, nullptr };
    FrameSendMsg(Child(tabard), UI_TABARD_MSG_SET, &request, nullptr);
}

void ObGameCard::ShowTime () {
    CtlTextSetCodedText(Child(CARD_TIME), TextEncodeParams(CARD_TEXT_TIME, {
        { TEXT_PARAM_CODED_FIRST, ConstTimeFormatElapsed(m_minutes * 60) } }));
}

void ObGameCard::Show (uint32_t key) {
    FrameKillTimer(m_frameId, CARD_TIMER);
    ObGame game = {};
    if (key && !ObGameFind(key, &game)) {
        LogPrintf(LOG_ERROR, "Observe: game %u left the table before its card\n", key);
        key = 0;
    }
    for (FrameChildCode code = 0; code < CARD_CHILDREN; ++code)
        FrameShow(Child(code), key != 0);
    if (!key)
        return;
    m_minutes   = game.minutes;
    m_lastCount = TimeGetMs();
    ShowTime();
    FrameSetTimer(m_frameId, CARD_TIMER, CARD_TIMER_SECONDS);
    ShowTeam(game.teamMode >= 1 ? &game.teams[0] : nullptr, CARD_TEAM1, CARD_TABARD1);
    ShowTeam(game.teamMode == 2 ? &game.teams[1] : nullptr, CARD_TEAM2, CARD_TABARD2);
    const bool known = game.missionId < MISSIONS;
    CtlTextSetCodedText(Child(CARD_MISSION),
                        TextEncode(known ? ConstMissionGetClientData(game.missionId).nameTextId : GM_TEXT_MISSING));
    if (known)
        FrameSendMsg(Child(CARD_PICTURE), UI_MISSION_PICTURE_MSG_SET, FrameMsgFromValue(game.missionId), nullptr);
}

void ObGameCard::OnTimer (void * msg) {
    if (((const FrameMsgTimer *) msg)->code != CARD_TIMER)
        return;
    const unsigned now     = TimeGetMs();
    const unsigned elapsed = now - m_lastCount;
    if (elapsed >= CARD_MINUTE_MS) {
        m_minutes += elapsed / CARD_MINUTE_MS;
        m_lastCount = now;
        ShowTime();
    }
    FrameSetTimer(m_frameId, CARD_TIMER, CARD_TIMER_SECONDS);
}

bool ObGameCard::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    if (hdr.msgId != OB_CARD_MSG_SHOW)
        return false;
    Show((uint32_t) FrameMsgValue(msg));
    *result = 1;
    return true;
}

} // namespace

int ObGameCardProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<ObGameCard>(hdr, msg, reply);
}
