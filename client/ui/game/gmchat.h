#pragma once
// The chat window's state that other game windows read.

// True while the chat input holds the keyboard focus.
bool GmChatIsInputActive ();
