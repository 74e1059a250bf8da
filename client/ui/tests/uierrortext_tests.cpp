// Error texts: every code row, every ban type on both sides of the permanent
// limit, both ends of every store sub-code run, the kinds' special codes and
// where a server address is shown, with the stored reconnect record for
// code 7. Texts are compared word by word with the texts built here.

#include "client/ui/uierror.h"
#include "client/ui/tests/uiaccounttest.h"
#include "base/rtl/crc.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/program.h"
#include "base/rtl/prop.h"
#include "base/rtl/time.h"
#include "testing/qvtest.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t UIERRTEST_RECONNECT_FILE = 11;

// Code 7 reads the reconnect record from a fresh default archive.
class UiErrorText : public ::testing::Test {
protected:
    static void SetUpTestSuite () {
        s_archive = UiTestOpenDefaultArchive("ui_error_text.dat");
        ASSERT_TRUE(s_archive);
    }
    static void TearDownTestSuite () {
        HandleClose(s_archive);
        s_archive = nullptr;
    }
    void SetUp () override {
        // The home territory the stand-ins answer, whatever a test before set.
        GameStateAccount() = GameStateAccountState();
        m_previous = PropContextGet();
        m_context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
        // The reconnect record's age is read from the context clock.
        TimeUseContextClock();
        TimeRealSet(TIME_EPOCH_2001 + 1000 * TIME_TICKS_PER_SECOND, 0x10000);
    }
    void TearDown () override {
        TextReleaseBuffers();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }

    // A valid reconnect record of this build, written now, for the address.
    static void WriteReconnect (const NetAddress & address) {
        uint8_t record[73] = { 1 };
        auto put = [&](unsigned offset, uint32_t value) {
            for (unsigned i = 0; i < 4; ++i)
                record[offset + i] = (uint8_t) (value >> (8 * i));
        };
        put(1, ProgramGetBuild());
        memcpy(record + 17, &address, sizeof(address));
        put(65, TimeGetMinutes());
        put(69, CrcCompute(0, record, 69));
        HFile file = FileOpenById(UIERRTEST_RECONNECT_FILE, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, record, sizeof(record));
        HandleClose(file);
    }

    static std::wstring T (unsigned id) { return TextEncode(id); }
    static std::wstring T (unsigned id, TextParams params) { return TextEncodeParams(id, params); }
    static std::wstring Literal (const wchar_t text[]) { return T(8, { { 7, text } }); }
    static NetAddress Address (uint32_t ip, uint16_t port) {
        NetAddress address = {};
        address.family     = NET_ADDRESS_FAMILY_IPV4;
        AddrSetPort(&address, port);
        address.ip = ip;
        return address;
    }
    // The text of kind and record, and the code it shows.
    static std::pair<std::wstring, unsigned> Get (unsigned kind, const UiErrorRecord & record) {
        unsigned code = ~0u;
        std::wstring text = UiErrorGetText(kind, record, &code);
        return { text, code };
    }

    static inline HArchive s_archive = nullptr;
    PropContext * m_previous = nullptr;
    PropContext * m_context  = nullptr;
};

TEST_F(UiErrorText, EveryCodeRowAndTheFallback) {
    const struct { unsigned code, text, nested; } rows[] = {
        { 3, 1262, 0 },   { 4, 1262, 0 },   { 10, 1262, 0 },  { 13, 1262, 0 },  { 15, 1262, 0 },
        { 16, 1262, 0 },  { 19, 1262, 0 },  { 20, 1262, 0 },  { 24, 1262, 0 },  { 40, 1262, 0 },
        { 42, 1262, 0 },  { 46, 1262, 0 },  { 48, 1262, 0 },  { 50, 1262, 0 },  { 56, 1262, 0 },
        { 57, 1262, 0 },  { 72, 1262, 0 },  { 109, 1262, 0 }, { 127, 1262, 0 }, { 241, 1262, 0 },
        { 5, 1258, 0 },   { 6, 1255, 0 },   { 7, 1257, 0 },   { 9, 1283, 0 },   { 11, 1265, 0 },
        { 12, 1256, 0 },  { 17, 1279, 0 },  { 26, 1264, 0 },  { 34, 1302, 0 },  { 35, 1282, 0 },
        { 41, 1266, 0 },  { 43, 1267, 0 },  { 44, 1268, 0 },  { 45, 1271, 0 },  { 47, 1281, 0 },
        { 49, 1263, 0 },  { 58, 1253, 0 },  { 93, 1284, 0 },  { 94, 1299, 0 },  { 95, 1300, 0 },
        { 102, 1244, 0 }, { 103, 1243, 0 }, { 104, 1246, 0 }, { 105, 1247, 0 }, { 107, 1254, 0 },
        { 116, 1288, 0 }, { 119, 1250, 0 }, { 120, 1248, 0 }, { 121, 1249, 0 }, { 122, 1251, 0 },
        { 125, 1297, 0 }, { 126, 1298, 0 }, { 128, 81872, 81862 }, { 133, 1245, 0 }, { 140, 1306, 0 },
        { 141, 1305, 0 }, { 164, 1259, 0 }, { 165, 1260, 0 }, { 167, 31413, 31412 }, { 180, 61773, 0 },
        { 181, 41983, 0 }, { 186, 47358, 0 }, { 207, 59815, 0 }, { 223, 81475, 0 }, { 247, 99707, 0 },
        // Without a row.
        { 0, 1272, 0 },   { 1, 1272, 0 },   { 8, 1272, 0 },   { 242, 1272, 0 }, { 65535, 1272, 0 },
        { 0xFFFFFFFF, 1272, 0 },
    };
    for (const auto & row : rows) {
        const std::wstring expected = row.nested ? T(row.text, { { 10, T(row.nested).c_str() } }) : T(row.text);
        EXPECT_EQ(std::wstring(UiErrorGetCodeText(row.code)), expected) << row.code;
    }
}

TEST_F(UiErrorText, BanTextsByTypeBelowAndFromThePermanentLimit) {
    EXPECT_EQ(std::wstring(UiErrorGetBanText(0, 1)), T(1271));
    const struct { unsigned type, timed, permanent; } types[] = {
        { 1, 1319, 1310 },   { 2, 1321, 1310 },   { 3, 1323, 1310 },   { 4, 1322, 1315 },
        { 5, 1318, 1309 },   { 6, 1317, 1308 },   { 7, 1316, 1307 },   { 10, 1320, 1310 },
        { 12, 1324, 1310 },  { 13, 1325, 1310 },  { 14, 1326, 1310 },  { 15, 1327, 1310 },
        { 16, 1328, 1311 },  { 17, 1329, 1312 },  { 18, 1330, 1313 },  { 19, 1331, 1314 },
        { 20, 1323, 81870 }, { 21, 1333, 1310 },  { 22, 1334, 1310 },  { 26, 1323, 81875 },
        { 27, 1323, 81874 }, { 28, 85985, 1310 }, { 29, 88053, 88053 }, { 30, 88053, 88053 },
        { 0, 1323, 1310 },   { 99, 1323, 1310 },
    };
    // Hours round up: 1 minute is 1 hour, 525,599 minutes 8760 hours.
    for (const auto & c : types) {
        EXPECT_EQ(std::wstring(UiErrorGetBanText(1, c.type)), T(c.timed, { { 1, 1 } })) << c.type;
        EXPECT_EQ(std::wstring(UiErrorGetBanText(525540, c.type)), T(c.timed, { { 1, 8759 } })) << c.type;
        EXPECT_EQ(std::wstring(UiErrorGetBanText(525541, c.type)), T(c.permanent)) << c.type;
        EXPECT_EQ(std::wstring(UiErrorGetBanText(525600, c.type)), T(c.permanent)) << c.type;
    }
    EXPECT_EQ(std::wstring(UiErrorGetBanText(61, 25)), T(79423, { { 10, T(81877).c_str() }, { 1, 2 } }));
    EXPECT_EQ(std::wstring(UiErrorGetBanText(0xFFFFFFFF, 1)), T(1310));
}

TEST_F(UiErrorText, StoreSubCodeRunsAtBothEnds) {
    const struct { unsigned first, last, text; } runs[] = {
        { 1001, 1008, 39379 }, { 1009, 1021, 39388 }, { 1022, 1022, 38529 }, { 1023, 1032, 39401 },
        { 1036, 1049, 39411 }, { 1051, 1071, 39425 }, { 1072, 1072, 40463 }, { 1073, 1078, 39446 },
        { 1079, 1080, 38534 }, { 1081, 1082, 39452 }, { 1083, 1087, 39372 }, { 1088, 1089, 39454 },
        { 1090, 1090, 39377 }, { 1091, 1092, 39456 }, { 1093, 1093, 39378 }, { 1094, 1110, 39458 },
        { 1111, 1111, 39387 }, { 1112, 1125, 39475 }, { 1126, 1126, 40833 }, { 1129, 1129, 78168 },
        { 1131, 1131, 38529 }, { 1132, 1132, 77601 }, { 1133, 1133, 77643 }, { 1175, 1175, 58887 },
        { 1187, 1187, 68153 }, { 1188, 1188, 77602 }, { 1189, 1189, 81086 }, { 1190, 1203, 81326 },
        { 1204, 1204, 81088 }, { 1205, 1238, 81340 }, { 1239, 1240, 81089 }, { 1241, 1252, 81374 },
        { 1253, 1253, 81091 }, { 1254, 1255, 81386 }, { 1256, 1257, 81092 }, { 1258, 1288, 81388 },
        { 1289, 1289, 81094 }, { 1290, 1296, 81419 }, { 1297, 1297, 81095 }, { 1298, 1322, 81426 },
        { 1323, 1323, 81096 }, { 1324, 1338, 81451 }, { 1339, 1339, 81087 }, { 1340, 1346, 81466 },
    };
    for (unsigned kind : { 55u, 59u, 60u }) {
        for (const auto & run : runs) {
            for (unsigned sub : { run.first, run.last }) {
                UiErrorRecord record = { .code = 175, .subCode = sub };
                auto [text, code] = Get(kind, record);
                EXPECT_EQ(text, T(run.text + sub - run.first)) << kind << " " << sub;
                EXPECT_EQ(code, 1750000 + sub);
            }
        }
    }
    const struct { unsigned code, sub, text, shown; } cases[] = {
        { 175, 1049, 39424, 1751049 }, { 179, 1001, 39379, 1791001 },
        { 175, 1033, 1272, 175 },      { 175, 1000, 1272, 175 },   { 179, 1347, 1272, 179 },
        { 173, 1001, 40825, 173 },     { 174, 0, 41252, 174 },     { 3, 1001, 1262, 3 },
    };
    for (const auto & c : cases) {
        UiErrorRecord record = { .code = c.code, .subCode = c.sub };
        auto [text, code] = Get(59, record);
        EXPECT_EQ(text, T(c.text)) << c.code << " " << c.sub;
        EXPECT_EQ(code, c.shown) << c.code << " " << c.sub;
    }
}

TEST_F(UiErrorText, SpecialCodesOfTheKinds) {
    const UiErrorRecord base = { .string = L"Name", .string2 = L"Other", .territory = 3, .flags = 1 };
    const struct { unsigned kind, code; std::wstring text; } cases[] = {
        { 13, 22, T(1270, { { 7, L"Other" } }) },     { 13, 21, T(1272) },
        { 14, 18, T(1280) },                           { 14, 21, T(1277, { { 7, L"Name" } }) },
        { 14, 32, T(1261) },                           { 14, 128, T(81872, { { 10, T(81862).c_str() } }) },
        { 14, 224, T(81871) },                         { 14, 225, T(81873, { { 10, T(81864).c_str() } }) },
        { 14, 226, T(82873) },                         { 14, 227, T(89055) },
        { 14, 244, T(99708, { { 7, L"Name" } }) },     { 14, 249, T(1272) },
        { 14, 8, T(1295, { { 10, T(2581).c_str() }, { 11, T(17).c_str() } }) },
        { 16, 22, T(1270, { { 7, L"Other" } }) },     { 16, 70, T(1252) },
        { 18, 21, T(1277, { { 7, L"Name" } }) },       { 18, 67, T(1278, { { 7, L"Name" } }) },
        { 18, 68, T(1269) },                           { 18, 22, T(1272) },
        { 29, 19, T(1290) },                           { 29, 33, T(1291) },
        { 37, 25, T(1273, { { 7, L"Name" } }) },       { 37, 29, T(1274, { { 7, L"Name" } }) },
        { 37, 31, T(1275, { { 7, L"Name" } }) },       { 37, 232, T(1272) },
        { 203, 31, T(1275, { { 7, L"Name" } }) },      { 203, 232, T(88054, { { 7, L"Name" } }) },
        { 203, 235, T(87738, { { 7, L"Name" } }) },
        { 35, 8, T(1295, { { 10, T(2576).c_str() }, { 11, T(17).c_str() } }) },
        { 22, 128, T(81872, { { 10, T(81862).c_str() } }) },
        { 3, 22, T(1272) },
    };
    for (const auto & c : cases) {
        UiErrorRecord record = base;
        record.code          = c.code;
        auto [text, code] = Get(c.kind, record);
        EXPECT_EQ(text, c.text) << c.kind << " " << c.code;
        EXPECT_EQ(code, c.code);
    }
    UiErrorRecord unflagged = { .code = 19 };
    EXPECT_EQ(Get(29, unflagged).first, T(1289));
    UiErrorRecord banned = { .code = 45, .banMinutes = 1, .banType = 1 };
    EXPECT_EQ(Get(14, banned).first, T(1319, { { 1, 1 } }));
    banned.banMinutes = 0;
    EXPECT_EQ(Get(14, banned).first, T(1271));
    banned.banMinutes = 525600;
    banned.banType    = 3;
    EXPECT_EQ(Get(14, banned).first, T(1310));
}

TEST_F(UiErrorText, AddressesShownByKind) {
    const NetAddress address = Address(0x0100007F, 6112);
    const std::wstring at = Literal(L"127.0.0.1:6112");

    // Kinds that carry an address show it once; the region text of kind 14
    // code 8 shows it itself.
    for (unsigned kind : { 13u, 14u, 22u, 29u, 30u, 35u }) {
        UiErrorRecord record = { .code = 3, .address = address };
        EXPECT_EQ(Get(kind, record).first, T(1241, { { 10, T(1262).c_str() }, { 11, at.c_str() } })) << kind;
    }
    for (unsigned kind : { 16u, 18u, 37u, 203u, 3u, 59u }) {
        UiErrorRecord record = { .code = 3, .address = address };
        EXPECT_EQ(Get(kind, record).first, T(1262)) << kind;
    }
    UiErrorRecord region = { .code = 8, .address = address, .territory = 2 };
    EXPECT_EQ(Get(14, region).first,
              T(1296, { { 10, T(2578).c_str() }, { 11, at.c_str() }, { 12, T(17).c_str() } }));
    // Any non-zero byte makes an address present.
    UiErrorRecord odd = { .code = 3 };
    odd.address.zero[15] = 1;
    EXPECT_NE(Get(22, odd).first, T(1262));
}

TEST_F(UiErrorText, DiagnosticsFollowEveryKind14Text) {
    UiErrorRecord record = { .code = 3, .diag0 = 1, .diag1 = 2, .diag2 = 3, .diag3 = -4 };
    const std::wstring tail = Literal(L"\n\n[1:2:3:-4]");
    EXPECT_EQ(Get(14, record).first, std::wstring(TextConcatCoded(T(1262).c_str(), tail.c_str())));
    record.code = 32;
    EXPECT_EQ(Get(14, record).first, std::wstring(TextConcatCoded(T(1261).c_str(), tail.c_str())));
    // Extremes print in their own signedness.
    record.diag0 = -32768;
    record.diag1 = 65535;
    record.diag3 = 32767;
    EXPECT_EQ(Get(14, record).first,
              std::wstring(TextConcatCoded(T(1261).c_str(), Literal(L"\n\n[-32768:65535:3:32767]").c_str())));
    record.diag0 = 0;
    EXPECT_EQ(Get(14, record).first, T(1261));
    // Other kinds never show them.
    record.diag0 = 1;
    EXPECT_EQ(Get(22, record).first, T(1272));
}

TEST_F(UiErrorText, Code7ShowsTheReconnectAddressWhenItDiffers) {
    const NetAddress own   = Address(0x0100007F, 6112);
    const NetAddress other = Address(0x0200007F, 9112);
    const std::wstring ownAt   = Literal(L"127.0.0.1:6112");
    const std::wstring otherAt = Literal(L"127.0.0.2:9112");
    const std::wstring text    = T(1257);
    UiErrorRecord record = { .code = 7, .address = own };

    // No record: the request's address alone.
    ArchiveDeleteFile(nullptr, UIERRTEST_RECONNECT_FILE);
    EXPECT_EQ(Get(22, record).first, T(1241, { { 10, text.c_str() }, { 11, ownAt.c_str() } }));
    WriteReconnect(other);
    EXPECT_EQ(Get(22, record).first,
              T(38864, { { 10, text.c_str() }, { 11, ownAt.c_str() }, { 12, otherAt.c_str() } }));
    // A kind without an address shows the reconnect address first.
    EXPECT_EQ(Get(16, record).first, T(1241, { { 10, text.c_str() }, { 11, otherAt.c_str() } }));
    // The same address is not shown twice; other codes never read the record.
    WriteReconnect(own);
    EXPECT_EQ(Get(22, record).first, T(1241, { { 10, text.c_str() }, { 11, ownAt.c_str() } }));
    WriteReconnect(other);
    record.code = 6;
    EXPECT_EQ(Get(22, record).first, T(1241, { { 10, T(1255).c_str() }, { 11, ownAt.c_str() } }));
}

TEST(UiErrorTextContract, AMissingOutCodeAsserts) {
    UiErrorRecord record = {};
    EXPECT_ASSERT(UiErrorGetText(3, record, nullptr), "errorCode");
}

} // namespace
