#include "engine/gr/img/tests/imgblttest.h"
#include "engine/gr/img/imgpal.h"

namespace {

constexpr unsigned GUARD_BYTES = 32;
constexpr unsigned ROW_SPARE   = 5;  // odd, so rows start unaligned too

// An area of dims in a format, its rows ROW_SPARE bytes longer than needed,
// between two guards; everything starts random.
class CGuardedArea {
public:
    CGuardedArea (int format, Coord2u dims, std::mt19937 & random) {
        Coord2u block;
        ImgFmtGetBlockDims(&block, format);
        unsigned across = (dims.x + block.x - 1) / block.x;
        m_rows     = (dims.y + block.y - 1) / block.y;
        m_rowBytes = across * ImgFmtGetBitCount(format) * block.x * block.y / 8;
        m_pitch    = m_rowBytes + ROW_SPARE;
        m_bytes.resize(2 * GUARD_BYTES + m_rows * m_pitch);
        for (uint8_t & b : m_bytes)
            b = uint8_t(random());
        m_before = m_bytes;
    }

    uint8_t * Bits () { return m_bytes.data() + GUARD_BYTES; }
    unsigned  Pitch () const { return m_pitch; }
    bool      Unchanged () const { return m_bytes == m_before; }

    // True when nothing outside the rows' own bytes was written.
    bool OnlyRowsWritten () const {
        for (size_t i = 0; i < m_bytes.size(); ++i) {
            bool inRow = i >= GUARD_BYTES && i < GUARD_BYTES + m_rows * m_pitch
                      && (i - GUARD_BYTES) % m_pitch < m_rowBytes;
            if (!inRow && m_bytes[i] != m_before[i])
                return false;
        }
        return true;
    }

private:
    unsigned             m_rows;
    unsigned             m_rowBytes;
    unsigned             m_pitch;
    std::vector<uint8_t> m_bytes;
    std::vector<uint8_t> m_before;
};

} // namespace

TEST(ImgBltRoutines, EveryRoutineStaysInsideItsBuffers) {
    std::mt19937 random(154);
    uint32_t     destPalette[256], sourcePalette[256];
    for (unsigned i = 0; i < 256; ++i) {
        destPalette[i]   = random();
        sourcePalette[i] = random();
    }
    uint8_t * inverse = ImgPaletteBuildInverse(destPalette);
    const Coord2u sizes[] = { { 1, 1 }, { 2, 3 }, { 4, 4 }, { 5, 7 }, { 13, 6 }, { 16, 8 } };

    const GrConverterTable & table = GrConverterTableGet(GR_CONVERTER_BLT);
    unsigned routines = 0;
    for (GrConverterReg * reg = table.Head(); reg; reg = table.Next(reg), ++routines) {
        auto * blt          = static_cast<const ImgBltConverter *>(reg);
        int    destFormat   = int(blt->DestFormat());
        int    sourceFormat = int(blt->SourceFormat());
        bool   destPaletted = ImgFmtClassify(destFormat) & IMG_FMT_PALETTED;
        bool   srcPaletted  = ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED;
        for (const Coord2u & dims : sizes) {
            CGuardedArea dest(destFormat, dims, random), source(sourceFormat, dims, random);
            blt->Blt(dest.Bits(), destPaletted ? destPalette : nullptr, destPaletted ? inverse : nullptr, dest.Pitch(),
                     source.Bits(), srcPaletted ? sourcePalette : nullptr, source.Pitch(), dims);
            EXPECT_TRUE(dest.OnlyRowsWritten()) << destFormat << " <- " << sourceFormat << ", flags "
                                                << blt->BltFlags() << ", " << dims.x << "x" << dims.y;
            EXPECT_TRUE(source.Unchanged()) << destFormat << " <- " << sourceFormat << ", flags " << blt->BltFlags();
        }
    }
    EXPECT_EQ(routines, 156u);
    ImgPaletteFreeInverse(inverse);
}
