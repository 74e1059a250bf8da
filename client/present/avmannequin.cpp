// Mannequins: free-standing player composites without an agent, in slots
// the server numbers, drawn while near the camera. A moved mannequin's model
// moves along with it.

#include "client/present/avgadget.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/download/download.h"
#include "client/present/av.h"
#include "client/present/cps.h"

namespace {

constexpr uint32_t MANNEQUIN_SEQ_POSE       = 0x8985FC38;
constexpr float    MANNEQUIN_SCALE          = 2.5f;
constexpr unsigned MANNEQUIN_DOWNLOAD_FLAGS = 16;

struct Mannequin {
    MathVec2         facing    = { 1, 0 };
    MathVec3         position  = {};
    HCompositePlayer composite = nullptr;
    HModel           model     = nullptr;
};

Mannequin * s_slots[AV_MANNEQUINS];

void CloseHandles (Mannequin * slot) {
    HandleCloseSafe(slot->composite);
    HandleCloseSafe(slot->model);
    slot->composite = nullptr;
    slot->model     = nullptr;
}

Mannequin *& Slot (unsigned index) {
    if (index >= AV_MANNEQUINS)
        ErrorAssert("index < 64", __FILE__, __LINE__);
    return s_slots[index];
}

void Pose (const Mannequin & slot) {
    ModelSetPositionDir(slot.model, slot.position, { slot.facing.x, slot.facing.y, 0 });
}

} // namespace

void AvMannequinCreate (unsigned index, uint32_t appearance, uint32_t count, const AvMannequinData & data) {
    Mannequin *& slot = Slot(index);
    if (!slot)
        slot = new Mannequin;
    CloseHandles(slot);
    slot->composite = CpsCreatePlayer(0, 0, appearance, slot->position, &slot->model, nullptr);
    // The server's item list: its count is capped and empty entries skipped.
    uint32_t ids[AV_MANNEQUIN_ITEMS];
    unsigned idCount = 0;
    for (unsigned i = 0; i < std::min<uint32_t>(count, AV_MANNEQUIN_ITEMS); ++i) {
        if (!data.words[i])
            continue;
        CpsSetItemById(slot->composite, data.words[i], data.halves[i], data.bytes[i]);
        ids[idCount++] = data.words[i];
    }
    TArray<uint32_t> files;
    CpsAddManifestFiles(idCount, ids, &files);
    if (files.Count())
        DownloadRequest(files.Count(), files.Ptr(), MANNEQUIN_DOWNLOAD_FLAGS);
    if (!slot->model)
        return;
    Pose(*slot);
    ModelPlaySequence(slot->model, MANNEQUIN_SEQ_POSE, 0);
    ModelSetScale(slot->model, MANNEQUIN_SCALE);
}

void AvMannequinUpdate (unsigned index, const MathVec3 & position, const MathVec2 & facing) {
    if (Mannequin * slot = Slot(index)) {
        slot->position = position;
        slot->facing   = facing;
        if (slot->model)
            Pose(*slot);
    }
}

void AvMannequinDestroy (unsigned index) {
    if (Mannequin * slot = Slot(index))
        CloseHandles(slot);
}

void AvMannequinCollect (TArray<HGrModel> * models) {
    const MathVec3 eye = AvGetCameraEye();
    for (const Mannequin * slot : s_slots) {
        if (!slot || !slot->model)
            continue;
        const float dx = slot->position.x - eye.x, dy = slot->position.y - eye.y, dz = slot->position.z - eye.z;
        if (dx * dx + dy * dy + dz * dz < AV_MANNEQUIN_DISTANCE * AV_MANNEQUIN_DISTANCE)
            ModelDraw(slot->model, 0, models, 0);
    }
}

void AvMannequinDestroyAll () {
    for (Mannequin *& slot : s_slots) {
        if (!slot)
            continue;
        CloseHandles(slot);
        ASSERT(!slot->composite);
        ASSERT(!slot->model);
        delete slot;
        slot = nullptr;
    }
}
