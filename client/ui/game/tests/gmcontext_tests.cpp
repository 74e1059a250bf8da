#include "client/ui/game/gmcontext.h"

#include "client/const/constskill.h"
#include "engine/standin/standin.h"
#include "testing/qvtest.h"

#include <string>
#include <vector>

namespace {

TEST(GmContext, ResetGivesANewAccountAFreshContext) {
    EXPECT_ASSERT(GmContextGet(), "s_gmContext");
    GmContextCreate();
    GmContext * context = GmContextGet();
    EXPECT_EQ(context->mapZoom, 1);
    EXPECT_EQ(context->deckSelectedSkill[7], SKILLS);
    context->mapZoom              = 2.5f;
    context->deckSelectedSkill[3] = 345;
    GmContextReset();
    EXPECT_EQ(context->mapZoom, 1);
    EXPECT_EQ(context->deckSelectedSkill[3], SKILLS);
    EXPECT_ASSERT(GmContextCreate(), "!s_gmContext");
    GmContextDestroy();
}

std::vector<std::string> TakeStandInLog () {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < StandInLogCount(); ++i)
        lines.push_back(StandInLogLine(i));
    StandInLogClear();
    return lines;
}

TEST(GmContext, WindowContextsFollowTheGameContextInOrder) {
    StandInLogClear();
    const struct {
        const char * op;
        void (*call)();
    } steps[] = { { "Create", GmContextCreate }, { "Reset", GmContextReset }, { "Destroy", GmContextDestroy } };
    for (const auto & step : steps) {
        step.call();
        std::vector<std::string> expected;
        // The one context still a stand-in; the others are checked by their own tests.
        for (const char * name : { "Ob" })
            expected.push_back(std::string(name) + "Context" + step.op);
        EXPECT_EQ(expected, TakeStandInLog());
    }
}

} // namespace
