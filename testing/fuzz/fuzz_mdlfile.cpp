// Whole downloaded model files: the input is the file as the file server
// sends it. One that expands leaves its expanded and collision containers
// in the archive, each a container that reads whole and saves the same.

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/services/riff.h"
#include "engine/model/mdldecomp.h"
#include "engine/model/mdlload.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

namespace {

constexpr uint32_t FUZZ_MODEL_FILE_ID = 0x5300;

void CheckStream (unsigned stream) {
    HFile file = ArchiveOpenFile(nullptr, FUZZ_MODEL_FILE_ID, stream, FILE_OPEN_READ, nullptr);
    FUZZ_CHECK(file);
    unsigned     bytes = 0;
    const void * data  = FileGetData(file, &bytes);
    HRiff        riff  = RiffOpenMemory(0, bytes, data);
    FUZZ_CHECK(riff);
    TArray<uint8_t> saved;
    RiffSave(riff, &saved);
    FUZZ_CHECK(saved.Count() == bytes);
    HandleClose(riff);
    FileReleaseData(file, data);
    HandleClose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static HArchive s_archive = [] {
        static FuzzFile s_file("models");
        HArchive archive = ArchiveOpen(s_file.wide.data(), FILE_OPEN_WRITE, nullptr, nullptr);
        FUZZ_CHECK(archive);
        ArchiveSetDefault(archive);
        return archive;
    }();
    (void) s_archive;
    ArchiveDeleteFile(nullptr, FUZZ_MODEL_FILE_ID);
    FuzzCopy file(data, size);
    if (!ModelBloatFile(FUZZ_MODEL_FILE_ID, file.bytes, file.data, nullptr))
        return 0;
    CheckStream(MODEL_STREAM_EXPANDED);
    CheckStream(MODEL_STREAM_COLLISION);
    return 0;
}
