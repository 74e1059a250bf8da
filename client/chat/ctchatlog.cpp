// The chat log ring and its saved files. The ring keeps what the player saw
// across map changes; a save writes the lines whose comm type is visible now,
// oldest first, into a new numbered file once the text system has decoded
// them into the player's language.

#include "client/chat/ctchat.h"

#include "client/chat/ctchat_local.h"

#include "base/os/install.h"
#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/path.h"
#include "base/rtl/str.h"
#include "base/rtl/textfile.h"
#include "base/rtl/time.h"
#include "client/comm/commcli.h"
#include "client/pref/pref.h"

#include <new>

namespace {

constexpr unsigned CT_STRING_LINE_BREAK  = 2;
constexpr unsigned CT_STRING_SAVED       = 37650;
constexpr unsigned CT_STRING_NO_NUMBER   = 37651;
constexpr unsigned CT_COMM_SAVE_NOTICE   = 10;
constexpr unsigned CT_FILE_NUMBER_DIGITS = 3;

struct ChatLogLine {
    uint32_t  commType;
    uint64_t  time;
    wchar_t * text;
};

struct ChatLog {
    unsigned      head;  // the next slot; the oldest line once the ring is full
    ChatLogLine * lines[CHAT_LOG_LINES];
};

ChatLog * s_log;

// The flag preference that hides each comm type.
constexpr unsigned CT_COMM_PREF_FLAGS[COMM_TYPES] = {
    4, 9, PREF_FLAGS, 8, PREF_FLAGS, PREF_FLAGS, 6, PREF_FLAGS, PREF_FLAGS, 7, PREF_FLAGS, 9, 10, PREF_FLAGS, PREF_FLAGS,
};

void CtFreeLine (ChatLogLine * line) {
    if (!line)
        return;
    MemFree(line->text);
    MemFree(line);
}

const ChatLogLine * CtLineAt (unsigned i) {
    return s_log->lines[(i + s_log->head) % CHAT_LOG_LINES];
}

} // namespace

bool CtLogExists () {
    return s_log != nullptr;
}

void ChatInit () {
    if (!s_log) {
        s_log = new (MEM_ALLOC_ZERO(sizeof(ChatLog))) ChatLog();
        CtWhispersStart();
    }
    ChatEditStart();
}

void ChatReset () {
    if (s_log) {
        CtWhispersStop();
        for (ChatLogLine * line : s_log->lines)
            CtFreeLine(line);
        MemFree(s_log);
        s_log = nullptr;
    }
    ChatEditStop();
}

void ChatSetInGameView (bool inGameView) {
    if (inGameView) {
        ChatEditStart();
        ChatEditActivate();
    }
    else {
        ChatEditDeactivate();
    }
}

void ChatLogReleaseWhispers () {
    ASSERT(s_log);
    CtWhispersRelease();
}

void ChatLogAdd (CodedText text, unsigned commType) {
    if (!s_log)
        return;
    ASSERT(text);
    if (commType == CHAT_COMM_NOT_LOGGED)
        return;
    ChatLogLine * line = (ChatLogLine *) MEM_ALLOC_ZERO(sizeof(ChatLogLine));
    line->commType     = commType;
    line->time         = TimeGetFileTime();
    line->text         = StrDup(text);
    CtFreeLine(s_log->lines[s_log->head]);
    s_log->lines[s_log->head] = line;
    s_log->head               = (s_log->head + 1) % CHAT_LOG_LINES;
}

CodedText ChatLogEnum (unsigned * index, unsigned * commType, uint64_t * time) {
    ASSERT(index);
    ASSERT(commType);
    if (s_log) {
        for (unsigned i = *index; i < CHAT_LOG_LINES; ++i) {
            *index = i + 1;
            if (const ChatLogLine * line = CtLineAt(i)) {
                *commType = line->commType;
                if (time)
                    *time = line->time;
                return line->text;
            }
        }
    }
    *commType = COMM_TYPES;
    if (time)
        *time = 0;
    return nullptr;
}

unsigned ChatGetCommTypePrefFlag (unsigned commType) {
    ASSERT(commType < COMM_TYPES);
    return CT_COMM_PREF_FLAGS[commType];
}

uint32_t ChatIsCommTypeHidden (unsigned commType) {
    unsigned flag = ChatGetCommTypePrefFlag(commType);
    return flag == PREF_FLAGS ? 0 : PrefGetFlag(flag);
}

void ChatLogSave () {
    if (!s_log)
        return;
    TArray<wchar_t> text;
    for (unsigned i = 0; i < CHAT_LOG_LINES; ++i) {
        const ChatLogLine * line = CtLineAt(i);
        // Lines arrive on whatever channel the chat stream names.
        if (!line || (line->commType < COMM_TYPES && ChatIsCommTypeHidden(line->commType)))
            continue;
        TextAppendCodedToBuffer(&text, line->text);
        TextAppendToBuffer(&text, CT_STRING_LINE_BREAK);
        TextAppendToBuffer(&text, CT_STRING_LINE_BREAK);
    }
    if (text.Count())
        TextDecode(text.Ptr(), ChatLogWriteFile, nullptr);
}

unsigned ChatLogMakeFilePath (unsigned capacity, wchar_t path[]) {
    ASSERT(path);
    wchar_t userData[OS_MAX_PATH];
    InstallGetUserDataPath(userData, OS_MAX_PATH);
    PathCombine(path, userData, L"ChatDumps", capacity);
    if (PathCreateDirectory(path, PATH_CREATE_PARENTS))
        return CHAT_LOG_PATH_NO_FOLDER;

    wchar_t pattern[OS_MAX_PATH];
    PathCombine(pattern, path, L"qv???.txt", OS_MAX_PATH);
    TArray<PathFindEntry> files;
    PathFindFiles(&files, pattern, PATH_FIND_FILES);
    BitArray used;
    used.SetBit(0);
    unsigned highest = 0;
    for (const PathFindEntry & file : files) {
        const wchar_t * name = PathFindFileName(file.path);
        const wchar_t * dot  = PathGetExtension(name);
        if (dot - name < (ptrdiff_t) CT_FILE_NUMBER_DIGITS)
            continue;
        unsigned number = 0;
        for (const wchar_t * digit = dot - CT_FILE_NUMBER_DIGITS; digit < dot && *digit >= L'0' && *digit <= L'9';
             ++digit)
            number = number * 10 + (unsigned) (*digit - L'0');
        if (number >= CHAT_LOG_NUMBERS)
            continue;
        used.SetBit(number);
        if (number > highest)
            highest = number;
    }
    unsigned next = highest + 1;
    if (next >= CHAT_LOG_NUMBERS) {
        int clear = used.FindClear(0);
        if (clear < 0 || (unsigned) clear >= CHAT_LOG_NUMBERS)
            return CHAT_LOG_PATH_NO_NUMBER;
        next = (unsigned) clear;
    }
    wchar_t name[16];
    StrPrintf(name, 16, L"qv%03u.txt", next);
    wchar_t folder[OS_MAX_PATH];
    StrCopy(folder, path, OS_MAX_PATH);
    PathCombine(path, folder, name, capacity);
    return CHAT_LOG_PATH_OK;
}

void ChatLogWriteFile (void *, const wchar_t string[]) {
    ASSERT(string);
    wchar_t  path[OS_MAX_PATH];
    unsigned result = ChatLogMakeFilePath(OS_MAX_PATH, path);
    if (result == CHAT_LOG_PATH_NO_FOLDER)
        return;
    if (result == CHAT_LOG_PATH_NO_NUMBER) {
        CommCliPostCodedText(CT_COMM_SAVE_NOTICE, TextEncodeParams(CT_STRING_NO_NUMBER, { { 7, path } }));
        return;
    }
    TArray<wchar_t> units;
    for (const wchar_t * ch = string; *ch; ++ch) {
        if (*ch == L'\n')
            units.Add(L'\r');
        units.Add(*ch);
    }
    units.Add(0);
    // The player is told of the file only once it is really written.
    if (TextFileSave(path, units.Ptr(), units.Count() * (unsigned) sizeof(wchar_t)))
        CommCliPostCodedText(CT_COMM_SAVE_NOTICE, TextEncodeParams(CT_STRING_SAVED, { { 7, path } }));
}
