#pragma once
// The chat edit line's state (the unsent message and whisper name, the sent
// lines for recall, the recent whisper partners and the names offered for
// completion) and the chat filter that cleans a text before it is shown.
// One state for the process; UI thread only.
//
// The chat log keeps the last CHAT_LOG_LINES lines the player has seen with
// their comm type and time, saves the visible ones as a numbered UTF-16 file
// below the user data folder, and receives the whispers and account notices
// that the network client posts: filtered, held while the UI is not ready,
// then put into the chat stream.

#include "base/rtl/array.h"
#include "engine/text/text.h"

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
// A template link goes into the message at its cursor, which moves past it;
// it waits there for the player to send the line.
void ChatEditInsertTemplate (const wchar_t link[]);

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

// The leading words of source up to a word that starts with '(' or '[',
// without the white space after the last word; at most destCharCount - 1
// units and always terminated.
void ChatCopyPlayerName (wchar_t dest[], const wchar_t source[], unsigned destCharCount);

// Cleans text in place for filter level 0 to 3 (the chat filter mode): the
// built-in word lists, the player's ChatFilter.ini, then for a level above 0
// the game's rule file. True when a suppress rule emptied the text.
bool ChatFilterApply (wchar_t text[], unsigned level);

constexpr unsigned COMM_TYPES           = 15;
constexpr unsigned CHAT_LOG_LINES       = 512;
constexpr unsigned CHAT_COMM_NOT_LOGGED = 7;

// Init creates the log (holding whispers) and resets the edit line; reset
// frees the log, its held whispers and the edit line's state.
void ChatInit ();
void ChatReset ();
// The game view opens (true: the edit line is reset and remembers whisper
// partners) or closes.
void ChatSetInGameView (bool inGameView);

void ChatLogHoldWhispers ();
// Delivers the held whispers in arrival order; the log must exist.
void ChatLogReleaseWhispers ();

// Every chat line the player sees; nothing before init.
void      ChatLogAdd (CodedText text, unsigned commType);
// From *index (start at 0: oldest first) to the next stored line, *index
// moved past it; null at the end, with commType COMM_TYPES and time 0.
CodedText ChatLogEnum (unsigned * index, unsigned * commType, uint64_t * time);
// The value of the comm type's hide preference, 0 when it has none.
uint32_t  ChatIsCommTypeHidden (unsigned commType);
// PREF_FLAGS when the comm type cannot be hidden.
unsigned  ChatGetCommTypePrefFlag (unsigned commType);
// Writes the visible lines to the next numbered file once they are decoded;
// the player is told the file's path, or that no number is left.
void      ChatLogSave ();
