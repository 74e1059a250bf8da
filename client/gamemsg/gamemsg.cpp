// Every game-state module's descriptions of the game protocol go into channel
// (MSG_PROTOCOL_GAME, 0) before main, so that the first game connection finds
// them all. The order of the modules does not matter: their ids are disjoint.

#include "client/account/acctclimsg.h"
#include "client/char/charmsg.h"
#include "client/cinematic/ciclimsg.h"
#include "client/comm/commclimsg.h"
#include "client/gadget/gdclimsg.h"
#include "client/guild/guclimsg.h"
#include "client/item/itclimsg.h"
#include "client/mission/msclimsg.h"
#include "client/party/pyclimsg.h"
#include "client/trade/trdclimsg.h"
#include "engine/agent/agmsg.h"

namespace {

struct CGameMsgRegistration {
    CGameMsgRegistration () {
        AgentMsgRegister();
        TradeCliMsgRegister();
        AccountCliMsgRegister();
        CharMsgRegister();
        CineCliMsgRegister();
        CommCliMsgRegister();
        GdCliMsgRegister();
        ItemCliMsgRegister();
        MissionCliMsgRegister();
        PartyCliMsgRegister();
        GuildCliMsgRegister();
    }
} s_registration;

} // namespace
