// One group of the help guide's page: web links on one topic, rebuilt from
// the game state whenever that topic changes. The group counts the links
// whose page is available and tells the page when the first one arrives and
// when the last one goes, so that a group without pages hides whole.

#include "client/ui/game/gmhelpguide_local.h"

#include "base/rtl/array.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/services/url.h"
#include "client/char/charcli.h"
#include "client/char/charquest.h"
#include "client/char/chcliprof.h"
#include "client/char/chcliquery.h"
#include "client/char/chcliskill.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/guild/guildcli.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictlweblink.h"
#include "engine/controls/ctlframelist.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t GUIDE_GROUP_LIST_STYLES   = 0x300;
constexpr float    GUIDE_GROUP_INDENT        = 18;
constexpr uint32_t GUIDE_GROUP_HEADER_PLACE  = FRAME_PLACE_CONSUME_H | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;
constexpr uint32_t GUIDE_GROUP_LIST_PLACE    = FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP;
constexpr float    GUIDE_GROUP_MEASURE_HEIGHT = 100000;
constexpr unsigned GUIDE_TEXT_LITERAL        = 8;  // "%str1%"
constexpr unsigned GUIDE_TEXT_PROFESSION     = 70157;

const unsigned s_guideGroupNames[HELP_ENTRY_GROUP_TYPES] = { 69095, 70159, 70160, 70161, 70162, 69096 };

struct GuideGeneralPage {
    unsigned textId;
    unsigned urlId;
};
constexpr GuideGeneralPage s_guideGeneralPages[] = {
    { 69093, URL_ID_HOME },  { 69091, URL_ID_GUIDES },          { 70158, URL_ID_GAME_UPDATES },
    { 69090, URL_ID_FANSITES }, { 91435, URL_ID_ERROR_CODE_45 },
};

// The broadcasts that rebuild each group type; 0 ends a row.
constexpr unsigned GUIDE_REFRESH_MSGS = 8;
constexpr unsigned s_guideRefreshMsgs[HELP_ENTRY_GROUP_TYPES][GUIDE_REFRESH_MSGS] = {
    { UI_MSG_QUEST_CHANGED, UI_MSG_QUEST_DELETED, UI_MSG_QUEST_ENTRY_CHANGED },
    { UI_MSG_GUILD_ALLIANCE_CHANGED, UI_MSG_GUILD_ALLIANCE_REMOVED, UI_MSG_GUILD_ALLIANCE_CLEARED,
      UI_MSG_GUILD_INFO_CHANGED, UI_MSG_GUILD_LEFT, UI_MSG_GUILD_ROSTER_READY, UI_MSG_GUILD_INVITATION_ADDED,
      UI_MSG_GUILD_INVITATION_REMOVED },
    { UI_MSG_HELP_GUIDE_MISSIONS_CHANGED },
    { UI_MSG_HELP_GUIDE_SKILLS_CHANGED, UI_MSG_SKILL_BAR_CHANGED },
    { UI_MSG_PROFESSION_CHANGED, UI_MSG_SKILL_BAR_CHANGED },
    {},
};

// Bit t: groups of type t are open. Lives from the class's first use to its
// shut-down, so a closed group stays closed when the window opens again.
BitArray * s_groupTypeOpenBits;

int GuideLinkSortsAfter (FrameId a, FrameId b) {
    TArray<wchar_t> textA, textB;
    FrameSendMsg(a, UI_WEBLINK_MSG_GET_TEXT, &textA, nullptr);
    FrameSendMsg(b, UI_WEBLINK_MSG_GET_TEXT, &textB, nullptr);
    return StrCmpNatural(textA.Ptr(), textB.Ptr()) > 0;
}

bool GuideIsOnSkillBar (uint32_t agent, uint32_t skillId) {
    for (unsigned hotKey = 0; hotKey < CHAR_SKILL_HOTKEYS; ++hotKey) {
        uint32_t skill = 0, copy = 0;
        HotKeyGetSkill(agent, hotKey, &skill, &copy);
        if (skill == skillId)
            return true;
    }
    return false;
}

// A guild's name once per refresh, case-sensitively.
class GuideNameSet {
public:
    bool Find (const wchar_t text[]) const {
        for (const wchar_t * name : m_names)
            if (!StrCmp(name, text))
                return true;
        return false;
    }
    void Add (const wchar_t text[]) {
        UI_ASSERT_NAMED(text, "text");
        UI_ASSERT_NAMED(text[0], "text[0]");
        UI_ASSERT_NAMED(!Find(text), "!Find(text)");
        m_names.Add(text);
    }

private:
    TArray<const wchar_t *> m_names;
};

class HelpGuideGroup final : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return Child(HELP_GUIDE_GROUP_CHILD_LIST); }
    void    Fill ();
    void    FillQuests ();
    void    FillGuilds ();
    void    FillSkills ();
    void    FillCharacter ();
    void    RemoveLinks ();
    void    AddLink (CodedText text, unsigned targetMsg, void * target);
    void    AddMissionLink (uint32_t missionId, uint32_t missionMap);
    void    AddSkillLink (uint32_t skillId);
    void    PageFound ();
    void    PageLost ();
    void    Open (bool open);
    bool    IsRefresh (unsigned msgId, const void * msg) const;
    template <class Place>
    void Layout (Place place, MathRect * margins) const;

    unsigned       m_groupType          = HELP_ENTRY_GROUP_TYPES;
    FrameChildCode m_nextItemCode       = 0;
    unsigned       m_availablePageCount = 0;
};

void HelpGuideGroup::OnCreate (void * msg) {
    m_groupType = (unsigned) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(m_groupType < HELP_ENTRY_GROUP_TYPES, "m_groupType < HELP_ENTRY_GROUP_TYPES");
    const bool open = s_groupTypeOpenBits->BitTest(m_groupType);
    const bool hasHeader = FrameTestStyles(m_frameId, HELP_GUIDE_GROUP_STYLE_HEADER) != 0;
    if (hasHeader) {
        const FrameId header = FrameCreate(m_frameId, 0, HELP_GUIDE_GROUP_CHILD_HEADER, UiCtlGroupHeaderProc,
                                           (void *) TextEncode(s_guideGroupNames[m_groupType]), nullptr);
        FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(open), nullptr);
    }
    const FrameId list = FrameCreate(m_frameId, GUIDE_GROUP_LIST_STYLES, HELP_GUIDE_GROUP_CHILD_LIST, CtlFrameListProc,
                                     nullptr, nullptr);
    FrameShow(list, !hasHeader || open);
    if (m_groupType == HELP_GUIDE_GROUP_QUESTS || m_groupType == HELP_GUIDE_GROUP_GUILDS)
        CtlFrameListSetSortFunc(list, GuideLinkSortsAfter);
    Fill();
    for (unsigned msgId : s_guideRefreshMsgs[m_groupType])
        if (msgId)
            FrameRegisterMsg(m_frameId, msgId);
}

// ---------------------------------------------------------------------------
// Links and the count of available pages
// ---------------------------------------------------------------------------

void HelpGuideGroup::PageFound () {
    if (!m_availablePageCount++)
        FrameNotify(m_frameId, FRAME_NOTIFY_EX, 1, nullptr);
}

void HelpGuideGroup::PageLost () {
    UI_ASSERT_NAMED(m_availablePageCount > 0, "m_availablePageCount > 0");
    if (!--m_availablePageCount)
        FrameNotify(m_frameId, FRAME_NOTIFY_EX, 0, nullptr);
}

void HelpGuideGroup::AddLink (CodedText text, unsigned targetMsg, void * target) {
    const FrameId        list = List();
    const FrameChildCode code = m_nextItemCode++;
    const FrameId link = CtlFrameListAddItem(list, UI_WEBLINK_STYLE_TALL, code, UiCtlWebLinkProc, nullptr);
    uint32_t available = 0;
    FrameSendMsg(link, UI_WEBLINK_MSG_GET_AVAILABLE, &available, nullptr);
    if (available)
        PageFound();
    CtlFrameListShowItem(list, code, available != 0);
    FrameSendMsg(link, UI_WEBLINK_MSG_SET_TEXT, (void *) text, nullptr);
    FrameSendMsg(link, targetMsg, target, nullptr);
}

void HelpGuideGroup::AddMissionLink (uint32_t missionId, uint32_t missionMap) {
    const unsigned kindTextId = HelpGuideMissionKindTextId(missionId, missionMap);
    const CodedText text = TextEncodeParams(
        HELP_GUIDE_TEXT_MISSION, { { TEXT_PARAM_CODED_FIRST, TextEncode(ConstMissionGetClientData(missionId).nameTextId) },
                                   { TEXT_PARAM_CODED_FIRST + 1, TextEncode(kindTextId) } });
    UiWebLinkMission target = { missionId, missionMap };
    AddLink(text, UI_WEBLINK_MSG_SET_MISSION, &target);
}

void HelpGuideGroup::AddSkillLink (uint32_t skillId) {
    AddLink(TextEncode(ConstSkillGetData(skillId)->nameTextId), UI_WEBLINK_MSG_SET_SKILL,
            FrameMsgFromValue(skillId));
}

void HelpGuideGroup::RemoveLinks () {
    const FrameId  list = List();
    FrameChildCode code = 0;
    while (const FrameId link = CtlFrameListGetRelatedItem(list, CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code)) {
        uint32_t available = 0;
        FrameSendMsg(link, UI_WEBLINK_MSG_GET_AVAILABLE, &available, nullptr);
        if (available)
            PageLost();
        CtlFrameListRemoveItem(list, code);
    }
    UI_ASSERT_NAMED(!m_availablePageCount, "!m_availablePageCount");
}

// ---------------------------------------------------------------------------
// Filling by type
// ---------------------------------------------------------------------------

void HelpGuideGroup::FillQuests () {
    unsigned index = 0;
    for (uint32_t id; (id = CharCliEnumChallenges(&index)) != CHAR_CHALLENGE_NONE;) {
        if (id >= UI_WEBLINK_CHALLENGES) {  // the server's id; a link cannot name it
            LogPrintf(LOG_ERROR, "HelpGuide: quest %u has no page", id);
            continue;
        }
        CharCliChallengeInfo info;
        CharCliGetChallengeInfo(id, &info);
        AddLink(TextEncodeParams(GUIDE_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, info.name } }),
                UI_WEBLINK_MSG_SET_CHALLENGE, FrameMsgFromValue(id));
    }
    index = 0;
    const unsigned map = MissionCliGetMap();
    if (CharCliEnumQuestEntries(&index) != (uint32_t) -1 && map < MISSION_MAPS)
        AddMissionLink(MissionCliGetMissionId(), map);
}

void HelpGuideGroup::FillGuilds () {
    GuideNameSet  names;
    auto     add  = [&](const wchar_t name[]) {
        if (!name || !name[0] || names.Find(name))
            return;
        names.Add(name);
        AddLink(TextEncodeParams(GUIDE_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, name } }), UI_WEBLINK_MSG_SET_GUILD,
                (void *) name);
    };
    unsigned slot = 0;
    while (const wchar_t * name = GuildCliEnumGuilds(&slot))
        add(name);
    slot = 0;
    while (const GuildInvitation * invitation = GuildCliEnumInvitations(&slot))
        add(invitation->guildName);
}

void HelpGuideGroup::FillSkills () {
    const uint32_t agent = CharCliAgentGetControlled();
    unsigned       added = 0;
    for (const HelpGuideSkill * skill = HelpGuideEnumSkills(nullptr);
         skill && added < HELP_GUIDE_SKILL_LINKS_MAX; skill = HelpGuideEnumSkills(skill)) {
        if (GuideIsOnSkillBar(agent, skill->skillId))
            continue;
        AddSkillLink(skill->skillId);
        ++added;
    }
}

void HelpGuideGroup::FillCharacter () {
    const uint32_t agent = CharCliAgentGetControlled();
    if (!agent)
        return;
    for (uint32_t profession :
         { CharCliAgentGetPrimaryProfession(agent), CharCliAgentGetSecondaryProfession(agent) }) {
        if (profession == CHAR_PROFESSION_NONE || profession >= CHAR_PROFESSIONS)  // none, or not known yet
            continue;
        const CodedText name = TextEncode(ConstCharGetProfessionTextId(profession));
        AddLink(TextEncodeParams(GUIDE_TEXT_PROFESSION, { { TEXT_PARAM_CODED_FIRST, name } }),
                UI_WEBLINK_MSG_SET_PROFESSION, FrameMsgFromValue(profession));
    }
    for (unsigned hotKey = 0; hotKey < CHAR_SKILL_HOTKEYS; ++hotKey) {
        uint32_t skill = 0, copy = 0;
        HotKeyGetSkill(agent, hotKey, &skill, &copy);
        if (skill)
            AddSkillLink(skill);
    }
}

void HelpGuideGroup::Fill () {
    RemoveLinks();
    switch (m_groupType) {
        case HELP_GUIDE_GROUP_QUESTS:    FillQuests(); break;
        case HELP_GUIDE_GROUP_GUILDS:    FillGuilds(); break;
        case HELP_GUIDE_GROUP_MAPS:
            for (const HelpGuideMission * node = HelpGuideEnumMissions(nullptr); node;
                 node = HelpGuideEnumMissions(node))
                AddMissionLink(node->missionId, node->mapKind);
            break;
        case HELP_GUIDE_GROUP_SKILLS:    FillSkills(); break;
        case HELP_GUIDE_GROUP_CHARACTER: FillCharacter(); break;
        case HELP_GUIDE_GROUP_GENERAL:
            for (const GuideGeneralPage & page : s_guideGeneralPages)
                AddLink(TextEncode(page.textId), UI_WEBLINK_MSG_SET_URL, FrameMsgFromValue(page.urlId));
            break;
    }
    FrameSizeChanged(m_frameId);
}

// ---------------------------------------------------------------------------
// Messages, opening and layout
// ---------------------------------------------------------------------------

bool HelpGuideGroup::IsRefresh (unsigned msgId, const void * msg) const {
    const unsigned * row = s_guideRefreshMsgs[m_groupType];
    if (!msgId || std::find(row, row + GUIDE_REFRESH_MSGS, msgId) == row + GUIDE_REFRESH_MSGS)
        return false;
    // The bar and the professions count only for the controlled agent.
    if (msgId == UI_MSG_SKILL_BAR_CHANGED)
        return ((const UiMsgSkillBarChanged *) msg)->agent == CharCliAgentGetControlled();
    if (msgId == UI_MSG_PROFESSION_CHANGED)
        return ((const UiMsgProfessionChanged *) msg)->agent == CharCliAgentGetControlled();
    return true;
}

bool HelpGuideGroup::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 0;
    if (hdr.msgId == HELP_GUIDE_GROUP_MSG_HAS_PAGES) {
        UI_ASSERT_NAMED(msg, "pagesAreAvailable");
        *(uint32_t *) msg = m_availablePageCount != 0;
        return true;
    }
    if (!IsRefresh(hdr.msgId, msg))
        return false;
    Fill();
    return true;
}

void HelpGuideGroup::Open (bool open) {
    FrameShow(List(), open);
    if (open)
        s_groupTypeOpenBits->SetBit(m_groupType);
    else
        s_groupTypeOpenBits->ClearBit(m_groupType);
    FrameSizeChanged(m_frameId);
    FrameInvalidateLayout(m_frameId);
}

void HelpGuideGroup::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == HELP_GUIDE_GROUP_CHILD_HEADER) {
        if (note.notifyId == FRAME_NOTIFY_EX)
            Open(note.value != 0);
        return;
    }
    if (note.childCode != HELP_GUIDE_GROUP_CHILD_LIST || note.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
        return;
    const FrameNotifyMsg & link = *(const FrameNotifyMsg *) note.value;
    if (link.notifyId == FRAME_NOTIFY_EX) {  // the link's page came or went
        if (link.value)
            PageFound();
        else
            PageLost();
        CtlFrameListShowItem(List(), link.childCode, link.value != 0);
    } else if (link.notifyId == FRAME_NOTIFY_EX + 1 && !link.value) {  // its text is decoded
        CtlFrameListResortItem(List(), link.childCode);
    }
}

template <class Place>
void HelpGuideGroup::Layout (Place place, MathRect * margins) const {
    if (const FrameId header = Child(HELP_GUIDE_GROUP_CHILD_HEADER))
        place(header, GUIDE_GROUP_HEADER_PLACE);
    FrameMarginsShrink(GUIDE_GROUP_INDENT, FRAME_EDGE_LEFT, margins);
    if (FrameIsShown(List()))
        place(List(), GUIDE_GROUP_LIST_PLACE);
}

void HelpGuideGroup::OnResize (void * msg) {
    const MathVec2 size    = ((const FrameMsgRectChanged *) msg)->clientSize;
    MathRect       margins = { 0, 0, size.x, size.y };
    Layout([&](FrameId child, uint32_t flags) { FramePlaceInMargins(child, flags, &margins, nullptr); },
           &margins);
}

void HelpGuideGroup::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathRect     margins  = { 0, 0, measure.availableWidth, GUIDE_GROUP_MEASURE_HEIGHT };
    MathVec2     occupied = { 0, 0 };
    Layout([&](FrameId child, uint32_t flags) {
        FrameMeasureInMargins(child, flags, &margins, &occupied, nullptr);
    }, &margins);
    *measure.answer = { measure.availableWidth, occupied.y };
}

} // namespace

int HelpGuideGroupProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_INIT) {
        s_groupTypeOpenBits = new BitArray;
        for (unsigned groupType = 0; groupType < HELP_ENTRY_GROUP_TYPES; ++groupType)
            s_groupTypeOpenBits->SetBit(groupType);
    } else if (hdr.msgId == FRAME_MSG_CLASS_SHUTDOWN) {
        delete s_groupTypeOpenBits;
        s_groupTypeOpenBits = nullptr;
    }
    return UiCtlInstanceProc<HelpGuideGroup>(hdr, msg, reply);
}
