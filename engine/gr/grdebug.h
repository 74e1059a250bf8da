#pragma once
// Debug overlays: the device's debug modes 2 to 5 draw every item with a flat
// substitute material instead of its own, chosen by the item's flags; some
// also force a colour clear. Mode 1 only switches the back end's performance
// HUD. For the device and the render queue.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "engine/gr/grmatlocal.h"

class CGrDebug : public RefObject {
public:
    class Slot {
    public:
        // Takes the material's reference.
        void Set (CGrMaterial * material) {
            m_material = material;
            material->GetDrawInfo(&m_info);
        }
        void Release () {
            ASSERT(m_material);
            m_material->Release();
            m_material = nullptr;
        }
        const GrMaterialDrawInfo & Info () const {
            ASSERT(m_material);
            return m_info;
        }

    private:
        CGrMaterial *      m_material = nullptr;
        GrMaterialDrawInfo m_info = {};
    };

    CGrDebug (bool clearOverride, unsigned slotCount);
    ~CGrDebug () override;

    // The slot for an item of these shader and material flags.
    virtual unsigned SelectSlot (uint32_t shaderFlags, uint32_t materialFlags) const = 0;

    bool         m_clearOverride;
    TArray<Slot> m_slots { 6 };
};

// Null for the modes without an overlay. Queues DDI_CMD_PERF_HUD on the
// default device: on for mode 1, off for every other mode.
CGrDebug * GrDebugCreate (unsigned mode);
// Replaces the item's shader, shader flags, texture set and material flags
// (chosen by the flags in info) with those of the overlay's slot.
void       GrDebugSubstitute (const CGrDebug * overlay, GrMaterialDrawInfo * info);
// With the overlay's clear override the clear takes the colour too, with
// 0x00000080.
void       GrDebugClearOverride (const CGrDebug * overlay, unsigned * flags, uint32_t * color);
