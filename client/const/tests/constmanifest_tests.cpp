#include "client/const/tests/ruletest.h"
#include "client/const/constmanifest.h"

#include <set>

namespace {

using ConstManifestTest = RuleTest;

TEST_F(ConstManifestTest, ListsAreDistinctRemoteBaseIdsOfTheirSizes) {
    const unsigned expected[] = { MANIFEST_STARTUP_COUNT, MANIFEST_CORE_COUNT, MANIFEST_EXTRA_COUNT };
    std::set<uint32_t> all;
    for (unsigned kind = 0; kind < 3; ++kind) {
        unsigned count = 0;
        const uint32_t * ids = ConstManifestGet(kind, &count);
        ASSERT_EQ(expected[kind], count);
        for (unsigned i = 0; i < count; ++i) {
            EXPECT_GE(ids[i], 0x2000u);  // below it the dependency table rules nothing
            all.insert(ids[i]);
        }
    }
    EXPECT_EQ(4711u + 3659u + 109u, all.size());
    EXPECT_EQ(4711u, MANIFEST_STARTUP_COUNT);
    unsigned count;
    EXPECT_ASSERT(ConstManifestGet(3, &count), "No valid case for switch variable 'manifest'");
    EXPECT_EQ(381329u, ConstGetBuildId());
}

} // namespace
