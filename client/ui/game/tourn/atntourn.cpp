// The mission client's tournament records as the window reads them: the
// tournament message's fields f5 .. f7 are its three times, f10 .. f12 its
// progress, f13 .. f18 the instance count, type numbers, extra number and
// tickets, f20 its period; a match of a round is a party of an instance,
// whose values are counters A and B (g2 .. g13), place and active flag.
// The battle entry of a tournament carries the instance the own party is
// registered in.

#include "client/ui/game/tourn/atn_local.h"

#include "base/os/ostime.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uitip.h"
#include "engine/frame/frinput.h"

#include <cstdio>

namespace {

// The index of field fn in f8to18.
constexpr unsigned AtnField (unsigned n) {
    return n - 8;
}

constexpr unsigned ATN_TEXT_NAME_LINE = 61756;
constexpr unsigned ATN_TEXT_PRIZE_Q   = 88057;
constexpr unsigned ATN_PRIZE_FIXED[3] = { 76871, 76873, 76875 };  // A, Q, P

// By month: P, R, S, A, C.
constexpr unsigned ATN_PRIZE_MONTHS[12][5] = {
    { 10666, 10690, 10696, 41160, 39732 }, { 10696, 22078, 22072, 39738, 22084 },
    { 10690, 39732, 41564, 10660, 10666 }, { 39738, 22084, 22078, 10702, 41564 },
    { 10666, 10690, 22072, 39738, 22078 }, { 39732, 22078, 10690, 22066, 22084 },
    { 39738, 41564, 39732, 10660, 22078 }, { 41160, 10666, 22072, 10702, 10690 },
    { 39732, 22066, 41160, 41564, 10696 }, { 41564, 10702, 22084, 22072, 39732 },
    { 22084, 22072, 10678, 41160, 22078 }, { 39732, 10666, 10690, 10660, 10696 },
};
constexpr unsigned ATN_PRIZE_OTHER = 10666;

} // namespace

bool AtnGetTournament (uint32_t tournId, AtnTournament * tourn) {
    const MissionTournament * record = tournId ? MissionCliGetTournament(tournId) : nullptr;
    if (!record)
        return false;
    const uint32_t * f = record->f8to18;
    *tourn = { record->index, record->kind, record->nameText, record->f3, record->f5, record->f6,
               record->duration, f[AtnField(10)], f[AtnField(11)], f[AtnField(12)], f[AtnField(13)],
               { f[AtnField(14)], f[AtnField(15)] }, f[AtnField(16)], f[AtnField(17)], f[AtnField(18)], record->f20 };
    return true;
}

AtnTournament AtnTournamentGet (uint32_t tournId) {
    UI_ASSERT_NAMED(tournId, "m_tournId");
    AtnTournament tourn;
    UI_ASSERT_NAMED(AtnGetTournament(tournId, &tourn), "tourn");
    return tourn;
}

int AtnGetTournamentState (const AtnTournament & tourn) {
    if (tourn.period == 1)
        return 0;
    if (!tourn.progressDone)
        return 1;
    return tourn.progressDone >= tourn.progressTotal ? 3 : 2;
}

unsigned AtnGetPartyCount (uint32_t tournId, uint32_t instance) {
    return MissionCliGetTournamentMatchCount(tournId, instance);
}

bool AtnGetParty (uint32_t tournId, uint32_t instance, unsigned index, AtnParty * party) {
    const MissionTournMatch * match = MissionCliGetTournamentMatch(tournId, instance, index);
    if (!match)
        return false;
    party->name          = match->name;
    party->tag           = match->tag;
    party->opponentIndex = match->g1;
    for (unsigned i = 0; i < 6; ++i) {
        party->countersA[i] = match->values[i];
        party->countersB[i] = match->values[6 + i];
    }
    party->place  = match->values[12];
    party->active = match->values[13];
    party->number = match->number;
    party->status = match->g17;
    return true;
}

uint32_t AtnGetRegisteredInstance (uint32_t tournId) {
    return MissionCliGetBattleType(tournId);
}

CodedText AtnFormatTournamentName (const AtnTournament & tourn) {
    return TextEncodeParams(ATN_TEXT_NAME_LINE,
                            { { TEXT_PARAM_CODED_FIRST, TextEncode(tourn.nameText) },
                              { TEXT_PARAM_CODED_FIRST + 1, ConstTimeFormatDateShort(TimeFromSeconds(tourn.startTime), false) } });
}

// The month is the end time's in UTC, whatever the player's time zone.
CodedText AtnFormatPrizeText (const AtnTournament & tourn) {
    if (tourn.type == 0)
        return TextEncodeParams(tourn.prizeText, { { TEXT_PARAM_CODED_FIRST, TextEncode(ATN_PRIZE_FIXED[0]) },
                                                   { TEXT_PARAM_CODED_FIRST + 1, TextEncode(ATN_PRIZE_FIXED[1]) },
                                                   { TEXT_PARAM_CODED_FIRST + 2, TextEncode(ATN_PRIZE_FIXED[2]) } });
    TimeDesc date;
    TimeToDateUtc(TimeFromSeconds(tourn.endTime), &date);
    const unsigned other[5] = { ATN_PRIZE_OTHER, ATN_PRIZE_OTHER, ATN_PRIZE_OTHER, ATN_PRIZE_OTHER, ATN_PRIZE_OTHER };
    const unsigned * row    = date.month >= 1 && date.month <= 12 ? ATN_PRIZE_MONTHS[date.month - 1] : other;
    const unsigned   p = row[0], r = row[1], s = row[2], a = row[3], c = row[4];
    const CodedText  q = TextEncodeParams(ATN_TEXT_PRIZE_Q, { { TEXT_PARAM_CODED_FIRST, TextEncode(c) },
                                                              { TEXT_PARAM_CODED_FIRST + 1, TextEncode(s) },
                                                              { TEXT_PARAM_CODED_FIRST + 2, TextEncode(r) } });
    return TextEncodeParams(tourn.prizeText, { { TEXT_PARAM_CODED_FIRST, TextEncode(a) },
                                               { TEXT_PARAM_CODED_FIRST + 1, q },
                                               { TEXT_PARAM_CODED_FIRST + 2, TextEncode(p) } });
}

void AtnFormatCounter (uint32_t value, wchar_t (&buffer)[11]) {
    swprintf(buffer, 11, L"%03u", value);
}

void AtnSetTooltip (FrameId frameId, uint32_t styles, CodedText text) {
    FrameSetTooltip(frameId, styles, UiTipTextProc, text, (unsigned) ((StrLen(text) + 1) * sizeof(wchar_t)));
}
