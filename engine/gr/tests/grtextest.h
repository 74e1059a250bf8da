#pragma once
// What the texture tests share: image chains of one colour, files written
// into the test's data folder or into a default archive, the log lines of a
// test, and a device's copy of a texture.

#include "engine/gr/tests/grtest.h"
#include "engine/gr/fnt/tests/fnttest.h"
#include "engine/gr/img/tests/imgfixture.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using fnttest::LogCapture;

// A chain of levels levels whose every texel is argb, in format.
inline ImgLevelChain TestSolidChain (int format, Coord2u dims, unsigned levels, uint32_t argb) {
    ImgLevelChain source = ImgAlloc(GR_FORMAT_ARGB_8888, dims, levels, nullptr);
    for (unsigned level = 0; level < levels; ++level) {
        Coord2u d = GrImageLevelDims(dims, level);
        std::fill_n((uint32_t *) ImgLevels(source)[level], d.x * d.y, argb);
    }
    if (format == GR_FORMAT_ARGB_8888)
        return source;
    ImgLevelChain chain = ImgAlloc(format, dims, levels, nullptr);
    ImgBltLevels(ImgLevels(chain), nullptr, format, nullptr, ImgLevels(source), nullptr, GR_FORMAT_ARGB_8888, nullptr,
                 dims, levels, 0, nullptr);
    MemFree(source);
    return chain;
}

using Bytes = std::vector<uint8_t>;

// The file's bytes, encoded by its name's extension.
inline Bytes TestEncode (const wchar_t name[], ImgLevelChain chain, int format, Coord2u dims, unsigned maxLevels) {
    ImgFileData data(0x10000);
    EXPECT_TRUE(GrImageEncode(&data, name, chain, nullptr, format, dims, maxLevels));
    return Bytes(data.Ptr(), data.Ptr() + data.Count());
}

inline std::wstring TestWriteFile (const char name[], const void * data, size_t bytes) {
    std::filesystem::path path = std::filesystem::path(TestDataDir()) / name;
    std::ofstream(path, std::ios::binary).write((const char *) data, (std::streamsize) bytes);
    return path.wstring();
}

// A solid image file of one level in the data folder.
inline std::wstring TestWriteImage (const char name[], Coord2u dims, uint32_t argb) {
    ImgLevelChain chain = TestSolidChain(GR_FORMAT_ARGB_8888, dims, 1, argb);
    std::wstring  wide(name, name + strlen(name));
    Bytes         data = TestEncode(wide.c_str(), chain, GR_FORMAT_ARGB_8888, dims, 1);
    MemFree(chain);
    return TestWriteFile(name, data.data(), data.size());
}

inline std::wstring TestArchivePath (uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return path;
}

inline GrTextureData * TestData (HGrTexture texture) {
    return IGrTextureGetData(IGrTextureFromHandle(texture));
}

inline CIGrTexture2dData * TestData2d (HGrTexture texture) {
    return static_cast<CIGrTexture2dData *>(TestData(texture));
}

// Level level of the 2D texture's CPU copy as ARGB 8888.
inline std::vector<uint32_t> TestTexels (HGrTexture texture, unsigned level) {
    CIGrTexture2dData *   data = TestData2d(texture);
    Coord2u               dims = GrImageLevelDims(data->m_dims, level);
    std::vector<uint32_t> texels(dims.x * dims.y);
    uint8_t *             dest  = (uint8_t *) texels.data();
    unsigned              pitch = dims.x * 4;
    const uint8_t *       source = ImgLevels(data->m_bits)[level];
    ImgBltLevels(&dest, nullptr, GR_FORMAT_ARGB_8888, &pitch, &source, nullptr, data->m_format, nullptr, dims, 1, 0,
                 nullptr);
    return texels;
}

// Lines logged at error severity, as "2 text".
inline std::vector<std::wstring> TestErrors (LogCapture & log) {
    std::vector<std::wstring> errors;
    for (const std::wstring & line : log.Lines()) {
        if (line[0] == L'2')
            errors.push_back(line);
    }
    return errors;
}

// Texture tests also own a default archive for archive file ids.
class GrTexTest : public GrTest {
protected:
    void SetUp () override {
        GrTest::SetUp();
        // An archive of its own for every process: assertion tests run the
        // test again in a child while the parent holds its archive open.
        m_archivePath = std::filesystem::path(TestDataDir()) /
                        ("grtex" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".dat");
        // The default archive is set from the default property context.
        PropContextSet(nullptr);
        m_archive = ArchiveOpen(m_archivePath.wstring().c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        PropContextSet(m_context);
        GrTextureSetModifyLimit(true);
        GrTextureFrameReset();
    }
    void TearDown () override {
        GrTest::TearDown();
        HandleCloseSafe(m_archive);
        std::error_code ignored;
        std::filesystem::remove(m_archivePath, ignored);
    }

    void WriteArchiveFile (uint32_t fileId, const Bytes & data) {
        HFile file = ArchiveOpenFile(m_archive, fileId, 0, FILE_OPEN_WRITE, nullptr);
        ASSERT_TRUE(file);
        FileWrite(file, data.data(), (unsigned) data.size());
        HandleClose(file);
    }

    void EndFrames (HGrDevice device, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            GrDeviceEndFrame(device);
    }

    std::filesystem::path m_archivePath;
    HArchive              m_archive = nullptr;
};
