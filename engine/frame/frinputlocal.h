#pragma once
// How the input parts of the frame toolkit reach each other and the drive.

#include "engine/frame/frinput.h"
#include "engine/frame/frlocal.h"

struct EventMouseData;
struct EventInputLanguageData;

// The handlers of the event context, registered by FrameInit.
void FrameKeyRegisterHandlers ();
void FrameMouseRegisterHandlers ();

// Keyboard (frkey.cpp).
void FrameKeyDown (uint32_t key, uint32_t repeat, uint32_t modifiers);
void FrameKeyUp (uint32_t key, uint32_t word, uint32_t modifiers);
void FrameKeyInputLanguage (const EventInputLanguageData & language);
// The frame can take keys now: shown, enabled, inside the topmost modal frame.
bool FrameKeyCanReceive (FrameId frameId);

// Mouse (frmouse.cpp).
// Escape ends a drag or the ephemeral popup; true when it did either.
bool FrameMouseEscape ();
// Before drawing: the frame under the pointer is found again when needed.
void FrameMouseRefresh ();
void FrameMouseSetDirty ();
// The last pointer position in UI units; false while it is unknown.
bool FrameMouseGetPoint (MathVec2 * point);

// Non-client elements (frnonclient.cpp), for the frame tracked by the mouse.
void FrameNonClientPress (CFrame * frame, unsigned element, const EventMouseData & evt);
void FrameNonClientMove (CFrame * frame, unsigned element, const EventMouseData & evt);
void FrameNonClientRelease (CFrame * frame, unsigned element, const EventMouseData & evt);
void FrameNonClientSetFocus (CFrame * frame);
void FrameNonClientTextScale ();

// Cursors (frcursor.cpp).
void FrameCursorInit (HGrDevice device);
void FrameCursorShutdown ();
// The cursor of the frame under the mouse, or of the non-client index.
void FrameCursorSelect (CFrame * frame);
void     FrameCursorSetSystemIndex (unsigned cursor);
unsigned FrameCursorGetSystemIndex ();
void FrameCursorPointerMoved ();
// The render step: the hardware cursor is uploaded before drawing, the
// software cursor drawn after the interface.
void FrameCursorUpload ();
void FrameCursorDraw ();
void FrameCursorResize ();
// The drag image frame goes with the drag.
void FrameCursorDragEnded ();
// What the cursor shows: a system art's texture, and the software cursor's
// model (null with a hardware cursor).
HGrTexture FrameCursorSystemTexture (unsigned cursor);
HGrModel   FrameCursorSoftwareModel ();

// Tooltips (frtip.cpp): the frame whose tooltip should show, or null.
void FrameTipActivate (CFrame * owner);
