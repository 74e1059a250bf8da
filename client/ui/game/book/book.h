#pragma once
// The book window: the game view's child "Book", which shows the book item
// the server opens, with its pages, and sends the player's page requests.

#include "engine/frame/frame.h"

constexpr FrameChildCode GM_VIEW_CHILD_BOOK = 10;

int BookProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The game view's side: UiMsgOpenBook {book item id, sound file id}.
void GmViewBookRegister (FrameId view);
bool GmViewBookRoute (FrameId view, unsigned msgId, void * msg);
