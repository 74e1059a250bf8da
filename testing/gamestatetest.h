#pragma once
// The harness of the game-state modules' tests. Every test gets a fresh
// property context on the context clock, a root frame, and an in-memory game
// connection: the module's sends are unpacked by a server side that mirrors
// the registered tables, and the server side's sends reach the module's real
// receive handlers through the same message engine, so field widths are the
// wire's. The network client's GcApi* functions that the modules call are
// stood in by GameStateAccount() (gamestategcapi.cpp).
//
// A test links qv_testing_gamestate, qv_gamemsg and qv_gr_ddirec. The
// stand-ins are objects, so they come before the network client's archive;
// a module that calls a GcApi* function not stood in yet pulls that archive
// in and the link fails on duplicates: add the function to gamestategcapi.cpp.

#include "testing/qvtest.h"
#include "engine/frame/frame.h"
#include "net/msg/msg.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct PropContext;

// A DownloadRequest call (gamestatedownload.cpp).
struct GameStateDownloadRequest {
    std::vector<uint32_t> ids;
    unsigned              flags;
};

// A friend-list request of the account (GcApiFriendAdd, GcApiFriendAddById,
// GcApiFriendRename).
struct GameStateFriendCall {
    std::string          function;
    std::vector<uint8_t> id;  // empty when the call takes none
    std::wstring         characterName;
    std::wstring         friendName;
    uint32_t             listKind;
};

// A character rename request (GcApiRenameCharacter, GcApiRenameCharacterAlt).
struct GameStateRenameCall {
    std::string  function;
    std::wstring oldName;
    std::wstring newName;
};

// A character summary upload (GcApiSetCharacterSummary).
struct GameStateSummaryUpload {
    std::wstring         name;
    std::vector<uint8_t> characterId;
    std::vector<uint8_t> summary;
};

// What the GcApi* and download stand-ins answer and what they were given;
// reset by every test's set-up.
struct GameStateAccountState {
    uint64_t access       = 0;  // completed bits; the sent ones are the same
    uint64_t features     = 0;
    int32_t  homeTerritory = 0;
    int32_t  territory    = 0;
    std::vector<std::wstring> forwardedTexts;  // GcApiForwardText
    std::vector<uint8_t>      accountData;     // GcApiSetAccountData
    std::vector<GameStateDownloadRequest> downloads;
    std::vector<void (*)()>               completions;  // DownloadRegisterCompletion
    unsigned downloadCancels = 0;  // DownloadCancelAll calls
    bool     loadingScreen   = false;  // DownloadIsLoadingScreenActive
    std::vector<GameStateFriendCall>      friendCalls;
    std::vector<GameStateRenameCall>      renames;
    std::map<uint16_t, uint16_t>          unlockCounts;     // GcApiGetUnlockCount by kind
    uint32_t                              paidRenamesUsed = 0;
    std::vector<uint32_t>                 onlineStatuses;  // GcApiSetOnlineStatus
    unsigned authEnsured = 0;  // GcApiEnsureAuthConnection calls
    int      serverFileState = 0;  // -1: the network client still blocks the game's rule file
    // The players GcApiFindPlayer knows: 16-byte id and name.
    std::vector<std::pair<std::vector<uint8_t>, std::wstring>> knownPlayers;
    std::vector<GameStateSummaryUpload> summaries;  // GcApiSetCharacterSummary
    // The transfer, connect, login, game-session and store calls, printed with
    // their arguments ("GcApiCancel(15)").
    std::vector<std::string> gameCalls;
    // What the last GcApiLogin or account request (creation, reset: the
    // address; password change: "old/new") was given; texts the other login
    // calls sent.
    std::wstring loginAccount;
    std::wstring loginPassword;
    std::vector<std::wstring> loginTexts;  // GcApiSendLoginText, GcApiSelectGameAccount, GcApiPortalSecondaryAuth
    std::vector<std::wstring> gameAccounts;  // GcApiGetGameAccounts
    std::wstring accountName;     // GcApiGetAccountName
    std::wstring emailChange[2];  // what the last GcApiChangeEmail was given: address, password
    // GcApiGetSessionValue: its status and the value (the server's territory).
    int     sessionStatus = -1;
    int32_t sessionValue  = -1;
    bool                  loggedIn = true;  // GcApiIsLoggedIn
    unsigned              pingLatest  = 0;  // GcApiGetPing
    unsigned              pingAverage = 0;
    std::vector<unsigned> languages;  // GcApiSetLanguage
    bool                  downloadActive = false;  // DownloadIsActive
    bool                  downloadFailed = false;  // DownloadHasFailed
    unsigned              downloadBytes  = 0;      // DownloadUpdateProgress
    // DownloadSetTrack, DownloadReleaseArchive, DownloadSetMode, DownloadSetSuspended,
    // DownloadRequestManifests and DownloadRequestCoreManifest, printed with
    // their arguments.
    std::vector<std::string> downloadCalls;
    unsigned downloadPolls = 0;  // DownloadPoll calls
    // What DownloadGetProgress answers.
    struct DownloadProgress {
        unsigned change         = 0;
        unsigned percent        = 0;
        unsigned phase          = 0;
        unsigned bytes          = 0;
        unsigned bytesPerSecond = 0;
        int      remaining      = -1;
    } downloadProgress;
    int32_t  accountType   = 0;  // GcApiGetAccountType
    float    pingStatsValue = 0.0f;  // GcApiGetPingStats
    uint32_t pingStatsCount = 0;
    // The account's character list (GcApiGetCharacter, GcApiFindCharacter);
    // summaryBytes is reported as given, the bytes copied up to the entry's 64.
    struct Character {
        std::wstring         name;
        std::vector<uint8_t> summary;
        uint32_t             summaryBytes;
        uint32_t             kind   = 0;  // only kind 0 is a listed character
        uint32_t             status = 0;  // the play status
    };
    std::vector<Character> characters;
    std::wstring           selectedCharacter;  // GcApiFindCharacter(null); empty: none
    // GcApiDeleteCharacter, GcApiSelectCharacter and GcApiShopQueryStatus, in
    // call order, with the name where the call takes one.
    std::vector<std::wstring> characterCalls;
};
GameStateAccountState & GameStateAccount ();

// A name as the server codes it where a message carries a coded one (a
// monster's, an agent's, a pet's, a gadget's): string 8 ("%str1%") with the
// name as its literal.
std::wstring GameStateCodedName (const wchar_t name[]);

// A broadcast as it was delivered, copied during the call.
struct GameStateBroadcast {
    unsigned                  msgId;
    uintptr_t                 payload;  // the pointer as delivered
    std::vector<uint32_t>     words;  // per field; 0 for a text field
    std::vector<std::wstring> texts;  // per field; empty for a word field
};

// A message the module sent, as the server side unpacked it.
struct GameStateSent {
    unsigned             id;
    std::vector<uint8_t> record;
    uint32_t Word (unsigned index) const;  // the 32-bit slot at byte 4 x index
    std::wstring Text (unsigned offset) const;  // the terminated text at that byte offset
};

// Payload fields of a watched broadcast, laid out with natural alignment: a
// 32-bit word, or a pointer to a terminated UTF-16 text (coded or plain).
// VALUE alone: the payload pointer is the number itself (kept in words[0]);
// an empty layout: no payload (recorded with the pointer's value in
// GameStateBroadcast::payload either way).
enum class GsField { WORD, TEXT, VALUE };

class GameStateTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // Records every later broadcast of msgId, reading its payload by layout.
    void Watch (unsigned msgId, std::initializer_list<GsField> layout);
    void Watch (unsigned msgId, const std::vector<GsField> & layout);
    // The broadcasts recorded so far, then forgotten.
    std::vector<GameStateBroadcast> TakeBroadcasts ();
    // The same, each as its id followed by its words.
    std::vector<std::vector<uint32_t>> TakeBroadcastWords ();

    // The messages the module sent since the last call (flushes first).
    std::vector<GameStateSent> TakeSent ();

    // Hands a record laid out by the receive description straight to its
    // handler; returns the handler's result.
    int Feed (const void * record);
    template <class T> int Feed (const T & record) { return Feed((const void *) &record); }
    // Packs the message on the server side (MsgConnSend words) and delivers
    // the bytes to the client's connection. False: the client's side refused
    // it as a protocol error.
    bool Receive (std::initializer_list<uintptr_t> words);
    bool Receive (const std::vector<uintptr_t> & words);

    // Moves the context clock on.
    unsigned Advance (unsigned ms);
    // Delivers an event as if another thread had posted it to the
    // application (the network client's results arrive this way).
    void PostEvent (unsigned code, unsigned origin, const void * data, unsigned bytes);

    PropContext * m_context = nullptr;
    FrameId       m_root    = 0;

private:
    static int  Record (const FrameMsgHdr & hdr, void * msg, void * reply);
    static int  ServerDispatch (const void * record, void * param);
    static bool ToServer (void * param, const void * data, unsigned bytes);
    static bool ToClient (void * param, const void * data, unsigned bytes);

    FrameId                         m_recorder = 0;
    std::vector<std::pair<unsigned, std::vector<GsField>>> m_layouts;
    std::vector<GameStateBroadcast> m_broadcasts;
    std::vector<MsgSendDef>         m_serverSendDefs;
    std::vector<MsgRecvDef>         m_serverRecvDefs;
    std::vector<std::pair<unsigned, unsigned>> m_recordBytes;
    std::vector<GameStateSent>      m_sent;
    MsgConn *                       m_client = nullptr;
    MsgConn *                       m_server = nullptr;
    bool                            m_clientRefused = false;
};

// The connection the module sends on (the GcApiGetGameConnection stand-in).
MsgConn * GameStateConnection ();
