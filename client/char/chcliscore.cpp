// The score history by team and time slice. The server sends the numbers
// first (collected in the context's score points), then says how many slices
// of which teams they hold.

#include "client/char/chcli_local.h"

#include "base/rtl/log.h"

#include <bit>

namespace {

constexpr unsigned CHAR_SCORE_COLUMNS = 3;
constexpr unsigned CHAR_SCORE_GROWTH  = 21;
// A match's chart holds far fewer slices; the bound keeps a history that a
// later slice grows to within a few megabytes.
constexpr uint32_t CHAR_SCORE_SLICE_LIMIT = 0x10000;

TArray<uint32_t> * CharScoreTeam (CharScore * score, unsigned team) {
    if (team >= score->teams.Count()) {
        unsigned count = score->teams.Count();
        score->teams.SetCount(team + 1);
        score->teams.ZeroRange(count, team + 1 - count);
    }
    TArray<uint32_t> *& history = score->teams[team];
    if (!history)
        history = new TArray<uint32_t>(CHAR_SCORE_GROWTH * CHAR_SCORE_COLUMNS);
    return history;
}

} // namespace

void CharScoreClear (CharScore * score) {
    for (TArray<uint32_t> * history : score->teams)
        delete history;
    score->teams.Destroy();
    score->timeSliceCount = 0;
}

bool CharScoreSetHistory (CharScore * score, uint32_t sliceCount, uint32_t teamMask, unsigned wordCount,
                          const uint32_t words[]) {
    for (TArray<uint32_t> * history : score->teams)
        delete history;
    score->teams.Destroy();
    score->timeSliceCount = 0;
    uint64_t needed = (uint64_t) std::popcount(teamMask) * sliceCount * CHAR_SCORE_COLUMNS;
    if (needed != wordCount || sliceCount > CHAR_SCORE_SLICE_LIMIT) {
        LogPrintf(LOG_ERROR, "ScoreSetHistory (slices %u, teams 0x%08x): %u words for %llu", sliceCount, teamMask,
                  wordCount, (unsigned long long) needed);
        return false;
    }
    const uint32_t * at = words;
    for (uint32_t mask = teamMask; mask; mask &= mask - 1) {
        TArray<uint32_t> * history = CharScoreTeam(score, (unsigned) std::countr_zero(mask));
        unsigned           count   = sliceCount * CHAR_SCORE_COLUMNS;
        history->SetCount(count);
        if (count)
            memcpy(history->Ptr(), at, count * sizeof(uint32_t));
        at += count;
    }
    score->timeSliceCount = sliceCount;
    return true;
}

bool CharScoreAddSlice (CharScore * score, uint32_t timeSlice, uint32_t teamMask, unsigned wordCount,
                        const uint32_t words[]) {
    uint64_t needed = (uint64_t) std::popcount(teamMask) * CHAR_SCORE_COLUMNS;
    if (needed != wordCount || timeSlice != score->timeSliceCount || timeSlice >= CHAR_SCORE_SLICE_LIMIT) {
        LogPrintf(LOG_ERROR, "ScoreAddSlice (slice %u, teams 0x%08x): %u words, %u slices so far", timeSlice,
                  teamMask, wordCount, score->timeSliceCount);
        return false;
    }
    const uint32_t * at = words;
    for (uint32_t mask = teamMask; mask; mask &= mask - 1) {
        TArray<uint32_t> * history = CharScoreTeam(score, (unsigned) std::countr_zero(mask));
        unsigned           count   = history->Count();
        unsigned           end     = (timeSlice + 1) * CHAR_SCORE_COLUMNS;
        if (count < end) {
            history->SetCount(end);
            history->ZeroRange(count, end - count);
        }
        memcpy(history->Ptr() + timeSlice * CHAR_SCORE_COLUMNS, at, CHAR_SCORE_COLUMNS * sizeof(uint32_t));
        at += CHAR_SCORE_COLUMNS;
    }
    ++score->timeSliceCount;
    return true;
}

uint32_t CharCliScoreEnumTeams (uint32_t * index) {
    ASSERT(index);
    const CharScore & score = CharCliContextGet()->score;
    for (uint32_t team = *index; team < score.teams.Count(); ++team) {
        const TArray<uint32_t> * history = score.teams[team];
        if (history && history->Count()) {
            *index = team + 1;
            return team;
        }
    }
    *index = score.teams.Count();
    return 0;
}

void CharCliScoreGetColumn (uint32_t team, unsigned column, TArray<uint32_t> * values) {
    ASSERT(column < CHAR_SCORE_COLUMNS && values);
    const CharScore & score = CharCliContextGet()->score;
    if (team >= score.teams.Count() || !score.teams[team])
        return;
    const TArray<uint32_t> & history = *score.teams[team];
    for (unsigned at = column; at < history.Count(); at += CHAR_SCORE_COLUMNS)
        values->Add(history[at]);
}

uint32_t CharCliScoreGetTimeSliceCount () {
    return CharCliContextGet()->score.timeSliceCount;
}
