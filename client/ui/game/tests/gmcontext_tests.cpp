#include "client/ui/game/gmcontext.h"
#include "client/ui/game/gmsubcontext.h"

#include "client/const/constskill.h"
#include "testing/qvtest.h"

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

// The observer's context lives from the game context's creation to its
// destruction: a second creation and a reset without it break invariants.
TEST(GmContext, ObserverContextFollowsTheGameContext) {
    GmContextCreate();
    EXPECT_ASSERT(ObContextCreate(), "!s_context");
    GmContextReset();
    GmContextDestroy();
    EXPECT_ASSERT(ObContextReset(), "s_context");
}

} // namespace
