#pragma once
// The character client's requests to the game server. Each builder sends its
// message on the game connection (nothing without one). Texts are cut to the
// message's limit; lists longer than the message takes assert unless the
// builder's note says it cuts them. Requests 22, 38, 40, 53, 56, 82, 95 and 96
// are described but built by other modules.

#include "client/char/charmsgsend_rows.h"
#include "engine/map/map.h"

#include <cstdint>

constexpr unsigned CHAR_MAX_TRANSACT_ITEM_COUNT = 16;
constexpr unsigned CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT = 16;

// One count for both lists, cut to 16.
void CharMsgSend14 (uint32_t agent, unsigned count, const uint32_t words[], const uint32_t words2[]);
// Minimap drawing: at most 16 knots of {x, y}, each sent as y << 16 | x.
void CharMsgSend41 (uint32_t value, unsigned knotCount, const int32_t knots[][2]);
// fields: the seven values after the first, in wire order.
void CharMsgSend54 (uint32_t value, const uint32_t fields[7]);
// The point's x, y and plane, then the position and the value.
void CharMsgSend59 (const MapPoint & point, const MathVec2 & pos, uint32_t value);
// Messages 72 (no flags given) and 75 (either flag array given; a side
// without flags sends every item with flag 1). At most 16 items a side.
void CharMsgSendTransaction (uint32_t kind, uint32_t giveValue, unsigned giveItemCount, const uint32_t giveItems[],
                             const uint8_t giveFlags[], uint32_t recvValue, unsigned recvItemCount,
                             const uint32_t recvItems[], const uint8_t recvFlags[]);
void CharMsgSend74 (uint32_t kind, bool flag, uint32_t giveValue, unsigned giveItemCount, const uint32_t giveItems[],
                    uint32_t recvValue, unsigned recvItemCount, const uint32_t recvItems[]);
