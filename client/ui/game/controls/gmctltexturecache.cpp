// The control texture cache. The table's full list doubles as the recency
// order: a new record joins its tail, a record that hands out a handle moves
// there, so Trim walks from the head to find the records used longest ago.

#include "client/ui/game/controls/gmctltexturecache.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "engine/gr/grtex.h"

namespace {

constexpr uint32_t CTL_TEXTURE_FLAGS  = GR_TEXTURE_FULL_DETAIL | GR_TEXTURE_SINGLE_LEVEL;
constexpr unsigned CTL_TEXTURE_STREAM = 0;

} // namespace

void CtlTextureRecord::Release () {
    ASSERT(m_referenceCount);
    --m_referenceCount;
}

CtlTextureCache::CtlTextureCache ()
: m_textureTable(new Table(&CtlTextureRecord::m_link)) {}

CtlTextureCache::~CtlTextureCache () {
    ASSERT(!m_textureTable);
}

void CtlTextureCache::SetFormat (const CtlTextureFormat * format) {
    if (!format) {
        delete m_format;
        m_format = nullptr;
        return;
    }
    if (!m_format)
        m_format = new CtlTextureFormat;
    *m_format = *format;
}

CtlTextureRecord * CtlTextureCache::Preload (uint32_t fileId) {
    CtlTextureRecord * record = Lookup(fileId);
    return record ? record : Create(fileId);
}

void CtlTextureCache::AddRef (uint32_t fileId, HGrTexture * texture) {
    CtlTextureRecord * record = Preload(fileId);
    ++record->m_referenceCount;
    if (!texture)
        return;
    *texture = (HGrTexture) HandleDuplicate(record->m_texture);
    m_textureTable->MoveToTail(record);
}

void CtlTextureCache::GetTexture (uint32_t fileId, HGrTexture * texture) {
    ASSERT(texture);
    CtlTextureRecord * textureRecord = Lookup(fileId);
    ASSERT(textureRecord);
    ASSERT(textureRecord->GetReferenceCount());
    *texture = (HGrTexture) HandleDuplicate(textureRecord->m_texture);
    m_textureTable->MoveToTail(textureRecord);
}

void CtlTextureCache::Release (uint32_t fileId) {
    CtlTextureRecord * textureRecord = Lookup(fileId);
    ASSERT(textureRecord);
    textureRecord->Release();
}

void CtlTextureCache::Trim (unsigned maxCount) {
    if (m_textureCount <= maxCount)
        return;
    unsigned           excess = m_textureCount - maxCount;
    CtlTextureRecord * record = m_textureTable->Head();
    while (record && excess) {
        CtlTextureRecord * next = m_textureTable->Next(record);
        if (!record->m_referenceCount) {
            Free(record);
            --excess;
        }
        record = next;
    }
}

void CtlTextureCache::Clear () {
    while (CtlTextureRecord * imageRecord = m_textureTable->Head()) {
        ASSERT(!imageRecord->GetReferenceCount());
        Free(imageRecord);
    }
    ASSERT(!m_textureCount);
    SetFormat(nullptr);
    ASSERT(m_textureTable);
    delete m_textureTable;
    m_textureTable = nullptr;
}

const CtlTextureRecord * CtlTextureCache::Find (uint32_t fileId) const {
    return Lookup(fileId);
}

CtlTextureRecord * CtlTextureCache::Lookup (uint32_t fileId) const {
    return m_textureTable->Find(THashKeyVal<uint32_t>(fileId));
}

CtlTextureRecord * CtlTextureCache::Create (uint32_t fileId) {
    auto *  record = new CtlTextureRecord(fileId);
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveStreamPath(path, fileId, CTL_TEXTURE_STREAM);
    record->m_texture = GrTextureLoad(path, CTL_TEXTURE_FLAGS);
    if (m_format) {
        HGrTexture converted = GrTextureCreateEmpty(m_format->format, { m_format->width, m_format->height }, 0,
                                                    CTL_TEXTURE_FLAGS);
        GrTextureBltAll(converted, { 0, 0 }, record->m_texture, 0);
        HandleClose(record->m_texture);
        record->m_texture = converted;
    }
    m_textureTable->Add(record);
    ++m_textureCount;
    return record;
}

void CtlTextureCache::Free (CtlTextureRecord * record) {
    ASSERT(m_textureCount);
    HandleClose(record->m_texture);
    m_textureTable->Remove(record);
    --m_textureCount;
    delete record;
}
