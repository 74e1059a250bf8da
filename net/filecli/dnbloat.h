#pragma once
// The download expander: turns a received file into the form the archive
// stores, by its kind.

#include <cstdint>

#include "base/rtl/array.h"

enum : unsigned {
    DOWNLOAD_KIND_STORE      = 0,  // stored as received
    DOWNLOAD_KIND_TEXTURE    = 1,  // "KTEX"
    DOWNLOAD_KIND_SERVER_MAP = 2,  // never sent to a client
    DOWNLOAD_KIND_MAP        = 3,
    DOWNLOAD_KIND_MODEL      = 4,
    DOWNLOAD_KIND_MODEL_B    = 5,
    DOWNLOAD_KIND_TERRAIN    = 6,  // "KTTX"
    DOWNLOAD_KIND_CHUNKS     = 7,  // tagged-chunk file stored as received
    DOWNLOAD_KIND_INVALID    = 8,  // a tagged-chunk type no file may have
};

// DownloadBloatGetFlags bits.
constexpr unsigned DOWNLOAD_BLOAT_CLIENT    = 1;  // expand on the application event context
constexpr unsigned DOWNLOAD_BLOAT_HOLD_BACK = 2;  // may be held back

struct DownloadBloatState;

// The expanders of the kinds whose readers live on higher floors (pictures,
// maps, models, terrain textures), registered by the program before its
// first download; a kind whose expander is missing fails. With state (may be
// null) an expansion may spread over calls: *state stays set until it ends.
struct DownloadBloatExpanders {
    bool (*texture) (unsigned bytes, const void * data, void ** state, TArray<uint8_t> * newData);
    bool (*map) (uint32_t fileId, unsigned bytes, const void * data);
    bool (*model) (uint32_t fileId, unsigned bytes, const void * data, void ** state);
    void (*terrain) (unsigned bytes, const void * data, TArray<uint8_t> * newData);
};
void DownloadBloatRegister (const DownloadBloatExpanders & expanders);

unsigned DownloadBloatGetType (unsigned bytes, const void * data);
unsigned DownloadBloatGetFlags (unsigned bytes, const void * data);
// failed is set when the file cannot be stored. newData receives the stored
// form, or stays empty when the file is stored as received. With state (may
// be null) the work may spread over calls: *state stays set while it is
// unfinished; a finished call frees it.
void     DownloadBloat (uint32_t fileId, unsigned bytes, const void * data, bool * failed, TArray<uint8_t> * newData,
                        DownloadBloatState ** state);
