// Which images a location's icon stacks: one builder per world, the
// default one for the worlds without their own.

#include "client/ui/game/map/gmmaplocation.h"

#include "client/char/charquest.h"
#include "client/const/constmission.h"
#include "client/party/partycli.h"
#include "client/ui/game/gmapi.h"
#include "client/ui/game/map/gmmaphelpers.h"

namespace {

using Tokens = TArray<LocationImageToken>;

constexpr uint32_t FACTION_FILL_LIST = 58;  // no list: the fill tokens name their own images

struct Builder {
    const GmMapLocationInputs & in;
    Tokens *                    out;

    uint32_t H () const { return in.hovered ? 1 : 0; }
    void     Add (uint32_t type, uint32_t list, uint32_t index, uint32_t pulse) { out->Add({ type, list, index, pulse }); }
    void     L (uint32_t list) { Add(IMAGE_TOKEN_TYPE_LIST, list, H(), 0); }
    void     P (uint32_t list) { Add(IMAGE_TOKEN_TYPE_LIST, list, 0, 1); }
    void     S () { Add(IMAGE_TOKEN_TYPE_SOLID, 0, H(), 0); }
    void     F () {
        if (!in.factionFill)
            return;
        Add(IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND, FACTION_FILL_LIST, H(), 0);
        Add(IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM, FACTION_FILL_LIST, H(), 0);
    }

    bool Unfinished () const {
        switch (in.world) {
            case 0: return in.kind == 5 && !in.first;
            case 2: return (in.kind == 5 || in.kind == 6) && in.completion == 0;
            case 4:
            case 5: return in.kind == 5 && in.completion == 0;
            default: return false;
        }
    }

    void Successor () {
        const uint32_t overview = in.overview ? 1 : 0;
        switch (in.mission) {
            case 374:
            case 383:
                Add(IMAGE_TOKEN_TYPE_LIST, 25 + 2 * overview, 0, 0);
                Add(IMAGE_TOKEN_TYPE_LIST, 26 + 2 * overview, H(), 0);
                break;
            case 756:
            case 757:
            case 758: Add(IMAGE_TOKEN_TYPE_LIST, 45 + overview, H(), 0); break;
            default: S(); break;
        }
    }

    void Overview () {
        uint32_t low, high;
        switch (in.kind) {
            case 1:
            case 12:
            case 15: low = 10, high = 14; break;
            case 4: low = high = 15; break;
            case 5:
            case 6:
            case 7:
            case 9: low = 0, high = 4; break;
            case 13:
            case 19: low = 5, high = 9; break;
            default: return;
        }
        const uint32_t i = low + in.mission % (high + 1 - low);
        Add(IMAGE_TOKEN_TYPE_LIST, 1, i, 0);
        if (Unfinished())
            Add(IMAGE_TOKEN_TYPE_LIST, 2, i, 1);
    }

    // Kind 2 in every world: the alternate mode's own mark.
    void AltModeMark () {
        if (in.altMode)
            Add(IMAGE_TOKEN_TYPE_LIST, 49, in.thirdBit ? 0 : 1, 0);
    }

    void Default () {
        if (in.ported) {
            L(in.overview ? 4 : 3);
            return;
        }
        if (in.overview) {
            Overview();
            return;
        }
        const bool a = in.altMode;
        switch (in.kind) {
            case 1:
            case 12:
            case 15: L(11); break;
            case 2: AltModeMark(); break;
            case 4: L(0); break;
            case 5:
                if (in.second)
                    Add(IMAGE_TOKEN_TYPE_LIST, a ? 53 : 10, 0, 0);
                if (in.first)
                    Add(IMAGE_TOKEN_TYPE_LIST, a ? 52 : 9, 0, 0);
                L(a ? (in.first && in.second ? 55 : 50) : 7);
                if (Unfinished())
                    P(a ? 51 : 8);
                break;
            case 10: L(12); break;
            case 11: L(5); break;
            case 13: L(13); break;
            case 17: Add(IMAGE_TOKEN_TYPE_LIST, a ? 56 : 47, in.first ? 1 : 0, 0); break;
            case 18: Add(IMAGE_TOKEN_TYPE_LIST, a ? 57 : 48, in.first ? 1 : 0, 0); break;
            case 19: L(6); break;
            default: S(); break;
        }
    }

    // A mission of the numbered worlds' kind 5: its base image, the marks of
    // its completion and the pulse while nothing is done.
    void Completion (uint32_t base, uint32_t firstMark, uint32_t pulse, bool fill) {
        const bool a = in.altMode;
        L(a ? (in.completion < 3 ? 50 : 55) : base);
        if (fill)
            F();
        for (unsigned step = 0; step < 3; ++step) {
            if (in.completion > step)
                Add(IMAGE_TOKEN_TYPE_LIST, a ? 52 + step : firstMark + step, 0, 0);
        }
        if (Unfinished())
            P(a ? 51 : pulse);
    }

    void World2 () {
        switch (in.kind) {
            case 1:
            case 12:
            case 15: L(21); break;
            case 2:
            case 18: Default(); break;
            case 5:
            case 6: Completion(16, 18, 17, true); break;
            case 7:
            case 9: L(15), F(); break;
            case 10: L(22), F(); break;
            case 13: L(23), F(); break;
            default: S(); break;
        }
    }

    void World4 () {
        switch (in.kind) {
            case 1: L(34); break;
            case 2:
            case 18: Default(); break;
            case 5: Completion(30, 31, 24, false); break;
            case 9: L(29); break;
            case 10: L(35); break;
            case 13: L(36); break;
            default: S(); break;
        }
    }

    void World5 () {
        switch (in.kind) {
            case 2: Default(); break;
            case 5: Completion(39, 40, 24, false); break;
            case 8: L(37); break;
            case 9: L(38); break;
            case 10: L(43); break;
            case 13: L(44); break;
            default: S(); break;
        }
    }

    void Build () {
        if (in.successor) {
            Successor();
            return;
        }
        const bool numbered = !in.ported && !in.overview;
        switch (in.world) {
            case 0:
            case 1:
            case 3: Default(); break;
            case 2: numbered ? World2() : Default(); break;
            case 4: numbered ? World4() : Default(); break;
            case 5: numbered ? World5() : Default(); break;
            default: S(); break;
        }
    }
};

} // namespace

void GmMapLocationGetInputs (GmMapLocationInputs * inputs, uint32_t mission, bool overview, bool hovered) {
    const ConstMissionClientData & data = ConstMissionGetClientData(mission);
    const bool                     alt  = PartyCliIsAltModeActive();
    *inputs = {
        .mission     = mission,
        .world       = data.worldMapGroup,
        .kind        = GmApiMissionTravelKind(mission),
        .ported      = (data.flags & GM_MAP_MISSION_PORTED) != 0,
        .successor   = (data.flags & GM_MAP_MISSION_SUCCESSOR) != 0,
        .overview    = overview,
        .hovered     = hovered,
        .altMode     = alt,
        .first       = (alt ? CharCliGetMissionBitsAltMode() : CharCliGetMissionBits())->BitTest(mission),
        .second      = (alt ? CharCliGetMissionBitsAltMode2() : CharCliGetMissionBits2())->BitTest(mission),
        .completion  = alt ? CharCliGetMissionCompletionAltMode(mission) : CharCliGetMissionCompletion(mission),
        .thirdBit    = CharCliGetUnlockBits()->BitTest(mission),
        .factionFill = GmMapGetMissionFaction(mission) != GM_MAP_FACTION_NONE,
    };
}

void GmMapLocationBuildTokens (const GmMapLocationInputs & inputs, TArray<LocationImageToken> * tokens) {
    tokens->SetCount(0);
    Builder{ inputs, tokens }.Build();
}
