#pragma once
// The creation doll and its download list: what the doll waits for and how
// the list lays its entries out.

#include "client/ui/game/charcreate/crpages_local.h"

constexpr unsigned CR_DOLL_EQUIP_SLOTS = 9;
constexpr unsigned CR_DOLL_NO_IMAGE    = 8;
constexpr float    CR_DOWNLOAD_FIRST   = 4;   // past the text's width
constexpr float    CR_DOWNLOAD_STEP    = 28;
constexpr float    CR_DOWNLOAD_IMAGE   = 24;
constexpr FrameChildCode CR_DOWNLOAD_CHILD_IMAGE_FIRST = 1;

enum : unsigned {
    CR_DOWNLOAD_MSG_ADD    = FRAME_MSG_EX,      // value: the item equip slot
    CR_DOWNLOAD_MSG_REMOVE = FRAME_MSG_EX + 1,  // value: the item equip slot
    CR_DOWNLOAD_MSG_COUNT  = FRAME_MSG_EX + 2,  // reply: uint32_t, the entries listed
    CR_DOLL_MSG_GET_WAITING = FRAME_MSG_EX,     // reply: uint32_t, bits of the equip slots waiting for files
};

// The list's picture of an item equip slot; CR_DOLL_NO_IMAGE for a slot
// that is never listed. Each listed slot's picture is an image-list control,
// the list's child CrDownloadImageChild (its text is child 0).
unsigned       CrDownloadImage (unsigned equipSlot);
FrameChildCode CrDownloadImageChild (unsigned equipSlot);

struct CrDownloadEntry {
    float    from;
    float    to;
    float    progress;  // 0..1
    uint32_t equipSlot;
};

// The current x of an entry, and the targets of a list after a change: the
// first at the text's width + 4, each next one 28 further; every entry
// starts again from where it is.
float CrDownloadEntryX (const CrDownloadEntry & entry);
void  CrDownloadLayout (float textWidth, TArray<CrDownloadEntry> * entries);

// Whether every archive file of an item is in the archive, asking the
// download service for a missing one once. The answers are kept for the
// life of the UI.
bool CrDollItemReady (unsigned itemId);
void CrDollFileCacheClear ();

int CrDownloadProc (const FrameMsgHdr & hdr, void * msg, void * reply);
