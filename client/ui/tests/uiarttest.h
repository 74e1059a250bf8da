#pragma once
// Synthetic art for the icon and item image tests: sheets cut into cells,
// each cell filled with a colour of its own (from the file id and the cell
// index) and showing the cell's index (mod 10) as a black digit in its
// middle, so a pixel read or a capture tells which cell was drawn. The files
// go into an archive of the test's own, which becomes the default archive.

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/prop.h"
#include "client/const/constaccount.h"
#include "engine/gr/grimage.h"
#include "engine/gr/grtexlocal.h"
#include "engine/gr/img/img.h"
#include "engine/gr/img/imgblt.h"
#include "testing/qvtest.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Opaque; neighbouring cells and files differ in every channel.
inline uint32_t UiTestCellColor (uint32_t fileId, unsigned cell) {
    const uint32_t seed = (fileId * 2654435761u) ^ ((cell + 1) * 0x9e3779b9u);
    return 0xff000000 | (0x40 + (seed >> 8 & 0x7f)) << 16 | (0x40 + (seed >> 16 & 0x7f)) << 8 |
           (0x40 + (seed >> 24 & 0x7f));
}

// A 3 x 5 glyph of the digit, row by row from the top, bit 2 the left column.
inline bool UiTestDigitPixel (unsigned digit, unsigned x, unsigned y) {
    static const uint16_t glyphs[10] = { 0x7b6f, 0x2c97, 0x73e7, 0x73cf, 0x5bc9, 0x79cf, 0x79ef, 0x7249, 0x7bef, 0x7bcf };
    return (glyphs[digit % 10] >> (14 - (y * 3 + x))) & 1;
}

// ARGB texels of the sheet: cells of cellDims row by row; texels outside
// every cell get the colour of cell 0xff. The first frameCells cells are
// frames: clear inside a border of a glyph pixel's width, but for the digit.
inline std::vector<uint32_t> UiTestSheetTexels (uint32_t fileId, Coord2u dims, Coord2u cellDims,
                                                unsigned frameCells = 0) {
    std::vector<uint32_t> texels(dims.x * dims.y);
    const unsigned        columns = dims.x / cellDims.x, rows = dims.y / cellDims.y;
    const unsigned        scale   = std::max(1u, std::min(cellDims.x, cellDims.y) / 8);
    for (unsigned y = 0; y < dims.y; ++y) {
        for (unsigned x = 0; x < dims.x; ++x) {
            const unsigned cx = x / cellDims.x, cy = y / cellDims.y;
            if (cx >= columns || cy >= rows) {
                texels[y * dims.x + x] = UiTestCellColor(fileId, 0xff);
                continue;
            }
            const unsigned cell = cy * columns + cx;
            // The glyph sits in the middle of the cell.
            const int gx = ((int) (x % cellDims.x) - (int) (cellDims.x - 3 * scale) / 2);
            const int gy = ((int) (y % cellDims.y) - (int) (cellDims.y - 5 * scale) / 2);
            const bool ink = gx >= 0 && gy >= 0 && gx < (int) (3 * scale) && gy < (int) (5 * scale) &&
                             UiTestDigitPixel(cell, gx / scale, gy / scale);
            const unsigned ix    = x % cellDims.x, iy = y % cellDims.y;
            const bool     inner = ix >= scale && iy >= scale && ix < cellDims.x - scale && iy < cellDims.y - scale;
            texels[y * dims.x + x] = ink ? 0xff000000 : cell < frameCells && inner ? 0 : UiTestCellColor(fileId, cell);
        }
    }
    return texels;
}

// One level, as a DDS file; empty when it does not encode.
inline std::vector<uint8_t> UiTestEncodeSheetBytes (uint32_t fileId, Coord2u dims, Coord2u cellDims,
                                                    unsigned frameCells = 0) {
    const std::vector<uint32_t> texels = UiTestSheetTexels(fileId, dims, cellDims, frameCells);
    ImgLevelChain               chain  = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    memcpy(ImgLevels(chain)[0], texels.data(), texels.size() * 4);
    ImgFileData data(0x10000);
    const bool  encoded = GrImageEncode(&data, L"art.dds", chain, nullptr, GR_FORMAT_ARGB_8888, dims, 1);
    MemFree(chain);
    return encoded ? std::vector<uint8_t>(data.Ptr(), data.Ptr() + data.Count()) : std::vector<uint8_t>();
}

struct UiTestArt {
    uint32_t fileId;
    Coord2u  dims;
    Coord2u  cellDims;
    unsigned frameCells = 0;  // the first cells are frames, clear inside
};

// The icon and item image art of the game, as the tests draw it.
inline const std::vector<UiTestArt> & UiTestIconArt () {
    static const std::vector<UiTestArt> arts = {
        { 104946, { 256, 128 }, { 56, 56 } },   // skill decorations
        { 122685, { 64, 64 }, { 64, 64 } },     // skill placeholder
        { 300009, { 64, 64 }, { 64, 64 } },     // skill icons
        { 300012, { 64, 64 }, { 64, 64 } },
        { 108152, { 128, 128 }, { 52, 64 } },   // item slot backgrounds
        { 108154, { 128, 128 }, { 52, 64 } },   // item slot overlays
        { 143031, { 128, 128 }, { 24, 24 } },   // key marks
        { 107278, { 128, 64 }, { 20, 20 } },    // digits
        { 337391, { 32, 32 }, { 32, 32 } },     // corner mark
        { 197730, { 64, 64 }, { 64, 64 } },     // substitute icon
        { 257172, { 64, 64 }, { 56, 56 } },     // download wait
    };
    return arts;
}

// The file as a download would leave it in the archive (null: the
// default), or another stream of it; false when it cannot be written.
inline bool UiTestWriteArchiveFile (HArchive archive, uint32_t fileId, const void * data, unsigned bytes,
                                    unsigned stream = 0) {
    HFile file = ArchiveOpenFile(archive, fileId, stream, FILE_OPEN_WRITE, nullptr);
    if (!file)
        return false;
    FileWrite(file, data, bytes);
    HandleClose(file);
    return true;
}

// A fresh archive of the art at path, made the default archive; closed by
// the caller. Null when the archive or a file of it cannot be written.
inline HArchive UiTestOpenArtArchiveAt (const std::filesystem::path & path, const std::vector<UiTestArt> & arts) {
    HArchive archive = ArchiveOpen(path.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive)
        return nullptr;
    for (const UiTestArt & art : arts) {
        const std::vector<uint8_t> bytes = UiTestEncodeSheetBytes(art.fileId, art.dims, art.cellDims, art.frameCells);
        if (bytes.empty() || !UiTestWriteArchiveFile(archive, art.fileId, bytes.data(), (unsigned) bytes.size())) {
            HandleClose(archive);
            return nullptr;
        }
    }
    PropContextSet(nullptr);
    ArchiveSetDefault(archive);
    return archive;
}

// The same in the test data folder.
inline HArchive UiTestOpenArtArchive (const char name[], const std::vector<UiTestArt> & arts) {
    const std::filesystem::path path =
        std::filesystem::path(TestDataDir()) /
        (name + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
    HArchive archive = UiTestOpenArtArchiveAt(path, arts);
    EXPECT_TRUE(archive) << name;
    return archive;
}

// A 2D texture's level 0 as ARGB 8888, from its copy in the core.
inline std::vector<uint32_t> UiTestTexels (IGrTexture * texture, Coord2u * dims, int * format = nullptr) {
    auto * data = static_cast<CIGrTexture2dData *>(IGrTextureGetData(texture));
    *dims       = data->m_dims;
    if (format)
        *format = data->m_format;
    std::vector<uint32_t> texels(dims->x * dims->y);
    if (!data->m_bits)
        return texels;
    uint8_t *       dest   = (uint8_t *) texels.data();
    unsigned        pitch  = dims->x * 4;
    const uint8_t * source = ImgLevels(data->m_bits)[0];
    ImgBltLevels(&dest, nullptr, GR_FORMAT_ARGB_8888, &pitch, &source, nullptr, data->m_format, nullptr, *dims, 1, 0,
                 nullptr);
    return texels;
}

// Whether two colours agree within tolerance in every channel.
inline bool UiTestNear (uint32_t a, uint32_t b, int tolerance = 8) {
    for (unsigned shift : { 0u, 8u, 16u, 24u }) {
        if (std::abs((int) (a >> shift & 0xff) - (int) (b >> shift & 0xff)) > tolerance)
            return false;
    }
    return true;
}

// The art a tabard is painted from, compressed as the game's is: every
// shape's cloth and trim, the designs and the first emblems; false when a
// file cannot be written.
inline bool UiTestWriteTabardArt (HArchive archive, unsigned emblems = 8) {
    std::vector<std::pair<uint32_t, Coord2u>> files;
    for (unsigned shape = 0; shape < ConstGuildGetTabardPatternCount(); ++shape)
        for (uint32_t fileId : ConstGuildGetTabardPatternFiles(shape).fileIds)
            files.push_back({ fileId, { 64, 32 } });
    for (unsigned design = 0; design < ConstGuildGetTabardDesignCount(); ++design)
        files.push_back({ ConstGuildGetTabardDesignFile(design), { 64, 32 } });
    for (unsigned emblem = 0; emblem < emblems; ++emblem)
        files.push_back({ ConstGuildGetEmblemFileId(emblem), { 16, 16 } });
    for (const auto & [fileId, dims] : files) {
        if (!fileId)
            continue;
        const std::vector<uint32_t> texels = UiTestSheetTexels(fileId, dims, dims);
        ImgLevelChain               dxt    = ImgAlloc(GR_FORMAT_DXT5, dims, 1, nullptr);
        const uint8_t *             source = (const uint8_t *) texels.data();
        const unsigned              pitch  = dims.x * 4;
        ImgBltLevels(ImgLevels(dxt), nullptr, GR_FORMAT_DXT5, nullptr, &source, nullptr, GR_FORMAT_ARGB_8888, &pitch,
                     dims, 1, 0, nullptr);
        ImgFileData data(0x1000);
        const bool  encoded = GrImageEncode(&data, L"art.dds", dxt, nullptr, GR_FORMAT_DXT5, dims, 1);
        MemFree(dxt);
        if (!encoded || !UiTestWriteArchiveFile(archive, fileId, data.Ptr(), data.Count()))
            return false;
    }
    return true;
}
