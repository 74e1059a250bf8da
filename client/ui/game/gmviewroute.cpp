// The game view's answers to the party, commander, template, vendor and trade
// windows: which floating dialog each of their messages opens or closes; the
// announcement dialog; and the online and offline reports it queues as notices.
// The agents and players in these messages come from the game state and may
// be gone by the time they arrive: an unknown one is logged and dropped.

#include "client/ui/game/gmviewroute.h"

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/account/acctcli.h"
#include "client/char/charagent.h"
#include "client/char/charcli.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/char/chcliui.h"
#include "client/char/charquestui.h"
#include "client/chat/ctchat.h"
#include "client/const/constchar.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/mission/mscli.h"
#include "client/friend/friend.h"
#include "client/guild/guildcli.h"
#include "client/party/partycli.h"
#include "client/trade/trdcli.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/game/gmagentcommander.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmfloat.h"
#include "client/ui/game/invmsg.h"
#include "client/ui/game/gmperson.h"
#include "client/ui/game/gmskdialog.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/party/ptframe.h"
#include "client/ui/game/observe/observe.h"
#include "client/ui/game/party/ptobserve.h"
#include "client/ui/game/party/ptoutpost.h"
#include "client/ui/game/vendor/vnframe.h"
#include "client/ui/uiart.h"
#include "engine/frame/frinput.h"
#include "client/present/av.h"

#include <string>

namespace {

constexpr unsigned GM_ROW_AGENT_COMMANDER_0 = 0;
constexpr unsigned GM_ROW_ANNOUNCEMENT      = 7;
constexpr unsigned GM_ROW_DYE               = 11;
constexpr unsigned GM_ROW_HAIR_STYLE        = 15;
constexpr unsigned GM_ROW_MERCENARY_ROSTER  = 24;
constexpr unsigned GM_ROW_NPC_INTERACT      = 25;
constexpr unsigned GM_ROW_PARTY_BATTLE      = 27;
constexpr unsigned GM_ROW_PARTY_SEARCH      = 29;
constexpr unsigned GM_ROW_PET_COMMANDER     = 30;  // then 31 + a hero's commander slot
constexpr unsigned GM_ROW_SKILL_CAPTURE     = 43;
constexpr unsigned GM_ROW_SKILL_PLACE       = 44;
constexpr unsigned GM_ROW_SKILL_TOME        = 45;
constexpr unsigned GM_ROW_TEMPLATES_FIRST   = 46;
constexpr unsigned GM_ROW_TRADE             = 53;
constexpr unsigned GM_ROW_VENDOR            = 54;
constexpr unsigned GM_ROW_VENDOR_NPC        = 55;
constexpr unsigned GM_ROW_VOTE              = 56;

constexpr unsigned  GM_VENDOR_PREF_WINDOW = 92;
constexpr uintptr_t GM_VENDOR_LARGE       = 1;  // the dialog's user data: the large form

// The party windows the view keeps as its own children; the observed
// parties open empty until their window is built.
constexpr FrameChildCode CONTROL_OBSERVED_PARTIES_HUD = 88;
constexpr FrameChildCode CONTROL_PARTY_MAIN           = 89;
// The key command whose key the party frame's title names.
constexpr uint32_t       GM_KEY_PARTY                 = 191;
constexpr FrameChildCode CONTROL_PARTY_REDIRECT       = 90;
constexpr int            GM_PARTY_REDIRECT_LAYER      = 2;

const unsigned templateToDialogMap[GM_INT_TEMPLATES_DIALOGS] = { 46, 47, 48, 49, 50, 51, 52 };
STATIC_ASSERT(arrsize(templateToDialogMap) == 52 - GM_ROW_TEMPLATES_FIRST + 1);

const uint32_t s_routed[] = {
    UI_MSG_GAME_SELECT_PLAYER,      UI_MSG_SHOW_PARTY_BATTLE,        UI_MSG_TOGGLE_PARTY_SEARCH,
    UI_MSG_PARTY_BUTTON_ACTION,     UI_MSG_HERO_COMMANDER_OPEN_REQ,
    UI_MSG_HERO_COMMANDER_CLOSE_REQ, UI_MSG_PET_COMMANDER_OPEN_REQ,  UI_MSG_PET_COMMANDER_CLOSE_REQ,
    UI_MSG_CHAT_INSERT_TEMPLATE,    UI_MSG_CLOSE_TEMPLATE_DIALOG,   UI_MSG_TEMPLATE_DIALOG_SHOWN,    UI_MSG_OPEN_TEMPLATE_LOAD,
    UI_MSG_OPEN_TEMPLATE_MANAGE,    UI_MSG_OPEN_TEMPLATE_SAVE,       UI_MSG_OPEN_TEMPLATE_CODE,
    UI_MSG_OPEN_VOTE,               UI_MSG_CHAR_ACCUM_STAT,          UI_MSG_PARTY_REDIRECT,
    UI_MSG_TRADE_REQUESTED,         UI_MSG_OPEN_ANNOUNCEMENT,        UI_MSG_FRIEND_STATUS_CHANGED,
    UI_MSG_GUILD_MEMBER_UPDATED,    UI_MSG_OPEN_DYE,                 UI_MSG_OPEN_HAIR_STYLE,          UI_MSG_OPEN_MERCENARY_ROSTER,
    UI_MSG_OPEN_SKILL_CAPTURE,      UI_MSG_OPEN_SKILL_PLACE,         UI_MSG_ITEM_USE_TOME,
};

// The vendor whose services the vendor dialog shows; one game view at a time.
uint32_t s_vendorAgent;

bool GmViewFriendOnline (uint32_t status) {
    return status != 0 && status != FRIEND_STATUS_UNKNOWN;  // 0: offline
}

// A friend (category 1 before and after) who came online or went offline.
void GmViewFriendStatus (const UiMsgFriendStatusChanged & change) {
    const FriendRecord & record = *change.record;
    const bool           online = GmViewFriendOnline(record.status);
    if (record.category != FRIEND_CATEGORY_FRIENDS || change.category != FRIEND_CATEGORY_FRIENDS ||
        online == GmViewFriendOnline(change.status))
        return;
    if (online)
        PersonNotifyFriendOnline(record.friendName, record.characterName);
    else
        PersonNotifyFriendOffline(record.friendName, record.characterName);
}

// Another guild member who came online or went offline (a nonzero detail is
// online, as the roster shows it).
void GmViewGuildMemberStatus (const UiMsgGuildMemberUpdated & update) {
    const GuildMember & member = *update.member;
    const bool          online = member.detail != 0;
    if (online == (update.previousDetail != 0))
        return;
    const wchar_t * own = CharCliPlayerGetCharName(MissionCliGetPlayerId());
    if (own && !StrCmp(own, member.characterName))
        return;
    if (online)
        PersonNotifyGuildMemberOnline(member.memberName, member.characterName);
    else
        PersonNotifyGuildMemberOffline(member.memberName, member.characterName);
}

unsigned GmTemplateRow (uint32_t templatesDialog) {
    ASSERT(templatesDialog < arrsize(templateToDialogMap));
    return templateToDialogMap[templatesDialog];
}

// A code's type may come from a chat link: an unknown one is dropped.
unsigned GmTemplateRowOfType (uint32_t type, TemplatesDialog skill, TemplatesDialog equip) {
    if (type >= ACCOUNT_TEMPLATE_TYPES) {
        LogPrintf(LOG_ERROR, "Template dialog: type %u unknown\n", type);
        return GM_FLOAT_NONE;
    }
    return GmTemplateRow(type == ACCOUNT_TEMPLATE_TYPE_SKILL ? skill : equip);
}

void GmViewSelectPlayer (const UiMsgGameSelectPlayer & select) {
    const uint32_t agent = CharCliPlayerGetAgent(select.playerId);
    if (!agent) {
        LogPrintf(LOG_ERROR, "Select player %u: no character\n", select.playerId);
        return;
    }
    if (AvValidate(agent))
        AvSelectSetManual(agent);
    if (!(select.selectFlags & GM_SELECT_FLAG_NO_INTERACT))
        CharCliRequestInteract(select.selectFlags & (GM_SELECT_FLAG_DUE_TO_CLICK | GM_SELECT_FLAG_DBL_CLICK), agent);
}

// A hero's commander slot; GM_FLOAT_NONE for a hero without one.
unsigned GmHeroCommanderSlot (uint32_t heroAgent) {
    const GmHeroCommander * commander = GmContextGet() ? GmHeroCommanderFind(heroAgent) : nullptr;
    return commander ? commander->slot : GM_FLOAT_NONE;
}

// The hero's agent goes to heroAgent (0 when the hero is not active).
unsigned GmHeroCommanderRowOfHero (uint32_t heroId, uint32_t * heroAgent) {
    *heroAgent        = 0;
    unsigned iterator = 0;
    while (const CharHero * hero = CharCliEnumHeroes(&iterator)) {
        if (hero->hero == heroId) {
            *heroAgent          = hero->agent;
            const unsigned slot = GmHeroCommanderSlot(hero->agent);
            return slot == GM_FLOAT_NONE ? slot : GM_ROW_AGENT_COMMANDER_0 + slot;
        }
    }
    return GM_FLOAT_NONE;
}

unsigned GmPetCommanderRow (uint32_t petAgent) {
    CharPet pet;
    if (!CharCliGetPetInfo(petAgent, &pet))
        return GM_FLOAT_NONE;
    if (pet.owner == CharCliAgentGetControlled())
        return GM_ROW_PET_COMMANDER;
    const unsigned slot = GmHeroCommanderSlot(pet.owner);
    return slot == GM_FLOAT_NONE ? slot : GM_ROW_PET_COMMANDER + 1 + slot;
}

void GmViewCommander (FrameId view, unsigned row, bool open, const char what[], const uint32_t * id) {
    if (row == GM_FLOAT_NONE) {
        LogPrintf(LOG_ERROR, "%s %u: no commander slot\n", what, *id);
        return;
    }
    if (!open)
        GmFloatingDialogClose(view, row);
    else if (!GmFloatingDialogFind(view, row))
        GmFloatingDialogOpen(view, row, (void *) id);
}

// The offer comes from the server: one without bosses is dropped.
void GmViewSkillCapture (FrameId view, const UiMsgOpenSkillCapture & offer) {
    if (!offer.count) {
        LogPrintf(LOG_ERROR, "Skill capture offer without bosses: dropped\n");
        return;
    }
    GmFloatingDialogOpen(view, GM_ROW_SKILL_CAPTURE, (void *) &offer);
}

void GmViewSkillPlace (FrameId view, const UiMsgOpenSkillPlace & gained) {
    SkillPlaceOpen open = { gained.skill, gained.agent, gained.owned };
    GmFloatingDialogOpen(view, GM_ROW_SKILL_PLACE, &open);
}

// {tome item, profession, elite flag} from the server: a tome the client
// does not hold in detail, or a profession out of range, is dropped.
void GmViewSkillTome (FrameId view, const uint32_t words[3]) {
    SkillTomeOpen open = { words[0], words[1], words[2] };
    if (!open.tomeItem || !ItemCliValidate(open.tomeItem) || open.profession >= CHAR_PROFESSIONS) {
        LogPrintf(LOG_ERROR, "Skill tome %u of profession %u: dropped\n", open.tomeItem, open.profession);
        return;
    }
    // Copied: the name lives in the thread's rotating text buffers.
    const std::wstring title  = ItemCliGetName(open.tomeItem, 0, 0);
    const FrameId      dialog = GmFloatingDialogOpen(view, GM_ROW_SKILL_TOME, &open);
    if (dialog)
        FrameSetTitle(dialog, title.c_str());
}

void GmViewOpenUnlessOpen (FrameId view, unsigned row, void * record) {
    if (row != GM_FLOAT_NONE && !GmFloatingDialogFind(view, row))
        GmFloatingDialogOpen(view, row, record);
}

void GmViewTemplates (FrameId view, unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_CLOSE_TEMPLATE_DIALOG: {
            const unsigned row = GmTemplateRow(*(const uint32_t *) msg);
            if (!GmFloatingDialogFind(view, row))
                ErrorAssert("DialogGetFrame(frame, dialog)", __FILE__, __LINE__);
            GmFloatingDialogClose(view, row);
        } break;
        case UI_MSG_TEMPLATE_DIALOG_SHOWN: {
            UiMsgTemplateDialogShown & shown = *(UiMsgTemplateDialogShown *) msg;
            shown.isShown = GmFloatingDialogFind(view, GmTemplateRow(shown.dialog)) != 0;
        } break;
        case UI_MSG_OPEN_TEMPLATE_LOAD: {
            const auto & open = *(const TemplateDialogOpenMsg *) msg;
            if (MissionCliGetMap() == MISSION_MAP_GAME)
                break;
            GmViewOpenUnlessOpen(view, GmTemplateRowOfType(open.type, TEMPLATES_DIALOG_LOAD_SKILL, TEMPLATES_DIALOG_LOAD_EQUIP),
                                 msg);
        } break;
        case UI_MSG_OPEN_TEMPLATE_MANAGE: {
            const unsigned row = GmTemplateRow(TEMPLATES_DIALOG_MANAGE);
            if (GmFloatingDialogFind(view, row))
                ErrorAssert("!DialogGetFrame(frame, DLG_TEMPLATES_MANAGE)", __FILE__, __LINE__);
            GmFloatingDialogOpen(view, row, msg);
        } break;
        case UI_MSG_OPEN_TEMPLATE_SAVE: {
            const auto & open = *(const TemplateSaveOpenMsg *) msg;
            GmViewOpenUnlessOpen(view, GmTemplateRowOfType(open.type, TEMPLATES_DIALOG_SAVE_SKILL, TEMPLATES_DIALOG_SAVE_EQUIP),
                                 msg);
        } break;
        case UI_MSG_OPEN_TEMPLATE_CODE: {
            const auto &   open = *(const TemplateCodeOpenMsg *) msg;
            const unsigned row  = GmTemplateRowOfType(open.type, TEMPLATES_DIALOG_CODE_SKILL, TEMPLATES_DIALOG_CODE_EQUIP);
            if (row == GM_FLOAT_NONE)
                break;
            GmFloatingDialogClose(view, row);
            GmFloatingDialogOpen(view, row, msg);
        } break;
    }
}

} // namespace

void GmViewOnVendorService (FrameId view, const CharCliOfferRecord & record) {
    if (!VnServiceHasPage(record.type)) {
        LogPrintf(LOG_ERROR, "Vendor service %u: no page\n", record.type);
        return;
    }
    if (VnServiceNeedsOwnInventory(record.type) && !ItemCliHasOwnInventory()) {
        LogPrintf(LOG_ERROR, "Vendor service %u before the own inventory: dropped\n", record.type);
        return;
    }
    const bool     npc    = record.type == CHAR_TRANSACTION_GUILD_ADJUST_FACTION;
    const unsigned row    = npc ? GM_ROW_VENDOR_NPC : GM_ROW_VENDOR;
    FrameId        dialog = GmFloatingDialogFind(view, row);
    if (record.merchantAgentPending) {
        GmFloatingDialogClose(view, row);
        s_vendorAgent = record.merchantAgent;
        GmFloatingDialogClose(view, GM_ROW_NPC_INTERACT);
        GmFloatingDialogClose(view, GM_ROW_VENDOR_NPC);
        dialog = 0;
    }
    bool titled = npc;
    if (npc) {
        if (dialog)
            FrameActivate(dialog);
        else
            dialog = GmFloatingDialogOpen(view, row);
    } else {
        // Services 8 and 9 need the large window: a normal one is re-placed.
        const bool large = record.type == CHAR_TRANSACTION_GUILD_REGISTER || record.type == CHAR_TRANSACTION_GUILD_TABARD;
        if (!dialog) {
            dialog = GmFloatingDialogOpen(view, row);
            titled = true;
        } else if (FrameGetUserData(dialog) == GM_VENDOR_LARGE || !large) {
            FrameSendMsg(dialog, VN_FRAME_MSG_ADD_SERVICE, (void *) &record, nullptr);
            return;
        }
        if (!dialog)
            return;
        FrameSetUserData(dialog, large ? GM_VENDOR_LARGE : 0);
        FrameSetForm(view, large ? L"GmView-Vendor-Big" : L"GmView-Vendor");
        if (large)
            FrameSetSubclassFlags(dialog, UiCtlDlgProc, UI_DLG_NO_MOVE_REPORT, 0);
        else
            UiPlacementRestore(dialog, GM_VENDOR_PREF_WINDOW);
    }
    if (!dialog)
        return;
    if (titled) {
        const CodedText name = AvValidate(record.merchantAgent) ? CharCliAgentGetName(record.merchantAgent) : nullptr;
        FrameSetTitle(dialog, name ? name : TextEncode(GM_TEXT_MISSING));
    }
    FrameSendMsg(dialog, VN_FRAME_MSG_ADD_SERVICE, (void *) &record, nullptr);
}

uint32_t GmViewVendorAgent () {
    return s_vendorAgent;
}

void GmViewRememberSpeaker (uint32_t agent) {
    s_vendorAgent = agent;
}

void GmViewRouteRegister (FrameId view) {
    for (uint32_t msgId : s_routed)
        FrameRegisterMsg(view, msgId);
    FrameRegisterKey(view, GM_KEY_PARTY, 0);
    FrameCreate(view, 0, CONTROL_PARTY_MAIN, PtFrameProc, nullptr, L"Party");
    if (MissionCliIsObserver()) {
        FrameCreate(view, 0, CONTROL_OBSERVED_PARTIES_HUD, PtObservedPartiesHudProc, nullptr, L"ObservedPartiesHud");
        FrameSetTitle(FrameCreate(view, 0, OB_VIEW_CHILD_BAR, ObObserveBarProc, nullptr, L"ObserveAuto"),
                      TextEncode(OB_TEXT_BAR_TITLE));
    }
}

bool GmViewPartyKey (FrameId view, uint32_t key) {
    if (key != GM_KEY_PARTY)
        return false;
    if (const FrameId party = FrameGetChild(view, CONTROL_PARTY_MAIN))
        FrameClose(party);
    else
        FrameCreate(view, 0, CONTROL_PARTY_MAIN, PtFrameProc, nullptr, L"Party");
    return true;
}

bool GmViewRoute (FrameId view, unsigned msgId, void * msg) {
    switch (msgId) {
        case UI_MSG_GAME_SELECT_PLAYER:
            GmViewSelectPlayer(*(const UiMsgGameSelectPlayer *) msg);
            return true;
        case UI_MSG_SHOW_PARTY_BATTLE:
            if (*(const uint32_t *) msg)
                GmViewOpenUnlessOpen(view, GM_ROW_PARTY_BATTLE, nullptr);
            else
                GmFloatingDialogClose(view, GM_ROW_PARTY_BATTLE);
            return true;
        case UI_MSG_TOGGLE_PARTY_SEARCH:
            GmFloatingDialogToggle(view, GM_ROW_PARTY_SEARCH);
            return true;
        case UI_MSG_PARTY_BUTTON_ACTION:
            return true;
        case UI_MSG_HERO_COMMANDER_OPEN_REQ:
        case UI_MSG_HERO_COMMANDER_CLOSE_REQ: {
            const uint32_t * hero  = (const uint32_t *) msg;
            uint32_t         agent = 0;
            const unsigned   row   = GmHeroCommanderRowOfHero(*hero, &agent);
            GmViewCommander(view, row, msgId == UI_MSG_HERO_COMMANDER_OPEN_REQ, "Hero", hero);
            // The commander shows the hero once it is told the agent.
            if (const FrameId commander = row == GM_FLOAT_NONE ? 0 : GmFloatingDialogFind(view, row))
                FrameSendMsg(commander, AGENT_COMMANDER_MSG_SET_AGENT, &agent, nullptr);
        } return true;
        case UI_MSG_PET_COMMANDER_OPEN_REQ:
        case UI_MSG_PET_COMMANDER_CLOSE_REQ: {
            const uint32_t * pet = (const uint32_t *) msg;
            GmViewCommander(view, GmPetCommanderRow(*pet), msgId == UI_MSG_PET_COMMANDER_OPEN_REQ, "Pet", pet);
        } return true;
        case UI_MSG_PARTY_REDIRECT:
            if (const FrameId notice = FrameGetChild(view, CONTROL_PARTY_REDIRECT))
                FrameDestroy(notice);
            FrameSetLayer(FrameCreate(view, 0, CONTROL_PARTY_REDIRECT, PtRedirectProc, nullptr, L"DlgRedirect"),
                          GM_PARTY_REDIRECT_LAYER);
            return true;
        case UI_MSG_OPEN_VOTE:
            GmFloatingDialogOpen(view, GM_ROW_VOTE, msg);
            return true;
        case UI_MSG_OPEN_ANNOUNCEMENT:
            // Only the newest announcement shows: opening destroys an open one.
            GmFloatingDialogOpen(view, GM_ROW_ANNOUNCEMENT, (void *) ((const UiMsgCharText *) msg)->text);
            return true;
        case UI_MSG_FRIEND_STATUS_CHANGED:
            GmViewFriendStatus(*(const UiMsgFriendStatusChanged *) msg);
            return true;
        case UI_MSG_GUILD_MEMBER_UPDATED:
            GmViewGuildMemberStatus(*(const UiMsgGuildMemberUpdated *) msg);
            return true;
        case UI_MSG_OPEN_DYE:
            // {dye, item} is the create param.
            GmFloatingDialogOpen(view, GM_ROW_DYE, msg);
            return true;
        case UI_MSG_OPEN_HAIR_STYLE:
            GmFloatingDialogOpen(view, GM_ROW_HAIR_STYLE, nullptr);
            return true;
        case UI_MSG_OPEN_MERCENARY_ROSTER:
            GmFloatingDialogOpen(view, GM_ROW_MERCENARY_ROSTER, nullptr);
            return true;
        case UI_MSG_OPEN_SKILL_CAPTURE:
            GmViewSkillCapture(view, *(const UiMsgOpenSkillCapture *) msg);
            return true;
        case UI_MSG_OPEN_SKILL_PLACE:
            GmViewSkillPlace(view, *(const UiMsgOpenSkillPlace *) msg);
            return true;
        case UI_MSG_ITEM_USE_TOME:
            GmViewSkillTome(view, (const uint32_t *) msg);
            return true;
        case UI_MSG_TRADE_REQUESTED:
            // The trade client's record {incoming flag, partner} is the create param.
            GmFloatingDialogOpen(view, GM_ROW_TRADE, msg);
            return true;
        case UI_MSG_CHAR_ACCUM_STAT:
            GmViewOnVendorService(view, *(const CharCliOfferRecord *) msg);
            return true;
        case UI_MSG_CLOSE_TEMPLATE_DIALOG:
        case UI_MSG_TEMPLATE_DIALOG_SHOWN:
        case UI_MSG_OPEN_TEMPLATE_LOAD:
        case UI_MSG_OPEN_TEMPLATE_MANAGE:
        case UI_MSG_OPEN_TEMPLATE_SAVE:
        case UI_MSG_OPEN_TEMPLATE_CODE:
            GmViewTemplates(view, msgId, msg);
            return true;
        case UI_MSG_CHAT_INSERT_TEMPLATE:
            ChatEditInsertTemplate((const wchar_t *) msg);
            return true;
    }
    return false;
}
