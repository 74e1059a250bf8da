#pragma once
// Frame queues show transient panels one at a time across the whole game:
// a panel is enqueued into its queue, and when the shown panel is done the
// next one is picked from the queues of the highest priority that has one
// waiting, the earliest enqueued first. A queue is a placement container
// (uiplacementcontainer.h) with the queue class on top, so the shown panel
// keeps to the nearest screen edge.
//
// The registry of queues, the active panel and the enqueue counter are
// process statics. A panel's frame user data holds its order value while it
// waits or is shown, UI_FRAME_QUEUE_NOT_QUEUED otherwise (a panel may set
// that while it is created to stay out). Interactive thread only.

#include "client/ui/uiplacementcontainer.h"

#include <cstdint>

// Create parameter: const uint32_t * to the priority (required); 3 is
// shown before 0.
int UiFrameQueueProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Queue style: the queue destroys itself when its last panel goes.
constexpr uint32_t UI_FRAME_QUEUE_STYLE_ONE_SHOT = 0x1000;
constexpr uint32_t UI_FRAME_QUEUE_NOT_QUEUED     = 0xFFFFFFFF;

// Messages to a queue (below them, those of the placement container).
enum : unsigned {
    UI_FRAME_QUEUE_MSG_DESTROY_ALL = FRAME_MSG_EX + 3,  // destroys every panel
    UI_FRAME_QUEUE_MSG_WITHDRAW    = FRAME_MSG_EX + 4,  // value: child code
    UI_FRAME_QUEUE_MSG_ENQUEUE     = FRAME_MSG_EX + 5,  // const UiPlacementAddMsg *; reply: FrameId (may be null)
    UI_FRAME_QUEUE_MSG_GET_PANEL   = FRAME_MSG_EX + 7,  // value: child code; reply: FrameId, 0 when none
};

// Messages from the queue to a panel.
enum : unsigned {
    UI_FRAME_QUEUE_PANEL_MSG_SHOWN         = FRAME_MSG_EX,      // it became the shown panel
    UI_FRAME_QUEUE_PANEL_MSG_WITHDRAW      = FRAME_MSG_EX + 1,  // reply: uint32_t hide flag, preset to 1
    UI_FRAME_QUEUE_PANEL_MSG_SIBLING_ADDED = FRAME_MSG_EX + 2,  // a panel was enqueued behind the shown one
};

// Notifications of a panel to its queue (FrameNotify); destruction
// (FRAME_NOTIFY_DESTROYED) takes it out of the queue too.
enum : unsigned {
    UI_FRAME_QUEUE_NOTIFY_DONE              = 6,
    UI_FRAME_QUEUE_NOTIFY_DONE_KEEP_VISIBLE = 7,
    UI_FRAME_QUEUE_NOTIFY_HIDE              = 8,   // hidden, but stays queued and active
    UI_FRAME_QUEUE_NOTIFY_ENQUEUE_AGAIN     = 9,
    UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE         = 10,  // param: uint32_t * answer (required)
    UI_FRAME_QUEUE_NOTIFY_IS_SIBLING_QUEUED = 11,  // param: uint32_t * answer (required)
};

enum : unsigned {
    // Value 1 when a panel is shown, 0 when the queue hid one.
    UI_MSG_FRAME_QUEUE_SHOWN = 0x1000009a,
};

// Enqueues a panel; its frame id.
FrameId UiFrameQueueEnqueue (FrameId queue, uint32_t styles, FrameChildCode childCode, FrameProc proc,
                             void * createParam);
// The order value handed out after order; never UI_FRAME_QUEUE_NOT_QUEUED.
uint32_t UiFrameQueueOrderAfter (uint32_t order);
// Forgets every queue and the active panel, and restarts the counter (tests).
void    UiFrameQueueReset ();
