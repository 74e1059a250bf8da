#pragma once
// Textures loaded from archive files by file id and shared by the controls
// that show them, each with a count of the controls that hold it. A texture
// nobody holds stays cached until Trim or Clear gives it up; Trim gives up
// the one used longest ago first. Interactive thread only.

#include "base/rtl/hash.h"
#include "engine/gr/gr.h"

#include <cstdint>

// A pixel format (a GR_FORMATS index) and a size every texture loaded
// afterwards is converted to.
struct CtlTextureFormat {
    int      format;
    unsigned width;
    unsigned height;
};

class CtlTextureRecord : public THashKeyVal<uint32_t> {
public:
    explicit CtlTextureRecord (uint32_t fileId) : THashKeyVal<uint32_t>(fileId) {}

    uint32_t   GetFileId () const { return m_value; }
    HGrTexture GetTexture () const { return m_texture; }
    uint32_t   GetReferenceCount () const { return m_referenceCount; }

private:
    friend class CtlTextureCache;

    void Release ();

    THashLink  m_link;
    HGrTexture m_texture = nullptr;  // the record's own reference
    uint32_t   m_referenceCount = 0;
};

class CtlTextureCache {
public:
    CtlTextureCache ();
    // Clear must have run: the destructor only checks that it did.
    ~CtlTextureCache ();
    CtlTextureCache (const CtlTextureCache &) = delete;
    CtlTextureCache & operator= (const CtlTextureCache &) = delete;

    // Null keeps textures as loaded. Records already made keep theirs.
    void SetFormat (const CtlTextureFormat * format);
    // Finds or loads the record; changes no count and no recency.
    CtlTextureRecord * Preload (uint32_t fileId);
    // Finds or loads the record and holds it once more. With texture, also
    // stores a new handle (the caller closes it) and marks the record used.
    void AddRef (uint32_t fileId, HGrTexture * texture = nullptr);
    // The record must be held; stores a new handle (the caller closes it)
    // and marks the record used.
    void GetTexture (uint32_t fileId, HGrTexture * texture);
    // The record must be held; its texture stays cached.
    void Release (uint32_t fileId);
    // Gives up unheld records, least recently used first, until at most
    // maxCount remain or only held ones are left.
    void Trim (unsigned maxCount);
    // Frees every record, none of which may be held; the cache is not used
    // again afterwards.
    void Clear ();

    // The record of the file id, or null.
    const CtlTextureRecord * Find (uint32_t fileId) const;
    unsigned                 GetTextureCount () const { return m_textureCount; }

private:
    using Table = THash<CtlTextureRecord, THashKeyVal<uint32_t>>;

    CtlTextureRecord * Lookup (uint32_t fileId) const;
    CtlTextureRecord * Create (uint32_t fileId);
    void               Free (CtlTextureRecord * record);

    Table *            m_textureTable;
    uint32_t           m_textureCount = 0;
    CtlTextureFormat * m_format       = nullptr;
};
