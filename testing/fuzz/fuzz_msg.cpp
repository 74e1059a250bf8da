// Message unpacking: a plain stream of messages of the test protocol, whose
// receive descriptions hold every field type, enciphered as a server sends
// it. u8 split count and u16 split points first; received in those pieces it
// must dispatch exactly what it dispatches received whole.

#include "net/msg/tests/msgfixture.h"
#include "testing/fuzz/fuzzinput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool ReceiveAll (const std::vector<uint8_t> & cipher, const std::vector<size_t> & splits) {
    TestReceived().clear();
    MsgConn * mc = TestConnCreate();
    FUZZ_CHECK(mc);
    size_t from = 0;
    bool ok = true;
    for (size_t i = 0; i <= splits.size() && ok; ++i) {
        size_t to = i < splits.size() ? splits[i] : cipher.size();
        ok = MsgConnReceive(mc, cipher.data() + from, (unsigned) (to - from), nullptr);
        from = to;
    }
    MsgConnDestroy(mc, false, 0);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned splitCount = in.U8() % 8;
    std::vector<uint16_t> points;
    for (unsigned i = 0; i < splitCount; ++i)
        points.push_back((uint16_t) in.U16());
    size_t plainBytes;
    const uint8_t * plain = in.Rest(&plainBytes);
    std::vector<uint8_t> cipher = Encipher(std::vector<uint8_t>(plain, plain + plainBytes));

    bool wholeOk = ReceiveAll(cipher, {});
    std::vector<Received> whole = TestReceived();
    std::vector<size_t> splits;
    for (uint16_t point : points)
        if (cipher.size())
            splits.push_back(point % cipher.size());
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    if (!splits.empty() && !splits[0])
        splits.erase(splits.begin());
    bool splitOk = ReceiveAll(cipher, splits);
    FUZZ_CHECK(splitOk == wholeOk);
    FUZZ_CHECK(TestReceived() == whole);
    return 0;
}
