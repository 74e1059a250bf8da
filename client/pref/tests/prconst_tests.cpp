// Mechanical checks of the preference tables, and a second transcription of
// the flag and window rows compared with the first.
#include "client/pref/pref_local.h"

#include "base/rtl/str.h"
#include "testing/qvtest.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <typename Info, unsigned N>
void ExpectKeysUniquePerLocation (const Info (&table)[N], const char kind[]) {
    std::set<std::pair<unsigned, uint32_t>> seen;
    for (unsigned id = 0; id < N; ++id)
        EXPECT_TRUE(seen.insert({ table[id].location, table[id].key }).second) << kind << " " << id;
}

template <typename Info, unsigned N>
std::vector<unsigned> CountByLocation (const Info (&table)[N]) {
    std::vector<unsigned> counts(PREF_LOCATION_COUNT);
    for (const Info & info : table)
        ++counts.at(info.location);
    return counts;
}

// "id:key=default" rows, default 0, 1, k (kept) or d (device rule).
const char s_acctFlags[] =
    "0:72=0 1:73=0 2:17=0 3:16=0 4:31=0 5:35=0 6:18=0 7:19=0 8:20=0 9:21=0 10:22=0 17:48=k 18:76=1 21:9=1 "
    "22:5=0 23:3=1 24:47=1 25:38=k 26:37=k 27:63=k 28:64=k 29:65=k 30:66=k 31:67=k 32:68=k 33:69=k 34:70=k "
    "35:71=k 36:30=0 37:79=0 38:53=0 39:54=0 40:55=0 41:56=0 42:57=0 43:52=0 47:4=1 50:77=1 51:43=0 52:42=0 "
    "53:50=0 57:60=1 58:75=1 59:14=1 60:78=0 61:25=1 62:26=1 63:27=1 64:28=1 66:8=0 69:41=k 70:74=1 79:88=1 "
    "85:94=0 86:95=0 87:96=0 88:97=0 89:98=0 90:99=0 91:100=0 92:101=k";
const char s_charFlags[] = "11:36=1 12:58=1 13:10=1 14:11=1 15:12=1 16:13=1 48:6=1 49:7=0";
const char s_localFlags[] =
    "19:49=1:LanguageAudioMatchText 20:40=k:AutoHideUi 44:1=d:PostProcess 45:15=1:EmailAddress 46:2=1:Windowed "
    "54:34=0:SoundEax 55:39=0:SoundGlobalFocus 56:33=0:SoundHardware3d 65:29=1:VerticalSync "
    "67:61=1:WarnOnUrlLaunchGeneric 68:62=1:WarnOnUrlLaunchWiki 71:80=1:MarketplaceDelistWarning "
    "72:81=1:MarketplaceOverdraftWarning 73:82=1:SealedC0 74:83=1:SealedC1 75:84=1:SealedC2 76:85=1:SealedC3 "
    "77:86=1:SealedC4 78:87=0:SoundOptimizeStereo 80:89=k:PortalAuth 81:90=k:DisablePortal "
    "82:91=0:PlayerResolution 83:92=0:WindowedFullscreen 84:93=0:NoLod";

const char s_windowKeys[] =
    "0:49 1:50 2:55 3:44 4:3 5:58 6:103 7:0 8:77 9:78 10:7 11:82 12:5 13:48 14:56 15:76 16:54 17:53 18:57 19:59 "
    "20:10 21:6 22:60 23:4 24:45 25:61 26:29 27:62 28:11 29:13 30:12 31:8 32:63 33:9 34:1 35:14 36:15 37:28 "
    "38:18 39:19 40:20 41:90 42:21 43:22 44:23 45:47 46:24 47:25 48:80 49:26 50:27 51:68 52:69 53:70 54:31 "
    "55:17 56:39 57:81 58:32 59:33 60:93 61:89 62:34 63:42 64:35 65:46 66:36 67:91 68:51 69:65 70:66 71:85 "
    "72:30 73:16 74:84 75:86 76:87 77:88 78:79 79:37 80:64 81:38 82:92 83:52 84:83 85:71 86:72 87:73 88:74 "
    "89:75 90:40 91:67 92:43 93:94 94:95 95:96 96:97 97:98 98:99 99:100 100:101 101:102";

std::string Narrow (const wchar_t * text) {
    std::string result;
    for (; text && *text; ++text)
        result += (char) *text;
    return result;
}

void ExpectFlagRows (const char rows[], unsigned location, std::set<unsigned> * covered) {
    std::istringstream in(rows);
    std::string        row;
    while (in >> row) {
        unsigned    id = 0, key = 0;
        char        def = 0;
        char        name[64] = {};
        int         fields = sscanf(row.c_str(), "%u:%u=%c:%63s", &id, &key, &def, name);
        ASSERT_GE(fields, 3) << row;
        ASSERT_LT(id, PREF_FLAGS) << row;
        covered->insert(id);
        const PrefFlagInfo & info = s_flagInfo[id];
        EXPECT_EQ(info.key, key) << row;
        EXPECT_EQ(info.location, location) << row;
        int8_t expected = def == 'k' ? PREF_DEF_KEPT : def == 'd' ? PREF_DEF_DEVICE : (int8_t) (def - '0');
        EXPECT_EQ(info.def, expected) << row;
        EXPECT_EQ(Narrow(info.name), std::string(name)) << row;
    }
}

} // namespace

TEST(PrefTables, RowCountsByLocation) {
    EXPECT_EQ(CountByLocation(s_enumInfo), (std::vector<unsigned>{ 0, 0, 8 }));
    EXPECT_EQ(CountByLocation(s_stringInfo), (std::vector<unsigned>{ 1, 0, 2 }));
    EXPECT_EQ(CountByLocation(s_valueInfo), (std::vector<unsigned>{ 10, 0, 31 }));
    EXPECT_EQ(CountByLocation(s_flagInfo), (std::vector<unsigned>{ 61, 8, 24 }));
    EXPECT_EQ(CountByLocation(s_windowInfo), (std::vector<unsigned>{ 100, 1, 1 }));
}

TEST(PrefTables, KeysAreUniquePerKindAndLocation) {
    ExpectKeysUniquePerLocation(s_enumInfo, "enum");
    ExpectKeysUniquePerLocation(s_stringInfo, "string");
    ExpectKeysUniquePerLocation(s_valueInfo, "value");
    ExpectKeysUniquePerLocation(s_flagInfo, "flag");
    ExpectKeysUniquePerLocation(s_windowInfo, "window");
}

// The local file is keyed by these names, which a profile compares without
// case: one name per local row.
TEST(PrefTables, LocalRowsHaveDistinctNames) {
    std::set<std::string> names;
    auto add = [&](const wchar_t * name, const char kind[], unsigned id) {
        ASSERT_TRUE(name && *name) << kind << " " << id;
        std::string lower;
        for (char c : Narrow(name))
            lower += (char) tolower(c);
        EXPECT_TRUE(names.insert(lower).second) << kind << " " << id;
    };
    for (unsigned id = 0; id < PREF_ENUMS; ++id)
        add(s_enumInfo[id].name, "enum", id);
    for (unsigned id = 0; id < PREF_STRINGS; ++id)
        if (s_stringInfo[id].location == PREF_LOCATION_LOCAL)
            add(s_stringInfo[id].name, "string", id);
    for (unsigned id = 0; id < PREF_VALUES; ++id)
        if (s_valueInfo[id].location == PREF_LOCATION_LOCAL)
            add(s_valueInfo[id].name, "value", id);
    for (unsigned id = 0; id < PREF_FLAGS; ++id)
        if (s_flagInfo[id].location == PREF_LOCATION_LOCAL)
            add(s_flagInfo[id].name, "flag", id);
        else
            EXPECT_EQ(s_flagInfo[id].name, nullptr) << id;
    EXPECT_EQ(names.size(), 8u + 2 + 31 + 24);
}

TEST(PrefTables, FlagRowsMatchASecondTranscription) {
    std::set<unsigned> covered;
    ExpectFlagRows(s_acctFlags, PREF_LOCATION_ACCT, &covered);
    ExpectFlagRows(s_charFlags, PREF_LOCATION_CHAR, &covered);
    ExpectFlagRows(s_localFlags, PREF_LOCATION_LOCAL, &covered);
    EXPECT_EQ(covered.size(), PREF_FLAGS);
}

TEST(PrefTables, WindowRowsMatchASecondTranscription) {
    std::istringstream in(s_windowKeys);
    std::string        row;
    unsigned           rows = 0;
    while (in >> row) {
        unsigned id = 0, key = 0;
        ASSERT_EQ(sscanf(row.c_str(), "%u:%u", &id, &key), 2);
        ASSERT_EQ(id, rows++);
        EXPECT_EQ(s_windowInfo[id].key, key) << row;
        EXPECT_EQ(s_windowInfo[id].visible, id <= 50) << row;
        unsigned location = id == 70 ? PREF_LOCATION_LOCAL : id == 93 ? PREF_LOCATION_CHAR : PREF_LOCATION_ACCT;
        EXPECT_EQ(s_windowInfo[id].location, location) << row;
    }
    EXPECT_EQ(rows, PREF_WINDOWS);
}

TEST(PrefTables, EnumListsAndValueClamps) {
    const struct {
        unsigned id;
        unsigned key;
        unsigned count;
        int32_t  first;
    } enums[] = { { 0, 7, 3, 0 }, { 1, 3, 5, 0 }, { 2, 0, 4, 0 }, { 3, 6, 4, 0 },
                  { 4, 2, 5, 0 }, { 5, 1, 5, 0 }, { 6, 5, 4, -1 }, { 7, 8, 4, 0 } };
    for (const auto & e : enums) {
        EXPECT_EQ(s_enumInfo[e.id].key, e.key) << e.id;
        ASSERT_EQ(s_enumInfo[e.id].valueCount, e.count) << e.id;
        for (unsigned i = 0; i < e.count; ++i)
            EXPECT_EQ(s_enumInfo[e.id].values[i], e.first + (int32_t) i) << e.id;
    }
    // Keys of the value rows are 0 to 40, one each.
    std::set<uint32_t> keys;
    for (const PrefValueInfo & info : s_valueInfo)
        keys.insert(info.key);
    EXPECT_EQ(keys.size(), PREF_VALUES);
    EXPECT_EQ(*keys.rbegin(), 40u);
    // The rows the UI must keep in range.
    std::set<unsigned> inRange;
    for (unsigned id = 0; id < PREF_VALUES; ++id)
        if (s_valueInfo[id].flags & PREF_VALUE_FLAG_CLIENT_IN_RANGE)
            inRange.insert(id);
    EXPECT_EQ(inRange, (std::set<unsigned>{ 7, 9, 10, 11, 12, 19, 24, 25, 26, 27, 28, 39, 40 }));
}

// Every local flag with a table default is set by the ordered local defaults
// to that default; none is set twice.
TEST(PrefTables, LocalDefaultStepsCoverTheLocalFlags) {
    std::map<unsigned, int> set;
    for (unsigned i = 0; i < s_localDefaultCount; ++i) {
        const PrefDefaultStep & step = s_localDefaults[i];
        bool flag = step.step == PREF_STEP_FLAG || (step.step == PREF_STEP_DEVICE && step.kind == PREF_STEP_FLAG);
        if (!flag)
            continue;
        EXPECT_TRUE(set.insert({ step.id, step.step == PREF_STEP_DEVICE ? PREF_DEF_DEVICE : (int) step.value })
                        .second)
            << step.id;
    }
    for (unsigned id = 0; id < PREF_FLAGS; ++id) {
        const PrefFlagInfo & info = s_flagInfo[id];
        if (info.location != PREF_LOCATION_LOCAL)
            continue;
        if (info.def == PREF_DEF_KEPT)
            EXPECT_EQ(set.count(id), 0u) << id;
        else
            EXPECT_EQ(set[id], info.def) << id;
    }
}
