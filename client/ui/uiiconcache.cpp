// The four icon caches: a recency list and a key table over the same
// entries, so that a hit, a load and an eviction each cost constant time.
// The entry count always equals the entries held, so an emptied cache fills
// up to its capacity again.

#include "client/ui/uiiconlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constitem.h"
#include "client/present/cps.h"
#include "client/ui/uiapi.h"

namespace {

constexpr unsigned UI_ICON_KEY_SLOTS       = 8;
constexpr uint32_t UI_ICON_TEXTURE_FLAGS   = 0x50;
constexpr unsigned UI_ICON_ITEM_CAPACITY   = 54;
constexpr unsigned UI_ICON_PVP_CAPACITY    = 54;
constexpr unsigned UI_ICON_UNLOCK_CAPACITY = 54;
constexpr unsigned UI_ICON_SKILL_CAPACITY  = 64;

bool s_uiIconLoadFault;

HGrTexture UiIconLoadFile (uint32_t fileId) {
    if (!fileId)
        return nullptr;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return GrTextureLoad(path, UI_ICON_TEXTURE_FLAGS);
}

class CUiIconItemCache : public UiIconCache {
public:
    using UiIconCache::UiIconCache;

protected:
    HGrTexture LoadIcon (uint32_t itemId) override { return CpsLoadItemUiTexture(itemId); }
};

class CUiIconUnlockCache : public UiIconCache {
public:
    using UiIconCache::UiIconCache;

protected:
    HGrTexture LoadIcon (uint32_t unlockIndex) override {
        const ConstItemPvpUnlock & unlock = ConstItemGetPvpUnlock(unlockIndex);
        return CpsLoadUiTextureFlags(unlock.word0, unlock.itemFlags);
    }
};

class CUiIconSkillCache : public UiIconCache {
public:
    using UiIconCache::UiIconCache;

protected:
    HGrTexture LoadIcon (uint32_t skillId) override { return UiIconLoadFile(UiGetSkillIconFileId(skillId)); }
};

CUiIconItemCache   s_uiIconItems("item", UI_ICON_ITEM_CAPACITY);
UiIconPairCache    s_uiIconPvpItems("PvP item", UI_ICON_PVP_CAPACITY);
CUiIconUnlockCache s_uiIconUnlocks("PvP unlock", UI_ICON_UNLOCK_CAPACITY);
CUiIconSkillCache  s_uiIconSkills("skill", UI_ICON_SKILL_CAPACITY);

HGrTexture UiIconDuplicate (HGrTexture texture) {
    return texture ? (HGrTexture) HandleDuplicate(texture) : nullptr;
}

} // namespace

UiIconCache::UiIconCache (const char name[], unsigned maxCount)
: m_name(name), m_capacity(maxCount), m_recent(&UiIconEntry::recentLink), m_keys(&UiIconEntry::keyLink) {
    ASSERT(maxCount);
    m_keys.SetSlotCount(UI_ICON_KEY_SLOTS);
}

UiIconCache::~UiIconCache () {
    Clear();
}

HGrTexture UiIconCache::Get (uint32_t id) {
    ASSERT(id);
    return Lookup(id, [this, id] { return s_uiIconLoadFault ? nullptr : LoadIcon(id); });
}

void UiIconCache::Free (uint32_t key) {
    if (UiIconEntry * entry = m_keys.Find(THashKeyVal<uint32_t>(key)))
        Free(entry);
}

// Emptied, the cache is as new: its next failure is logged again.
void UiIconCache::Clear () {
    while (UiIconEntry * entry = m_recent.Head())
        Free(entry);
    m_failureLogged = false;
}

HGrTexture UiIconCache::LoadIcon (uint32_t fileId) {
    return UiIconLoadFile(fileId);
}

// The new entry is not in the recency list yet, so it is never the one evicted.
void UiIconCache::Insert (UiIconEntry * entry) {
    m_keys.Add(entry);
    if (m_count == m_capacity)
        Free(m_recent.Tail());
    ++m_count;
}

void UiIconCache::Free (UiIconEntry * entry) {
    HandleClose(entry->texture);
    m_keys.Remove(entry);
    m_recent.Unlink(entry);
    --m_count;
    delete entry;
}

void UiIconCache::LogFailure (uint32_t key) {
    if (m_failureLogged)
        return;
    m_failureLogged = true;
    LogPrintf(LOG_ERROR, "The %s icon %u did not load; its slots show no icon", m_name, key);
}

HGrTexture UiIconPairCache::Get (unsigned id, unsigned variant) {
    ASSERT(id);
    return Lookup(id * UI_ICON_PVP_KEY_STRIDE + variant,
                  [this, id, variant] { return s_uiIconLoadFault ? nullptr : LoadIconPair(id, variant); });
}

HGrTexture UiIconPairCache::LoadIconPair (unsigned index, unsigned variant) {
    const ConstItemPvpItem & item = ConstItemGetPvpItem(index);
    return CpsLoadUiTextureDyed(item.fileId, item.itemFlags, variant, item.imageValue);
}

UiIconCache & UiIconItemCache () {
    return s_uiIconItems;
}

UiIconPairCache & UiIconPvpItemCache () {
    return s_uiIconPvpItems;
}

UiIconCache & UiIconPvpUnlockCache () {
    return s_uiIconUnlocks;
}

UiIconCache & UiIconSkillCache () {
    return s_uiIconSkills;
}

void UiIconSetLoadFault (bool fail) {
    s_uiIconLoadFault = fail;
}

HGrTexture UiIconGetItem (unsigned itemId) {
    ASSERT(itemId);
    return UiIconDuplicate(s_uiIconItems.Get(itemId));
}

HGrTexture UiIconGetPvpItem (unsigned pvpIndex, unsigned variant) {
    ASSERT(pvpIndex);
    return UiIconDuplicate(s_uiIconPvpItems.Get(pvpIndex, variant));
}

HGrTexture UiIconGetPvpUnlock (unsigned unlockIndex) {
    ASSERT(unlockIndex);
    return UiIconDuplicate(s_uiIconUnlocks.Get(unlockIndex));
}

void UiIconDrop (unsigned itemId) {
    s_uiIconItems.Free(itemId);
}

void UiIconInvalidate (unsigned itemId) {
    UiIconDrop(itemId);
    FrameBroadcastMsg(UI_MSG_ICON_INVALIDATED, (void *) (uintptr_t) itemId, nullptr);
}

void UiIconClearCaches () {
    s_uiIconItems.Clear();
    s_uiIconPvpItems.Clear();
    s_uiIconUnlocks.Clear();
    s_uiIconSkills.Clear();
}
