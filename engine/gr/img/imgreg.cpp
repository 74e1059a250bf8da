// The converter registry's tables, hashing and lookup.
//
// The tables are built on first use, so a registration constructed before
// this file's own statics still finds its table, and each table outlives
// every object that registered in it: statics are destroyed in the reverse
// order of their construction.

#include "engine/gr/img/imgreg.h"
#include "engine/gr/img/imglocal.h"
#include "base/rtl/math.h"

// Every file of this library that holds registrations or start-up checks.
#define IMG_REGISTRATION_FILES(F) \
    F(ImgPrec)                    \
    F(ImgAlpha)                   \
    F(ImgBltRaw)                  \
    F(ImgBltBlend)                \
    F(ImgBltDxt)                  \
    F(ImgBltBlock)                \
    F(ImgMip)                     \
    F(ImgFlip)                    \
    F(ImgAdj)                     \
    F(ImgUnpack)

GR_CONVERTER_REQUIRE(IMG_REGISTRATION_FILES);

GrConverterReg::GrConverterReg (GrConverterKind kind, unsigned key1, unsigned key2, unsigned key3)
: GrConverterReg(&GrConverterTableGet(kind), kind, key1, key2, key3) {
}

GrConverterReg::GrConverterReg (GrConverterTable * table, GrConverterKind kind, unsigned key1, unsigned key2,
                                unsigned key3)
: m_keys{ key1, key2, key3 } {
    table->Add(this, GrConverterHash(kind, key1, key2, key3));
}

GrConverterTable & GrConverterTableGet (GrConverterKind kind) {
    ASSERT(kind < GR_CONVERTER_KINDS);
    static GrConverterTable s_tables[GR_CONVERTER_KINDS] = {
        GrConverterTable(&GrConverterReg::m_link),  // s_vertexPackers
        GrConverterTable(&GrConverterReg::m_link),  // s_fvfConverters
        GrConverterTable(&GrConverterReg::m_link),  // s_fontConverters
        GrConverterTable(&GrConverterReg::m_link),  // s_bltConverters
        GrConverterTable(&GrConverterReg::m_link),  // s_adjustConverters
        GrConverterTable(&GrConverterReg::m_link),  // s_flipConverters
        GrConverterTable(&GrConverterReg::m_link),  // s_shrinkRegs
        GrConverterTable(&GrConverterReg::m_link),  // s_unpackConverters
    };
    return s_tables[kind];
}

GrConverterPrivateTable::GrConverterPrivateTable ()
: GrConverterTable(&GrConverterReg::m_link) {
}

// Slot selectors, not identities: unrelated keys may share a value.
uint32_t GrConverterHash (GrConverterKind kind, unsigned key1, unsigned key2, unsigned key3) {
    switch (kind) {
        case GR_CONVERTER_VERTEX_PACKER: return key1 << (key2 ? 1 : 0);
        case GR_CONVERTER_FVF:           return (key2 << 1) ^ (key1 >> 4) ^ key3 ^ key1;
        case GR_CONVERTER_FONT:          return (key2 << 2) ^ key1;
        case GR_CONVERTER_BLT:           return (((key2 << 3) | key1) << 3) | key3;
        case GR_CONVERTER_ADJUST:        return key1;
        case GR_CONVERTER_FLIP:          return (key2 + key3) ^ (key1 << 2) ^ (key1 >= 8 ? MathHighBitPos(key1) : 0);
        case GR_CONVERTER_SHRINK:        return key1;
        case GR_CONVERTER_UNPACK:        return key1 << (key2 ? 1 : 0);
        case GR_CONVERTER_KINDS:         break;
    }
    ASSERT_SWITCH(kind);
}

GrConverterReg * GrConverterFind (const GrConverterTable & table, GrConverterKind kind, unsigned key1,
                                  unsigned key2, unsigned key3) {
    uint32_t hash = GrConverterHash(kind, key1, key2, key3);
    const TList<GrConverterReg> & slot = table.SlotList(hash & (table.SlotCount() - 1));
    for (GrConverterReg * reg = slot.Head(); reg; reg = slot.Next(reg)) {
        // Equal keys of one kind have equal hashes: the keys alone decide.
        if (reg->Key(0) == key1 && reg->Key(1) == key2 && reg->Key(2) == key3)
            return reg;
    }
    return nullptr;
}

unsigned GrConverterCount (const GrConverterTable & table) {
    unsigned count = 0;
    for (GrConverterReg * reg = table.Head(); reg; reg = table.Next(reg))
        ++count;
    return count;
}
