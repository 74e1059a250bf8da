#include "testing/qvtest.h"
#include "base/rtl/priq.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Timer {
    TPriQLink link;
    uint32_t  due;
    explicit Timer (uint32_t d = 0) : due(d) {}
};

bool TimerBefore (const Timer & a, const Timer & b) { return PriQBeforeSignedDiff(a.due, b.due); }
bool SizeBefore (const Timer & a, const Timer & b) { return PriQBeforeLargest(a.due, b.due); }

// Every element knows its index and no child comes before its parent.
void ExpectHeap (const TPriQ<Timer> & queue, bool (*before)(const Timer &, const Timer &)) {
    for (unsigned i = 0; i < queue.Count(); ++i) {
        Timer * timer = queue.At(i);
        EXPECT_EQ(timer->link.Index(), i);
        EXPECT_TRUE(timer->link.IsLinked());
        if (i) {
            EXPECT_FALSE(before(*timer, *queue.At((i - 1) / 2))) << "index " << i;
        }
    }
}

std::vector<uint32_t> Drain (TPriQ<Timer> & queue) {
    std::vector<uint32_t> order;
    while (Timer * root = queue.Root()) {
        order.push_back(root->due);
        queue.RemoveAt(0);
        EXPECT_FALSE(root->link.IsLinked());
    }
    return order;
}

TEST(PriQ, TimeOrderSurvivesTheClockWrap) {
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    Timer late(0x00000010);
    Timer early(0xFFFFFFF0);
    Timer middle(0x00000001);
    queue.Insert(&late);
    queue.Insert(&early);
    queue.Insert(&middle);
    EXPECT_EQ(queue.Root(), &early);
    EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{0xFFFFFFF0, 0x00000001, 0x00000010}));
}

TEST(PriQ, LargestFirstOrder) {
    TPriQ<Timer> queue(SizeBefore, &Timer::link);
    Timer sizes[4] = {Timer(64), Timer(0x80000000), Timer(4096), Timer(16)};
    for (Timer & timer : sizes)
        queue.Insert(&timer);
    EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{0x80000000, 4096, 64, 16}));
}

TEST(PriQ, RemovalAnywhereKeepsTheHeap) {
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    std::mt19937 random(12345);
    std::vector<std::unique_ptr<Timer>> timers;
    for (int i = 0; i < 300; ++i) {
        timers.push_back(std::make_unique<Timer>(random() % 1000));
        queue.Insert(timers.back().get());
    }
    ExpectHeap(queue, TimerBefore);

    // Remove every third timer wherever it sits; re-key every fifth.
    for (size_t i = 0; i < timers.size(); i += 3)
        queue.RemoveAt(timers[i]->link.Index());
    for (size_t i = 1; i < timers.size(); i += 5) {
        Timer * timer = timers[i].get();
        if (!timer->link.IsLinked())
            continue;
        timer->link.Unlink();
        timer->due = random() % 1000;
        queue.Insert(timer);
    }
    ExpectHeap(queue, TimerBefore);

    std::vector<uint32_t> expected;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (i % 3)
            expected.push_back(timers[i]->due);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Drain(queue), expected);
}

TEST(PriQ, RemovingTheLastOrOnlyElement) {
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    Timer a(1), b(2), c(3);
    queue.Insert(&a);
    queue.Insert(&b);
    queue.Insert(&c);
    Timer * last = queue.At(2);
    Timer * first = queue.At(1);
    queue.RemoveAt(2);
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.At(1), first);
    EXPECT_FALSE(last->link.IsLinked());

    TPriQ<Timer> single(TimerBefore, &Timer::link);
    Timer only(5);
    single.Insert(&only);
    single.RemoveAt(0);
    EXPECT_EQ(single.Root(), nullptr);
    EXPECT_EQ(single.Count(), 0u);
}

TEST(PriQ, DestroyedElementLeavesItsQueue) {
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    Timer a(1), c(3);
    queue.Insert(&a);
    {
        Timer b(0);
        queue.Insert(&b);
        queue.Insert(&c);
        EXPECT_EQ(queue.Root(), &b);
    }
    ExpectHeap(queue, TimerBefore);
    EXPECT_EQ(Drain(queue), (std::vector<uint32_t>{1, 3}));
}

TEST(PriQ, ClearUnlinksEveryElement) {
    Timer a(1), b(2);
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    queue.Insert(&a);
    queue.Insert(&b);
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_FALSE(a.link.IsLinked());
    EXPECT_FALSE(b.link.IsLinked());
    queue.Insert(&b);
    EXPECT_EQ(queue.Root(), &b);
}

TEST(PriQDeathTest, InsertingAQueuedElementAsserts) {
    TPriQ<Timer> queue(TimerBefore, &Timer::link);
    Timer a(1);
    queue.Insert(&a);
    EXPECT_ASSERT(queue.Insert(&a), "!priority->IsLinked()");
}

}  // namespace
