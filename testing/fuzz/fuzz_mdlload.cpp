// Whole downloaded model files through their expansion and then the model
// loader: the expanded stream's geometry, skeleton and names become a model
// instance of the graphics core, which has no device. The input is the file
// as the file server sends it.

#include "base/rtl/file.h"
#include "base/rtl/handle.h"
#include "base/rtl/prop.h"
#include "engine/model/mdldecomp.h"
#include "engine/model/model.h"
#include "engine/model/modelinst.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

namespace {

constexpr uint32_t FUZZ_MODEL_FILE_ID = 0x5300;

} // namespace

extern "C" int LLVMFuzzerInitialize (int *, char ***) {
    static FuzzFile s_file("models");
    HArchive        archive = ArchiveOpen(s_file.wide.data(), FILE_OPEN_WRITE, nullptr, nullptr);
    FUZZ_CHECK(archive);
    ArchiveSetDefault(archive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    ArchiveDeleteFile(nullptr, FUZZ_MODEL_FILE_ID);
    FuzzCopy file(data, size);
    if (ModelBloatFile(FUZZ_MODEL_FILE_ID, file.bytes, file.data, nullptr)) {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, FUZZ_MODEL_FILE_ID);
        HandleCloseSafe(ModelCreate(path, { 0, 0, 0 }, 0, nullptr));
    }
    // The cache of loaded files goes with each input: the next one reuses the id.
    ModelShutdown();
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
