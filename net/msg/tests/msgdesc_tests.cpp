#include "testing/qvtest.h"
#include "net/msg/tests/msgfixture.h"

#include <string>

namespace {

std::string Units (unsigned count, char ch = 'x') {
    return std::string(count, ch);
}

// ---------------------------------------------------------------------------
// Packing
// ---------------------------------------------------------------------------

struct PackCase {
    const char * name;
    CBytes       record;
    CBytes       wire;
};

std::vector<PackCase> PackCases () {
    CBytes noItems = CBytes().U32(MSG_ITEMS).U32(0x0102).U32(0).Fill(64 * 20, 0xEE);
    CBytes twoItems = CBytes().U32(MSG_ITEMS).U32(7).U32(2);
    twoItems.U32(0x11111111).Text("ab", 8).U32(0x22).Text("", 8).Fill(62 * 20, 0xEE);
    return {
        { "no fields", CBytes().U32(MSG_EMPTY), CBytes().U16(MSG_EMPTY) },
        { "int1 sends its low byte", CBytes().U32(MSG_INT1).U32(0x1234), CBytes().U16(MSG_INT1).U8(0x34) },
        { "str32 of 31 units", CBytes().U32(MSG_TEXT).U32(0xA1B2C3D4).Text(Units(31), 32),
          CBytes().U16(MSG_TEXT).U32(0xA1B2C3D4).U16(31).Text(Units(31), 31) },
        { "empty str32", CBytes().U32(MSG_TEXT).U32(5).Text("", 32), CBytes().U16(MSG_TEXT).U32(5).U16(0) },
        { "count8x4 of 3 elements", CBytes().U32(MSG_COUNTED).U32(3).Fill(12, 1, 1).Fill(20, 0xEE),
          CBytes().U16(MSG_COUNTED).U16(3).Fill(12, 1, 1) },
        { "count8x4 of 0 elements", CBytes().U32(MSG_COUNTED).U32(0).Fill(32, 0xEE),
          CBytes().U16(MSG_COUNTED).U16(0) },
        { "struct64 of no items", noItems, CBytes().U16(MSG_ITEMS).U16(0x0102).U8(0) },
        { "struct64 of two items", twoItems,
          CBytes().U16(MSG_ITEMS).U16(7).U8(2).U32(0x11111111).U16(2).Text("ab", 2).U32(0x22).U16(0) },
        { "words, vectors, bytes and int3",
          CBytes().U32(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).U32(0x12ABCDEF),
          CBytes().U16(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).Int(0xABCDEF, 3) },
    };
}

TEST(MsgPack, RecordsPackToTheirWireForm) {
    for (const PackCase & test : PackCases()) {
        SCOPED_TRACE(test.name);
        CWire     wire;
        MsgConn * mc = TestConnCreate(&wire);
        ASSERT_TRUE(mc);
        MsgConnSendPacked(mc, test.record.Size(), test.record.data.data());
        EXPECT_TRUE(wire.bytes.empty());
        MsgConnFlush(mc);
        EXPECT_EQ(test.wire.data, Decipher(wire.bytes));
        MsgConnDestroy(mc, false, 0);
    }
}

TEST(MsgPack, ArgumentArraysPackLikeRecords) {
    std::wstring text(31, L'x');
    uint8_t      elements[12];
    for (unsigned i = 0; i < sizeof(elements); ++i)
        elements[i] = (uint8_t) (1 + i);
    uint8_t bytes5[5] = { 0xF0, 0xF1, 0xF2, 0xF3, 0xF4 };
    const wchar_t * ab    = L"ab";
    const wchar_t * empty = L"";

    struct ArgCase {
        std::vector<uintptr_t> args;
        CBytes                 wire;
    };
    std::vector<ArgCase> cases = {
        { { MSG_EMPTY }, CBytes().U16(MSG_EMPTY) },
        { { MSG_INT1, 0x1234 }, CBytes().U16(MSG_INT1).U8(0x34) },
        { { MSG_TEXT, 0xA1B2C3D4, (uintptr_t) text.c_str() },
          CBytes().U16(MSG_TEXT).U32(0xA1B2C3D4).U16(31).Text(Units(31), 31) },
        { { MSG_COUNTED, 3, (uintptr_t) elements }, CBytes().U16(MSG_COUNTED).U16(3).Fill(12, 1, 1) },
        { { MSG_ITEMS, 0x0102, 0 }, CBytes().U16(MSG_ITEMS).U16(0x0102).U8(0) },
        { { MSG_ITEMS, 7, 2, 0x11111111, (uintptr_t) ab, 0x22, (uintptr_t) empty },
          CBytes().U16(MSG_ITEMS).U16(7).U8(2).U32(0x11111111).U16(2).Text("ab", 2).U32(0x22).U16(0) },
        { { MSG_MIXED, 0xDEADBEEF, 1, 2, 3, 4, 5, (uintptr_t) bytes5, 0x12ABCDEF },
          CBytes().U16(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).Int(0xABCDEF, 3) },
    };
    for (const ArgCase & test : cases) {
        SCOPED_TRACE(test.args[0]);
        CWire     wire;
        MsgConn * mc = TestConnCreate(&wire);
        ASSERT_TRUE(mc);
        MsgConnSend(mc, test.args.data(), (unsigned) test.args.size());
        MsgConnFlush(mc);
        EXPECT_EQ(test.wire.data, Decipher(wire.bytes));
        MsgConnDestroy(mc, false, 0);
    }
}

TEST(MsgPack, MessagesBeforeTheSessionAreDropped) {
    CWire     wire;
    MsgConn * mc = MsgConnCreate(nullptr, PROTO_TEST, nullptr, 0, nullptr, 0, nullptr);
    ASSERT_TRUE(mc);
    MsgConnSetOutput(mc, CWire::Output, &wire);
    CBytes    record = CBytes().U32(MSG_INT1).U32(1);
    uintptr_t args[] = { MSG_INT1, 2 };
    MsgConnSendPacked(mc, record.Size(), record.data.data());
    MsgConnSend(mc, args, 2);
    MsgConnFlush(mc);
    EXPECT_TRUE(wire.bytes.empty());

    std::vector<uint8_t> session = SessionRecord();
    ASSERT_TRUE(MsgConnReceive(mc, session.data(), (unsigned) session.size(), nullptr));
    MsgConnFlush(mc);
    EXPECT_TRUE(wire.bytes.empty());
    MsgConnDestroy(mc, false, 0);
}

TEST(MsgPackDeath, RecordsThatBreakTheirDescriptionAssert) {
    // A text that fills its whole field leaves no room for the terminator.
    EXPECT_ASSERT(
        {
            MsgConn * mc     = TestConnCreate();
            CBytes    record = CBytes().U32(MSG_TEXT).U32(0).Text(Units(32), 32);
            MsgConnSendPacked(mc, record.Size(), record.data.data());
        },
        "strLen < MSG_FIELD_COUNT_GET(*cmd)");
    // The record of a struct reserves room for all its 64 items.
    EXPECT_ASSERT(
        {
            MsgConn * mc     = TestConnCreate();
            CBytes    record = CBytes().U32(MSG_ITEMS).U32(0).U32(1).U32(5).Text("", 8);
            MsgConnSendPacked(mc, record.Size(), record.data.data());
        },
        "MsgDefErr: 4");
}

// ---------------------------------------------------------------------------
// Unpacking
// ---------------------------------------------------------------------------

struct UnpackCase {
    const char * name;
    CBytes       wire;
    CBytes       record;  // the leading bytes of the record
};

std::vector<UnpackCase> UnpackCases () {
    CBytes nestedWire = CBytes().U16(MSG_NESTED).U16(0xBEEF).U16(2).U16(0x1111).U16(0x2222).U8(2);
    nestedWire.U32(0xA).U16(3).Fill(3, 'a', 1).U32(0xB).U16(1).U8(0x7F);
    CBytes nestedRecord = CBytes().U32(MSG_NESTED).U32(0xBEEF).U32(2).U16(0x1111).U16(0x2222).Fill(4).U32(2);
    nestedRecord.U32(0xA).U32(3).Fill(3, 'a', 1).U32(0xB).U32(1).U8(0x7F);
    return {
        { "no fields", CBytes().U16(MSG_EMPTY), CBytes().U32(MSG_EMPTY) },
        { "int1 widened", CBytes().U16(MSG_INT1).U8(0xB4), CBytes().U32(MSG_INT1).U32(0xB4) },
        { "str32 of 31 units", CBytes().U16(MSG_TEXT).U32(9).U16(31).Text(Units(31, 'q'), 31),
          CBytes().U32(MSG_TEXT).U32(9).Text(Units(31, 'q'), 32) },
        { "empty str32", CBytes().U16(MSG_TEXT).U32(9).U16(0), CBytes().U32(MSG_TEXT).U32(9).U16(0) },
        { "count8x4 of 3 elements", CBytes().U16(MSG_COUNTED).U16(3).Fill(12, 1, 1),
          CBytes().U32(MSG_COUNTED).U32(3).Fill(12, 1, 1) },
        { "struct64 of no items", CBytes().U16(MSG_ITEMS).U16(0xFFFF).U8(0),
          CBytes().U32(MSG_ITEMS).U32(0xFFFF).U32(0) },
        { "struct64 of two items",
          CBytes().U16(MSG_ITEMS).U16(7).U8(2).U32(0x11111111).U16(2).Text("ab", 2).U32(0x22).U16(7).Text("1234567", 7),
          CBytes().U32(MSG_ITEMS).U32(7).U32(2).U32(0x11111111).Text("ab", 8).U32(0x22).Text("1234567", 8) },
        { "words, vectors, bytes and int3",
          CBytes().U16(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).Int(0xABCDEF, 3),
          CBytes().U32(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).U32(0xABCDEF) },
        { "str2048 of 2047 units", CBytes().U16(MSG_LONGTEXT).U16(2047).Text(Units(2047, 'z'), 2047),
          CBytes().U32(MSG_LONGTEXT).Text(Units(2047, 'z'), 2048) },
        { "count and struct inside a struct", nestedWire, nestedRecord },
    };
}

bool Receive (MsgConn * mc, const std::vector<uint8_t> & cipher, size_t first, size_t last) {
    return MsgConnReceive(mc, cipher.data() + first, (unsigned) (last - first), nullptr);
}

TEST(MsgUnpack, WireFormsUnpackToRecords) {
    for (const UnpackCase & test : UnpackCases()) {
        SCOPED_TRACE(test.name);
        TestReceived().clear();
        MsgConn * mc = TestConnCreate();
        ASSERT_TRUE(mc);
        std::vector<uint8_t> cipher = Encipher(test.wire.data);
        EXPECT_TRUE(Receive(mc, cipher, 0, cipher.size()));
        ASSERT_EQ(1u, TestReceived().size());
        const std::vector<uint8_t> & record = TestReceived()[0].record;
        ASSERT_GE(record.size(), test.record.data.size());
        EXPECT_EQ(test.record.data, std::vector<uint8_t>(record.begin(), record.begin() + test.record.Size()));
        MsgConnDestroy(mc, false, 0);
    }
}

// Many messages in one stream: every split into two reads, and a read per
// byte, dispatch exactly what the whole stream in one read dispatches.
TEST(MsgUnpack, SplitsAtAnyByteDispatchLikeTheWholeStream) {
    CBytes                stream;
    std::vector<unsigned> ids;
    for (unsigned round = 0; round < 2; ++round)
        for (const UnpackCase & test : UnpackCases()) {
            if (test.wire.Size() > 100)
                continue;
            stream.Append(test.wire);
            ids.push_back(test.record.data[0]);
        }
    std::vector<uint8_t> cipher = Encipher(stream.data);

    TestReceived().clear();
    MsgConn * whole = TestConnCreate();
    ASSERT_TRUE(Receive(whole, cipher, 0, cipher.size()));
    MsgConnDestroy(whole, false, 0);
    const std::vector<Received> expected = TestReceived();
    ASSERT_EQ(ids.size(), expected.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], expected[i].id);

    for (size_t split = 1; split < cipher.size(); ++split) {
        TestReceived().clear();
        MsgConn * mc = TestConnCreate();
        ASSERT_TRUE(Receive(mc, cipher, 0, split));
        ASSERT_TRUE(Receive(mc, cipher, split, cipher.size()));
        MsgConnDestroy(mc, false, 0);
        ASSERT_EQ(expected, TestReceived()) << "split at byte " << split;
    }

    TestReceived().clear();
    MsgConn * mc = TestConnCreate();
    for (size_t b = 0; b < cipher.size(); ++b)
        ASSERT_TRUE(Receive(mc, cipher, b, b + 1));
    MsgConnDestroy(mc, false, 0);
    EXPECT_EQ(expected, TestReceived());
}

TEST(MsgUnpack, MalformedDataIsAProtocolErrorThatEndsTheConnection) {
    struct ErrorCase {
        const char * name;
        CBytes       wire;
        size_t       dispatched;
    };
    std::vector<ErrorCase> cases = {
        { "text of 32 units in str32", CBytes().U16(MSG_TEXT).U32(1).U16(32).Text(Units(32), 32), 0 },
        { "text length 0xFFFF", CBytes().U16(MSG_TEXT).U32(1).U16(0xFFFF), 0 },
        { "text of 2048 units in str2048", CBytes().U16(MSG_LONGTEXT).U16(2048), 0 },
        { "9 elements in count8x4", CBytes().U16(MSG_COUNTED).U16(9).Fill(36), 0 },
        { "65 items in struct64", CBytes().U16(MSG_ITEMS).U16(0).U8(65), 0 },
        { "3 items in struct2", CBytes().U16(MSG_NESTED).U16(0).U16(0).U8(3), 0 },
        { "4 elements in an item's count3x1", CBytes().U16(MSG_NESTED).U16(0).U16(0).U8(1).U32(0).U16(4), 0 },
        { "id beyond the table", CBytes().U16(200), 0 },
        { "id 0xFFFF", CBytes().U16(0xFFFF), 0 },
        { "undescribed id inside the table", CBytes().U16(8).U32(0), 0 },
        { "a good message, then an unknown id", CBytes().U16(MSG_INT1).U8(1).U16(8), 1 },
        { "refused by its handler", CBytes().U16(MSG_REFUSED).U32(5), 1 },
    };
    std::vector<uint8_t> good = CBytes().U16(MSG_EMPTY).data;
    for (const ErrorCase & test : cases) {
        SCOPED_TRACE(test.name);
        TestReceived().clear();
        MsgConn * mc = TestConnCreate();
        ASSERT_TRUE(mc);
        std::vector<uint8_t> plain = test.wire.data;
        plain.insert(plain.end(), good.begin(), good.end());
        std::vector<uint8_t> cipher = Encipher(plain);
        EXPECT_FALSE(Receive(mc, cipher, 0, test.wire.Size()));
        // Nothing after the error is read, not even a good message.
        EXPECT_FALSE(Receive(mc, cipher, test.wire.Size(), cipher.size()));
        EXPECT_EQ(test.dispatched, TestReceived().size());
        MsgConnDestroy(mc, false, 0);
    }
}

} // namespace
