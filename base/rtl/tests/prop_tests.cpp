#include "testing/qvtest.h"
#include "base/rtl/prop.h"

#include <thread>
#include <vector>

namespace {

// Slots 20, 21 and 23 belong to no module; the test registers them the way
// modules do, before main. Slot 21 has a destroy callback but no value.
constexpr unsigned SLOT_A = 20;
constexpr unsigned SLOT_EMPTY = 21;
constexpr unsigned SLOT_B = 23;

std::vector<unsigned> s_destroyed;
std::vector<PropContext *> s_destroyContexts;

void * CreateA () { return (void *) 0xA0; }
void * CreateB () { return (void *) PropContextGet(); }  // the context current while creating

void RecordDestroy (unsigned slot) {
    s_destroyed.push_back(slot);
    s_destroyContexts.push_back(PropContextGet());
}
void DestroyA (void *)     { RecordDestroy(SLOT_A); }
void DestroyEmpty (void *) { RecordDestroy(SLOT_EMPTY); }
void DestroyB (void *)     { RecordDestroy(SLOT_B); }

struct CRegister {
    CRegister () {
        PropRegisterCreate(SLOT_A, CreateA);
        PropRegisterDestroy(SLOT_A, DestroyA);
        PropRegisterDestroy(SLOT_EMPTY, DestroyEmpty);
        PropRegisterCreate(SLOT_B, CreateB);
        PropRegisterDestroy(SLOT_B, DestroyB);
    }
} s_register;

TEST(Prop, ThreadWithoutContextUsesTheDefault) {
    std::thread thread([] {
        EXPECT_TRUE(PropIsDefault());
        EXPECT_EQ(PropContextGet(), nullptr);
        EXPECT_TRUE(PropIsInteractive());
        PropSet(4, (void *) 0x44);
    });
    thread.join();
    // The default context is shared by every thread without a context.
    EXPECT_EQ(PropGet(4), (void *) 0x44);
    PropSet(4, nullptr);
}

TEST(Prop, CreateRunsCallbacksWithTheNewContextCurrent) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    EXPECT_EQ(PropContextGet(), nullptr);
    EXPECT_EQ(context->slots[SLOT_A], (void *) 0xA0);
    EXPECT_EQ(context->slots[SLOT_B], (void *) context);
    EXPECT_EQ(context->slots[SLOT_EMPTY], nullptr);
    EXPECT_EQ(context->nonInteractive, 0u);
    PropContextDestroy(context);
}

TEST(Prop, InteractiveFlagAndNoCreateFlag) {
    PropContext * interactive = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContext * background = PropContextCreate(0);
    PropContext * bare = PropContextCreate(PROP_CONTEXT_NO_CREATE);

    PropContextSet(background);
    EXPECT_FALSE(PropIsInteractive());
    EXPECT_FALSE(PropIsDefault());
    PropContextSet(interactive);
    EXPECT_TRUE(PropIsInteractive());
    PropContextSet(nullptr);

    for (void * slot : bare->slots)
        EXPECT_EQ(slot, nullptr);
    EXPECT_NE(bare->nonInteractive, 0u);

    PropContextDestroy(bare);
    PropContextDestroy(background);
    PropContextDestroy(interactive);
}

TEST(Prop, SlotsAreKeptPerContext) {
    PropContext * first = PropContextCreate(PROP_CONTEXT_NO_CREATE);
    PropContext * second = PropContextCreate(PROP_CONTEXT_NO_CREATE);
    PropContextSet(first);
    PropSet(4, (void *) 1);
    PropContextSet(second);
    EXPECT_EQ(PropGet(4), nullptr);
    PropSet(4, (void *) 2);
    PropContextSet(first);
    EXPECT_EQ(PropGet(4), (void *) 1);
    PropContextSet(nullptr);
    EXPECT_EQ(PropGet(4), nullptr);
    PropContextDestroy(first);
    PropContextDestroy(second);
}

TEST(Prop, DestroyRunsFromTheHighestSlotDownAndSkipsEmptySlots) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    s_destroyed.clear();
    s_destroyContexts.clear();
    PropContextDestroy(context);
    ASSERT_EQ(s_destroyed, (std::vector<unsigned>{ SLOT_B, SLOT_A }));
    for (PropContext * current : s_destroyContexts)
        EXPECT_EQ(current, context);
    EXPECT_EQ(PropContextGet(), nullptr);
}

TEST(Prop, CreateAndDestroyKeepTheCallersContext) {
    PropContext * mine = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(mine);
    PropContext * other = PropContextCreate(0);
    EXPECT_EQ(PropContextGet(), mine);
    PropContextDestroy(other);
    EXPECT_EQ(PropContextGet(), mine);
    // Destroying the current context leaves the thread on the default one.
    PropContextDestroy(mine);
    EXPECT_EQ(PropContextGet(), nullptr);
}

TEST(Prop, ContextIsPerThread) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_NO_CREATE);
    PropContextSet(context);
    PropContext * seen = context;
    std::thread thread([&seen] { seen = PropContextGet(); });
    thread.join();
    EXPECT_EQ(seen, nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

} // namespace
