#include "client/ui/game/gmposseroster.h"

#include "base/rtl/error.h"
#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chcliquerysub.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmagentdoll.h"
#include "engine/frame/frinput.h"

#include <algorithm>

namespace {

// A doll is at most this much wider than high.
constexpr float GM_POSSE_CELL_ASPECT = 0.75f;

struct GmPosse {
    FrameId  frameId;
    unsigned count;
    uint32_t agents[GM_POSSE_AGENTS];
    uint32_t selected;
};

unsigned GmPosseIndexOf (const GmPosse & posse, uint32_t agent) {
    const uint32_t * end = posse.agents + posse.count;
    return (unsigned) (std::find(posse.agents, end, agent) - posse.agents);
}

float GmPosseCellWidth (const GmPosse & posse, const MathVec2 & size) {
    return posse.count ? std::min(size.y * GM_POSSE_CELL_ASPECT, size.x / (float) posse.count) : 0;
}

void GmPosseLayout (const GmPosse & posse) {
    MathVec2 size;
    FrameGetLayoutInfo(posse.frameId, nullptr, &size, nullptr, nullptr);
    const float cell = GmPosseCellWidth(posse, size);
    for (unsigned i = 0; i < posse.count; ++i) {
        const MathVec2 pos = { cell * (float) i, 0 };
        FrameSetRect(FrameGetChild(posse.frameId, GM_POSSE_CHILD_HIGHLIGHT + i), pos, { cell, size.y });
        FrameSetRect(FrameGetChild(posse.frameId, GM_POSSE_CHILD_DOLL + i), pos, { cell, size.y });
    }
}

void GmPosseMark (const GmPosse & posse) {
    for (unsigned i = 0; i < posse.count; ++i)
        FrameSendMsg(FrameGetChild(posse.frameId, GM_POSSE_CHILD_HIGHLIGHT + i), GM_CTL_SELECTION_MSG_SET_SELECTED,
                     FrameMsgFromValue(posse.agents[i] == posse.selected), nullptr);
}

// The dolls again for the controlled character and the heroes it has now;
// a selection that left the roster falls back to the first doll.
void GmPosseRebuild (GmPosse * posse) {
    for (unsigned i = 0; i < posse->count; ++i) {
        FrameDestroy(FrameGetChild(posse->frameId, GM_POSSE_CHILD_DOLL + i));
        FrameDestroy(FrameGetChild(posse->frameId, GM_POSSE_CHILD_HIGHLIGHT + i));
    }
    posse->count = 0;
    if (const uint32_t controlled = CharCliAgentGetControlled())
        posse->agents[posse->count++] = controlled;
    unsigned iterator = 0;
    while (posse->count < GM_POSSE_AGENTS) {
        const CharHero * hero = CharCliEnumHeroes(&iterator);
        if (!hero)
            break;
        if (hero->agent)
            posse->agents[posse->count++] = hero->agent;
    }
    for (unsigned i = 0; i < posse->count; ++i) {
        FrameCreate(posse->frameId, 0, GM_POSSE_CHILD_HIGHLIGHT + i, GmCtlSelectionProc, nullptr, nullptr);
        const FrameId doll = FrameCreate(posse->frameId, 0, GM_POSSE_CHILD_DOLL + i, GmAgentDollProc, nullptr, nullptr);
        FrameSetMouseFlags(doll, 0, (uint32_t) -1);
        FrameSendMsg(doll, GM_AGENT_DOLL_MSG_SET_AGENT, &posse->agents[i], nullptr);
    }
    if (GmPosseIndexOf(*posse, posse->selected) == posse->count) {
        const uint32_t left = posse->selected;
        posse->selected     = posse->count ? posse->agents[0] : 0;
        if (left && posse->selected)
            FrameNotify(posse->frameId, GM_POSSE_NOTIFY_SELECTED, posse->selected, nullptr);
    }
    GmPosseMark(*posse);
    GmPosseLayout(*posse);
}

void GmPosseClick (GmPosse * posse, const FrameMouseMsg & mouse) {
    MathVec2 size;
    FrameGetLayoutInfo(posse->frameId, nullptr, &size, nullptr, nullptr);
    const float cell = GmPosseCellWidth(*posse, size);
    if (mouse.button != 0 || cell <= 0 || mouse.x < 0)
        return;
    const unsigned index = (unsigned) (mouse.x / cell);
    if (index >= posse->count || posse->agents[index] == posse->selected)
        return;
    posse->selected = posse->agents[index];
    GmPosseMark(*posse);
    FrameNotify(posse->frameId, GM_POSSE_NOTIFY_SELECTED, posse->selected, nullptr);
}

} // namespace

int GmPosseRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * posse = hdr.param ? (GmPosse *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            ASSERT(!posse);
            posse      = new GmPosse{ hdr.frameId, 0, {}, 0 };
            *hdr.param = posse;
            FrameSetMouseFlags(hdr.frameId, FRAME_MOUSE_LEFT, 0);
            FrameRegisterMsg(hdr.frameId, UI_MSG_HERO_ACTIVATED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_HERO_DEACTIVATED);
            GmPosseRebuild(posse);
            break;
        case FRAME_MSG_DESTROY:
            delete posse;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED:
            GmPosseLayout(*posse);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            GmPosseClick(posse, *(const FrameMouseMsg *) msg);
            return 1;
        case GM_POSSE_MSG_GET_SELECTED:
            *(uint32_t *) msg = posse->selected;
            return 1;
        case GM_POSSE_MSG_SELECT: {
            const uint32_t agent = *(const uint32_t *) msg;
            if (GmPosseIndexOf(*posse, agent) < posse->count && agent != posse->selected) {
                posse->selected = agent;
                GmPosseMark(*posse);
            }
            return 1;
        }
        case UI_MSG_HERO_ACTIVATED:
        case UI_MSG_HERO_DEACTIVATED:
            GmPosseRebuild(posse);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
