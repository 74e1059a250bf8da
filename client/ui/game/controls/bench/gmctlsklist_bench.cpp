// The skill list's cost on the recording back end: adding 500 skills to a
// list in large icons, then one change of the sort method (a regroup that
// collects, removes and adds every entry again), each with the layout pass
// that follows.
//
//   gmctlsklist_bench.exe [rounds=20]

#include "client/ui/game/controls/gmctlsklist.h"

#include "client/pref/pref.h"
#include "client/ui/controls/tests/uictltexttest.h"
#include "client/ui/game/controls/gmctlsklistcontext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned SKLISTBENCH_SKILLS      = 500;
constexpr unsigned SKLISTBENCH_FIRST_SKILL = 181;  // filler rows with icon files, 181 to 344
constexpr unsigned SKLISTBENCH_SKILL_ROWS  = 164;
constexpr unsigned SKLISTBENCH_SORT_FROM   = 0;
constexpr unsigned SKLISTBENCH_SORT_TO     = 5;

unsigned SkListBenchRounds () {
    const char * rounds = getenv("QV_BENCH_ROUNDS");
    return rounds && atoi(rounds) > 0 ? (unsigned) atoi(rounds) : 20;
}

class GmCtlSkListBench : public UiCtlTextFixture {};

TEST_F(GmCtlSkListBench, AddFiveHundredThenRegroup) {
    const unsigned rounds = SkListBenchRounds();
    double         adding = 0, regrouping = 0;
    for (unsigned round = 0; round < rounds; ++round) {
        FrameId list = 0;
        InText([&] {
            PrefInit();
            PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, SKLISTBENCH_SORT_FROM);
            list = Control("L", GmCtlSkillListProc, 0, { 0, 0 }, { 600, 480 });
        });
        auto start = std::chrono::steady_clock::now();
        InText([&] {
            for (unsigned index = 0; index < SKLISTBENCH_SKILLS; ++index) {
                const GmCtlSkillEntry entry = { SKLISTBENCH_FIRST_SKILL + index % SKLISTBENCH_SKILL_ROWS, 0 };
                FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_ADD, (void *) &entry, nullptr);
            }
            FrameRectLayoutPass();
        });
        adding += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        InText([&] {
            PrefSetValue(PREF_VALUE_SKILL_LIST_SORT_METHOD, SKLISTBENCH_SORT_TO);
            FrameRectLayoutPass();
        });
        regrouping += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        uint32_t copies = 0;
        InText([&] {
            FrameSendMsg(list, GM_CTL_SKILL_LIST_MSG_COUNT, FrameMsgFromValue(SKLISTBENCH_FIRST_SKILL), &copies);
            FrameDestroy(list);
            SkillListContextClear();
            TextReleaseBuffers();
        });
        ASSERT_EQ(copies, (SKLISTBENCH_SKILLS + SKLISTBENCH_SKILL_ROWS - 1) / SKLISTBENCH_SKILL_ROWS);
    }
    printf("%u skills into a skill list, %u rounds on the recording back end\n", SKLISTBENCH_SKILLS, rounds);
    printf("  adding and laying out: %8.2f ms a round\n", adding / rounds * 1e3);
    printf("  one regroup and layout: %7.2f ms a round\n", regrouping / rounds * 1e3);
}

} // namespace
