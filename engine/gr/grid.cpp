#include "engine/gr/grlocal.h"
#include "base/os/oslock.h"
#include "base/rtl/idmgr.h"
#include "base/rtl/log.h"

namespace {

struct IdTable {
    CCritSect lock;
    IdMgr     mgr;
};

// What the back end holds of one device: per type, bit n = it made its copy
// of id n; and the textures the next send asks it to load.
struct DeviceRecord {
    BitArray marked[DDI_IDS];
    BitArray preload;
    unsigned preloadCount = 0;
};

IdTable & GetTable (unsigned type) {
    static IdTable s_tables[DDI_IDS];
    ASSERT(type < DDI_IDS);
    return s_tables[type];
}

// Indexed by device id; records are made on demand and live for the program.
struct DeviceRecords : TArray<DeviceRecord *> {
    ~DeviceRecords () {
        for (DeviceRecord * record : *this) {
            if (record) {
                record->~DeviceRecord();
                MemFree(record);
            }
        }
    }
} s_devices;
// Types of which any object was ever marked: a destroy skips the others.
bool s_typeMarked[DDI_IDS];

DeviceRecord * GetDevice (unsigned deviceId) {
    ASSERT(deviceId != DDI_INVALID_ID);
    if (deviceId >= s_devices.Count()) {
        unsigned count = s_devices.Count();
        s_devices.SetCount(deviceId + 1);
        for (unsigned i = count; i <= deviceId; ++i)
            s_devices[i] = nullptr;
    }
    if (!s_devices[deviceId])
        s_devices[deviceId] = new (MEM_ALLOC(sizeof(DeviceRecord))) DeviceRecord;
    return s_devices[deviceId];
}

} // namespace

GrIdObject::GrIdObject (unsigned type) : m_type(type) {
    IdTable & table = GetTable(type);
    CLockGuard guard(table.lock);
    m_id = table.mgr.New(this);
}

GrIdObject::GrIdObject () : m_id(DDI_INVALID_ID), m_type(DDI_IDS) {
}

void GrIdObject::AcquireId (unsigned type) {
    ASSERT(m_id == DDI_INVALID_ID);
    ASSERT(m_type == DDI_IDS);
    IdTable &  table = GetTable(type);
    CLockGuard guard(table.lock);
    m_id   = table.mgr.New(this);
    m_type = type;
}

GrIdObject::~GrIdObject () {
    ReleaseId();
}

void GrIdObject::ReleaseId () {
    ASSERT((m_id != DDI_INVALID_ID) == (m_type < DDI_IDS));
    if (m_id == DDI_INVALID_ID)
        return;
    ASSERT(m_type < DDI_IDS);
    GrIdDestroy(m_type, m_id);
    IdTable & table = GetTable(m_type);
    {
        CLockGuard guard(table.lock);
        table.mgr.Delete(m_id);
    }
    m_id   = DDI_INVALID_ID;
    m_type = DDI_IDS;
}

GrIdObject * GrIdDeref (unsigned type, unsigned id) {
    IdTable &    table = GetTable(type);
    GrIdObject * ptr;
    {
        CLockGuard guard(table.lock);
        ptr = (GrIdObject *) IdMgrGetObject(table.mgr, id);
    }
    if (!ptr)
        LogPrintf(2, "Dereferenced id object of type %u is null.\n", type);
    ASSERT(ptr);
    ASSERT(ptr->m_type == type);
    return ptr;
}

GrIdObject * GrIdDerefHandle (const void * handle, uint32_t accessKey, unsigned type) {
    GrIdObject * ptr = static_cast<GrIdObject *>(HandleGet(handle, accessKey));
    if (!ptr)
        return nullptr;
    if (ptr->m_type != type)
        LogPrintf(2, "Unexpected type on id object.  Expected %u, got %u.\n", type, ptr->m_type);
    ASSERT(ptr->m_type == type);
    return ptr;
}

bool GrIdExists (unsigned type, unsigned id) {
    IdTable &  table = GetTable(type);
    CLockGuard guard(table.lock);
    return IdMgrHasObject(table.mgr, id);
}

void DdiIdMarkDevice (unsigned deviceId, unsigned type, unsigned id) {
    ASSERT(type < DDI_IDS);
    GetDevice(deviceId)->marked[type].SetBit(id);
    s_typeMarked[type] = true;
}

void GrIdDestroy (unsigned type, unsigned id) {
    ASSERT(type < DDI_IDS);
    if (!s_typeMarked[type])
        return;
    for (unsigned deviceId = s_devices.Count(); deviceId-- > 1;) {
        DeviceRecord * record = s_devices[deviceId];
        if (!record || !record->marked[type].BitTest(id))
            continue;
        record->marked[type].ClearBit(id);
        auto * packet = (DdiCmdDestroyId *) GrDeviceAllocCommandById(deviceId, 0, sizeof(DdiCmdDestroyId));
        packet->head.opcode = DDI_CMD_DESTROY_ID;
        packet->type = type;
        packet->id   = id;
    }
}

void GrIdMarkPreload (unsigned deviceId, unsigned count, const unsigned textureIds[], uint32_t mask, float depth) {
    ASSERT(depth >= 0);
    DeviceRecord * record = GetDevice(deviceId);
    for (unsigned i = 0; i < count; ++i) {
        unsigned id = textureIds[i];
        if (id == DDI_INVALID_ID)
            continue;
        if (count < 32 && !(mask >> i & 1))
            continue;
        if (record->preload.BitTest(id))
            continue;
        record->preload.SetBit(id);
        ++record->preloadCount;
    }
}

void GrIdQueuePreload (unsigned deviceId) {
    DeviceRecord * record = GetDevice(deviceId);
    if (!record->preloadCount)
        return;
    unsigned words  = record->preload.Count();
    auto *   packet = (DdiCmdPreloadTextures *) GrDeviceAllocCommandById(deviceId, 1,
                                                                         DdiCmdPreloadTextures::Bytes(words));
    packet->head.opcode = DDI_CMD_PRELOAD_TEXTURES;
    packet->wordCount   = words;
    MemCopy(packet->words, record->preload.Ptr(), words * sizeof(uint32_t));
}

void GrIdClearPreload (unsigned deviceId) {
    DeviceRecord * record = GetDevice(deviceId);
    record->preload.SetCount(0, record->preload.Alloc());
    record->preloadCount = 0;
}

void GrIdQueueTextureRect (unsigned textureId, const int32_t rect[4]) {
    if (!s_typeMarked[DDI_ID_TEXTURE])
        return;
    for (unsigned deviceId = s_devices.Count(); deviceId-- > 1;) {
        DeviceRecord * record = s_devices[deviceId];
        if (!record || !record->marked[DDI_ID_TEXTURE].BitTest(textureId))
            continue;
        auto * packet = (DdiCmdUpdateTextureRect *) GrDeviceAllocCommandById(deviceId, 1,
                                                                              sizeof(DdiCmdUpdateTextureRect));
        packet->head.opcode = DDI_CMD_UPDATE_TEXTURE_RECT;
        packet->textureId   = textureId;
        packet->left        = rect[0];
        packet->top         = rect[1];
        packet->right       = rect[2];
        packet->bottom      = rect[3];
    }
}

void GrIdFreeDevice (unsigned deviceId) {
    if (deviceId >= s_devices.Count() || !s_devices[deviceId])
        return;
    DeviceRecord * record = s_devices[deviceId];
    for (BitArray & bits : record->marked)
        bits.Destroy();
    record->preload.Destroy();
    record->preloadCount = 0;
}
