// The help guide's lists of recent maps and skills: selecting the entry at
// the front changes nothing; any other selection moves or adds it to the
// front and tells the windows.

#include "client/ui/game/gmhelpguide.h"

#include "base/rtl/mem.h"
#include "client/const/constmission.h"
#include "client/const/constskill.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmsubcontext.h"
#include "engine/frame/frame.h"

#include <new>

namespace HelpGuide {

struct Context {
    TList<HelpGuideMission> missions{ &HelpGuideMission::link };
    TList<HelpGuideSkill>   skills{ &HelpGuideSkill::link };
};

Context * s_context;

Context & Require () {
    UI_ASSERT_NAMED(s_context, "HelpGuide::s_context");
    return *s_context;
}

template <class T>
void FreeAll (TList<T> * list) {
    while (T * node = list->Head()) {
        list->Unlink(node);
        node->~T();
        MemFree(node);
    }
}

template <class T>
unsigned Count (const TList<T> & list) {
    unsigned count = 0;
    for (const T * node = list.Head(); node; node = list.Next(node))
        ++count;
    return count;
}

// Moves the matching node to the front, or adds a fresh one there (dropping
// the oldest at the limit) and returns it to be filled; *changed is false
// when the node was at the front already.
template <class T, class Match>
T * Select (TList<T> * list, unsigned limit, Match match, bool * changed) {
    T * node = list->Head();
    *changed = !node || !match(*node);
    if (!*changed)
        return nullptr;
    for (; node && !match(*node); node = list->Next(node)) {}
    if (node) {
        list->Unlink(node);
        list->LinkHead(node);
        return nullptr;
    }
    if (Count(*list) >= limit) {
        T * oldest = list->Tail();
        list->Unlink(oldest);
        oldest->~T();
        MemFree(oldest);
    }
    node = new (MEM_ALLOC(sizeof(T))) T();
    list->LinkHead(node);
    return node;
}

} // namespace HelpGuide

void HelpGuideContextCreate () {
    UI_ASSERT_NAMED(!HelpGuide::s_context, "!HelpGuide::s_context");
    HelpGuide::s_context = new (MEM_ALLOC(sizeof(HelpGuide::Context))) HelpGuide::Context();
}

void HelpGuideContextReset () {
    HelpGuide::Context & context = HelpGuide::Require();
    HelpGuide::FreeAll(&context.missions);
    HelpGuide::FreeAll(&context.skills);
}

void HelpGuideContextDestroy () {
    HelpGuideContextReset();
    HelpGuide::s_context->~Context();
    MemFree(HelpGuide::s_context);
    HelpGuide::s_context = nullptr;
}

void HelpGuideSelectMission (uint32_t missionId, uint32_t mapKind) {
    HelpGuide::Context & context = HelpGuide::Require();
    UI_ASSERT_NAMED(missionId < MISSIONS, "missionId < MISSIONS");
    bool changed = false;
    auto same    = [&] (const HelpGuideMission & node) { return node.missionId == missionId && node.mapKind == mapKind; };
    if (HelpGuideMission * node = HelpGuide::Select(&context.missions, HELP_GUIDE_MISSIONS_MAX, same, &changed)) {
        node->missionId = missionId;
        node->mapKind   = mapKind;
    }
    if (changed)
        FrameBroadcastMsg(UI_MSG_HELP_GUIDE_MISSIONS_CHANGED, nullptr, nullptr);
}

void HelpGuideSelectSkill (uint32_t skillId) {
    HelpGuide::Context & context = HelpGuide::Require();
    UI_ASSERT_NAMED(skillId < SKILLS, "skillId < SKILLS");
    bool changed = false;
    auto same    = [&] (const HelpGuideSkill & node) { return node.skillId == skillId; };
    if (HelpGuideSkill * node = HelpGuide::Select(&context.skills, HELP_GUIDE_SKILLS_MAX, same, &changed))
        node->skillId = skillId;
    if (changed)
        FrameBroadcastMsg(UI_MSG_HELP_GUIDE_SKILLS_CHANGED, nullptr, nullptr);
}

const HelpGuideMission * HelpGuideEnumMissions (const HelpGuideMission * previous) {
    const HelpGuide::Context & context = HelpGuide::Require();
    return previous ? context.missions.Next(previous) : context.missions.Head();
}

const HelpGuideSkill * HelpGuideEnumSkills (const HelpGuideSkill * previous) {
    const HelpGuide::Context & context = HelpGuide::Require();
    return previous ? context.skills.Next(previous) : context.skills.Head();
}
