#pragma once
// The comm module: posts coded texts into the chat window's stream, sends the
// player's typed lines to the game server while keeping the last 16, forwards
// a kept line to the authentication server when the game server asks for it,
// and names the texts of the account's chat error codes. Process-wide state
// of the UI thread.

#include "engine/text/text.h"

#include <cstdint>

// UI broadcast of a posted text: {channel, resolved coded text}, the text
// valid during the broadcast only.
constexpr unsigned UI_MSG_CHAT_MESSAGE = 0x1000007e;

struct UiMsgChatMessage {
    uint32_t  channel;
    CodedText text;
};

constexpr unsigned COMM_CHANNEL_NOTICE  = 10;  // party and guild notices
constexpr unsigned COMM_SENT_SLOTS      = 16;
constexpr unsigned COMM_SEND_TEXT_CHARS = 138;  // a sent line keeps at most 137 units

// text must be a valid coded text (assertion). Player ids in arguments of
// kinds 13 to 15 are posted as the players' names.
void CommCliPostCodedText (uint32_t channel, CodedText text);
// Keeps a copy of the line and sends it; targetAgentId is the agent that
// commands act on, 0 when none.
void CommCliSendText (const wchar_t line[], uint32_t targetAgentId);
void CommCliClearSentLog ();
// Frees the kept lines; the next slot stays.
void CommCliReleaseSentLog ();
// A slot above 15 or one never filled does nothing.
void CommCliForwardSent (unsigned slot);
// The string id of a chat error code, 0 when the code has none.
unsigned CommCliGetErrorTextId (unsigned code);

// Work waiting for something to complete: each entry's test runs at every
// CommCliProcessPending, which drops the entry once its test succeeds. The
// pre-game scene runs the step every frame and before measuring a model.
using FCommPendingTest = bool (*) (void * param);
void CommCliAddPending (FCommPendingTest test, void * param);
void CommCliProcessPending ();
