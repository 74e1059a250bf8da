#pragma once
// What the model loader's tests share: model files made by the content
// tool's writer, their chunks found and patched, files on disk and in a
// default archive of the test's own, and the records they load dropped
// from the cache again.

#include "testing/qvtest.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "engine/gr/tests/grtest.h"
#include "engine/model/mdlload.h"
#include "testing/world/worldmodel.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using MdlBytes = std::vector<uint8_t>;

inline MdlBytes MdlWrite (const std::string & text, MdlBytes * collision = nullptr) {
    MdlBytes    model, scratch;
    std::string error;
    EXPECT_TRUE(WorldModelWrite(text, &model, collision ? collision : &scratch, &error)) << error;
    return model;
}

// The downloaded (compressed) form of a model text.
inline MdlBytes MdlPack (const std::string & text, const WorldModelPackOptions & options = {}) {
    MdlBytes    collision, packed;
    MdlBytes    model = MdlWrite(text, &collision);
    std::string error;
    EXPECT_TRUE(WorldModelPack(model, collision, options, &packed, &error)) << error;
    return packed;
}

// An archive stream's bytes; empty, with *exists false, when it cannot be opened.
inline MdlBytes MdlStream (uint32_t fileId, unsigned stream, bool * exists = nullptr) {
    HFile    file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_READ, nullptr);
    MdlBytes result;
    if (exists)
        *exists = file != nullptr;
    if (!file)
        return result;
    unsigned        bytes = 0;
    const uint8_t * data  = (const uint8_t *) FileGetData(file, &bytes);
    if (data)
        result.assign(data, data + bytes);
    FileReleaseData(file, data);
    HandleClose(file);
    return result;
}

// The offset of a chunk's data in a container, or 0.
inline size_t MdlChunkOffset (const MdlBytes & file, uint32_t id) {
    for (size_t at = 5; at + 8 <= file.size();) {
        uint32_t chunk, bytes;
        memcpy(&chunk, &file[at], 4);
        memcpy(&bytes, &file[at + 4], 4);
        if (chunk == id)
            return at + 8;
        at += 8 + (size_t) bytes;
    }
    return 0;
}

inline MdlBytes MdlChunk (const MdlBytes & file, uint32_t id) {
    const size_t at = MdlChunkOffset(file, id);
    if (!at)
        return {};
    uint32_t bytes;
    memcpy(&bytes, &file[at - 4], 4);
    return MdlBytes(file.begin() + (long) at, file.begin() + (long) at + bytes);
}

template <class T>
void MdlPatch (MdlBytes * bytes, size_t at, T value) {
    ASSERT_LE(at + sizeof(T), bytes->size());
    memcpy(bytes->data() + at, &value, sizeof(T));
}

// An interactive context (geosets are made at load), a default archive and
// a disk folder of the test's own; every record it loads leaves the cache.
class ModelLoadTest : public GrTest {
protected:
    void SetUp () override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_dir = std::filesystem::path(TestDataDir()) / ("mdl_" + name);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        std::filesystem::create_directories(m_dir);
        m_archive = ArchiveOpen((m_dir / "archive.dat").wstring().c_str(), FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        ArchiveSetDefault(m_archive);
        GrTest::SetUp();
        m_log = LogQueueCreate(0);
    }
    void TearDown () override {
        LogQueueDestroy(m_log);
        for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it) {
            for (uint32_t kind : { MODEL_DATA_SKELETON, MODEL_DATA_GEOMETRY }) {
                if (ModelData * data = ModelDataFind(kind, it->c_str()))
                    ModelDataDestroy(data);
            }
        }
        GrTest::TearDown();
        HandleClose(m_archive);
    }

    std::wstring Disk (const char name[], const MdlBytes & bytes) {
        std::filesystem::path path = m_dir / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write((const char *) bytes.data(), (std::streamsize) bytes.size());
        return path.wstring();
    }
    std::wstring Archive (uint32_t fileId, unsigned stream, const MdlBytes & bytes) {
        HFile file = ArchiveOpenFile(nullptr, fileId, stream, FILE_OPEN_WRITE, nullptr);
        EXPECT_TRUE(file);
        if (file) {
            FileWrite(file, bytes.data(), (unsigned) bytes.size());
            HandleClose(file);
        }
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, fileId);
        return path;
    }
    // Both records, noted for the clean-up.
    void Load (const std::wstring & name, ModelGeometry ** geom, ModelSkeleton ** skel) {
        m_loaded.push_back(name);
        ModelFileLoad(name.c_str(), geom, skel, nullptr);
    }
    void Forget (const std::wstring & name) { m_loaded.push_back(name); }
    // The log lines since the last call.
    std::vector<std::wstring> Log () {
        std::vector<std::wstring> lines;
        unsigned                  severity;
        while (const wchar_t * line = LogQueueRead(m_log, &severity))
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path     m_dir;
    HArchive                  m_archive = nullptr;
    LogQueueReader *          m_log     = nullptr;
    std::vector<std::wstring> m_loaded;
};
