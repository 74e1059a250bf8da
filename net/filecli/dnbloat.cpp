// The download expander.

#include "net/filecli/dnbloat.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/services/riff.h"

#include <cstring>

struct DownloadBloatState {
    void * ktex;
    void * model;
};

namespace {

// The tags of a picture's and a terrain texture's files.
constexpr char DOWNLOAD_KTEX_TAG[] = "KTEX";
constexpr char DOWNLOAD_KTTX_TAG[] = "KTTX";

DownloadBloatExpanders s_expanders;

// Kind of each tagged-chunk type.
constexpr unsigned RIFF_KINDS[RIFF_TYPES] = {
    DOWNLOAD_KIND_INVALID,     DOWNLOAD_KIND_SERVER_MAP, DOWNLOAD_KIND_MODEL, DOWNLOAD_KIND_MAP,
    DOWNLOAD_KIND_INVALID,     DOWNLOAD_KIND_MODEL_B,    DOWNLOAD_KIND_INVALID, DOWNLOAD_KIND_INVALID,
    DOWNLOAD_KIND_CHUNKS,
};

bool Unfinished (const DownloadBloatState * s) {
    return s && (s->ktex || s->model);
}

bool Missing (uint32_t fileId, unsigned kind) {
    LogPrintf(LOG_ERROR, "Download %#x: no expander of kind %u", fileId, kind);
    return false;
}

} // namespace

void DownloadBloatRegister (const DownloadBloatExpanders & expanders) {
    s_expanders = expanders;
}

unsigned DownloadBloatGetType (unsigned bytes, const void * data) {
    ASSERT(data || !bytes);
    const uint8_t * p = (const uint8_t *) data;
    uint8_t         signature[4];
    for (unsigned b = 0; b < 4; ++b)
        signature[b] = (uint8_t) (RIFF_SIGNATURE >> (8 * b));
    if (bytes >= 5 && !memcmp(p, signature, 4))
        return p[4] < RIFF_TYPES ? RIFF_KINDS[p[4]] : DOWNLOAD_KIND_INVALID;
    if (bytes >= 4 && !memcmp(p, DOWNLOAD_KTEX_TAG, 4))
        return DOWNLOAD_KIND_TEXTURE;
    if (bytes >= 4 && !memcmp(p, DOWNLOAD_KTTX_TAG, 4))
        return DOWNLOAD_KIND_TERRAIN;
    return DOWNLOAD_KIND_STORE;
}

unsigned DownloadBloatGetFlags (unsigned bytes, const void * data) {
    return DownloadBloatGetType(bytes, data) == DOWNLOAD_KIND_MAP ? DOWNLOAD_BLOAT_CLIENT | DOWNLOAD_BLOAT_HOLD_BACK : 0;
}

void DownloadBloat (uint32_t fileId, unsigned bytes, const void * data, bool * failed, TArray<uint8_t> * newData,
                    DownloadBloatState ** state) {
    ASSERT(failed);
    ASSERT(newData);
    *failed = false;
    DownloadBloatState * s = state ? *state : nullptr;
    if (state && !s) {
        s      = (DownloadBloatState *) MEM_ALLOC_ZERO(sizeof(DownloadBloatState));
        *state = s;
    }
    unsigned kind   = DownloadBloatGetType(bytes, data);
    bool     result = true;
    switch (kind) {
        case DOWNLOAD_KIND_STORE:
        case DOWNLOAD_KIND_CHUNKS:
            break;
        case DOWNLOAD_KIND_TEXTURE:
            result = s_expanders.texture ? s_expanders.texture(bytes, data, s ? &s->ktex : nullptr, newData)
                                         : Missing(fileId, kind);
            break;
        case DOWNLOAD_KIND_SERVER_MAP:
            LogPrintf(LOG_ERROR, "Download %#x: Server map", fileId);
            result = false;
            break;
        case DOWNLOAD_KIND_MAP:
            result = s_expanders.map ? s_expanders.map(fileId, bytes, data) : Missing(fileId, kind);
            break;
        case DOWNLOAD_KIND_MODEL:
        case DOWNLOAD_KIND_MODEL_B:
            result = s_expanders.model ? s_expanders.model(fileId, bytes, data, s ? &s->model : nullptr)
                                       : Missing(fileId, kind);
            break;
        case DOWNLOAD_KIND_TERRAIN:
            if (s_expanders.terrain)
                s_expanders.terrain(bytes, data, newData);
            else
                result = Missing(fileId, kind);
            break;
        default:
            LogPrintf(LOG_ERROR, "Download %#x: invalid tagged-chunk type", fileId);
            result = false;
            break;
    }
    if (Unfinished(s))
        return;
    if (state) {
        MemFree(s);
        *state = nullptr;
    }
    if (!result) {
        *failed = true;
        return;
    }
    if (newData->Count() && (newData->Count() < bytes || memcmp(newData->Ptr(), data, bytes)))
        LogPrintf(LOG_ERROR, "Bloating mismatch %#x type %u", fileId, kind);
}
