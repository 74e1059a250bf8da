#include "client/ui/game/gmfloat.h"

#include "base/rtl/mem.h"
#include "client/ui/game/attrib/attrib.h"
#include "client/ui/game/feat/feat.h"
#include "client/ui/game/gmagentcommander.h"
#include "client/ui/game/gmannouncement.h"
#include "client/ui/game/gmdye.h"
#include "client/ui/game/gmfriends.h"
#include "client/ui/game/gmhairstyle.h"
#include "client/ui/game/gmhelpguide.h"
#include "client/ui/game/gmmercenary.h"
#include "client/ui/game/gmnpc.h"
#include "client/ui/game/gmpetcommander.h"
#include "client/ui/game/gmselectmission.h"
#include "client/ui/game/gmskdialog.h"
#include "client/ui/game/gmtrade.h"
#include "client/ui/game/gmvote.h"
#include "client/ui/game/guild/guild.h"
#include "client/ui/game/inv.h"
#include "client/ui/game/invaggregate.h"
#include "client/ui/game/invaux.h"
#include "client/ui/game/invequipment.h"
#include "client/ui/game/invsalvage.h"
#include "client/ui/game/invstorage.h"
#include "client/ui/game/invupgrade.h"
#include "client/ui/game/map/gmmapwindow.h"
#include "client/ui/game/observe/observe.h"
#include "client/ui/game/party/ptminion.h"
#include "client/ui/game/party/ptoutpost.h"
#include "client/ui/game/party/ptsearch.h"
#include "client/ui/game/pvp/pvpitem.h"
#include "client/ui/game/quest/questlog.h"
#include "client/ui/game/score/score.h"
#include "client/ui/game/template/tmpldialogs.h"
#include "client/ui/game/tourn/atn.h"
#include "client/ui/game/vendor/vnframe.h"

namespace {

// {procedure, name, dialog style, create style, flags, title, key command,
// start-menu item, preference window}
const GmFloatingDialog s_floatingDialogs[GM_FLOAT_ROWS] = {
    /*  0 */ { AgentCommanderProc, L"AgentCommander0", 0x63, 0x20, 1, GM_FLOAT_NONE, 220, GM_FLOAT_NONE, 51 },
    /*  1 */ { AgentCommanderProc, L"AgentCommander1", 0x63, 0x20, 1, GM_FLOAT_NONE, 221, GM_FLOAT_NONE, 52 },
    /*  2 */ { AgentCommanderProc, L"AgentCommander2", 0x63, 0x20, 1, GM_FLOAT_NONE, 222, GM_FLOAT_NONE, 53 },
    /*  3 */ { AgentCommanderProc, L"AgentCommander3", 0x63, 0x20, 1, GM_FLOAT_NONE, 294, GM_FLOAT_NONE, 94 },
    /*  4 */ { AgentCommanderProc, L"AgentCommander4", 0x63, 0x20, 1, GM_FLOAT_NONE, 295, GM_FLOAT_NONE, 95 },
    /*  5 */ { AgentCommanderProc, L"AgentCommander5", 0x63, 0x20, 1, GM_FLOAT_NONE, 296, GM_FLOAT_NONE, 96 },
    /*  6 */ { AgentCommanderProc, L"AgentCommander6", 0x63, 0x20, 1, GM_FLOAT_NONE, 297, GM_FLOAT_NONE, 97 },
    /*  7 */ { AnnouncementProc, L"Announcement", 0x59, 0x20, 0, 823, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /*  8 */ { AttributesProc, L"Attributes", 0x59, 0x20, 1, 706, 138, 1, 54 },
    /*  9 */ { AutoTournProc, L"AutoTourn", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, 55 },
    /* 10 */ { DeckBuilderProc, L"DeckBuilder", 0x59, 0x20, 1, GM_FLOAT_NONE, 143, 2, 56 },
    /* 11 */ { DyeDlgProc, L"Dye", 0x59, 0x20, 0, 56399, GM_FLOAT_NONE, GM_FLOAT_NONE, 57 },
    /* 12 */ { FeatBoardProc, L"FeatBoard", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 13 */ { FriendsDlgProc, L"Friends", 0x59, 0x20, 1, 1343, 185, 4, 58 },
    /* 14 */ { GuildProc, L"Guild", 0x59, 0x20, 1, 1344, 186, 5, 59 },
    /* 15 */ { HairStyleDlgProc, L"HairStyle", 0x41, 0x20, 0, 84433, GM_FLOAT_NONE, GM_FLOAT_NONE, 60 },
    /* 16 */ { HelpGuideDlgProc, L"HelpGuide", 0x59, 0x20, 1, 69097, 228, 6, 61 },
    /* 17 */ { InventoryProc, L"Inventory", 0x41, 0x20, 1, GM_FLOAT_NONE, 139, 7, 62 },
    /* 18 */ { InvAccountProc, L"InvAccount", 0x41, 0x20, 0, 795, GM_FLOAT_NONE, GM_FLOAT_NONE, 63 },
    /* 19 */ { InvAggregateProc, L"InvAggregate", 0x59, 0x20, 1, 843, 184, 0, 64 },
    /* 20 */ { InvAuxiliaryProc, L"InvAuxiliary", 0x41, 0, 0x20, 802, GM_FLOAT_NONE, GM_FLOAT_NONE, 65 },
    /* 21 */ { InvEquipSetProc, L"InvEquipSet", 0x41, 0x20, 0, 1161, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 22 */ { InvUpgradeProc, L"InvUpgrade", 0x41, 0x30, 0, 39909, GM_FLOAT_NONE, GM_FLOAT_NONE, 91 },
    /* 23 */ { MapWindowProc, L"MapWindow", 0x59, 0x20, 1, GM_FLOAT_NONE, 182, 9, 66 },
    /* 24 */ { MercenaryRosterProc, L"MercenaryRoster", 0x41, 0x20, 0, 93655, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 25 */ { NpcInteractProc, L"NPCInteract", 0x1, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 26 */ { ObserveSelectProc, L"ObserveSelect", 0x59, 0x20, 1, 827, 194, 10, 68 },
    /* 27 */ { PtBattleGuideProc, L"PartyBattle", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, 71 },
    /* 28 */ { PtMinionsProc, L"PartyMinions", 0x59, 0x20, 1, 88052, 253, GM_FLOAT_NONE, 93 },
    /* 29 */ { PtSearchWindowProc, L"PartySearch", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 30 */ { PetCommanderProc, L"PetCommanderPlayer", 0x63, 0x20, 0, GM_FLOAT_NONE, 223, GM_FLOAT_NONE, 74 },
    /* 31 */ { PetCommanderProc, L"PetCommanderHero0", 0x63, 0x20, 0, GM_FLOAT_NONE, 224, GM_FLOAT_NONE, 75 },
    /* 32 */ { PetCommanderProc, L"PetCommanderHero1", 0x63, 0x20, 0, GM_FLOAT_NONE, 225, GM_FLOAT_NONE, 76 },
    /* 33 */ { PetCommanderProc, L"PetCommanderHero2", 0x63, 0x20, 0, GM_FLOAT_NONE, 226, GM_FLOAT_NONE, 77 },
    /* 34 */ { PetCommanderProc, L"PetCommanderHero3", 0x63, 0x20, 0, GM_FLOAT_NONE, 254, GM_FLOAT_NONE, 98 },
    /* 35 */ { PetCommanderProc, L"PetCommanderHero4", 0x63, 0x20, 0, GM_FLOAT_NONE, 255, GM_FLOAT_NONE, 99 },
    /* 36 */ { PetCommanderProc, L"PetCommanderHero5", 0x63, 0x20, 0, GM_FLOAT_NONE, 256, GM_FLOAT_NONE, 100 },
    /* 37 */ { PetCommanderProc, L"PetCommanderHero6", 0x63, 0x20, 0, GM_FLOAT_NONE, 257, GM_FLOAT_NONE, 101 },
    /* 38 */ { PvpItemCreateProc, L"PvpItemCreate", 0x59, 0x20, 0, 50515, 218, GM_FLOAT_NONE, 78 },
    /* 39 */ { QuestLogProc, L"Quest", 0x59, 0x20, 1, 1116, 142, 15, 79 },
    /* 40 */ { SalvageProc, L"Salvage", 0x41, 0x30, 0, 38526, GM_FLOAT_NONE, GM_FLOAT_NONE, 80 },
    /* 41 */ { ScoreChartProc, L"ScoreChart", 0x59, 0x20, 1, 1151, 189, 16, 81 },
    /* 42 */ { SelectMissionProc, L"SelectMission", 0x59, 0x20, 0, 836, GM_FLOAT_NONE, GM_FLOAT_NONE, 83 },
    /* 43 */ { SkillCaptureProc, L"DlgSkillCapture", 0x59, 0x20, 0, 860, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 44 */ { SkillPlaceProc, L"DlgSkillPlace", 0x1, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 45 */ { SkillTomeProc, L"SkillTome", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, 84 },
    /* 46 */ { TempltCodeProc, L"TempltCodeEquip", 0x59, 0x20, 0, 50525, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 47 */ { TempltCodeProc, L"TempltCodeSkill", 0x59, 0x20, 0, 50526, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 48 */ { TempltLoadProc, L"TempltLoadEquip", 0x59, 0x20, 0, 50525, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 49 */ { TempltLoadProc, L"TempltLoadSkill", 0x59, 0x20, 0, 50526, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 50 */ { TempltManageProc, L"TempltManage", 0x59, 0x20, 0, 54203, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 51 */ { TempltSaveProc, L"TempltSaveEquip", 0x59, 0x20, 0, 50530, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 52 */ { TempltSaveProc, L"TempltSaveSkill", 0x59, 0x20, 0, 50531, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 53 */ { DlgTradeProc, L"DlgTrade", 0x41, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, 90 },
    /* 54 */ { VnFrameProc, L"Vendor", 0x59, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 55 */ { VnFrameProc, L"NPCInteract", 0x41, 0x20, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
    /* 56 */ { VoteProc, L"Vote", 0, 0x30, 0, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE, GM_FLOAT_NONE },
};

} // namespace

const GmFloatingDialog * GmFloatingDialogGet (unsigned row) {
    if (row >= arrsize(s_floatingDialogs) || !s_floatingDialogs[row].name)
        return nullptr;
    return &s_floatingDialogs[row];
}

FrameChildCode GmFloatingDialogChild (unsigned row) {
    return GM_FLOAT_CHILD_BASE + row;
}

unsigned GmFloatingDialogFindKey (unsigned keyCommand) {
    if (keyCommand == GM_FLOAT_NONE)
        return GM_FLOAT_NONE;
    for (unsigned row = 0; row < arrsize(s_floatingDialogs); ++row) {
        if (s_floatingDialogs[row].name && s_floatingDialogs[row].keyCommand == keyCommand)
            return row;
    }
    return GM_FLOAT_NONE;
}
