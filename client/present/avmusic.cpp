// Combat music: once a second the weight of the enemies near the camera is
// measured against the player's side; with an alert held the music turns to
// combat and back when the fight dies down. The mission client picks the
// map's theme.

#include "client/present/avmusic.h"

#include <algorithm>
#include <array>
#include <vector>

#include "client/present/av.h"
#include "client/present/avcharview.h"
#include "client/present/avmgr.h"
#include "engine/sound/snd.h"

namespace {

constexpr uint32_t AV_MUSIC_FILTER_OWN     = 0x1F981;
constexpr uint32_t AV_MUSIC_FILTER_ENEMY   = 0x1F808;
constexpr float    AV_MUSIC_HEARD          = 2400;
constexpr float    AV_MUSIC_NEAR           = 1200;
constexpr unsigned AV_MUSIC_GLOW_WEIGHT    = 4;
constexpr unsigned AV_MUSIC_FAR_DIVISOR    = 3;
constexpr float    AV_MUSIC_RESET_LONG     = 30;
constexpr float    AV_MUSIC_RESET_SHORT    = 5;
constexpr float    AV_MUSIC_CALM           = 0.1f;
constexpr float    AV_MUSIC_FIGHT          = 0.5f;
constexpr float    AV_MUSIC_CALLBACK_CALM  = 0.2f;
constexpr float    AV_MUSIC_BIG_FIGHT      = 1.5f;
constexpr unsigned AV_MUSIC_MODE_NORMAL    = 0;
constexpr unsigned AV_MUSIC_MODE_COMBAT    = 2;
constexpr uint32_t AV_MUSIC_VAR_BOSS       = 0xCCBDD8BD;
constexpr uint32_t AV_MUSIC_VAR_BIG_FIGHT  = 0x44F40CE5;
constexpr uint32_t AV_MUSIC_VAR_IN_COMBAT  = 0x8F249BB0;
constexpr uint32_t AV_MUSIC_CALLBACK_KEY   = 0x4F262824;
constexpr unsigned AV_MUSIC_MODE_ADAPTIVE1 = 1;
constexpr unsigned AV_MUSIC_MODE_ADAPTIVE2 = 3;
constexpr float    AV_MUSIC_EVENT_HEARD    = 1800;
constexpr float    AV_MUSIC_EVENT_LIFE     = 12;
constexpr unsigned AV_MUSIC_EVENTS_EACH    = 4;
// Categories from this one on end with the adaptive modes.
constexpr unsigned AV_MUSIC_EVENT_FIRST_HELD = 2;

struct AvMusicEventKey {
    uint32_t key;
    unsigned category;
};
constexpr AvMusicEventKey AV_MUSIC_EVENT_KEYS[] = {
    { 0x363540B9, 0 }, { 0x303BDCAA, 1 }, { 0x31939CBB, 2 }, { 0x43394F1D, 2 },
    { 0x36B83630, 3 }, { 0x31D95054, 4 }, { 0xBD7C136B, 5 }, { 0x9D210D0E, 6 },
};

struct AvMusicHeard {
    unsigned agent;
    float    expiry;  // on the stinger clock
};

struct AvMusicRow {
    uint8_t  mode;
    uint32_t theme;
};

constexpr AvMusicRow AV_MUSIC_STATES[AV_MUSIC_STATES_COUNT] = {
    { 4, 0x3060A72D }, { 4, 0x30000644 }, { 4, 0xDEC204ED }, { 4, 0x301455B5 }, { 4, 0x8F9F524F },
    { 4, 0x38971ACC }, { 4, 0x38AD32DA }, { 4, 0x746F4345 }, { 4, 0x8F7126FE }, { 4, 0x9CF5CEBB },
    { 4, 0x30028B4E }, { 4, 0xF87CE8BA }, { 4, 0x36E8942E }, { 4, 0x30034C44 }, { 4, 0x30079165 },
    { 4, 0x300BD686 }, { 4, 0x36F128D3 }, { 4, 0x3FC40204 }, { 4, 0x4896DB35 }, { 4, 0x5169B466 },
    { 4, 0x5A3C8D97 }, { 4, 0x5443E1CD }, { 0, 0x3000074B },
};

struct AvMusic {
    float accumulator = 0;
    float intensity   = 0;
    float sinceReset  = AV_MUSIC_RESET_LONG;
    bool  inCombat    = false;
    bool  boss        = false;
    float stingerClock = 0;
    // Each in expiry order, oldest first: seven lists of four hold every
    // record there is room for.
    std::array<std::vector<AvMusicHeard>, AV_MUSIC_EVENT_CATEGORIES> heard;
};

AvMusic s_music;

// The script tells the music when a combat piece may end.
void AvMusicCallback (uint32_t, uint32_t) {
    if (SndGetMusicMode() == AV_MUSIC_MODE_COMBAT && s_music.inCombat && s_music.intensity <= AV_MUSIC_CALLBACK_CALM) {
        s_music.inCombat = false;
        SndSetMusicMode(AV_MUSIC_MODE_NORMAL, 0);
    }
}

bool Adaptive (unsigned mode) {
    return mode == AV_MUSIC_MODE_ADAPTIVE1 || mode == AV_MUSIC_MODE_ADAPTIVE2;
}

void ForgetHeard (unsigned agent) {
    for (auto & list : s_music.heard)
        std::erase_if(list, [agent](const AvMusicHeard & h) { return h.agent == agent; });
}

void AgeHeard (unsigned mode, float seconds) {
    if (Adaptive(mode)) {
        s_music.stingerClock += seconds;
        for (auto & list : s_music.heard)
            std::erase_if(list, [](const AvMusicHeard & h) { return h.expiry <= s_music.stingerClock; });
        return;
    }
    const auto held = [](const auto & list) { return !list.empty(); };
    if (std::any_of(s_music.heard.begin() + AV_MUSIC_EVENT_FIRST_HELD, s_music.heard.end(), held)) {
        for (auto & list : s_music.heard)
            list.clear();
    }
}

unsigned Level (const CCharView & view) {
    const uint8_t level = view.m_dataVisible.level;
    return level == AV_LEVEL_UNKNOWN ? 0 : level;
}

void Measure () {
    unsigned own = 0, enemy = 0;
    bool     anyOwn = false;
    s_music.boss    = false;
    for (CAgentView * agentView : AvManagerGet().table) {
        if (!agentView || agentView->m_kind != AV_KIND_CHAR)
            continue;
        auto & view = *(CCharView *) agentView;
        float  bias;
        if ((view.m_charFlags & AV_CHAR_FLAG_OWN_SIDE) && view.MatchFilter(AV_MUSIC_FILTER_OWN, &bias)) {
            anyOwn  = true;
            own    += Level(view);
        }
        if (!view.MatchFilter(AV_MUSIC_FILTER_ENEMY, &bias))
            continue;
        const float distance = AvDistanceToEye(view.m_position);
        if (distance >= AV_MUSIC_HEARD)
            continue;
        const bool glow   = (view.m_charFlags & AV_CHAR_FLAG_GLOW) != 0;
        unsigned   weight = Level(view) * (glow ? AV_MUSIC_GLOW_WEIGHT : 1);
        if (distance > AV_MUSIC_NEAR)
            weight /= AV_MUSIC_FAR_DIVISOR;
        enemy        += weight;
        s_music.boss |= glow;
    }
    if (!anyOwn || own < 2)
        own = 1;
    s_music.intensity = (float) enemy / (float) own;
}

} // namespace

void AvMusicInit () {
    s_music = {};
    SndRegisterCallback(AvMusicCallback, AV_MUSIC_CALLBACK_KEY, 0);
}

void AvMusicShutdown () {
    SndUnregisterCallback(AV_MUSIC_CALLBACK_KEY);
    s_music = {};
}

void AvMusicUpdate (float seconds) {
    if (AvCharGetHost().getMap() == AV_MAP_OUTPOST) {
        s_music.intensity = 0;
        s_music.boss      = false;
    } else if ((s_music.accumulator += seconds) >= 1) {
        s_music.accumulator = 0;
        Measure();
    }
    s_music.sinceReset += seconds;
    if (s_music.inCombat) {
        if ((!AvIsAlert() && s_music.sinceReset >= AV_MUSIC_RESET_LONG) ||
            (s_music.intensity <= AV_MUSIC_CALM && s_music.sinceReset >= AV_MUSIC_RESET_SHORT))
            s_music.inCombat = false;
    } else if (AvIsAlert() && s_music.sinceReset < AV_MUSIC_RESET_LONG && s_music.intensity >= AV_MUSIC_FIGHT) {
        s_music.inCombat = true;
    }
    const unsigned mode = SndGetMusicMode();
    if (s_music.inCombat && mode == AV_MUSIC_MODE_NORMAL) {
        SndSetVar(AV_MUSIC_VAR_BOSS, 0);
        SndSetVar(AV_MUSIC_VAR_BIG_FIGHT, 0);
        SndSetMusicMode(AV_MUSIC_MODE_COMBAT, 0);
    } else if (!s_music.inCombat && mode == AV_MUSIC_MODE_COMBAT) {
        SndSetVar(AV_MUSIC_VAR_BOSS, s_music.boss);
        SndSetVar(AV_MUSIC_VAR_BIG_FIGHT, s_music.intensity >= AV_MUSIC_BIG_FIGHT);
        SndSetMusicMode(AV_MUSIC_MODE_NORMAL, 0);
    }
    SndSetVar(AV_MUSIC_VAR_IN_COMBAT, s_music.inCombat);
    AgeHeard(SndGetMusicMode(), seconds);
}

void AvMusicResetTimer () {
    s_music.sinceReset = 0;
}

void AvMusicSetState (unsigned state) {
    if (state >= AV_MUSIC_STATES_COUNT)
        return;
    SndSetMusicMode(AV_MUSIC_STATES[state].mode, AV_MUSIC_STATES[state].theme);
}

void AvMusicEvent (unsigned agent, const MathVec3 & position, uint32_t key) {
    if (!Adaptive(SndGetMusicMode()))
        return;
    const auto * found = std::find_if(std::begin(AV_MUSIC_EVENT_KEYS), std::end(AV_MUSIC_EVENT_KEYS),
                                      [key](const AvMusicEventKey & k) { return k.key == key; });
    if (found == std::end(AV_MUSIC_EVENT_KEYS) || AvDistanceToEye(position) > AV_MUSIC_EVENT_HEARD)
        return;
    auto & list = s_music.heard[found->category];
    if (list.size() >= AV_MUSIC_EVENTS_EACH)
        list.erase(list.begin());
    ForgetHeard(agent);
    list.push_back({ agent, s_music.stingerClock + AV_MUSIC_EVENT_LIFE });
}

void AvMusicForgetAgent (unsigned agent) {
    ForgetHeard(agent);
}

unsigned AvMusicEventCount (unsigned category) {
    return category < AV_MUSIC_EVENT_CATEGORIES ? (unsigned) s_music.heard[category].size() : 0;
}

float AvMusicGetIntensity () {
    return s_music.intensity;
}

bool AvMusicInCombat () {
    return s_music.inCombat;
}
