// Start and stop, and the login: the portal library's notifications arrive
// on its own thread and are only posted here; the work runs when the
// application context handles the posted event.

#include "client/net/cli/gcapi_local.h"

#include "base/rtl/log.h"
#include "base/rtl/program.h"
#include "base/rtl/str.h"
#include "client/param/param.h"
#include "engine/event/event.h"

#include <cstring>

namespace {

// The posted portal notification: origin and code of our own, checked on
// arrival because a recording may hold them.
constexpr unsigned PORTAL_EVENT_ORIGIN = 0x504F5254;
constexpr unsigned PORTAL_EVENT_CODE   = 12;
constexpr unsigned FLUSH_MS            = 16;

// The game token stays out of the event, which a recording would keep: it
// waits here for the handler.
struct PortalEvent {
    uint32_t     kind;
    PortalRecord header;
    uint32_t     value;      // kind 1
};

EventContext * s_context;
MsgQueue *     s_queue;
wchar_t        s_gameAccount[GC_ACCOUNT_CHARS];
GcLoginRequest s_login;
CCritSect      s_tokenLock;
uint8_t        s_token[16];
bool           s_tokenReady;

const char * UnknownKindName (unsigned kind) {
    static const char * const NAMES[] = {
        "PORTAL_NOTIFY_AUTH_ASSOCIATE_DEVICE", nullptr, "PORTAL_NOTIFY_AUTH_DISASSOCIATE_DEVICE",
        "PORTAL_NOTIFY_AUTH_PORTAL_ID",       "PORTAL_NOTIFY_REGISTER_PHONE", "PORTAL_NOTIFY_AUTHZ_REQUEST",
        "PORTAL_NOTIFY_GRANT_AUTHZ",          "PORTAL_NOTIFY_DENY_AUTHZ",     "PORTAL_NOTIFY_WHITELIST_IP",
        "PORTAL_NOTIFY_PRESENCE_WHISPER",     "PORTAL_NOTIFY_PRESENCE_CHANNEL_TALK",
    };
    if (kind == PORTAL_NOTIFY_MIGRATE_ACCOUNT)
        return "PORTAL_NOTIFY_MIGRATE_ACCOUNT";
    if (kind >= PORTAL_NOTIFY_ASSOCIATE_DEVICE && kind <= PORTAL_NOTIFY_PRESENCE_CHANNEL && NAMES[kind - 5])
        return NAMES[kind - 5];
    return "PORTAL_NOTIFY_UNKNOWN_CODE";
}

// On the library's thread.
void OnPortalNotify (unsigned kind, uintptr_t, const void * record) {
    PortalEvent event = {};
    event.kind = kind;
    if (record)
        memcpy(&event.header, record, sizeof(event.header));
    if (record && kind == PORTAL_NOTIFY_SECONDARY_AUTH)
        event.value = ((const PortalSecondaryAuthRecord *) record)->value;
    if (record && kind == PORTAL_NOTIFY_GAME_TOKEN && !event.header.words[0]) {
        CLockGuard guard(s_tokenLock);
        memcpy(s_token, ((const PortalTokenRecord *) record)->token, sizeof(s_token));
        s_tokenReady = true;
    }
    if (EventContext * context = s_context)
        EventPost(context, PORTAL_EVENT_ORIGIN, PORTAL_EVENT_CODE, &event, sizeof(event));
}

// The token that the library handed over last; false when none waits.
bool TakeToken (uint8_t token[16]) {
    CLockGuard guard(s_tokenLock);
    if (!s_tokenReady)
        return false;
    memcpy(token, s_token, sizeof(s_token));
    MemZeroSecure(s_token, sizeof(s_token));
    s_tokenReady = false;
    return true;
}

void PostLoginFailure (int error, const PortalRecord & header) {
    GcLoginResult result = {};
    result.error = error;
    memcpy(result.portalWords, header.words, sizeof(result.portalWords));
    GcPostEvent(NET_EVENT_LOGIN, &result, sizeof(result));
}

void OnGameAccounts (const GcPortalFunctions & portal, const PortalRecord & header) {
    PortalGameAccountList list = {};
    portal.getGameAccountList(&list);
    if (list.count == 1 && list.names && !header.words[0]) {
        StrCopy(s_gameAccount, list.names[0], GC_ACCOUNT_CHARS);
        portal.requestGameToken(ProgramGetTag(), s_gameAccount);
        return;
    }
    if (list.count > 1) {
        LogPrintf(LOG_ERROR, "Too many Qv1 accounts associated with this portal account (n=%u)", list.count);
        PostLoginFailure(NET_LOGIN_TOO_MANY_ACCOUNTS, header);
        return;
    }
    LogPrintf(LOG_ERROR, "No Qv1 account associated with this portal account");
    PostLoginFailure(header.words[0] ? NET_LOGIN_NO_GAME_ACCOUNT_ERROR : NET_LOGIN_NO_GAME_ACCOUNT, header);
}

void OnPortalEvent (const EventRecord * record, const void * data) {
    EventPostedData posted;
    if (record->bytes < sizeof(posted))
        return;
    memcpy(&posted, data, sizeof(posted));
    if (posted.code != PORTAL_EVENT_CODE || posted.origin != PORTAL_EVENT_ORIGIN)
        return;
    *record->stop = 1;
    PortalEvent event;
    const GcPortalFunctions * portal = GcPortalGet();
    if (posted.bytes != sizeof(event) || record->bytes - sizeof(posted) < sizeof(event) || !portal)
        return;
    memcpy(&event, (const uint8_t *) data + sizeof(posted), sizeof(event));
    uint16_t error = event.header.words[0];

    switch (event.kind) {
        case PORTAL_NOTIFY_LOGIN_DONE:
            if (error)
                PostLoginFailure(error == PORTAL_ERROR_LOGIN ? NET_LOGIN_PORTAL_LOGIN : error, event.header);
            else
                portal->listGameAccounts(ProgramGetTag());
            break;
        case PORTAL_NOTIFY_SECONDARY_AUTH:
            if (error)
                PostLoginFailure(error, event.header);
            else
                GcPostEvent(NET_EVENT_SECONDARY_AUTH, &event.value, sizeof(event.value));
            break;
        case PORTAL_NOTIFY_GAME_TOKEN: {
            uint8_t token[16];
            if (error) {
                LogPrintf(LOG_INFO, "Portal login failure");
                PostLoginFailure(error, event.header);
            }
            else if (TakeToken(token)) {
                GcLoginQueue(s_login, portal->getUserId(), token);
                MemZeroSecure(token, sizeof(token));
            }
            break;
        }
        case PORTAL_NOTIFY_GAME_ACCOUNTS:
            OnGameAccounts(*portal, event.header);
            break;
        case PORTAL_NOTIFY_IGNORED:
            break;
        default:
            LogPrintf(LOG_ERROR, "Unknown PortalNotify code = %s", UnknownKindName(event.kind));
            PostLoginFailure(NET_LOGIN_PORTAL_UNHANDLED, event.header);
            break;
    }
}

} // namespace

void GcApiPortalStart (const wchar_t portalOption[], bool * needsElevation) {
    s_context = EventContextGetActive();
    if (!GcApiPortalLoad(portalOption, needsElevation) && !*needsElevation)
        LogPrintf(LOG_INFO, "Portal initialize failed = %u", 0u);
    EventHandlerRegister(EVENT_POSTED, OnPortalEvent, 1);
}

void GcApiPortalStop () {
    EventHandlerUnregister(EVENT_POSTED, OnPortalEvent);
    GcApiPortalUnload();
    s_context = nullptr;
    s_login   = {};
    memset(s_gameAccount, 0, sizeof(s_gameAccount));
    uint8_t stale[16];
    TakeToken(stale);
    MemZeroSecure(stale, sizeof(stale));
}

bool GcApiInit (unsigned port) {
    s_queue = MsgQueueCreate(FLUSH_MS);
    GcAuthSetSendQueue(s_queue);
    bool needsElevation = false;
    GcApiPortalStart(ParamGetString(PARAM_STRING_PORTAL), &needsElevation);
    if (needsElevation) {
        GcApiPortalStop();
        GcAuthSetSendQueue(nullptr);
        MsgQueueDestroy(s_queue);
        s_queue = nullptr;
        return false;
    }
    if (!ParamGetFlag(PARAM_FLAG_NOFQDN))
        ParamSetFlag(PARAM_FLAG_FQDN, 1);
    GcAuthRegister();
    GcGameRegister();
    GcConnInit(port);
    GcSrvRegister();
    GcConnStartAuth(0, GcConnLoadLastAddress());
    return true;
}

void GcApiShutdown () {
    GcTransactionDestroyAll();
    MsgQueueFlush(s_queue);
    GcSrvShutdownSockets();
    GcConnShutdown();
    if (const GcPortalFunctions * portal = GcPortalGet())
        portal->startCleanup();
    GcSrvDestroyAll();
    GcConnWaitIdle();
    GcSrvUnregister();
    GcAuthUnregister();
    GcGameUnregister();
    GcApiPortalStop();
    GcAuthSetSendQueue(nullptr);
    MsgQueueDestroy(s_queue);
    s_queue = nullptr;
}

void GcApiSetFlushInterval (unsigned ms) {
    if (!s_queue)
        return;
    MsgQueueSetInterval(s_queue, ms);
    if (MsgQueueGetTimeToFlush(s_queue) <= 0)
        MsgQueueFlush(s_queue);
}

void GcApiLogin (const wchar_t accountName[], const wchar_t password[], const wchar_t characterName[]) {
    GcApiCancelMatching(~GC_TRANS_MASK_LEAVE_GAME);
    GcApiRun();
    const GcPortalFunctions * portal = GcPortalGet();
    if (!portal) {
        PostLoginFailure(NET_LOGIN_NO_PORTAL, {});
        return;
    }
    const GcAccountState & account = GcAccountGet();
    StrCopy(s_login.characterName, characterName ? characterName : account.characterName, GC_NAME_CHARS);
    s_login.noCharacter = !characterName;
    if (accountName && password) {
        StrCopy(s_login.accountName, accountName, GC_ACCOUNT_CHARS);
        portal->registerNotify(OnPortalNotify, 0);
        portal->login(accountName, password, GcPortalLanguageTag(account.language));
    }
    else {
        portal->requestGameToken(ProgramGetTag(), s_gameAccount);
    }
}

void GcApiSelectGameAccount (const wchar_t name[]) {
    StrCopy(s_gameAccount, name ? name : L"", GC_ACCOUNT_CHARS);
    if (const GcPortalFunctions * portal = GcPortalGet())
        portal->requestGameToken(ProgramGetTag(), s_gameAccount);
}

void GcApiPortalSecondaryAuth (const wchar_t text[], uint32_t word) {
    wchar_t value[PORTAL_SECONDARY_AUTH_CHARS + 1];
    StrCopy(value, text ? text : L"", PORTAL_SECONDARY_AUTH_CHARS + 1);
    if (const GcPortalFunctions * portal = GcPortalGet())
        portal->loginSecondaryAuth(value, word);
}

const wchar_t * const * GcApiGetGameAccounts (unsigned * count) {
    *count = 0;
    const GcPortalFunctions * portal = GcPortalGet();
    if (!portal)
        return nullptr;
    PortalGameAccountList list = {};
    portal->getGameAccountList(&list);
    *count = list.count;
    return list.names;
}

void GcApiCancelLogin () {
    if (const GcPortalFunctions * portal = GcPortalGet())
        portal->cancelLogin();
}
