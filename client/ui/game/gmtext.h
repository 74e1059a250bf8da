#pragma once
// Texts of other players and of the server as the game windows show them.
//
// What another player typed (a name, a guild name or tag) goes into a text
// only as a literal argument made by GmTextPlayerLiteral: a marked-up text or
// a message box then shows its characters as typed, never as markup, never
// as an anchor. A coded text received from the server is shown only through
// GmTextFromServer.

#include "base/rtl/array.h"
#include "engine/text/text.h"

// The text that stands for one that is missing or unusable.
constexpr unsigned GM_TEXT_MISSING = 3;

// The literal argument showing text as typed, built in buffer (terminated);
// valid while buffer is unchanged. Characters a literal cannot carry are
// screened.
const wchar_t * GmTextPlayerLiteral (TArray<wchar_t> * buffer, const wchar_t text[]);

// The server's coded text, or, with one log line naming what, the missing
// text when it is malformed or absent.
CodedText GmTextFromServer (CodedText coded, const char what[]);

#include "engine/frame/frame.h"

// A plain-text tooltip (copied); null clears the frame's tooltip.
void GmTextSetTooltip (FrameId frameId, CodedText text);
