#pragma once
// The local world: one console program on 127.0.0.1 that plays every server
// the client talks to, grown from the loopback test peers. The portal service
// has a port of its own; authentication, game and file connections share the
// client port and are told apart by their first bytes. Accounts come from
// the configuration file; files come from the content archive that the
// content tool builds.
//
// Every milestone is one line of the transcript on standard output, so that
// a person or a test can follow the run. Passwords never reach it.

#include "base/rtl/file.h"
#include "testing/world/worldcontent.h"
#include "testing/world/worldoutfit.h"
#include "testing/world/worldtexts.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CMsgTestPortalServer;
class CMsgTestAuthServer;
class CMsgTestGameServer;
class CMsgTestPeer;
class CFileSrvTestPeer;

struct WorldCharacter {
    std::wstring         name;
    uint8_t              id[16];
    std::vector<uint8_t> summary;  // as last uploaded; empty: the default one
};
// The character's look as its summary holds it: its packed appearance, or
// the world's own look (a middle-sized character of profession 1) for a
// summary without one, and its outfit.
WorldLook WorldCharacterLook (const WorldCharacter & character);

// The shop's answers: the open request's error (0 linked, 176 unlinked),
// errors of the catalogue and of purchases (0: none), and the offer word
// of the shop-status query (0: the query is refused, no offer).
struct WorldShop {
    uint32_t openError     = 0;
    uint32_t catalogError  = 0;
    uint32_t purchaseError = 0;
    uint32_t offer         = 0;
};

struct WorldAccount {
    std::wstring                email;
    std::wstring                password;
    std::wstring                gameAccount;
    std::vector<WorldCharacter> characters;
    uint32_t                    licenceVersion = 0;  // the licence agreement the account accepted
    std::vector<uint8_t>        accountData;         // as last uploaded
    // A hostile server's: each login in turn sends that many more character
    // entries (the last count for every later login), the account claims
    // that many extra slots, each login is followed by that many player
    // records, and the first session gets server-file parts of that many
    // bytes in all, or until the client ends the connection.
    std::vector<unsigned>       floodCharacters;
    uint16_t                    floodSlots = 0;
    unsigned                    floodPlayers = 0;
    uint32_t                    floodFileBytes = 0;
    // The printed card of a second login factor: the digits of its 9 x 9
    // cells, row by row, and the three cells a login asks for; no card when
    // empty.
    std::wstring                matrixCard;
    uint32_t                    matrixChallenge[3] = {};
    WorldShop                   shop;
};

// Every account of the world, shared by all connections under the lock.
// The list is never resized once the servers run.
struct WorldAccounts {
    std::mutex                lock;
    std::vector<WorldAccount> list;
    std::wstring              keepPath;  // what the world remembers across runs, beside the configuration
};

struct WorldConfig {
    // The demo account first (the hostile and shop settings are its own),
    // then a second one when the configuration has it.
    std::vector<WorldAccount> accounts;
    std::wstring keepPath;
    std::wstring contentPath;
    unsigned     clientPort = 0;  // 0: the system's choice
    unsigned     portalPort = 0;
    // A test's: the map file to load is held back from each game map's
    // client until this file exists, so that the loading screen stays as
    // long as the test needs it; empty: never held.
    std::wstring holdMapPath;
    // A test's: every game map is the outpost of this mission id, where the
    // player leads a party that may choose a mission; 0: the granted map,
    // no outpost.
    uint32_t     outpostMission = 0;
    // A hostile server's: the file server sends these files marked as server
    // maps, which no client expands.
    std::vector<uint32_t> spoiltFiles;
    // A hostile server's: each cinematic binds this many characters before
    // it begins, rebinding the script's tokens over and over.
    unsigned cineBindings = 0;
    // A hostile server's: the names and texts it sends a player who speaks
    // (worldtexts.h).
    WorldTexts texts = WorldTexts::NONE;
};

// Reads the configuration file (a profile); false with a transcript line
// saying what is missing.
bool WorldConfigLoad (const wchar_t path[], WorldConfig * config);
// The path of a file of that name in the configuration file's folder.
std::wstring WorldBesideConfig (const std::wstring & configPath, const std::wstring & name);

// One line of the transcript, any thread.
void WorldPrint (const wchar_t format[], ...);

// The scripts, set up before their peers start. The client's tables must be
// registered first: the peers mirror them.
void WorldPortalSetUp (CMsgTestPortalServer & portal, const std::vector<WorldAccount> & accounts);
// One authentication connection at a time per server; the account is the
// one whose game account the login's token was issued for. Every change of
// an account's characters, agreement or data is written to the kept file.
void WorldAuthSetUp (CMsgTestAuthServer & auth, CMsgTestPortalServer & portal, WorldAccounts & accounts,
                     unsigned clientPort);
// The shop transactions of the auth server.
void WorldShopSetUp (CMsgTestPeer & peer, const WorldShop & shop);
// The names and ids of the accounts' characters are taken: new characters
// get others. Before the first game server is set up.
void WorldGameTakeNames (const std::vector<WorldAccount> & accounts);
// One game connection at a time per server: the creation map's reset after
// a transfer to the default map, and the answers to character creation's
// requests.
// holdMapPath, outpostMission: WorldConfig's.
void WorldGameSetUp (CMsgTestGameServer & game, const std::wstring & holdMapPath, uint32_t outpostMission);
// The auth server tells the game servers of each granted transfer: the next
// game connection is the account's character's, to that map.
void WorldNoteTransfer (uint32_t map, const std::wstring & email, const std::wstring & character,
                        const WorldLook & look);
// The characters of the account created since the last call.
std::vector<WorldCharacter> WorldTakeCreated (const std::wstring & email);
// The accounts as the kept file remembers them; a missing or damaged file
// is replaced by the configuration's accounts.
void WorldKeepRestore (const std::wstring & keepPath, std::vector<WorldAccount> * accounts);
// Writes every account to the kept file.
void WorldKeepAccounts (const std::wstring & keepPath, const std::vector<WorldAccount> & accounts);
// False when the content archive's dependency table or files cannot be read.
bool WorldFilesSetUp (CFileSrvTestPeer & files, HArchive content, const std::vector<uint32_t> & spoiltFiles);
