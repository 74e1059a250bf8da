#include "testing/qvtest.h"
#include "engine/event/evtlocal.h"

#include <string>
#include <vector>

namespace {

struct Message {
    unsigned    id;
    bool        source;
    std::string data;
    bool operator== (const Message &) const = default;
};

std::vector<Message> ReadAll (CEvtQueue * queue) {
    std::vector<Message> messages;
    EvtQueueReader reader(queue);
    unsigned id, bytes;
    bool source;
    while (const void * data = reader.ReadNext(&id, &bytes, &source))
        messages.push_back({ id, source, std::string((const char *) data, bytes) });
    return messages;
}

std::vector<unsigned> BlockSizes (CEvtQueue * queue) {
    TArray<unsigned> sizes;
    queue->GetBlockSizes(&sizes);
    return std::vector<unsigned>(sizes.begin(), sizes.end());
}

bool PostText (CEvtQueue * queue, unsigned id, const std::string & text) {
    return queue->Post(id, (unsigned) text.size(), text.data());
}

} // namespace

TEST(EvtQueue, MessageLargerThanABlockGetsABlockOfItsOwn) {
    CEvtQueue queue;
    ASSERT_TRUE(PostText(&queue, EVENT_POSTED, "small"));
    std::string large(8189, 'x');
    large[0] = 'a';
    large[8188] = 'z';
    ASSERT_TRUE(PostText(&queue, EVENT_POSTED, large));
    ASSERT_TRUE(PostText(&queue, EVENT_CHAR, "after"));
    // 8189 data bytes and the 4-byte header pass 8192: rounded up to 9216,
    // whose rest takes the next message.
    EXPECT_EQ(BlockSizes(&queue), (std::vector<unsigned>{ 8192, 9216 }));
    EXPECT_EQ(queue.PendingBytes(), 12u + 8196u + 12u);

    std::vector<Message> expected = {
        { EVENT_POSTED, false, "small" }, { EVENT_POSTED, false, large }, { EVENT_CHAR, false, "after" } };
    EXPECT_EQ(ReadAll(&queue), expected);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(EvtQueue, MessageThatFillsABlockExactlyStaysInIt) {
    CEvtQueue queue;
    ASSERT_TRUE(PostText(&queue, EVENT_POSTED, std::string(8188, 'y')));
    ASSERT_TRUE(PostText(&queue, EVENT_POSTED, "next"));
    EXPECT_EQ(BlockSizes(&queue), (std::vector<unsigned>{ 8192, 8192 }));
}

TEST(EvtQueue, PostAfterShutdownFailsWhileEarlierMessagesAreDelivered) {
    CEvtQueue queue;
    ASSERT_TRUE(PostText(&queue, EVENT_POSTED, "first"));
    ASSERT_TRUE(queue.Post(EVENT_SHUTDOWN, 0, nullptr));
    EXPECT_FALSE(PostText(&queue, EVENT_POSTED, "late"));
    EXPECT_FALSE(queue.Post(EVENT_SHUTDOWN, 0, nullptr));
    std::vector<Message> expected = { { EVENT_POSTED, false, "first" }, { EVENT_SHUTDOWN, false, "" } };
    EXPECT_EQ(ReadAll(&queue), expected);
    EXPECT_FALSE(PostText(&queue, EVENT_POSTED, "still closed"));
}

TEST(EvtQueue, MessagesPostedDuringAReadComeAfterTheOnesLeftUnread) {
    CEvtQueue queue;
    PostText(&queue, 1, "a");
    PostText(&queue, 2, "b");
    PostText(&queue, 3, "c");
    {
        EvtQueueReader reader(&queue);
        unsigned id, bytes;
        ASSERT_TRUE(reader.ReadNext(&id, &bytes, nullptr));
        EXPECT_EQ(id, 1u);
        PostText(&queue, 4, "d");
    }
    std::vector<Message> expected = { { 2, false, "b" }, { 3, false, "c" }, { 4, false, "d" } };
    EXPECT_EQ(ReadAll(&queue), expected);
}

TEST(EvtQueue, PutBackReturnsTheSameMessageAgain) {
    CEvtQueue queue;
    queue.Post(7, 5, "12345", true);  // a size that is not a multiple of 4
    queue.Post(8, 4, "wxyz", false);
    EvtQueueReader reader(&queue);
    unsigned id, bytes;
    bool source;
    const void * first = reader.ReadNext(&id, &bytes, &source);
    ASSERT_TRUE(first);
    reader.PutBackLast(id, bytes, source);
    const void * again = reader.ReadNext(&id, &bytes, &source);
    EXPECT_EQ(again, first);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(bytes, 5u);
    EXPECT_TRUE(source);
    EXPECT_EQ(std::string((const char *) again, bytes), "12345");
    ASSERT_TRUE(reader.ReadNext(&id, &bytes, &source));
    EXPECT_EQ(id, 8u);
    EXPECT_FALSE(source);
}

TEST(EvtQueue, SourceFlagMarksPostsThatDoNotNameTheirSource) {
    CEvtQueue queue;
    PostText(&queue, 1, "unmarked");
    queue.SetSourceFlag(true);
    PostText(&queue, 2, "marked");
    queue.Post(3, 0, nullptr, false);
    std::vector<Message> expected = { { 1, false, "unmarked" }, { 2, true, "marked" }, { 3, false, "" } };
    EXPECT_EQ(ReadAll(&queue), expected);
}

TEST(EvtQueue, TwoPieceMessageThatDoesNotFitMovesToANewBlockWhole) {
    CEvtQueue queue;
    ASSERT_TRUE(PostText(&queue, EVENT_CHAR, std::string(8000, 'f')));
    std::string head = "HEAD", tail(300, 't');
    ASSERT_TRUE(queue.Post(EVENT_POSTED, (unsigned) head.size(), head.data(), (unsigned) tail.size(), tail.data()));
    EXPECT_EQ(BlockSizes(&queue), (std::vector<unsigned>{ 8192, 8192 }));
    std::vector<Message> messages = ReadAll(&queue);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].data, head + tail);
}

TEST(EvtQueue, MessageOverTheSixteenBitCountIsRefused) {
    CEvtQueue queue;
    std::string big(0x10000, 'b');
    EXPECT_FALSE(queue.Post(EVENT_POSTED, 0xFFF0, big.data(), 0x10, big.data()));
    EXPECT_TRUE(queue.Post(EVENT_POSTED, 0xFFF0, big.data(), 0x0F, big.data()));
    std::vector<Message> messages = ReadAll(&queue);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].data.size(), 0xFFFFu);
}

TEST(EvtQueue, ReadBlocksAreReusedForLaterPosts) {
    CEvtQueue queue;
    for (int round = 0; round < 50; ++round) {
        PostText(&queue, 1, std::string(3000, 'r'));
        PostText(&queue, 1, std::string(3000, 's'));
        EXPECT_EQ(ReadAll(&queue).size(), 2u);
    }
    PostText(&queue, 1, "x");
    EXPECT_EQ(BlockSizes(&queue).size(), 1u);
}

TEST(EvtQueue, StreamPostSplitsRecordsAndStopsBeforeACutRecord) {
    // update (5 bytes), a posted event with a count, then a cut-off update.
    const uint8_t stream[] = {
        0x81, 10, 0, 0, 0,
        0xA3, 13, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 'p',
        0x01, 1, 2,
    };
    CEvtQueue queue;
    unsigned bytes = sizeof(stream);
    EXPECT_TRUE(queue.PostStream(stream, &bytes));
    EXPECT_EQ(bytes, 21u);
    std::vector<Message> messages = ReadAll(&queue);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], (Message{ EVENT_UPDATE, true, std::string("\x0a\0\0\0", 4) }));
    EXPECT_EQ(messages[1].id, (unsigned) EVENT_POSTED);
    EXPECT_TRUE(messages[1].source);
    EXPECT_EQ(messages[1].data.size(), 13u);
}
