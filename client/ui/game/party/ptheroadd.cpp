// The hero-add selector of the own player's entry in an outpost: the own
// heroes that are not in use, by primary profession, to add to the party.
// It shows while the party has room and heroes are left to add.

#include "client/ui/game/party/pt_local.h"

#include "base/rtl/log.h"
#include "client/char/chclihero.h"
#include "client/char/chclireq.h"
#include "client/char/chcliquerysub.h"
#include "client/const/constchar.h"
#include "client/party/partycli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/gmprof.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/party/ptutil.h"
#include "engine/controls/ctldroplist.h"

#include <algorithm>

namespace {

constexpr FrameChildCode PT_HERO_ADD_CHILD_LIST  = 0;
constexpr uint32_t       PT_HERO_ADD_LIST_STYLES = 8960;
constexpr float          PT_HERO_ADD_LIST_HEIGHT = 150;
constexpr float          PT_HERO_ADD_INDENT      = 20;
constexpr unsigned       PT_TEXT_ADD_HERO        = 50539;
constexpr unsigned       PT_TEXT_HERO_ITEM       = 1222;
constexpr unsigned       PT_PROFESSION_FIRST     = 1;
constexpr unsigned       PT_PROFESSION_LAST      = 10;
constexpr unsigned       PT_HEROES_ACTIVE_MAX    = 7;

constexpr unsigned s_heroMsgs[] = { UI_MSG_HERO_ACTIVATED, UI_MSG_HERO_DATA_ADDED, UI_MSG_HERO_DEACTIVATED,
                                    UI_MSG_HERO_DISABLED, UI_MSG_HERO_ENABLED };

class PtHeroAdd : public UiCtlInstance {
public:
    void OnCreate (void *) override;
    void OnChildNotify (void * msg) override;
    void OnResize (void * msg) override;
    void OnMeasure (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId List () const { return FrameGetChild(m_frameId, PT_HERO_ADD_CHILD_LIST); }
    void    Fill ();
    void    AddHero (const CharHeroData & hero);
    void    UpdateShown ();
};

void PtHeroAdd::OnCreate (void *) {
    const FrameId list = FrameCreate(m_frameId, PT_HERO_ADD_LIST_STYLES, PT_HERO_ADD_CHILD_LIST, UiCtlDropListProc,
                                     nullptr, nullptr);
    CtlDropListSetListHeight(list, PT_HERO_ADD_LIST_HEIGHT);
    for (unsigned msgId : s_heroMsgs)
        FrameRegisterMsg(m_frameId, msgId);
    PtRegisterPartyMemberMsgs(m_frameId);
    Fill();
    UpdateShown();
}

// A hero wearing the own character's look goes by that character's name.
void PtHeroAdd::AddHero (const CharHeroData & hero) {
    if (hero.hero == HERO_UNUSED || hero.hero >= HEROES) {
        LogPrintf(LOG_ERROR, "Hero selector: hero %u unknown\n", hero.hero);
        return;
    }
    const CodedText profession = GmFormatProfessionText(hero.primary, hero.secondary, hero.level);
    TArray<wchar_t> literal;
    const CharHeroData * custom = CharCliFindHeroByHeroId(hero.hero);
    const CodedText text = custom && custom->customLook && custom->name[0]
        ? TextEncodeParams(PT_TEXT_HERO_ITEM, { { TEXT_PARAM_CODED_FIRST, profession },
                                                { TEXT_PARAM_LITERAL_FIRST + 1, GmTextPlayerLiteral(&literal, custom->name) } })
        : TextEncodeParams(PT_TEXT_HERO_ITEM,
                           { { TEXT_PARAM_CODED_FIRST, profession },
                             { TEXT_PARAM_CODED_FIRST + 1, TextEncode(ConstHeroGetClientData(hero.hero)->nameTextId) } });
    if (CharCliIsHeroDisabled(hero.hero))
        CtlDropListAddItemDisabled(List(), text, hero.hero);
    else
        CtlDropListAddItem(List(), text, hero.hero);
}

void PtHeroAdd::Fill () {
    CtlDropListClear(List());
    CtlDropListAddItem(List(), TextEncode(PT_TEXT_ADD_HERO), 0);
    CtlDropListSetSelection(List(), 0);
    for (unsigned profession = PT_PROFESSION_FIRST; profession <= PT_PROFESSION_LAST; ++profession) {
        unsigned iterator = 0;
        while (const CharHeroData * hero = CharCliEnumHeroData(&iterator))
            if (!hero->agent && hero->primary == profession)
                AddHero(*hero);
    }
}

void PtHeroAdd::UpdateShown () {
    const unsigned limit = std::min(CharCliGetHeroDataCount(), PT_HEROES_ACTIVE_MAX);
    FrameShow(List(), PtGetPartySize(0) < PtGetMaxPartySize() && CharCliGetHeroCount() < limit);
}

void PtHeroAdd::OnChildNotify (void * msg) {
    const auto & notify = *(const FrameNotifyMsg *) msg;
    if (notify.childCode != PT_HERO_ADD_CHILD_LIST || notify.notifyId != CTL_DROPLIST_NOTIFY_CHANGED)
        return;
    if (const uint32_t hero = CtlDropListGetItemValue(List(), (unsigned) notify.value))
        CharCliRequestHeroAdd(hero);
}

bool PtHeroAdd::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int * result) {
    *result = 1;
    switch (hdr.msgId) {
        case UI_MSG_HERO_ACTIVATED:
        case UI_MSG_HERO_DATA_ADDED:
        case UI_MSG_HERO_DEACTIVATED:
            Fill();
            UpdateShown();
            return true;
        case UI_MSG_HERO_DISABLED:
        case UI_MSG_HERO_ENABLED:
            Fill();
            return true;
    }
    if (!PtIsPartyMemberMsg(hdr.msgId))
        return false;
    if (*(const uint32_t *) msg == 0)
        UpdateShown();
    return true;
}

void PtHeroAdd::OnResize (void * msg) {
    PtPlacer placer = { PtRowMargins(((const FrameMsgRectChanged *) msg)->clientSize), nullptr };
    placer.Shrink(PT_HERO_ADD_INDENT, FRAME_EDGE_LEFT);
    placer.Place(List(), 0x60, 0x60);
}

void PtHeroAdd::OnMeasure (void * msg) {
    const auto & measure  = *(const FrameMsgMeasure *) msg;
    MathVec2     measured = { 0, 0 };
    PtPlacer     placer   = { PtMeasureMargins(measure), &measured };
    placer.Place(List(), 0x130, 0x130);
    *measure.answer = measured;
}

} // namespace

int PtHeroAddProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<PtHeroAdd>(hdr, msg, reply);
}
