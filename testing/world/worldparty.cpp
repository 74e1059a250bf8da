#include "testing/world/worldparty.h"
#include "testing/world/world.h"
#include "testing/world/worldput.h"
#include "testing/world/worldroom.h"

#include <iterator>

namespace {

enum : unsigned {
    WORLD_PARTY_REPLY_CLIENT    = 433,
    WORLD_PARTY_REPLY_PLAYER    = 458,
    WORLD_PARTY_REPLY_ASSEMBLE  = 465,
    WORLD_PARTY_REPLY_ASSEMBLED = 466,
    WORLD_PARTY_REPLY_MISSIONS  = 470,
};

constexpr uint32_t WORLD_PARTY_ID      = 1;
constexpr uint32_t WORLD_PARTY_LEADER  = 1;
// The list's record as the client unpacks it: the ids in a fixed array of
// 16-bit units, then the foe options' triples, each array after its count.
constexpr unsigned WORLD_PARTY_LIST_MAX = 16;
static_assert(std::size(WORLD_PARTY_MISSIONS) <= WORLD_PARTY_LIST_MAX);
static_assert(std::size(WORLD_PARTY_FOES) <= WORLD_PARTY_LIST_MAX);

std::vector<uint8_t> WorldPartyMissionList () {
    std::vector<uint8_t> record;
    WorldPutU32(&record, WORLD_PARTY_REPLY_MISSIONS);
    WorldPutU32(&record, (uint32_t) std::size(WORLD_PARTY_MISSIONS));
    for (unsigned i = 0; i < WORLD_PARTY_LIST_MAX; ++i)
        WorldPutU16(&record, i < std::size(WORLD_PARTY_MISSIONS) ? WORLD_PARTY_MISSIONS[i] : 0);
    WorldPutU32(&record, (uint32_t) std::size(WORLD_PARTY_FOES));
    for (unsigned i = 0; i < WORLD_PARTY_LIST_MAX; ++i) {
        const WorldPartyFoe foe = i < std::size(WORLD_PARTY_FOES) ? WORLD_PARTY_FOES[i] : WorldPartyFoe{};
        WorldPutU32(&record, foe.value);
        WorldPutU32(&record, foe.nameTextId);
        WorldPutU32(&record, foe.descTextId);
    }
    return record;
}

} // namespace

void WorldPartyOpen (CMsgTestPeer & peer, uint32_t player) {
    // The player joins once the party is the client's own, so that the
    // windows hear of the own party's member.
    const bool told = WorldRoomTell(peer, {
        { { WORLD_PARTY_REPLY_ASSEMBLE, WORLD_PARTY_ID } },
        { { WORLD_PARTY_REPLY_ASSEMBLED, WORLD_PARTY_ID } },
        { { WORLD_PARTY_REPLY_CLIENT, WORLD_PARTY_ID, WORLD_PARTY_LEADER } },
        { { WORLD_PARTY_REPLY_PLAYER, WORLD_PARTY_ID, player, 0 } },
    });
    if (told)
        WorldPrint(L"game: party %u led by player %u", WORLD_PARTY_ID, player);
}

bool WorldPartyOnMissionList (CMsgTestPeer & peer) {
    WorldRoomOut list;
    list.packed = WorldPartyMissionList();
    if (WorldRoomTell(peer, { list }))
        WorldPrint(L"game: %u missions and %u foe options offered", (unsigned) std::size(WORLD_PARTY_MISSIONS),
                   (unsigned) std::size(WORLD_PARTY_FOES));
    return true;
}

bool WorldPartyOnEnterChosen (const CMsgTestPeer::Message & msg) {
    WorldPrint(L"game: the party enters mission %u, foe %u, option %u", msg.Word(1), msg.Word(2), msg.Word(3));
    return true;
}
