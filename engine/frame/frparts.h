#pragma once
// Where the parts of the frame record that the core does not own join its
// sequences. Each function is the one place its part reacts; a part with no
// reaction yet does nothing here, and the sequences in frapi.cpp and
// frrelation.cpp keep their order when it gains one.

#include "engine/frame/frlocal.h"

// Creation, record order: the rect part's position record and its place in
// the relayout queue.
void FramePartRectInit (CFrame * frame);
// Creation: the render cache counts the record.
void FramePartCacheInit (CFrame * frame);
// A rect change of the layout pass: all layers repainted, or only bound to
// the new views.
void FramePartContentRect (CFrame * frame, bool repaint);

// Creation, after the class stack is built and before any create message.
void FramePartContentClassesBuilt (CFrame * frame);  // redraw list, modal dimming
void FramePartKeyClassesBuilt (CFrame * frame);    // modal frames
void FramePartMouseClassesBuilt (CFrame * frame);  // ephemeral popups
// At creation and destruction of a frame with style 0x200 or 0x100: the
// parent is size-changed, or its layout invalidated.
void FramePartRectParentReact (CFrame * frame);

// Every change of the state word, in this order.
void FramePartCacheState (CFrame * frame, uint32_t state, uint32_t changed);
void FramePartContentState (CFrame * frame, uint32_t state, uint32_t changed);
void FramePartKeyState (CFrame * frame, uint32_t state, uint32_t changed);
void FramePartMouseState (CFrame * frame, uint32_t state, uint32_t changed);
inline void FramePartTextState (CFrame *, uint32_t, uint32_t) {}

// Destruction, after the classes are destroyed, in the order called.
void FramePartKeyUnregister (CFrame * frame);
void FramePartMouseUnregister (CFrame * frame);
void FramePartTextDestroy (CFrame * frame);  // cancels its text requests
void FramePartTooltipDestroy (CFrame * frame);
void FramePartRectDestroy (CFrame * frame);  // leaves the queue; the parent reacts as at creation
void FramePartNonClientDestroy (CFrame * frame);
void FramePartMouseDestroy (CFrame * frame);
void FramePartLayoutDestroy (CFrame * frame);    // its rules go
void FramePartKeyDestroy (CFrame * frame);
void FramePartCursorDestroy (CFrame * frame);
void FramePartContentDestroy (CFrame * frame);
void FramePartCacheDestroy (CFrame * frame);

// The drawing lists are rebuilt and the frame under the mouse found again.
inline void FramePartCacheInvalidateLists () { FrameCacheInvalidateFrames(); }
