#pragma once
// DDI id objects: every graphics object that the back end may mirror carries
// a small id, unique within its type, by which packets and callbacks name it.
// The core also remembers, per device, which objects the back end has made a
// copy of, so that releasing an id tells exactly those devices to drop it,
// and which textures the next send should ask the back end to load.
//
// The id tables are locked per type; everything else here belongs to the
// drawing thread.

#include <cstdint>

#include "base/rtl/handle.h"
#include "engine/gr/grddi.h"

enum : unsigned {
    DDI_ID_MATERIAL       = 0,  // material texture sets
    DDI_ID_DEVICE         = 1,
    DDI_ID_GEOMETRY       = 2,  // dynamic geometry
    DDI_ID_TRANSFORM      = 3,  // view-projection objects
    DDI_ID_GEOSET         = 4,
    DDI_ID_MODEL          = 5,
    DDI_ID_PERF_GRAPH     = 6,
    DDI_ID_SHADER         = 7,
    DDI_ID_PIXEL_PROGRAM  = 8,
    DDI_ID_VERTEX_PROGRAM = 9,
    DDI_ID_TEXTURE        = 10,
    DDI_IDS               = 11,  // also the type of an object without an id
};

// The base of every such object. Construction takes an id of the type;
// destruction tells the devices that hold a copy to drop it and frees the id.
class GrIdObject : public RefObject {
public:
    explicit GrIdObject (unsigned type);
    ~GrIdObject () override;

    unsigned GetId () const { return m_id; }
    unsigned GetType () const { return m_type; }

    // For objects that are recycled without being freed: the release steps of
    // destruction, run early. The object has no id afterwards.
    void ReleaseId ();
    // A recycled object's new id.
    void AcquireId (unsigned type);

protected:
    // An object that takes its id later, with AcquireId.
    GrIdObject ();

private:
    unsigned m_id;
    unsigned m_type;

    friend GrIdObject * GrIdDeref (unsigned type, unsigned id);
    friend GrIdObject * GrIdDerefHandle (const void * handle, uint32_t accessKey, unsigned type);
};

// The live object of the id, checked for its type (assertions on a null or
// foreign object). Every DDI callback resolves its ids through this.
GrIdObject * GrIdDeref (unsigned type, unsigned id);
// The object of a handle, checked for its access key and type; null for a
// null handle.
GrIdObject * GrIdDerefHandle (const void * handle, uint32_t accessKey, unsigned type);
// Whether the id names a live object of the type (under the type's lock).
bool         GrIdExists (unsigned type, unsigned id);

template <class T>
T * GrIdDerefAs (unsigned type, unsigned id) {
    return static_cast<T *>(GrIdDeref(type, id));
}
template <class T>
T * GrIdDerefHandleAs (const void * handle, uint32_t accessKey, unsigned type) {
    return static_cast<T *>(GrIdDerefHandle(handle, accessKey, type));
}

// Callback slot 18: the back end has made its copy of the object on the device.
void DdiIdMarkDevice (unsigned deviceId, unsigned type, unsigned id);
// Queues DDI_CMD_DESTROY_ID in queue 0 of every device that marked the object.
void GrIdDestroy (unsigned type, unsigned id);

// Adds texture ids to the device's preload set: those whose mask bit (i mod 32)
// is set, or all of them when count is 32 or more. Ids of -1 are skipped.
void GrIdMarkPreload (unsigned deviceId, unsigned count, const unsigned textureIds[], uint32_t mask, float depth);
// At the start of a send: the preload set, when not empty, as one packet in queue 1.
void GrIdQueuePreload (unsigned deviceId);
// After a send: empties the preload set, keeping its storage.
void GrIdClearPreload (unsigned deviceId);
// Queues DDI_CMD_UPDATE_TEXTURE_RECT in queue 1 of every device that holds the texture.
void GrIdQueueTextureRect (unsigned textureId, const int32_t rect[4]);
// At device destruction: forgets everything recorded for the device.
void GrIdFreeDevice (unsigned deviceId);
