// The tabard registry: one record per distinct key, found by the key's hash,
// named by an id of its id table (0 stays reserved for "no tabard"). A record
// lives from the first acquire of its key to the last release; its material
// is painted on first use and lives as long as the record.

#include "client/ui/uitabard_local.h"

#include "client/ui/uiart.h"
#include "client/ui/controls/uictlinstance.h"
#include "base/rtl/error.h"
#include "base/rtl/hash.h"
#include "base/rtl/idmgr.h"
#include "base/rtl/mem.h"
#include "engine/frame/frame.h"
#include "engine/gr/grtex.h"
#include "client/present/cps.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t UI_TABARD_OVERLAY_ART     = 107270;
constexpr uint32_t UI_TABARD_OVERLAY_FLAGS   = 0x10;
constexpr uint32_t UI_TABARD_STAGE_FLAGS     = 0x800;
constexpr uint32_t UI_TABARD_MATERIAL_FLAGS  = 0x3e0;
constexpr unsigned UI_TABARD_PASS_BLEND      = 7;
constexpr unsigned UI_TABARD_STAGE_ARGUMENT  = 3;
constexpr unsigned UI_TABARD_SECOND_STAGE_OP = 13;
constexpr unsigned UI_TABARD_LAYER_OP        = 7;

struct UiTabardRecord : UiTabardKey {
    THashLink   link;
    uint32_t    refCount;
    HGrMaterial material;
    unsigned    tabardId;
};

struct UiTabardRegistry {
    THash<UiTabardRecord, UiTabardKey> m_hash{ &UiTabardRecord::link };
    IdMgr                              m_idMgr;
    unsigned                           m_count = 0;
};

UiTabardRegistry & UiTabardReg () {
    static UiTabardRegistry s_registry;
    return s_registry;
}

UiTabardRecord * UiTabardLookup (unsigned tabardId) {
    UiTabardRegistry & reg = UiTabardReg();
    UI_ASSERT_NAMED(reg.m_idMgr.Has(tabardId), "m_idMgr.Validate(tabardId)");
    return (UiTabardRecord *) reg.m_idMgr.Get(tabardId);
}

// The two-stage material of the picture under the overlay, when the device
// can draw it; null otherwise.
HGrMaterial UiTabardTwoStageMaterial (HGrTexture blit, HGrTexture overlay) {
    const unsigned   blend       = UI_TABARD_PASS_BLEND;
    const unsigned   stages      = 2;
    const uint32_t   arguments[] = { UI_TABARD_STAGE_ARGUMENT, UI_TABARD_STAGE_ARGUMENT };
    const HGrTexture textures[]  = { blit, overlay };
    const unsigned   ops[]       = { 0, UI_TABARD_SECOND_STAGE_OP };
    const uint32_t   flags[]     = { UI_TABARD_STAGE_FLAGS, UI_TABARD_STAGE_FLAGS };
    HGrMaterial      material    = GrMaterialCreatePasses(1, &blend, &stages, stages, arguments, textures, ops, ops,
                                                          flags, nullptr, nullptr, UI_TABARD_MATERIAL_FLAGS, 0);
    HGrDevice device = FrameGetDevice();
    if (material && device && GrDeviceValidateMaterial(device, material))
        return material;
    HandleCloseSafe(material);
    return nullptr;
}

HGrMaterial UiTabardBuildMaterial (const UiTabardKey & key) {
    const unsigned resolution = (key.flags & UI_TABARD_KEY_FULL_RES) ? 0 : 1;
    HGrTexture     blit       = CpsCreateBlitTexture(resolution);
    CpsBlitTexture(blit, resolution, (key.flags & UI_TABARD_KEY_NO_CAPE) ? nullptr : key.tabard, key.teamColorId);
    GrTextureUnpack(blit, 1);
    HGrTexture  overlay  = nullptr;
    HGrMaterial material = nullptr;
    if (key.flags & UI_TABARD_KEY_OVERLAY) {
        overlay  = GrTextureLoad(UiArtName(UI_TABARD_OVERLAY_ART), UI_TABARD_OVERLAY_FLAGS);
        material = UiTabardTwoStageMaterial(blit, overlay);
    }
    if (!material) {
        const HGrTexture textures[] = { blit, overlay };
        const unsigned   ops[]      = { UI_TABARD_LAYER_OP, UI_TABARD_SECOND_STAGE_OP };
        const uint32_t   flags[]    = { UI_TABARD_STAGE_FLAGS, UI_TABARD_STAGE_FLAGS };
        material = GrMaterialCreate(overlay ? 2 : 1, textures, ops, flags, nullptr, nullptr, UI_TABARD_MATERIAL_FLAGS,
                                    0);
    }
    HandleCloseSafe(overlay);
    HandleClose(blit);
    return material;
}

} // namespace

uint32_t UiTabardKey::GetHash () const {
    return Hash32Compute(this, sizeof(UiTabardKey));
}

bool UiTabardKey::operator== (const UiTabardKey & key) const {
    return !memcmp(this, &key, sizeof(UiTabardKey));
}

unsigned UiTabardAcquire (const UiTabardKey & key) {
    UiTabardRegistry & reg    = UiTabardReg();
    UiTabardRecord *   record = reg.m_hash.Find(key);
    if (!record) {
        record = new (MEM_ALLOC_ZERO(sizeof(UiTabardRecord))) UiTabardRecord();
        static_cast<UiTabardKey &>(*record) = key;
        reg.m_hash.Add(record);
        record->tabardId = reg.m_idMgr.New(record);
        ++reg.m_count;
    }
    ++record->refCount;
    return record->tabardId;
}

void UiTabardRelease (unsigned tabardId) {
    UiTabardRegistry & reg    = UiTabardReg();
    UiTabardRecord *   record = UiTabardLookup(tabardId);
    UI_ASSERT_NAMED(record->refCount, "m_refCount");
    if (--record->refCount)
        return;
    reg.m_idMgr.Delete(tabardId);
    HandleCloseSafe(record->material);
    reg.m_hash.Remove(record);
    --reg.m_count;
    record->~UiTabardRecord();
    MemFree(record);
}

HGrMaterial UiTabardGetMaterial (unsigned tabardId) {
    UiTabardRecord * record = UiTabardLookup(tabardId);
    if (!record->material) {
        record->material = UiTabardBuildMaterial(*record);
        UI_ASSERT_NAMED(record->material, "material");
    }
    return (HGrMaterial) HandleDuplicate(record->material);
}

void UiTabardRegistryReset () {
    UiTabardRegistry & reg = UiTabardReg();
    UI_ASSERT_NAMED(!reg.m_count, "!m_count");
    reg.m_idMgr.~IdMgr();
    new (&reg.m_idMgr) IdMgr();
}

unsigned UiTabardRecordCount () {
    return UiTabardReg().m_count;
}

const UiTabardKey & UiTabardGetKey (unsigned tabardId) {
    return *UiTabardLookup(tabardId);
}

unsigned UiTabardGetRefCount (unsigned tabardId) {
    return UiTabardLookup(tabardId)->refCount;
}
