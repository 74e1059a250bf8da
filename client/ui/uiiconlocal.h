#pragma once
// The icon caches behind client/ui/uiicon.h, for its own files and tests.

#include "client/ui/uiicon.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"

struct UiIconEntry : THashKeyVal<uint32_t> {
    explicit UiIconEntry (uint32_t key) : THashKeyVal<uint32_t>(key) {}
    HGrTexture texture = nullptr;  // the entry's own reference
    THashLink  keyLink;
    TLink      recentLink;
};

class UiIconCache {
public:
    UiIconCache (const char name[], unsigned maxCount);
    virtual ~UiIconCache ();
    UiIconCache (const UiIconCache &) = delete;
    UiIconCache & operator= (const UiIconCache &) = delete;

    // The cache's own reference, or null when the load failed.
    HGrTexture Get (uint32_t id);
    void       Free (uint32_t key);
    void       Clear ();
    unsigned   Count () const { return m_count; }
    unsigned   Capacity () const { return m_capacity; }

protected:
    // The key is an archive file id.
    virtual HGrTexture LoadIcon (uint32_t key);
    // Finds or loads (through load) the entry of key, most recent first.
    template <class Load>
    HGrTexture Lookup (uint32_t key, Load load);

private:
    void Insert (UiIconEntry * entry);
    void Free (UiIconEntry * entry);
    void LogFailure (uint32_t key);

    const char *                                 m_name;
    unsigned                                     m_capacity;
    unsigned                                     m_count = 0;
    bool                                         m_failureLogged = false;
    TList<UiIconEntry>                           m_recent;
    THash<UiIconEntry, THashKeyVal<uint32_t>>    m_keys;
};

template <class Load>
HGrTexture UiIconCache::Lookup (uint32_t key, Load load) {
    UiIconEntry * entry = m_keys.Find(THashKeyVal<uint32_t>(key));
    if (!entry) {
        HGrTexture texture = load();
        if (!texture) {
            LogFailure(key);
            return nullptr;
        }
        entry          = new UiIconEntry(key);
        entry->texture = texture;
        Insert(entry);
    }
    m_recent.LinkHead(entry);
    return entry->texture;
}

// PvP item icons, keyed by index times 340 plus the variant.
class UiIconPairCache : public UiIconCache {
public:
    using UiIconCache::UiIconCache;
    HGrTexture Get (unsigned id, unsigned variant);

protected:
    virtual HGrTexture LoadIconPair (unsigned index, unsigned variant);
};

constexpr unsigned UI_ICON_PVP_KEY_STRIDE = 340;

// The four process-wide caches.
UiIconCache &     UiIconItemCache ();
UiIconPairCache & UiIconPvpItemCache ();
UiIconCache &     UiIconPvpUnlockCache ();
UiIconCache &     UiIconSkillCache ();

// Frees every entry of the four caches.
void UiIconClearCaches ();

// Fault injection: while on, every cache load fails as an unreadable file does.
void UiIconSetLoadFault (bool fail);
