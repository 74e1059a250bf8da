#pragma once
// The chat edit line's state (the unsent message and whisper name, the sent
// lines for recall, the recent whisper partners and the names offered for
// completion) and the chat filter that cleans a text before it is shown.
// One state for the process; UI thread only.

#include "base/rtl/array.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_CHAT_EDIT_CHANGED = 0x1000007d,  // UiMsgChatEditChanged: the name set changed
};

struct UiMsgChatEditChanged {
    const TArray<wchar_t> * packedEncodedTextSet;
};

constexpr unsigned CHAT_EDIT_HISTORY_MAX = 50;
constexpr unsigned CHAT_EDIT_WHISPER_MAX = 8;

// Start empties the lists and fragments and follows the posted events that
// change the names; stop empties them and stops following.
void ChatEditStart ();
void ChatEditStop ();
// The name set and the whisper partners are kept only while active.
void ChatEditActivate ();
void ChatEditDeactivate ();

// Fragments: the copy holds at least the terminator.
void ChatEditGetFragmentMessage (TArray<wchar_t> * text, uint32_t * focus);
void ChatEditSetFragmentMessage (const wchar_t text[], uint32_t focus);
void ChatEditGetFragmentWhisperName (TArray<wchar_t> * text, uint32_t * focus);
void ChatEditSetFragmentWhisperName (const wchar_t text[], uint32_t focus);

// History of sent lines, oldest first; line must not be empty. The returned
// line stays valid until the next addition or stop.
void            ChatEditAddHistory (const wchar_t line[]);
const wchar_t * ChatEditHistoryOlder ();
const wchar_t * ChatEditHistoryNewer ();
void            ChatEditHistoryReset ();

void            ChatEditAddWhisperName (const wchar_t name[]);
const wchar_t * ChatEditGetLastWhisperName ();

// The completion names: coded texts, each with its terminator.
void ChatEditGetPackedEncodedTextSet (TArray<wchar_t> * set);
void ChatEditRebuildNameSet ();
void ChatEditNameSetRefresh ();

// A player's character name without its decorations: cut before the first
// '(' or '[' and trimmed of spaces.
void ChatCopyPlayerName (TArray<wchar_t> * dest, const wchar_t name[]);

// Cleans text in place for filter level 0 to 3 (the chat filter mode): the
// built-in word lists, the player's ChatFilter.ini, then for a level above 0
// the game's rule file. True when a suppress rule emptied the text.
bool ChatFilterApply (wchar_t text[], unsigned level);
