// Selection: the manual, automatic and hover targets, their marks on the
// views, the report of the targets to the server and the windows, the
// automatic choice by view score or nearness, and the target cursor.

#include "client/present/avselect.h"

#include "client/present/av.h"
#include "client/present/avcharhost.h"
#include "client/present/avcharview.h"
#include "client/present/avghost.h"
#include "client/present/avmgr.h"

#include <cmath>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "engine/frame/frame.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t SELECT_TEX_FILE        = 9089;
constexpr uint32_t SELECT_TEX_DASHED_FILE = 9091;
constexpr uint32_t SELECT_TEX_FLAGS       = 32;
constexpr uint32_t TARGET_CURSOR_FILE     = 9097;
constexpr unsigned REFRESH_PERIOD         = 2;  // frames
constexpr float    HOLD_SECONDS           = 0.2f;
constexpr float    HOLD_MARGIN            = 0.100000024f;
constexpr uint32_t SCORE_FILTER           = 0x1F808;
constexpr float    SCORE_RANGE_SQ         = 1562500;  // 1250 units
constexpr float    SCORE_NEAR             = 168;
constexpr float    SCORE_FAR              = 12499.997f;
constexpr uint32_t NEAREST_FILTER         = 0x301FE80;
constexpr float    NEAREST_RANGE          = 200;
constexpr unsigned ALLEGIANCE_FOE         = 3;

struct AvSelect {
    unsigned   autoTarget   = 0;
    unsigned   manualTarget = 0;
    unsigned   pending      = 0;  // a character to take again as the manual target
    unsigned   hover        = 0;
    bool       ruleScore    = false;
    bool       ruleNearest  = false;
    unsigned   countdown    = 0;
    float      holdTime     = 0;
    AvGhost *  cursor       = nullptr;
    HGrTexture texSelect       = nullptr;
    HGrTexture texSelectDashed = nullptr;
    unsigned   savedManual  = 0;
    unsigned   savedHover   = 0;
};

AvSelect s_select;

CAgentView * RequireView (unsigned agent) {
    CAgentView * view = ManagerFindAgent(agent);
    if (!view)
        ErrorAssert("ptr", __FILE__, __LINE__);
    return view;
}

// The auto target marked beside a manual target that is not a foe.
unsigned MarkedAuto (unsigned manual, unsigned autoTarget) {
    if (!manual || manual == autoTarget || AvGetCharAllegiance(manual) == ALLEGIANCE_FOE)
        return 0;
    return autoTarget;
}

void ReportTarget (unsigned current, unsigned marked) {
    if (const auto report = AvCharGetHost().reportTarget)
        report(current, marked);
}

bool IsUntargetableChar (unsigned agent) {
    const CCharView * view = AvFindCharView(agent);
    return view && (view->m_class.flags & AV_CLASS_FLAG_UNTARGETABLE);
}

bool IsOutpost () {
    return AvCharGetHost().getMap() == AV_MAP_OUTPOST;
}

void SetTargets (unsigned manual, unsigned autoTarget) {
    if (manual && !ManagerFindAgent(manual))
        ErrorAssert("!(manualAgentId && !ManagerFindAgent(manualAgentId))", __FILE__, __LINE__);
    if (autoTarget && !ManagerFindAgent(autoTarget))
        ErrorAssert("!(autoAgentId && !ManagerFindAgent(autoAgentId))", __FILE__, __LINE__);
    AvSelect & s = s_select;
    if (manual)
        s.pending = 0;
    if (!AvAgentsShown() || (manual == s.manualTarget && autoTarget == s.autoTarget))
        return;

    const unsigned oldCurrent = s.manualTarget ? s.manualTarget : s.autoTarget;
    const unsigned newCurrent = manual ? manual : autoTarget;
    if (oldCurrent != newCurrent) {
        if (oldCurrent)
            RequireView(oldCurrent)->SetSelected(false);
        if (newCurrent)
            RequireView(newCurrent)->SetSelected(true);
    }
    const unsigned oldMarked = MarkedAuto(s.manualTarget, s.autoTarget);
    const unsigned newMarked = MarkedAuto(manual, autoTarget);
    if (oldMarked != newMarked) {
        if (oldMarked)
            RequireView(oldMarked)->SetAutoMark(false);
        if (newMarked)
            RequireView(newMarked)->SetAutoMark(true);
    }
    if (oldMarked != newMarked || oldCurrent != newCurrent)
        ReportTarget(newCurrent, newMarked);

    AvTargetChangedMsg msg = { newCurrent, oldCurrent != newCurrent, autoTarget, autoTarget != s.autoTarget,
                               manual,     manual != s.manualTarget };
    s.manualTarget = manual;
    s.autoTarget   = autoTarget;
    FrameBroadcastMsg(UI_MSG_TARGET_CHANGED, &msg, nullptr);
}

void ClearHover () {
    AvSelect & s = s_select;
    if (s.hover)
        RequireView(s.hover)->SetHover(false);
    s.hover = 0;
}

// Rule A: the view the camera looks at most, favouring the current auto
// target while its hold lasts.
unsigned BestByScore () {
    const AvSelect &  s     = s_select;
    const AvManager & m     = AvManagerGet();
    const float       k     = s.holdTime == 0 ? 1 : 1 + s.holdTime / HOLD_SECONDS * HOLD_MARGIN;
    unsigned          best  = 0;
    float             score = 0;
    for (CAgentView * view : m.table) {
        float bias;
        if (!view || !view->MatchFilter(SCORE_FILTER, &bias))
            continue;
        const float value = AvSelectViewScore(*view);
        float       bar   = score;
        if (view->m_agentId == s.autoTarget)
            bar /= k;
        else if (best && best == s.autoTarget)
            bar *= k;
        if (value > bar) {
            best  = view->m_agentId;
            score = value;
        }
    }
    ASSERT((!best && !score) || (best && score));
    return best;
}

// Rule B: the nearest view within reach of the focus point.
unsigned Nearest () {
    const AvManager & m       = AvManagerGet();
    unsigned          best    = 0;
    float             bestSq  = NEAREST_RANGE * NEAREST_RANGE;
    for (CAgentView * view : m.table) {
        float bias;
        if (!view || !view->MatchFilter(NEAREST_FILTER, &bias))
            continue;
        const float dx = view->m_position.x - m.focus.x, dy = view->m_position.y - m.focus.y,
                    dz = view->m_position.z - m.focus.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < bestSq || (!best && d2 == bestSq)) {
            best   = view->m_agentId;
            bestSq = d2;
        }
    }
    return best;
}

void Refresh () {
    AvSelect & s         = s_select;
    unsigned   candidate = 0;
    if (AvAgentsShown()) {
        if (s.ruleScore)
            candidate = BestByScore();
        if (!candidate && s.ruleNearest)
            candidate = Nearest();
    }
    if (candidate != s.autoTarget) {
        s.holdTime = HOLD_SECONDS;
        SetTargets(s.manualTarget, candidate);
    }
}

void CursorDestroyed (AvGhost * ghost) {
    if (ghost != s_select.cursor)
        ErrorAssert("ghost == s_targetCursor", __FILE__, __LINE__);
    s_select.cursor = nullptr;
}

HGrTexture LoadTexture (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return GrTextureLoad(path, SELECT_TEX_FLAGS);
}

} // namespace

float AvSelectViewScore (const CAgentView & view) {
    const AvManager & m  = AvManagerGet();
    const float       dx = view.m_position.x - m.focus.x, dy = view.m_position.y - m.focus.y;
    const float       h2 = dx * dx + dy * dy;
    if (h2 > SCORE_RANGE_SQ)
        return 0;
    const float h     = sqrtf(h2);
    const float near  = fmaxf(0, (SCORE_NEAR - h) / SCORE_NEAR);
    const float far   = fmaxf(0, (SCORE_FAR - h) / SCORE_FAR);
    const float a     = h > 0 ? (m.cameraDir2.x * dx + m.cameraDir2.y * dy) / h : 0;
    const float ahead = a <= 0.5f ? 0 : powf((a - 0.5f) * 2, 3);
    return ((1 - (1 - near) * (1 - near)) * 0.2f + near + (far - near) * ahead) / 1.2f;
}

unsigned AvSelectGetCurrent () {
    return s_select.manualTarget ? s_select.manualTarget : s_select.autoTarget;
}

unsigned AvSelectGetAuto () {
    return s_select.autoTarget;
}

unsigned AvSelectGetManual () {
    return s_select.manualTarget;
}

unsigned AvSelectGetHover () {
    return s_select.hover;
}

void AvSelectSetManual (unsigned agent) {
    SetTargets(agent, s_select.autoTarget);
}

void AvSelectSetHover (unsigned agent) {
    if (agent && !ManagerFindAgent(agent))
        ErrorAssert("!(agentId && !ManagerFindAgent(agentId))", __FILE__, __LINE__);
    AvSelect & s = s_select;
    if (!AvAgentsShown() || agent == s.hover)
        return;
    ClearHover();
    if (agent)
        RequireView(agent)->SetHover(true);
    s.hover = agent;
}

void AvSelectClear () {
    ManagerCycleReset(0);
    SetTargets(0, s_select.autoTarget);
    if (AvAgentsShown())
        ClearHover();
}

void AvSelectSetAutoTarget (bool on) {
    if (s_select.ruleScore == on)
        return;
    s_select.ruleScore = on;
    Refresh();
}

void AvSelectSetAutoTargetNear (bool on) {
    if (s_select.ruleNearest == on)
        return;
    s_select.ruleNearest = on;
    Refresh();
}

void AvSelectShowTargetCursor (const MapPoint & point) {
    AvSelect & s = s_select;
    if (s.cursor)
        AvGhostDestroy(s.cursor);
    if (!AvAgentsShown())
        return;
    const MathVec3 ground = { point.x, point.y, MapGetAltitude(point) };
    s.cursor              = AvGhostCreate(TARGET_CURSOR_FILE, 0, 0, ground, 0);
    // The cursor's model may still be loading: the next request shows it.
    if (!s.cursor) {
        LogPrintf(LOG_ERROR, "Target cursor model 0x%x not ready", TARGET_CURSOR_FILE);
        return;
    }
    AvGhostSetDestroyCallback(s.cursor, CursorDestroyed);
}

void AvSelectInit () {
    AvSelectShutdown();
    s_select                 = AvSelect();
    s_select.texSelect       = LoadTexture(SELECT_TEX_FILE);
    s_select.texSelectDashed = LoadTexture(SELECT_TEX_DASHED_FILE);
}

void AvSelectShutdown () {
    HandleCloseSafe(s_select.texSelect);
    HandleCloseSafe(s_select.texSelectDashed);
    s_select = AvSelect();
}

void AvSelectUpdate (float seconds) {
    AvSelect & s = s_select;
    s.holdTime   = fmaxf(0, s.holdTime - seconds);
    if (s.countdown)
        --s.countdown;
    if (!s.countdown) {
        s.countdown = REFRESH_PERIOD;
        Refresh();
    }
}

void AvSelectViewCreated (unsigned agent) {
    ASSERT(agent);
    if (agent == s_select.pending && !IsOutpost() && !IsUntargetableChar(agent))
        SetTargets(agent, s_select.autoTarget);
}

void AvSelectRemoveAgent (unsigned agent, bool isChar) {
    AvSelect & s = s_select;
    if (agent == s.autoTarget || agent == s.manualTarget) {
        const bool wasManual = agent == s.manualTarget;
        SetTargets(wasManual ? 0 : s.manualTarget, agent == s.autoTarget ? 0 : s.autoTarget);
        if (wasManual && isChar)
            s.pending = agent;
    }
    if (agent == s.hover && AvAgentsShown())
        ClearHover();
}

void AvSelectRefreshAgent (unsigned agent) {
    AvSelect & s = s_select;
    if (agent == s.autoTarget) {
        SetTargets(s.manualTarget, 0);
        SetTargets(s.manualTarget, agent);
    }
    else if (agent == s.manualTarget) {
        SetTargets(0, s.autoTarget);
        SetTargets(agent, s.autoTarget);
    }
    if (agent == s.hover) {
        ClearHover();
        AvSelectSetHover(agent);
    }
}

void AvSelectSuspend (bool on) {
    AvSelect & s = s_select;
    if (on) {
        s.savedManual = s.manualTarget;
        s.savedHover  = s.hover;
        SetTargets(0, 0);
        ClearHover();
        return;
    }
    const unsigned manual = s.savedManual, hover = s.savedHover;
    s.savedManual = s.savedHover = 0;
    if (IsOutpost())
        return;
    if (manual && ManagerFindAgent(manual) && !IsUntargetableChar(manual))
        SetTargets(manual, 0);
    if (hover && ManagerFindAgent(hover) && !IsUntargetableChar(hover))
        AvSelectSetHover(hover);
}

// Views made before the map's load (the game screen's tests, a window's
// preview) load the textures here.
HMapOverlay AvSelectArtCreate (float radius, unsigned art) {
    if (art >= SELECT_ART)
        ErrorAssert("art < SELECT_ART", __FILE__, __LINE__);
    AvSelect & s = s_select;
    if (art == 0) {
        if (!s.texSelectDashed)
            s.texSelectDashed = LoadTexture(SELECT_TEX_DASHED_FILE);
        const uint32_t        flags  = MAP_OVERLAY_LAYER_BLEND | MAP_OVERLAY_LAYER_SPIN;
        HMapOverlay           ring   = MapOverlayCreateCircle(radius, 1, &s.texSelectDashed, &flags);
        const MapOverlayParam spin[] = { { 0, MAP_OVERLAY_SPIN_SPEED, 0.7853982f } };
        MapOverlaySetLayerParams(ring, 1, spin);
        return ring;
    }
    if (!s.texSelect)
        s.texSelect = LoadTexture(SELECT_TEX_FILE);
    if (art == 2) {
        const uint32_t flags = MAP_OVERLAY_LAYER_BLEND;
        return MapOverlayCreateCircle(radius, 1, &s.texSelect, &flags);
    }
    const HGrTexture      textures[] = { s.texSelect, s.texSelect };
    const uint32_t        pulsing    = MAP_OVERLAY_LAYER_BLEND | MAP_OVERLAY_LAYER_PULSE_SCALE;
    const uint32_t        flags[]    = { pulsing, pulsing };
    HMapOverlay           ring       = MapOverlayCreateCircle(radius, 2, textures, flags);
    const MapOverlayParam pulse[]    = { { 0, MAP_OVERLAY_SCALE_DEPTH, 0.25f }, { 0, MAP_OVERLAY_SCALE_FREQ, 1 / 3.0f },
                                         { 1, MAP_OVERLAY_SCALE_DEPTH, 0.25f }, { 1, MAP_OVERLAY_SCALE_FREQ, 1 / 3.0f },
                                         { 1, MAP_OVERLAY_SCALE_PHASE, 1.5f } };
    MapOverlaySetLayerParams(ring, 5, pulse);
    return ring;
}
