#pragma once
// What the loading screen's files share: its children, the background
// picture's sizes and files, and the download texts.

#include "client/ui/loading/loading.h"
#include "base/rtl/array.h"
#include "engine/gr/img/img.h"

enum : FrameChildCode {
    LOADING_CHILD_TOP_BAND   = 0,
    LOADING_CHILD_SERVER_IP  = 1,
    LOADING_CHILD_PROGRESS   = 2,
    LOADING_CHILD_MISSION    = 3,
    LOADING_CHILD_STATUS     = 4,
    LOADING_CHILD_REMAINING  = 5,
    LOADING_CHILD_BACKGROUND = 6,
    LOADING_CHILD_ART_BAND   = 8,
};

// The side of the map picture's texture for a back-buffer side: the next
// power of two (a power of two stays), at most 1024.
unsigned LoadingPictureSide (unsigned side);
// The region art's file code as a terminated name of two 16-bit units.
void LoadingRegionFile (unsigned region, wchar_t name[3]);
// Child 6 anew with the rendered map or the region art.
void LoadingSetBackground (FrameId frameId, uint32_t mapId, bool sameMap);

// The status text of a download phase, coded into text.
void LoadingFormatStatus (unsigned phase, unsigned bytes, unsigned bytesPerSecond, TArray<wchar_t> * text);
// The remaining-count text; -1 when the tracker has none.
void LoadingFormatRemaining (int remaining, TArray<wchar_t> * text);

int LoadingArtBandProc (const FrameMsgHdr & hdr, void * msg, void * reply);
