#pragma once
// The reconnect question ("DlgReconnect"): an icon, a message and Yes and
// No, with Yes optionally held back by a short countdown shown in the
// dialog. UiCountdown is the seconds counter behind such countdowns.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// Seconds as a float, negative while it counts up towards 0.
class UiCountdown {
public:
    void      SetSeconds (int seconds) { m_seconds = (float) seconds; }
    // The floor of the value.
    int       GetSeconds () const;
    // changed: the whole-second value moved.
    void      Advance (float dt, bool * changed);
    // Text 1130 with the minutes and seconds of the magnitude, two digits each.
    CodedText Format () const;

private:
    float m_seconds = 0;
};

// Create parameter of UiReconnectDialogProc.
struct UiReconnectCreate {
    uint32_t  withTimer;
    CodedText message;
};

enum : FrameChildCode {
    UI_RECONNECT_CHILD_ICON    = 0,
    UI_RECONNECT_CHILD_MESSAGE = 1,
    UI_RECONNECT_CHILD_TIMER   = 2,
    UI_RECONNECT_CHILD_YES     = 3,
    UI_RECONNECT_CHILD_NO      = 4,
};

// Answers to the parent.
enum : unsigned {
    UI_RECONNECT_NOTIFY_YES = FRAME_NOTIFY_EX,
    UI_RECONNECT_NOTIFY_NO  = FRAME_NOTIFY_EX + 1,
};

constexpr int UI_RECONNECT_COUNTDOWN_SECONDS = 3;

int UiReconnectDialogProc (const FrameMsgHdr & hdr, void * msg, void * reply);
