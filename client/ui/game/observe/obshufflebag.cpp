// The shuffle bag of the automatic observer: every eligible game is picked
// once in shuffled order, then the played ones are replayed, never the game
// picked last twice in a row.

#include "client/ui/game/observe/oblocal.h"

#include "base/rtl/random.h"

#include <algorithm>

namespace {

struct ObShuffleBag {
    TArray<uint32_t> fresh{ 64 };
    uint32_t         lastPicked = 0;
    TArray<uint32_t> skip;  // ascending
    TArray<uint32_t> played{ 64 };
    unsigned         replayPosition = 0;
};

ObShuffleBag s_bag;

bool ObSortedHas (const TArray<uint32_t> & sorted, uint32_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

bool ObHas (const TArray<uint32_t> & keys, uint32_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void ObShuffle (TArray<uint32_t> * keys) {
    const unsigned n = keys->Count();
    for (unsigned i = 0; i < n; ++i)
        std::swap((*keys)[n - 1 - i], (*keys)[RandomNext() % n]);
}

void ObKeepEligible (const TArray<uint32_t> & eligible) {
    for (unsigned n = s_bag.fresh.Count(); n--;)
        if (!ObSortedHas(eligible, s_bag.fresh[n]))
            s_bag.fresh.DeleteUnordered(n);
    for (unsigned n = s_bag.played.Count(); n--;) {
        if (ObSortedHas(eligible, s_bag.played[n]))
            continue;
        s_bag.played.DeleteOrdered(n);
        if (n < s_bag.replayPosition)
            --s_bag.replayPosition;
    }
}

bool ObQualifies (uint32_t key) {
    return key != s_bag.lastPicked && !ObSortedHas(s_bag.skip, key);
}

uint32_t ObPickFresh () {
    for (unsigned n = 0; n < s_bag.fresh.Count(); ++n) {
        const uint32_t key = s_bag.fresh[n];
        if (ObSortedHas(s_bag.skip, key))
            continue;
        s_bag.fresh.DeleteUnordered(n);
        s_bag.played.Add(key);
        return key;
    }
    return 0;
}

// Steps back through the played keys; at the start, once, they are
// reshuffled and the walk goes on from the last.
uint32_t ObPickReplay () {
    bool reshuffled = false;
    for (;;) {
        if (s_bag.replayPosition == 0) {
            const unsigned count = s_bag.played.Count();
            if (reshuffled || count < 2 || s_bag.replayPosition >= count - 1)
                return 0;
            ObShuffle(&s_bag.played);
            s_bag.replayPosition = count;
            reshuffled           = true;
        }
        const uint32_t key = s_bag.played[--s_bag.replayPosition];
        if (ObQualifies(key))
            return key;
    }
}

} // namespace

void ObShuffleBagUpdate (const TArray<uint32_t> & collapsed, const TArray<uint32_t> * eligible) {
    s_bag.skip.SetCount(collapsed.Count());
    std::copy(collapsed.begin(), collapsed.end(), s_bag.skip.begin());
    std::sort(s_bag.skip.begin(), s_bag.skip.end());
    if (!eligible)
        return;
    TArray<uint32_t> sorted;
    sorted.SetCount(eligible->Count());
    std::copy(eligible->begin(), eligible->end(), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    ObKeepEligible(sorted);
    for (const uint32_t key : sorted)
        if (!ObHas(s_bag.fresh, key) && !ObHas(s_bag.played, key))
            s_bag.fresh.Add(key);
    ObShuffle(&s_bag.fresh);
}

uint32_t ObShuffleBagPick () {
    uint32_t key = ObPickFresh();
    if (!key && s_bag.played.Count())
        key = ObPickReplay();
    if (key)
        s_bag.lastPicked = key;
    return key;
}

void ObShuffleBagClear () {
    s_bag.fresh.Destroy();
    s_bag.skip.Destroy();
    s_bag.played.Destroy();
    s_bag.lastPicked     = 0;
    s_bag.replayPosition = 0;
}
