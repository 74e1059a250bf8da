#pragma once
// The converter registry. Every conversion routine of the image library, the
// font library and the graphics core is wrapped in a static object that
// registers itself under one to three integer keys in the table of its kind
// while static objects are constructed, before main runs. A caller looks the
// keys up and calls the found object's operation. Nothing registers later, so
// lookups from any thread need no lock.
//
// Static linking drops an object file that nothing references, and with it
// the registrations it holds. Every file of registrations therefore defines
// an anchor with GR_CONVERTER_ANCHOR, and the file that holds the lookups of
// its module lists every anchor with GR_CONVERTER_REQUIRE.

#include "base/rtl/hash.h"

enum GrConverterKind : unsigned {
    GR_CONVERTER_VERTEX_PACKER,  // texture-coordinate sets, negated normal
    GR_CONVERTER_FVF,            // destFvf, sourceFvf, transform
    GR_CONVERTER_FONT,           // destination bytes per pixel, effect bits
    GR_CONVERTER_BLT,            // destFormat, sourceFormat, bltFlags
    GR_CONVERTER_ADJUST,         // format
    GR_CONVERTER_FLIP,           // flipKind, flipX, flipY
    GR_CONVERTER_SHRINK,         // format
    GR_CONVERTER_UNPACK,         // format, mode
    GR_CONVERTER_KINDS,
};

class GrConverterReg;
using GrConverterTable = THash<GrConverterReg, GrConverterReg>;

// The base of every registration object. A kind's class derives from it and
// declares the kind's operation(s); the registering object supplies them.
class GrConverterReg {
public:
    GrConverterReg (const GrConverterReg &) = delete;
    GrConverterReg & operator= (const GrConverterReg &) = delete;

    unsigned Key (unsigned index) const { return m_keys[index]; }

protected:
    // Keys a kind does not use are 0.
    GrConverterReg (GrConverterKind kind, unsigned key1, unsigned key2 = 0, unsigned key3 = 0);
    // Into a table of the caller's, hashed as kind.
    GrConverterReg (GrConverterTable * table, GrConverterKind kind, unsigned key1, unsigned key2 = 0,
                    unsigned key3 = 0);
    // Leaves the table: the slot-list link first, then the full-list link.
    virtual ~GrConverterReg () = default;

private:
    friend GrConverterTable & GrConverterTableGet (GrConverterKind kind);
    friend class GrConverterPrivateTable;

    unsigned  m_keys[3];
    THashLink m_link;
};

// The table of a kind, filled before main.
GrConverterTable & GrConverterTableGet (GrConverterKind kind);
// A table of the caller's, empty with 8 slots, for registrations outside the
// kinds' tables; it must outlive the objects registered in it.
class GrConverterPrivateTable : public GrConverterTable {
public:
    GrConverterPrivateTable ();
};

uint32_t GrConverterHash (GrConverterKind kind, unsigned key1, unsigned key2 = 0, unsigned key3 = 0);
// The first object registered with these keys, or null.
GrConverterReg * GrConverterFind (const GrConverterTable & table, GrConverterKind kind, unsigned key1,
                                  unsigned key2 = 0, unsigned key3 = 0);
inline GrConverterReg * GrConverterFind (GrConverterKind kind, unsigned key1, unsigned key2 = 0,
                                         unsigned key3 = 0) {
    return GrConverterFind(GrConverterTableGet(kind), kind, key1, key2, key3);
}
unsigned GrConverterCount (const GrConverterTable & table);

// In a file of registrations: the symbol that GR_CONVERTER_REQUIRE names.
#define GR_CONVERTER_ANCHOR(name) extern const int g_grConverterAnchor##name = 0

#define GR_CONVERTER_ANCHOR_DECLARE_(name) extern const int g_grConverterAnchor##name;
#define GR_CONVERTER_ANCHOR_ADDRESS_(name) &g_grConverterAnchor##name,
// In the file of a module's lookups: X is a list macro that applies its
// argument to every anchor name, e.g. #define FILES(F) F(ImgBltDxt) F(ImgFlip).
#define GR_CONVERTER_REQUIRE(X)                                                  \
    X(GR_CONVERTER_ANCHOR_DECLARE_)                                              \
    [[gnu::used]] static const int * const s_grConverterAnchors[] = { X(GR_CONVERTER_ANCHOR_ADDRESS_) }
