#pragma once
// One component of a composite: the geometry and the four textures (A, its
// mask, B, its mask) of a composite record for one sex, with the tints that
// colour textures A and B.

#include "client/const/constcolor.h"
#include "engine/gr/gr.h"
#include "engine/model/modelinst.h"

#include <cstdint>
#include <optional>

// Component flags.
constexpr uint32_t CPS_COMPONENT_TINT_A      = 0x1;
constexpr uint32_t CPS_COMPONENT_TINT_B      = 0x2;
constexpr uint32_t CPS_COMPONENT_HALF_RES    = 0x8;
constexpr uint32_t CPS_COMPONENT_OVERLAY     = 0x10;
constexpr unsigned CPS_COMPONENT_WAIT_SHIFT  = 5;  // bits 5-8: texture i is a stand-in
constexpr uint32_t CPS_COMPONENT_WAIT_MASK   = 0xfu << CPS_COMPONENT_WAIT_SHIFT;
constexpr unsigned CPS_COMPONENT_TEXTURES    = 4;

class CCpsComponent {
public:
    CCpsComponent () = default;
    ~CCpsComponent () { Clear(); }
    CCpsComponent (const CCpsComponent &) = delete;
    CCpsComponent & operator= (const CCpsComponent &) = delete;

    // id: a composite record; resolution 0 full, 1 half. True while a
    // texture is a stand-in for a file still downloading. The tints stay.
    bool     Set (unsigned id, unsigned sex, unsigned resolution);
    void     Clear ();
    // Swaps in the textures whose files arrived; true while any still waits.
    bool     LoadPending ();
    uint32_t GetGeometry (bool * overlay) const;
    // Texture B into the body's skin layer, texture A into its second layer,
    // each through its mask and tint when the flags ask for one.
    void     Blit (HModel model, unsigned profession, unsigned sex, unsigned component, unsigned resolution) const;

    void SetTintA (const ColorRecord & color);
    void SetTintB (const ColorRecord & color);
    void SetTints (const ColorTint & tint);

    unsigned   GetId () const { return m_id; }
    uint32_t   GetFlags () const { return m_flags; }
    HGrTexture GetTexture (unsigned index) const { return m_texture[index]; }
    const std::optional<ColorTint> & GetTintA () const { return m_tintA; }
    const std::optional<ColorTint> & GetTintB () const { return m_tintB; }

private:
    uint32_t                 m_flags      = 0;
    unsigned                 m_fileOffset = 0;
    unsigned                 m_id         = 0;
    uint32_t                 m_geometry   = 0;
    HGrTexture               m_texture[CPS_COMPONENT_TEXTURES] = {};
    std::optional<ColorTint> m_tintA;
    std::optional<ColorTint> m_tintB;
};
