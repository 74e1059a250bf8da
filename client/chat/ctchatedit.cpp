// The chat edit line: fragments, the history of sent lines and the recent
// whisper partners. The history cursor is an index between entries (0 before
// the oldest, count after the newest) or CT_OUTSIDE; stepping from outside
// starts after the remembered entry, the newest one at the last addition.

#include "client/chat/ctchat.h"

#include "client/chat/ctchat_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

namespace {

constexpr int      CT_OUTSIDE            = -1;
constexpr unsigned CT_WHISPER_NAME_UNITS = 20;

struct CtFragment {
    TArray<wchar_t> text{ 32 };
    uint32_t        focus = 0;
};

struct CtEditState {
    CtFragment        message;
    CtFragment        whisperName;
    TArray<wchar_t *> history{ 16 };
    int               cursor     = CT_OUTSIDE;
    int               remembered = CT_OUTSIDE;
    TArray<wchar_t *> whisperNames{ 8 };  // most recent first
    bool              active = false;
};

CtEditState s_ctEdit;

void CtFreeAll (TArray<wchar_t *> * lines) {
    for (wchar_t * line : *lines)
        MemFree(line);
    lines->SetCount(0);
}

void CtCopyText (TArray<wchar_t> * dest, const wchar_t text[]) {
    unsigned units = text ? StrLen(text) : 0;
    dest->SetCount(units + 1);
    if (units)
        MemCopy(dest->Ptr(), text, units * sizeof(wchar_t));
    (*dest)[units] = 0;
}

void CtSetFragment (CtFragment * fragment, const wchar_t text[], uint32_t focus) {
    CtCopyText(&fragment->text, text);
    fragment->focus = focus;
}

void CtGetFragment (const CtFragment & fragment, TArray<wchar_t> * text, uint32_t * focus) {
    CtCopyText(text, fragment.text.Count() ? fragment.text.Ptr() : nullptr);
    if (focus)
        *focus = fragment.focus;
}

// Places an outside cursor after the remembered entry (after the newest
// when none is remembered).
void CtPlaceCursor () {
    if (s_ctEdit.cursor != CT_OUTSIDE)
        return;
    int count       = (int) s_ctEdit.history.Count();
    s_ctEdit.cursor = s_ctEdit.remembered == CT_OUTSIDE ? count : s_ctEdit.remembered + 1;
    if (s_ctEdit.cursor > count)
        s_ctEdit.cursor = count;
}

void CtEmpty () {
    CtFreeAll(&s_ctEdit.history);
    CtFreeAll(&s_ctEdit.whisperNames);
    s_ctEdit.cursor     = CT_OUTSIDE;
    s_ctEdit.remembered = CT_OUTSIDE;
    CtSetFragment(&s_ctEdit.message, nullptr, 0);
    CtSetFragment(&s_ctEdit.whisperName, nullptr, 0);
}

} // namespace

void ChatEditStart () {
    CtEmpty();
    CtNamesStart();
}

void ChatEditStop () {
    CtEmpty();
    CtNamesStop();
}

void ChatEditActivate () {
    s_ctEdit.active = true;
    ChatEditRebuildNameSet();
}

void ChatEditDeactivate () {
    s_ctEdit.active = false;
}

bool CtIsActive () {
    return s_ctEdit.active;
}

const TArray<wchar_t *> & CtWhisperNames () {
    return s_ctEdit.whisperNames;
}

void ChatEditGetFragmentMessage (TArray<wchar_t> * text, uint32_t * focus) {
    CtGetFragment(s_ctEdit.message, text, focus);
}

void ChatEditSetFragmentMessage (const wchar_t text[], uint32_t focus) {
    CtSetFragment(&s_ctEdit.message, text, focus);
}

void ChatEditInsertTemplate (const wchar_t link[]) {
    CtFragment &   message = s_ctEdit.message;
    const unsigned length  = message.text.Count() ? StrLen(message.text.Ptr()) : 0;
    const unsigned cursor  = message.focus < length ? message.focus : length;
    const unsigned added   = StrLen(link);
    TArray<wchar_t> joined;
    joined.SetCount(length + added + 1);
    if (cursor)
        MemCopy(joined.Ptr(), message.text.Ptr(), cursor * sizeof(wchar_t));
    MemCopy(joined.Ptr() + cursor, link, added * sizeof(wchar_t));
    if (length > cursor)
        MemCopy(joined.Ptr() + cursor + added, message.text.Ptr() + cursor, (length - cursor) * sizeof(wchar_t));
    joined[length + added] = 0;
    CtSetFragment(&message, joined.Ptr(), cursor + added);
}

void ChatEditGetFragmentWhisperName (TArray<wchar_t> * text, uint32_t * focus) {
    CtGetFragment(s_ctEdit.whisperName, text, focus);
}

void ChatEditSetFragmentWhisperName (const wchar_t text[], uint32_t focus) {
    CtSetFragment(&s_ctEdit.whisperName, text, focus);
}

void ChatEditAddHistory (const wchar_t line[]) {
    ASSERT(line && *line);
    TArray<wchar_t *> & history = s_ctEdit.history;
    if (!history.Count() || StrCmp(history[history.Count() - 1], line)) {
        history.Add(StrDup(line));
        if (history.Count() > CHAT_EDIT_HISTORY_MAX) {
            MemFree(history[0]);
            history.DeleteOrdered(0);
            if (s_ctEdit.cursor > 0)
                --s_ctEdit.cursor;
        }
    }
    s_ctEdit.remembered = (int) history.Count() - 1;
}

const wchar_t * ChatEditHistoryOlder () {
    if (s_ctEdit.cursor == CT_OUTSIDE)
        CtPlaceCursor();
    else if (s_ctEdit.cursor > 1)
        --s_ctEdit.cursor;
    return s_ctEdit.cursor > 0 ? s_ctEdit.history[(unsigned) s_ctEdit.cursor - 1] : nullptr;
}

const wchar_t * ChatEditHistoryNewer () {
    CtPlaceCursor();
    if (s_ctEdit.cursor >= (int) s_ctEdit.history.Count())
        return nullptr;
    return s_ctEdit.history[(unsigned) s_ctEdit.cursor++];
}

void ChatEditHistoryReset () {
    s_ctEdit.cursor = CT_OUTSIDE;
}

void ChatEditAddWhisperName (const wchar_t name[]) {
    if (!s_ctEdit.active || !name)
        return;
    TArray<wchar_t *> & names = s_ctEdit.whisperNames;
    for (unsigned i = 0; i < names.Count(); ++i) {
        if (!StrCmp(names[i], name, CT_WHISPER_NAME_UNITS)) {
            wchar_t * found = names[i];
            names.DeleteOrdered(i);
            names.Insert(0, found);
            return;
        }
    }
    if (names.Count() >= CHAT_EDIT_WHISPER_MAX) {
        MemFree(names.Pop());
    }
    names.Insert(0, StrDup(name));
    ChatEditRebuildNameSet();
}

const wchar_t * ChatEditGetLastWhisperName () {
    return s_ctEdit.whisperNames.Count() ? s_ctEdit.whisperNames[0] : nullptr;
}
