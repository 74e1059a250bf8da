// The character client's request builders: the rows of data/charmsgsend.txt
// are generated into charmsgsend_rows.inc; the builders that reshape their
// arguments follow it.

#include "client/char/charmsgsend.h"

#include "client/char/charmsgsend_local.h"

#include "base/rtl/error.h"
#include "client/net/cli/gcgame.h"
#include "net/msg/msg.h"

#include <algorithm>
#include <bit>
#include <iterator>

void CharMsgSendArgs (const uintptr_t msg[], unsigned count) {
    if (MsgConn * conn = GcApiGetGameConnection())
        MsgConnSend(conn, msg, count);
}

#include "charmsgsend_rows.inc"

void CharMsgSend14 (uint32_t agent, unsigned count, const uint32_t words[], const uint32_t words2[]) {
    count = std::min(count, 16u);
    const uintptr_t msg[] = { 14, agent, count, (uintptr_t) words, count, (uintptr_t) words2 };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharMsgSend41 (uint32_t value, unsigned knotCount, const int32_t knots[][2]) {
    uint32_t knotData[CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT];
    ASSERT(knotCount <= std::size(knotData));
    for (unsigned i = 0; i < knotCount; ++i)
        knotData[i] = (uint32_t) knots[i][1] << 16 | ((uint32_t) knots[i][0] & 0xFFFF);
    const uintptr_t msg[] = { 41, value, knotCount, (uintptr_t) knotData };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharMsgSend54 (uint32_t value, const uint32_t fields[7]) {
    const uintptr_t msg[] = { 54, value, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6] };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharMsgSend59 (const MapPoint & point, const MathVec2 & pos, uint32_t value) {
    const uintptr_t msg[] = {
        59, std::bit_cast<uint32_t>(point.x), std::bit_cast<uint32_t>(point.y), point.plane,
        std::bit_cast<uint32_t>(pos.x), std::bit_cast<uint32_t>(pos.y), value
    };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharMsgSendTransaction (uint32_t kind, uint32_t giveValue, unsigned giveItemCount, const uint32_t giveItems[],
                             const uint8_t giveFlags[], uint32_t recvValue, unsigned recvItemCount,
                             const uint32_t recvItems[], const uint8_t recvFlags[]) {
    ASSERT(giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    ASSERT(recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    if (!giveFlags && !recvFlags) {
        const uintptr_t msg[] = {
            72, kind, giveValue, giveItemCount, (uintptr_t) giveItems, recvValue, recvItemCount, (uintptr_t) recvItems
        };
        CharMsgSendArgs(msg, (unsigned) std::size(msg));
        return;
    }
    uint8_t allOnes[CHAR_MAX_TRANSACT_ITEM_COUNT];
    std::fill(std::begin(allOnes), std::end(allOnes), (uint8_t) 1);
    const uintptr_t msg[] = {
        75, kind, giveValue, giveItemCount, (uintptr_t) giveItems, giveItemCount,
        (uintptr_t) (giveFlags ? giveFlags : allOnes), recvValue, recvItemCount, (uintptr_t) recvItems, recvItemCount,
        (uintptr_t) (recvFlags ? recvFlags : allOnes)
    };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharMsgSend74 (uint32_t kind, bool flag, uint32_t giveValue, unsigned giveItemCount, const uint32_t giveItems[],
                    uint32_t recvValue, unsigned recvItemCount, const uint32_t recvItems[]) {
    ASSERT(giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    ASSERT(recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT);
    const uintptr_t msg[] = {
        74, kind, flag ? 1u : 0u, giveValue, giveItemCount, (uintptr_t) giveItems, recvValue, recvItemCount,
        (uintptr_t) recvItems
    };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}
