// The chat filter. Rule lists are packed {kind unit, text, 0} entries ended
// by a 0 unit; kind 'w' matches whole words only, 'a' anywhere. Only the
// first occurrence of a rule's text is looked at. The player's rules are
// re-read when ChatFilter.ini's time changes, checked at most once a second;
// the game's rules load once, after the network client has written them.

#include "client/chat/ctchat.h"

#include "base/os/install.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "base/services/profile.h"
#include "client/net/cli/gcapi.h"
#include "client/net/cli/gcauth.h"
#include "net/const/constfilterchat.h"

namespace {

constexpr unsigned CT_FILTER_PATH_UNITS    = 260;
constexpr wchar_t  CT_FILTER_FILE_NAME[]   = L"ChatFilter.ini";
constexpr unsigned CT_FILTER_RECHECK_MS    = 999;
constexpr wchar_t  CT_FILTER_KIND_WORD     = L'w';
constexpr wchar_t  CT_FILTER_KIND_ANYWHERE = L'a';

struct CtRuleLists {
    TArray<wchar_t> censor{ 64 };
    TArray<wchar_t> suppress{ 64 };
    bool            loaded = false;
};

struct CtFilterState {
    CtRuleLists user;
    uint64_t    userFileTime = 0;
    unsigned    userCheckMs  = 0;
    CtRuleLists game;
};

CtFilterState s_ctFilter;

void CtAppendRule (TArray<wchar_t> * list, wchar_t kind, const wchar_t text[]) {
    unsigned units = StrLen(text);
    unsigned at    = list->Count();
    list->SetCount(at + units + 2);
    (*list)[at] = kind;
    StrCopy(list->Ptr() + at + 1, text, units + 1);
}

void CtTerminate (TArray<wchar_t> * list) {
    list->Add(0);
}

bool CtIsWordEdge (wchar_t unit) {
    switch (unit) {
        case 0:
        case L' ':
        case L'"':
        case L',':
        case L'-':
        case L'.':
        case L':':
        case L';':
        case L'<':
        case L'>':
            return true;
        default:
            return false;
    }
}

// Reads the section "ChatFilter" of a rule file into the lists.
bool ChatFilterLoadFile (const wchar_t path[], CtRuleLists * lists) {
    HProfile profile = ProfileCreate();
    bool     loaded  = ProfileLoad(profile, path);
    if (loaded) {
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, L"ChatFilter");
        while (const wchar_t * key = ProfileKeyEnumNext(keys)) {
            if (!*key)
                continue;
            const wchar_t * action = ProfileGetString(profile, L"ChatFilter", key, L"Censor", 0);
            const wchar_t * match  = ProfileGetString(profile, L"ChatFilter", key, L"", 1);
            wchar_t         kind   = StrCmpI(match, L"Word") ? CT_FILTER_KIND_ANYWHERE : CT_FILTER_KIND_WORD;
            if (!StrCmpI(action, L"Censor"))
                CtAppendRule(&lists->censor, kind, key);
            else if (!StrCmpI(action, L"Suppress"))
                CtAppendRule(&lists->suppress, kind, key);
        }
        HandleClose(keys);
    }
    HandleClose(profile);
    return loaded;
}

// True when a suppress list emptied the text.
bool ChatFilterMatch (wchar_t text[], const TArray<wchar_t> & list, bool suppress) {
    const wchar_t * rule = list.Ptr();
    while (rule && *rule) {
        wchar_t         kind    = rule[0];
        const wchar_t * pattern = rule + 1;
        unsigned        units   = StrLen(pattern);
        rule                    = pattern + units + 1;
        wchar_t * found = (wchar_t *) StrStrI(text, pattern);
        if (!found || !units)
            continue;
        if (kind == CT_FILTER_KIND_WORD
            && ((found > text && !CtIsWordEdge(found[-1])) || !CtIsWordEdge(found[units])))
            continue;
        if (suppress) {
            text[0] = 0;
            return true;
        }
        for (unsigned i = 0; i < units; ++i)
            found[i] = L'-';
    }
    return false;
}

bool CtApplyLists (wchar_t text[], const CtRuleLists & lists) {
    if (ChatFilterMatch(text, lists.suppress, true))
        return true;
    ChatFilterMatch(text, lists.censor, false);
    return false;
}

void CtRefreshUserRules () {
    CtFilterState & state = s_ctFilter;
    unsigned        now   = TimeGetMs();
    if (state.user.loaded && now - state.userCheckMs <= CT_FILTER_RECHECK_MS)
        return;
    state.userCheckMs = now;

    // Without a user data folder, or when the joined path would be cut, the
    // file is not the player's: nothing is read.
    wchar_t folder[CT_FILTER_PATH_UNITS];
    wchar_t path[CT_FILTER_PATH_UNITS];
    InstallGetUserDataPath(folder, CT_FILTER_PATH_UNITS);
    unsigned folderUnits = StrLen(folder);
    if (!folderUnits || folderUnits + 1 + StrLen(CT_FILTER_FILE_NAME) >= CT_FILTER_PATH_UNITS)
        return;
    PathCombine(path, folder, CT_FILTER_FILE_NAME, CT_FILTER_PATH_UNITS);
    HFile file = FileOpen(path, FILE_OPEN_SHARED, nullptr);
    if (!file)
        return;
    uint64_t fileTime = FileGetTime(file);
    HandleClose(file);
    if (state.user.loaded && fileTime <= state.userFileTime)
        return;

    state.user.censor.SetCount(0);
    state.user.suppress.SetCount(0);
    ChatFilterLoadFile(path, &state.user);
    CtTerminate(&state.user.censor);
    CtTerminate(&state.user.suppress);
    state.userFileTime = fileTime;
    state.user.loaded  = true;
}

// The network client lifts its block once it has written the game's file.
void CtLoadGameRules () {
    CtRuleLists & game = s_ctFilter.game;
    if (game.loaded || GcApiGetServerFileState() != 0)
        return;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, GC_FILE_ID_SERVER_FILE);
    if (!ChatFilterLoadFile(path, &game))
        LogPrintf(1, "Failed to load message of the day file.");
    CtTerminate(&game.censor);
    CtTerminate(&game.suppress);
    game.loaded = true;
}

} // namespace

bool ChatFilterApply (wchar_t text[], unsigned level) {
    ConstFilterChat(text, level);
    CtRefreshUserRules();
    if (s_ctFilter.user.loaded && CtApplyLists(text, s_ctFilter.user))
        return true;
    if (!level)
        return false;
    CtLoadGameRules();
    return s_ctFilter.game.loaded && CtApplyLists(text, s_ctFilter.game);
}
