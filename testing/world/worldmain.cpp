// QvWorld.exe -config FILE -content FILE [-port N] [-portalport N]
// Listens on 127.0.0.1 only; ports 0 (the default) are the system's choice.
// The first transcript line names both ports. Runs until it is ended.

#include "testing/world/world.h"
#include "testing/world/worldcine.h"
#include "testing/world/worldkeep.h"
#include "testing/world/worldtexts.h"
#include "testing/world/worldwalk.h"

#include "base/rtl/cmd.h"
#include "base/rtl/handle.h"
#include "client/net/cli/gcauth.h"
#include "client/char/charmsg.h"
#include "client/item/itclimsg.h"
#include "client/mission/msclimsg.h"
#include "client/party/pyclimsg.h"
#include "client/cinematic/ciclimsg.h"
#include "client/comm/commclimsg.h"
#include "client/guild/guclimsg.h"
#include "client/net/cli/gcgame.h"
#include "engine/agent/agmsg.h"
#include "net/msg/tests/filesrvtestpeer.h"
#include "net/msg/tests/msgtestportal.h"
#include "net/msg/tests/msgtestservers.h"
#include "net/msg/tests/msgtestsock.h"

#include <cstring>
#include <memory>

namespace {

enum : unsigned {
    WORLD_ARG_CONFIG,
    WORLD_ARG_CONTENT,
    WORLD_ARG_PORT,
    WORLD_ARG_PORTAL_PORT,
};

constexpr unsigned WORLD_PEEK_BYTES = 4;
constexpr unsigned WORLD_PEEK_MS    = 5000;
constexpr unsigned WORLD_ACCEPT_MS  = 1000;
// Authentication and game servers: one connection each, two per client.
constexpr unsigned WORLD_SERVERS    = 4;
// File servers: a client keeps its connection for its whole run.
constexpr unsigned WORLD_FILE_SERVERS = 2;

// The first bytes of each protocol on the client port: the file greeting's
// first byte, the preambles' first words.
const uint8_t WORLD_AUTH_PREAMBLE[] = { 0x00, 0x04, 0x0C, 0x00 };
const uint8_t WORLD_GAME_PREAMBLE[] = { 0x00, 0x05, 0x0C, 0x00 };
constexpr uint8_t WORLD_FILE_GREETING = 0x01;

bool WorldParseArgs (WorldConfig * config) {
    static const CmdArgDef args[] = {
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"config", WORLD_ARG_CONFIG },
        { CMD_KIND_NAMED | CMD_TYPE_STRING, L"content", WORLD_ARG_CONTENT },
        { CMD_KIND_NAMED | CMD_TYPE_UNSIGNED, L"port", WORLD_ARG_PORT },
        { CMD_KIND_NAMED | CMD_TYPE_UNSIGNED, L"portalport", WORLD_ARG_PORTAL_PORT },
    };
    HCmdParser   parser = CmdParserCreate(args, sizeof(args) / sizeof(args[0]));
    bool         parsed = CmdParserParse(parser, nullptr, nullptr, nullptr, nullptr);
    std::wstring path   = CmdParserGetValue(parser, WORLD_ARG_CONFIG).str;
    config->contentPath = CmdParserGetValue(parser, WORLD_ARG_CONTENT).str;
    config->clientPort  = CmdParserGetValue(parser, WORLD_ARG_PORT).u;
    config->portalPort  = CmdParserGetValue(parser, WORLD_ARG_PORTAL_PORT).u;
    HandleClose(parser);
    if (!parsed || path.empty() || config->contentPath.empty()) {
        WorldPrint(L"world: usage: QvWorld -config FILE -content FILE [-port N] [-portalport N]");
        return false;
    }
    if (!WorldConfigLoad(path.c_str(), config))
        return false;
    config->keepPath = WorldKeepPath(path);
    WorldKeepRestore(config->keepPath, &config->accounts);
    return true;
}

CMsgTestPeer &     WorldPeerOf (CMsgTestAuthServer & server) { return server.Peer(); }
CMsgTestPeer &     WorldPeerOf (CMsgTestGameServer & server) { return server.Peer(); }
CFileSrvTestPeer & WorldPeerOf (CFileSrvTestPeer & server) { return server; }

// Peers of one protocol; each serves one connection at a time.
template <class Server>
struct WorldPool {
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<unsigned>                handed;  // connections handed to each, on the accepting thread only

    // The first server whose every connection has ended; null when all are busy.
    Server * Idle () {
        for (size_t i = 0; i < servers.size(); ++i)
            if (WorldPeerOf(*servers[i]).WaitForClosed(handed[i], 0)) {
                ++handed[i];
                return servers[i].get();
            }
        return nullptr;
    }
};

template <class Server>
void WorldHand (WorldPool<Server> & pool, MsgTestHandoff && handoff, const wchar_t protocol[]) {
    if (Server * server = pool.Idle())
        WorldPeerOf(*server).Inbox().Push(std::move(handoff));
    else {
        WorldPrint(L"world: every %s server is busy; a connection closed", protocol);
        MsgTestClose(handoff.sock);
    }
}

// Reads the connection's first bytes and hands it to the peer of its
// protocol; anything else is closed.
void WorldDispatch (MsgTestSocket * sock, WorldPool<CMsgTestAuthServer> & auth, WorldPool<CMsgTestGameServer> & game,
                    WorldPool<CFileSrvTestPeer> & files) {
    MsgTestHandoff handoff;
    handoff.sock = sock;
    while (handoff.first.size() < WORLD_PEEK_BYTES) {
        uint8_t buffer[WORLD_PEEK_BYTES];
        int     got = MsgTestRecv(sock, buffer, WORLD_PEEK_BYTES - (unsigned) handoff.first.size(), WORLD_PEEK_MS);
        if (got <= 0)
            break;
        handoff.first.insert(handoff.first.end(), buffer, buffer + got);
    }
    const std::vector<uint8_t> & first = handoff.first;
    // A file connection waits for a busy server rather than being closed:
    // a client may open its next one before the last has ended.
    if (!first.empty() && first[0] == WORLD_FILE_GREETING) {
        CFileSrvTestPeer * server = files.Idle();
        (server ? server : files.servers[0].get())->Inbox().Push(std::move(handoff));
    }
    else if (first.size() == WORLD_PEEK_BYTES && !memcmp(first.data(), WORLD_AUTH_PREAMBLE, WORLD_PEEK_BYTES))
        WorldHand(auth, std::move(handoff), L"authentication");
    else if (first.size() == WORLD_PEEK_BYTES && !memcmp(first.data(), WORLD_GAME_PREAMBLE, WORLD_PEEK_BYTES))
        WorldHand(game, std::move(handoff), L"game");
    else {
        WorldPrint(L"world: a connection of no known protocol closed");
        MsgTestClose(sock);
    }
}

} // namespace

int main () {
    WorldConfig config;
    if (!WorldParseArgs(&config))
        return 2;
    // The content archive is also the default one that the client's
    // registrations look into while the peers are made.
    HArchive content = ArchiveOpen(config.contentPath.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    if (!content) {
        WorldPrint(L"world: the content archive %s cannot be opened", config.contentPath.c_str());
        return 1;
    }
    ArchiveSetDefault(content);
    WorldWalkLoad(content);

    CMsgTestPortalServer portal;
    WorldPortalSetUp(portal, config.accounts);
    if (!portal.Start(config.portalPort)) {
        WorldPrint(L"world: the portal port %u is taken", config.portalPort);
        return 1;
    }
    unsigned        clientPort = config.clientPort;
    MsgTestSocket * listener   = MsgTestListen(&clientPort);
    if (!listener) {
        WorldPrint(L"world: the client port %u is taken", config.clientPort);
        return 1;
    }

    // The peers mirror the client's tables, registered only while they are made:
    // the game server's those of the network client, of the game-state
    // modules that character creation talks to, of the party, through
    // which a new character travels from the creation map, and of the
    // agents, which bring the played character onto the map, and of the
    // comm module, whose chat lines the world passes on, and of the
    // cinematic client, which plays the marked spot's scene; and of the
    // guild client, whose names a hostile world sends.
    GcAuthRegister();
    GcGameRegister();
    AgentMsgRegister();
    CharMsgRegister();
    ItemCliMsgRegister();
    MissionCliMsgRegister();
    PartyCliMsgRegister();
    CommCliMsgRegister();
    CineCliMsgRegister();
    GuildCliMsgRegister();
    WorldPool<CMsgTestAuthServer> auth;
    WorldPool<CMsgTestGameServer> game;
    for (unsigned i = 0; i < WORLD_SERVERS; ++i) {
        auth.servers.push_back(std::make_unique<CMsgTestAuthServer>());
        game.servers.push_back(std::make_unique<CMsgTestGameServer>());
    }
    auth.handed.assign(WORLD_SERVERS, 0);
    game.handed.assign(WORLD_SERVERS, 0);
    // One channel holds every module's tables.
    GcGameUnregister();
    GcAuthUnregister();
    WorldPool<CFileSrvTestPeer> files;
    for (unsigned i = 0; i < WORLD_FILE_SERVERS; ++i)
        files.servers.push_back(std::make_unique<CFileSrvTestPeer>());
    files.handed.assign(WORLD_FILE_SERVERS, 0);
    WorldAccounts accounts;
    accounts.list     = std::move(config.accounts);
    accounts.keepPath = config.keepPath;
    WorldGameTakeNames(accounts.list);
    for (unsigned i = 0; i < WORLD_SERVERS; ++i) {
        WorldAuthSetUp(*auth.servers[i], portal, accounts, clientPort);
        WorldGameSetUp(*game.servers[i], config.holdMapPath, config.outpostMission);
    }
    WorldCineSetBindings(config.cineBindings);
    WorldTextsSet(config.texts);
    bool filesRead = true;
    for (const auto & server : files.servers)
        filesRead = filesRead && WorldFilesSetUp(*server, content, config.spoiltFiles);
    // Closed at once: the content tool reads it next to make the client's archive.
    HandleClose(content);
    if (!filesRead)
        return 1;
    for (unsigned i = 0; i < WORLD_SERVERS; ++i) {
        auth.servers[i]->StartShared();
        game.servers[i]->StartShared();
    }
    for (const auto & server : files.servers)
        server->StartShared();

    WorldPrint(L"world: listening on 127.0.0.1:%u, portal on 127.0.0.1:%u", clientPort, portal.Port());
    for (;;)
        if (MsgTestSocket * sock = MsgTestAccept(listener, WORLD_ACCEPT_MS))
            WorldDispatch(sock, auth, game, files);
}
