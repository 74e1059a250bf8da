// Character creation in the world: the game connection that follows a
// transfer to the default map is the creation map's, which the world
// announces with message 393, then names the player and the creation agent
// it controls and gives that agent an inventory with an equipment bag. Every
// profession preview (94) is answered with the profession change of the
// creation agent and a preview outfit worn in the equipment bag, every dye
// request (130) with the dyed item, and the create request (137) with the
// created character (391), which the account keeps, or with a refusal
// (394), and the travel request (175) with the mission to go to (400). Each request of the client gets its answer: the client's create
// button waits for them. A connection after a transfer to any other map
// takes the instance road of worldinstance.cpp.

#include "testing/world/world.h"
#include "testing/world/worldchat.h"
#include "testing/world/worldinstance.h"
#include "testing/world/worlditems.h"
#include "testing/world/worldmerchant.h"
#include "testing/world/worldoutfit.h"
#include "testing/world/worldparty.h"

#include "net/msg/tests/msgtestservers.h"

#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

enum : unsigned {
    WORLD_CREATE_MSG_PROFESSION = 94,
    WORLD_CREATE_MSG_DYE        = 130,
    WORLD_CREATE_MSG_CREATE     = 137,
    WORLD_CREATE_MSG_TRAVEL     = 175,  // {map, territory, district, language, option}
    // A game map's opening, answered by the instance road.
    WORLD_CREATE_MSG_FILES_READY      = 134,
    WORLD_CREATE_MSG_FLAGGED_LANGUAGE = 135,
    WORLD_CREATE_MSG_MAP_FAILED       = 138,
    WORLD_CREATE_MSG_MAP_LOADED       = 142,
    WORLD_CREATE_MSG_LANGUAGES        = 143,
    WORLD_CREATE_MSG_WALK_ALONG       = 59,
    WORLD_CREATE_MSG_WALK_TO          = 60,
    WORLD_CREATE_MSG_POSITION         = 69,
    WORLD_CREATE_MSG_CHAT             = 98,
    WORLD_CREATE_MSG_INTERACT         = 33,
    WORLD_CREATE_MSG_TRANSACTION      = 75,
    WORLD_CREATE_MSG_MISSIONS         = 152,
    WORLD_CREATE_MSG_ENTER_CHOSEN     = 164,  // {mission, foe value, option}
};

enum : unsigned {
    WORLD_CREATE_REPLY_ATTRIBUTES = 55,
    WORLD_CREATE_REPLY_PLAYER     = 88,
    WORLD_CREATE_REPLY_PROFESSION = 182,
    WORLD_CREATE_REPLY_ITEM_PUT   = 317,
    WORLD_CREATE_REPLY_BAG        = 318,
    WORLD_CREATE_REPLY_INVENTORY  = 323,
    WORLD_CREATE_REPLY_ITEM_PROF  = 345,
    WORLD_CREATE_REPLY_REPLACE    = 348,
    WORLD_CREATE_REPLY_ITEM       = 349,
    WORLD_CREATE_REPLY_CREATED    = 391,
    WORLD_CREATE_REPLY_RESET      = 393,
    WORLD_CREATE_REPLY_FAILED     = 394,
    WORLD_CREATE_REPLY_GO_TO      = 400,  // {mission}: transfer there
    WORLD_CREATE_REPLY_INSTANCE   = 408,
};

constexpr uint32_t WORLD_CREATE_DEFAULT_MAP   = 11;
constexpr uint32_t WORLD_CREATE_AGENT         = 1;
constexpr uint32_t WORLD_CREATE_PLAYER        = 1;
constexpr uint32_t WORLD_CREATE_INVENTORY     = WORLD_CREATE_AGENT;
constexpr uint32_t WORLD_CREATE_BAG_EQUIP     = 2;  // the bag type
constexpr uint32_t WORLD_CREATE_BAG_ID        = 200;
constexpr uint32_t WORLD_CREATE_PROFESSIONS   = 11;  // 1..10 offered
constexpr uint32_t WORLD_CREATE_CHAPTERS      = 4;   // 0 PvP, 1..3
constexpr uint32_t WORLD_CREATE_EQUIP_SLOTS   = 9;
constexpr uint32_t WORLD_CREATE_DYES          = 14;
constexpr unsigned WORLD_CREATE_NAME_CHARS    = 20;
constexpr unsigned WORLD_CREATE_NAME_MIN      = 3;
constexpr uint32_t WORLD_CREATE_ITEM_FIRST    = 0x100;
constexpr uint32_t WORLD_CREATE_ITEM_FILE     = 0x2000;
constexpr uint32_t WORLD_CREATE_ITEM_TYPE     = 1;
// The look of a character whose summary has none: profession 1 (bits 20 to
// 23), height 8 of 15 (bits 1 to 4).
constexpr uint32_t WORLD_CREATE_DEFAULT_LOOK  = 1u << 20 | 8u << 1;
constexpr uint32_t WORLD_CREATE_NAME_TAKEN    = 31;
constexpr uint32_t WORLD_CREATE_NAME_INVALID  = 32;
// The equip slots a preview outfit fills: head, torso, legs, hands, feet,
// and the two weapons.
const uint32_t WORLD_CREATE_OUTFIT[] = { 4, 2, 3, 6, 5, 0, 1 };

// Guarded by the lock: the transfers granted and not yet connected, the
// names and ids taken so far, and the characters made since their account's
// authentication server last took them.
struct WorldTransfer {
    bool         granted = false;
    uint32_t     map     = 0;
    std::wstring email;
    std::wstring character;
    WorldLook    look;
};
struct WorldCreated {
    std::wstring   email;
    WorldCharacter character;
};
using WorldCharacterId = std::array<uint8_t, 16>;
std::mutex                  s_worldCreatedLock;
std::deque<WorldTransfer>   s_worldTransfers;
std::set<std::wstring>      s_worldNames;
std::set<WorldCharacterId>  s_worldIds;
std::vector<WorldCreated>   s_worldCreated;

// Per game connection, on the game peer's thread only.
struct WorldCreateState {
    std::wstring  email;     // the account of the connection's transfer
    bool          gameMap = false;  // a game map's connection, not the creation map's
    WorldInstance instance;
    uint32_t items[WORLD_CREATE_EQUIP_SLOTS] = {};  // the preview item per equip slot
    uint32_t dyes[WORLD_CREATE_EQUIP_SLOTS]  = {};  // its dye
    uint32_t nextItem                        = WORLD_CREATE_ITEM_FIRST;
    uint32_t profession                      = 0;
};

void WorldCreatePrintRecord (const CMsgTestPeer::Message & msg, size_t bytes) {
    std::wstring hex;
    for (size_t i = 0; i < bytes && i < msg.record.size(); ++i) {
        wchar_t pair[4];
        swprintf(pair, 4, L"%02x", msg.record[i]);
        hex += pair;
    }
    WorldPrint(L"game: record %u %s", msg.id, hex.c_str());
}

// A new item of the profession's outfit in the equip slot, with the dye,
// replacing the one there: its general information and profession; the old
// item gone, which frees its slot; the new one worn in the equipment bag;
// then the news of it, which the client takes once the item is worn. The
// weapons' files are none of the content's.
bool WorldCreateSendItem (CMsgTestPeer & peer, WorldCreateState & state, uint32_t equipSlot, uint32_t dye) {
    const uint32_t item = state.nextItem++;
    const uint32_t old  = state.items[equipSlot];
    state.items[equipSlot] = item;
    state.dyes[equipSlot]  = dye;
    const unsigned piece   = WorldOutfitPiece(equipSlot);
    const WorldRoomOut record = piece < WORLD_OUTFIT_PIECES
                                  ? WorldOutfitItemOut(item, state.profession, piece, dye)
                                  : WorldItemsRecordOut(item, WORLD_CREATE_ITEM_FILE + equipSlot,
                                                        WORLD_CREATE_ITEM_TYPE, dye, 0);
    return peer.Send(record.words.data(), (unsigned) record.words.size(), false)
        && peer.Send({ WORLD_CREATE_REPLY_ITEM_PROF, item, state.profession }, false)
        && (!old || peer.Send({ WORLD_CREATE_REPLY_REPLACE, 0, old }, false))
        && peer.Send({ WORLD_CREATE_REPLY_ITEM_PUT, WORLD_CREATE_INVENTORY, item, WORLD_CREATE_BAG_ID, equipSlot }, false)
        && peer.Send({ WORLD_CREATE_REPLY_REPLACE, item, 0 });
}

// The creation map's opening: the reset; the player, the creation agent it
// controls and that agent's attributes, which its profession changes need;
// the agent's inventory and equipment bag, which the outfit is worn in.
bool WorldCreateSendReset (CMsgTestPeer & peer) {
    return peer.Send({ WORLD_CREATE_REPLY_RESET }, false)
        && peer.Send({ WORLD_CREATE_REPLY_INSTANCE, WORLD_CREATE_PLAYER, WORLD_CREATE_DEFAULT_MAP, 0, 0, 0, 0 }, false)
        && peer.Send({ WORLD_CREATE_REPLY_PLAYER, WORLD_CREATE_PLAYER, WORLD_CREATE_AGENT, 0, 0, 0, 0,
                       (uintptr_t) L"" }, false)
        && peer.Send({ WORLD_CREATE_REPLY_ATTRIBUTES, WORLD_CREATE_AGENT, 0, 0 }, false)
        && peer.Send({ WORLD_CREATE_REPLY_INVENTORY, WORLD_CREATE_INVENTORY, 0 }, false)
        && peer.Send({ WORLD_CREATE_REPLY_BAG, WORLD_CREATE_INVENTORY, WORLD_CREATE_BAG_EQUIP, 0, WORLD_CREATE_BAG_ID,
                       WORLD_CREATE_EQUIP_SLOTS, 0 });
}

bool WorldCreateOnProfession (CMsgTestPeer & peer, WorldCreateState & state, const CMsgTestPeer::Message & msg) {
    WorldCreatePrintRecord(msg, 12);
    const uint32_t chapter = msg.Word(1), profession = msg.Word(2);
    if (chapter >= WORLD_CREATE_CHAPTERS || !profession || profession >= WORLD_CREATE_PROFESSIONS) {
        WorldPrint(L"game: profession preview %u of chapter %u refused", profession, chapter);
        return false;
    }
    WorldPrint(L"game: profession preview %u of chapter %u", profession, chapter);
    state.profession = profession;
    bool sent = peer.Send({ WORLD_CREATE_REPLY_PROFESSION, WORLD_CREATE_AGENT, profession, 0, 0 }, false);
    for (uint32_t equipSlot : WORLD_CREATE_OUTFIT)
        sent = sent && WorldCreateSendItem(peer, state, equipSlot, 0);
    return sent;
}

bool WorldCreateOnDye (CMsgTestPeer & peer, WorldCreateState & state, const CMsgTestPeer::Message & msg) {
    WorldCreatePrintRecord(msg, 12);
    const uint32_t equipSlot = msg.Word(1), dye = msg.Word(2);
    if (equipSlot >= WORLD_CREATE_EQUIP_SLOTS || dye >= WORLD_CREATE_DYES) {
        WorldPrint(L"game: dye %u of equip slot %u refused", dye, equipSlot);
        return false;
    }
    WorldPrint(L"game: dye %u for equip slot %u", dye, equipSlot);
    return WorldCreateSendItem(peer, state, equipSlot, dye);
}

std::wstring WorldCreateName (const CMsgTestPeer::Message & msg) {
    std::wstring name;
    for (unsigned i = 0; i < WORLD_CREATE_NAME_CHARS && 4 + 2 * i + 1 < msg.record.size(); ++i) {
        const wchar_t unit = (wchar_t) (msg.record[4 + 2 * i] | msg.record[4 + 2 * i + 1] << 8);
        if (!unit)
            break;
        name += unit;
    }
    return name;
}

// The record: id, name (20 units), appearance, a zero word. The character
// wears the outfit in the colours last chosen for it.
bool WorldCreateOnCreate (CMsgTestPeer & peer, const WorldCreateState & state, const CMsgTestPeer::Message & msg) {
    WorldCreatePrintRecord(msg, 52);
    const std::wstring name       = WorldCreateName(msg);
    const uint32_t     appearance = msg.Word(11);
    WorldCharacter     character;
    character.name = name;
    memset(character.id, 0, sizeof(character.id));
    memcpy(character.id, &appearance, sizeof(appearance));
    uint32_t dyes[WORLD_OUTFIT_PIECES] = {};
    for (uint32_t equipSlot = 0; equipSlot < WORLD_CREATE_EQUIP_SLOTS; ++equipSlot)
        if (const unsigned piece = WorldOutfitPiece(equipSlot); piece < WORLD_OUTFIT_PIECES)
            dyes[piece] = state.dyes[equipSlot];
    character.summary = WorldOutfitSummary({ appearance, WorldOutfitDyed(appearance, dyes) });
    uint32_t refusal = name.size() < WORLD_CREATE_NAME_MIN ? WORLD_CREATE_NAME_INVALID : 0;
    {
        std::lock_guard<std::mutex> lock(s_worldCreatedLock);
        if (!refusal && !s_worldNames.insert(name).second)
            refusal = WORLD_CREATE_NAME_TAKEN;
        // The appearance, then the first last byte that no character holds:
        // kept characters of earlier runs included.
        for (unsigned last = 0; !refusal; ++last) {
            if (last > 0xFF) {
                refusal = WORLD_CREATE_NAME_INVALID;
                s_worldNames.erase(name);
                break;
            }
            character.id[15] = (uint8_t) (0xC0 + last);
            WorldCharacterId id;
            memcpy(id.data(), character.id, id.size());
            if (s_worldIds.insert(id).second) {
                s_worldCreated.push_back({ state.email, character });
                break;
            }
        }
    }
    if (refusal) {
        WorldPrint(L"game: creation of %s refused (%u)", name.c_str(), refusal);
        return peer.Send({ WORLD_CREATE_REPLY_FAILED, refusal });
    }
    WorldPrint(L"game: character created: %s", name.c_str());
    return peer.Send({ WORLD_CREATE_REPLY_CREATED, (uintptr_t) character.id, (uintptr_t) character.name.c_str(), 0,
                       character.summary.size(), (uintptr_t) character.summary.data() });
}

// The oldest granted transfer; none for a connection nobody was granted.
WorldTransfer WorldTakeTransfer () {
    std::lock_guard<std::mutex> lock(s_worldCreatedLock);
    if (s_worldTransfers.empty())
        return {};
    WorldTransfer transfer = s_worldTransfers.front();
    s_worldTransfers.pop_front();
    return transfer;
}

} // namespace

void WorldNoteTransfer (uint32_t map, const std::wstring & email, const std::wstring & character,
                        const WorldLook & look) {
    std::lock_guard<std::mutex> lock(s_worldCreatedLock);
    s_worldTransfers.push_back({ true, map, email, character, look });
}

WorldLook WorldCharacterLook (const WorldCharacter & character) {
    WorldLook look = WorldOutfitOfSummary(character.summary);
    if (!look.appearance)
        look.appearance = WORLD_CREATE_DEFAULT_LOOK;
    return look;
}

std::vector<WorldCharacter> WorldTakeCreated (const std::wstring & email) {
    std::lock_guard<std::mutex> lock(s_worldCreatedLock);
    std::vector<WorldCharacter> taken;
    for (auto it = s_worldCreated.begin(); it != s_worldCreated.end();)
        if (it->email == email) {
            taken.push_back(std::move(it->character));
            it = s_worldCreated.erase(it);
        } else
            ++it;
    return taken;
}

void WorldGameTakeNames (const std::vector<WorldAccount> & accounts) {
    std::lock_guard<std::mutex> lock(s_worldCreatedLock);
    for (const WorldAccount & account : accounts)
        for (const WorldCharacter & character : account.characters) {
            s_worldNames.insert(character.name);
            WorldCharacterId id;
            memcpy(id.data(), character.id, id.size());
            s_worldIds.insert(id);
        }
}

void WorldGameSetUp (CMsgTestGameServer & game, const std::wstring & holdMapPath, uint32_t outpostMission) {
    auto state       = std::make_shared<WorldCreateState>();
    auto connections = std::make_shared<std::atomic<unsigned>>(0);
    CMsgTestPeer & peer = game.Peer();
    peer.OnConnect([state, connections, holdMapPath, outpostMission] (CMsgTestPeer & p) {
        WorldPrint(L"game: connection");
        *state = WorldCreateState();
        const WorldTransfer transfer = WorldTakeTransfer();
        state->email    = transfer.email;
        state->gameMap  = transfer.granted && transfer.map != WORLD_CREATE_DEFAULT_MAP;
        state->instance = { transfer.map, false, 0, transfer.character, transfer.look, connections,
                            ++*connections, holdMapPath };
        if (state->gameMap && outpostMission) {
            state->instance.map     = outpostMission;
            state->instance.outpost = true;
        }
        if (state->gameMap)
            state->instance.player = WorldInstanceOpen(p, state->instance);
        if (transfer.map != WORLD_CREATE_DEFAULT_MAP)
            return;
        // The session starts on the peer's thread once this hook returns.
        std::thread([&p] {
            if (p.WaitForSession() && WorldCreateSendReset(p))
                WorldPrint(L"game: creation map reset");
        }).detach();
    });
    peer.OnEveryMessage([] (const CMsgTestPeer::Message & msg) { WorldPrint(L"game <- %u", msg.id); });
    peer.OnMessage(WORLD_CREATE_MSG_PROFESSION, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return WorldCreateOnProfession(p, *state, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_DYE, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return WorldCreateOnDye(p, *state, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_CREATE, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return WorldCreateOnCreate(p, *state, msg);
    });
    for (unsigned id : { WORLD_CREATE_MSG_LANGUAGES, WORLD_CREATE_MSG_FLAGGED_LANGUAGE })
        peer.OnMessage(id, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
            return !state->gameMap || WorldInstanceOnLanguages(p, state->instance, msg);
        });
    peer.OnMessage(WORLD_CREATE_MSG_FILES_READY, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldInstanceOnFilesReady(p, state->instance, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_MAP_LOADED, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        if (!state->gameMap)
            return true;
        return WorldInstanceOnLoaded(p, state->instance, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_INTERACT, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldMerchantOnInteract(p, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_TRANSACTION, [state] (CMsgTestPeer &, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldMerchantOnTransaction(msg);
    });
    // Only an outpost's party chooses missions.
    peer.OnMessage(WORLD_CREATE_MSG_MISSIONS, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message &) {
        return !state->instance.outpost || WorldPartyOnMissionList(p);
    });
    peer.OnMessage(WORLD_CREATE_MSG_ENTER_CHOSEN, [state] (CMsgTestPeer &, const CMsgTestPeer::Message & msg) {
        return !state->instance.outpost || WorldPartyOnEnterChosen(msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_CHAT, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return WorldChatOnText(p, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_WALK_TO, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldInstanceOnMoveRequest(p, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_WALK_ALONG, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldInstanceOnWalkDirection(p, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_POSITION, [state] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        return !state->gameMap || WorldInstanceOnPosition(p, msg);
    });
    peer.OnMessage(WORLD_CREATE_MSG_MAP_FAILED, [state] (CMsgTestPeer &, const CMsgTestPeer::Message &) {
        return !state->gameMap || WorldInstanceOnLoadFailed(state->instance);
    });
    // A new character leaves the creation map for the game this way: the
    // grant sends the client to that mission, which it asks the
    // authentication server for like any other transfer.
    peer.OnMessage(WORLD_CREATE_MSG_TRAVEL, [] (CMsgTestPeer & p, const CMsgTestPeer::Message & msg) {
        const uint32_t map = msg.Word(1);
        WorldPrint(L"game: travel to map %u granted", map);
        return p.Send({ WORLD_CREATE_REPLY_GO_TO, map });
    });
}
