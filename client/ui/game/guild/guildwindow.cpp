// The guild window: one content page, rebuilt from the guild client on every
// guild info, guild left and roster broadcast, so the pages always start from
// the client's current state. It owns the transaction manager.

#include "client/ui/game/guild/guild.h"

#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/const/constmission.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/game/guild/guildtransaction.h"

namespace {

constexpr uint32_t GUILD_CONTENT_STYLES  = FRAME_STYLE_FILL_PARENT;
constexpr unsigned GUILD_WORLD_1         = 1;
constexpr unsigned GUILD_HALL_MAP_TYPE   = 4;

const unsigned s_windowMsgs[] = {
    UI_MSG_GUILD_INFO_CHANGED,
    UI_MSG_GUILD_LEFT,
    UI_MSG_GUILD_ROSTER_READY,
    UI_MSG_GUILD_REQUEST_DONE,
};

class GuildWindow : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnDestroy () override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void Build ();
};

void GuildWindow::OnCreate (void *) {
    GuildTransactionMgrCreate();
    for (unsigned msgId : s_windowMsgs)
        FrameRegisterMsg(m_frameId, msgId);
    Build();
}

void GuildWindow::OnDestroy () {
    GuildTransactionMgrDestroy();
}

void GuildWindow::Build () {
    if (const FrameId content = FrameGetChild(m_frameId, GUILD_CHILD_CONTENT))
        FrameDestroy(content);
    if (!GuildCliIsRosterReady())
        return;
    FrameCreate(m_frameId, GUILD_CONTENT_STYLES, GUILD_CHILD_CONTENT,
                GuildCliGetOwnGuildId() ? GuildNavProc : GuildInvitePageProc, nullptr, nullptr);
}

bool GuildWindow::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_INFO_CHANGED:
        case UI_MSG_GUILD_LEFT:
        case UI_MSG_GUILD_ROSTER_READY:
            Build();
            break;
        case UI_MSG_GUILD_REQUEST_DONE:
            GuildTransactionOnDone((const uint32_t *) msg);
            break;
    }
    return false;
}

} // namespace

int GuildProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildWindow>(hdr, msg, reply);
}

bool GuildIsAwayFromWorld1 () {
    if (!MissionCliIsObserver())
        return MissionCliGetWorld() != GUILD_WORLD_1;
    // An observer who has not played a map yet has none ("no map").
    const unsigned mapId = MissionCliGetPlayerMapId();
    return mapId >= MISSIONS || ConstMissionGetClientData(mapId).worldMapGroup != GUILD_WORLD_1;
}

bool GuildIsOutsideHall () {
    return MissionCliGetMissionType() == GUILD_HALL_MAP_TYPE && !GuildCliIsGuildFlag2(0);
}
