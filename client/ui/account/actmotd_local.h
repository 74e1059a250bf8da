#pragma once
// The message-of-the-day panel's parts: the flag tokens of the file's
// sections, the built-in announcements by date and week, and the item that
// shows one announcement.

#include "engine/frame/frame.h"

#include <cstdint>

// The text id that stands for "the string given instead".
constexpr unsigned MOTD_TEXT_STRING = 100298;

// One announcement, the create parameter of an item.
struct MotdAnnouncement {
    const wchar_t * header;
    const wchar_t * body;
    unsigned        headerId;
    unsigned        bodyId;
    bool            first;
};

// The bits of blank- or tab-separated tokens, each matched without case at
// its start; false, having logged the token, when one is unknown.
bool MotdParseFlags (const wchar_t text[], uint32_t * bits);
// The player's bits: the territory's and the text language's.
uint32_t MotdPlayerMask (unsigned territory, unsigned language);
// Whether a section with these bits is shown to the player's mask.
bool MotdMatches (uint32_t exact, uint32_t partial, uint32_t mask);

// The built-in announcements shown at a time (seconds since 2001-01-01 UTC),
// in the order they are listed; the date ones first, then the weekly ones of
// the clock's current week.
using MotdAddProc = void (*)(void * context, unsigned headerId, unsigned bodyId);
void MotdAddSeasonal (unsigned now, MotdAddProc add, void * context);
void MotdAddWeekly (MotdAddProc add, void * context);

int MotdItemProc (const FrameMsgHdr & hdr, void * msg, void * reply);
enum : FrameChildCode {
    MOTD_ITEM_CHILD_EXPAND = 0,
    MOTD_ITEM_CHILD_HEADER = 1,
    MOTD_ITEM_CHILD_BODY   = 2,
};
