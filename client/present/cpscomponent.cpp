// Composite components: which files of a record a sex uses, and textures
// that stand in at low resolution until their files are downloaded.

#include "client/present/cpscomponent.h"

#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "client/present/cps.h"
#include "client/present/cpslocal.h"

namespace {

constexpr unsigned CPS_SEX_FILE_OFFSET = 5;
// File slots after the geometry: texture A, mask A, texture B, mask B.
constexpr unsigned CPS_SLOT_MASK_A = 2;
constexpr unsigned CPS_SLOT_MASK_B = 4;

void CpsCloseTexture (HGrTexture & texture) {
    HandleCloseSafe(texture);
    texture = nullptr;
}

} // namespace

bool CCpsComponent::Set (unsigned id, unsigned sex, unsigned resolution) {
    ASSERT(id);
    const CpsDataRecord & record = CpsDataGetRecord(id);
    m_fileOffset                 = sex == 1 ? CPS_SEX_FILE_OFFSET : 0;
    m_flags                      = 0;
    if (record.word & CPS_RECORD_OVERLAY)
        m_flags |= CPS_COMPONENT_OVERLAY;
    if (resolution == 1)
        m_flags |= CPS_COMPONENT_HALF_RES;
    if (CpsRecordClass(record.word) >= CPS_RECORD_ITEM_CLASS_MIN) {
        if (record.file[m_fileOffset + CPS_SLOT_MASK_A])
            m_flags |= CPS_COMPONENT_TINT_A;
        if (record.file[m_fileOffset + CPS_SLOT_MASK_B] || (record.word & CPS_RECORD_TINT_B_ALWAYS))
            m_flags |= CPS_COMPONENT_TINT_B;
    }
    else {
        m_flags |= CPS_COMPONENT_TINT_A | CPS_COMPONENT_TINT_B;
    }
    m_id       = id;
    m_geometry = record.file[m_fileOffset];

    const unsigned loadFlags = resolution == 1 ? CPS_CACHE_HALF_RES : CPS_CACHE_ALLOW_SUBSTITUTE;
    for (unsigned i = 0; i < CPS_COMPONENT_TEXTURES; ++i) {
        CpsCloseTexture(m_texture[i]);
        if (const uint32_t fileId = record.file[m_fileOffset + 1 + i]) {
            bool substitute = false;
            m_texture[i]    = CpsCacheLoadTexture(fileId, loadFlags, &substitute);
            if (substitute)
                m_flags |= 1u << (CPS_COMPONENT_WAIT_SHIFT + i);
        }
    }
    return (m_flags & CPS_COMPONENT_WAIT_MASK) != 0;
}

bool CCpsComponent::LoadPending () {
    if (!(m_flags & CPS_COMPONENT_WAIT_MASK))
        return false;
    const CpsDataRecord & record    = CpsDataGetRecord(m_id);
    const unsigned        loadFlags = (m_flags & CPS_COMPONENT_HALF_RES) ? CPS_CACHE_HALF_RES : 0;
    for (unsigned i = 0; i < CPS_COMPONENT_TEXTURES; ++i) {
        const uint32_t bit = 1u << (CPS_COMPONENT_WAIT_SHIFT + i);
        if (!(m_flags & bit))
            continue;
        const uint32_t fileId = record.file[m_fileOffset + 1 + i];
        ASSERT(fileId);
        bool       substitute = false;
        HGrTexture texture    = CpsCacheLoadTexture(fileId, loadFlags, &substitute);
        if (substitute) {
            HandleClose(texture);
            continue;
        }
        ASSERT(m_texture[i]);
        HandleClose(m_texture[i]);
        m_texture[i] = texture;
        m_flags &= ~bit;
    }
    return (m_flags & CPS_COMPONENT_WAIT_MASK) != 0;
}

uint32_t CCpsComponent::GetGeometry (bool * overlay) const {
    ASSERT(m_id);
    ASSERT(overlay);
    *overlay = (m_flags & CPS_COMPONENT_OVERLAY) != 0;
    return m_geometry;
}

void CCpsComponent::Clear () {
    m_flags      = 0;
    m_fileOffset = 0;
    m_id         = 0;
    m_geometry   = 0;
    for (HGrTexture & texture : m_texture)
        CpsCloseTexture(texture);
    m_tintA.reset();
    m_tintB.reset();
}

void CCpsComponent::SetTintA (const ColorRecord & color) {
    ColorTint tint;
    ConstColorRecordToTint(color, &tint);
    m_tintA = tint;
}

void CCpsComponent::SetTintB (const ColorRecord & color) {
    ColorTint tint;
    ConstColorRecordToTint(color, &tint);
    m_tintB = tint;
}

void CCpsComponent::SetTints (const ColorTint & tint) {
    m_tintA = tint;
    m_tintB = tint;
}
