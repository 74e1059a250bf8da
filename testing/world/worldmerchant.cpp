#include "testing/world/worldmerchant.h"

#include "testing/world/world.h"
#include "testing/world/worlditems.h"
#include "testing/world/worldroom.h"

#include <bit>
#include <iterator>

namespace {

enum : unsigned {
    WORLD_MERCHANT_REPLY_GOLD  = 319,
    WORLD_MERCHANT_REPLY_AGENT = 195,
    WORLD_MERCHANT_REPLY_LIST  = 131,  // words gathered for the offer that follows
    WORLD_MERCHANT_REPLY_OFFER = 201,  // {service, price factor}: the gathered goods
};

constexpr uint32_t WORLD_MERCHANT_SERVICE_BUY = 1;
constexpr float    WORLD_MERCHANT_FACTOR      = 1.0f;
constexpr uint32_t WORLD_MERCHANT_PURSE       = 100;

// Message 75 as the peer unpacks it, a word a slot: the service, the gold
// given, the count and the 16 slots of the items given, the count and 16
// bytes of their flags, the gold asked for, the count and the slots of the
// items asked for, then the count and bytes of their quantities.
constexpr unsigned WORLD_MERCHANT_AT_SERVICE  = 1;
constexpr unsigned WORLD_MERCHANT_AT_GIVEN    = 2;
constexpr unsigned WORLD_MERCHANT_AT_ASKED    = 26;
constexpr unsigned WORLD_MERCHANT_AT_ITEM     = 27;
constexpr unsigned WORLD_MERCHANT_AT_QUANTITY = 44;

} // namespace

bool WorldMerchantOnInteract (CMsgTestPeer & peer, const CMsgTestPeer::Message & msg) {
    const uint32_t agent = msg.Word(2);
    if (agent != WORLD_ROOM_VILLAGER_AGENT)
        return true;
    std::vector<WorldRoomOut> offer = WorldItemsGoodsOut();
    offer.push_back({ { WORLD_MERCHANT_REPLY_GOLD, WORLD_ITEMS_OWN_INVENTORY, WORLD_MERCHANT_PURSE }, {}, {} });
    offer.push_back({ { WORLD_MERCHANT_REPLY_AGENT, agent }, {}, {} });
    offer.push_back({ { WORLD_MERCHANT_REPLY_LIST, std::size(WORLD_ITEMS_GOODS), (uintptr_t) WORLD_ITEMS_GOODS }, {}, {} });
    offer.push_back({ { WORLD_MERCHANT_REPLY_OFFER, WORLD_MERCHANT_SERVICE_BUY,
                        std::bit_cast<uint32_t>(WORLD_MERCHANT_FACTOR) },
                      {}, {} });
    if (!WorldRoomTell(peer, offer))
        return true;
    WorldPrint(L"game: the villager offers %u items", (unsigned) std::size(WORLD_ITEMS_GOODS));
    return true;
}

bool WorldMerchantOnTransaction (const CMsgTestPeer::Message & msg) {
    const uint32_t quantity =
        msg.record.size() > WORLD_MERCHANT_AT_QUANTITY * 4 ? msg.record[WORLD_MERCHANT_AT_QUANTITY * 4] : 0;
    WorldPrint(L"game: transaction %u: %u gold for %u item(s), item %u x%u", msg.Word(WORLD_MERCHANT_AT_SERVICE),
               msg.Word(WORLD_MERCHANT_AT_GIVEN), msg.Word(WORLD_MERCHANT_AT_ASKED), msg.Word(WORLD_MERCHANT_AT_ITEM),
               quantity);
    return true;
}
