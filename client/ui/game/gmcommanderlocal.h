#pragma once
// What the hero and pet commanders' buttons share: one class's image list
// with its hover highlight, and the names and foes their tooltips tell.

#include "engine/frame/frdraw.h"
#include "engine/frame/frame.h"

#include <cstdint>
#include <string>

// One class's image list and hover highlight, made when the class is first
// used.
struct CommanderImages {
    HFrameImageList buttons   = nullptr;
    HFrameImageList highlight = nullptr;

    void Init (uint32_t art, const Coord2u & artDims, unsigned count);
    void Shutdown ();
    // The image centred in the frame, the highlight over it while hovered.
    void Draw (FrameId frameId, const FrameMsgDraw & draw, unsigned image) const;
};

// A live character's name, else text 704; copied, as names come from the
// thread's rotating buffers.
std::wstring CommanderCharacterName (uint32_t agent);
// The current selection when it is a foe's character, else 0.
uint32_t     CommanderSelectedFoe ();
