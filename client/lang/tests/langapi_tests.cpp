#include "client/lang/langapi.h"

#include "base/os/ossysteminfo.h"

#include "testing/qvtest.h"

#include <vector>

namespace {

std::vector<unsigned> LangList () {
    std::vector<unsigned> list;
    for (unsigned i = 0; i < LangGetCount(); ++i)
        list.push_back(LangGetEnumByIndex(i));
    return list;
}

class LangTest : public ::testing::Test {
protected:
    void TearDown () override { LangBuildList(OsGetUserLanguage()); }
};

TEST_F(LangTest, TheUsersLanguageComesFirst) {
    LangBuildList(10);
    EXPECT_EQ(LangList(), (std::vector<unsigned>{ 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17 }));
    LangBuildList(3);
    EXPECT_EQ(LangList(), (std::vector<unsigned>{ 3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 17 }));
    for (unsigned unsupported : { 0u, 11u, 17u + 1 }) {
        LangBuildList(unsupported);
        EXPECT_EQ(LangList(), (std::vector<unsigned>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17 }));
    }
    EXPECT_ASSERT(LangGetEnumByIndex(12), "index < arrsize(s_langEnumLUT)");
}

TEST_F(LangTest, NamesAndAudio) {
    EXPECT_EQ(LangGetNameTextId(8), 57795u);
    EXPECT_EQ(LangGetNameTextIdAlt(17), 57806u);
    EXPECT_EQ(LangGetNameTextId(11), LANG_NAME_NONE);
    EXPECT_EQ(LangGetNameTextIdAlt(16), LANG_NAME_NONE);

    struct { unsigned user, expected; } const cases[] = {
        { 0, 0 }, { 3, 3 }, { 5, 5 }, { 7, 7 }, { 6, 0 }, { 8, 0 }, { 10, 0 },
    };
    for (const auto & c : cases) {
        LangBuildList(c.user);
        EXPECT_EQ(LangGetAudioLanguage(8), c.expected) << c.user;
        EXPECT_EQ(LangGetAudioLanguage(2), 2u);  // a language with audio answers itself
    }
    for (unsigned language : { 0u, 6u, 8u, 17u })
        EXPECT_TRUE(LangIsTextLanguage(language)) << language;
    EXPECT_FALSE(LangIsTextLanguage(7));
}

} // namespace
