// Composite ids as items: their class and profession, and the archive files
// a download must fetch before they can be shown.

#include "client/present/cps.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

namespace {

constexpr unsigned CPS_CLASS_NONE = 20;

// The record of id, or null for 0 and ids past the last record: ids come
// from item data and summaries of the server.
const CpsDataRecord * CpsFindRecord (uint32_t id) {
    unsigned              count   = 0;
    const CpsDataRecord * records = CpsDataGetRecords(&count);
    return id && id < count ? &records[id] : nullptr;
}

} // namespace

unsigned CpsGetItemClass (uint32_t id) {
    const CpsDataRecord * record = CpsFindRecord(id);
    return record ? CpsRecordClass(record->word) : CPS_CLASS_NONE;
}

bool CpsIsItemComposite (uint32_t id) {
    const CpsDataRecord * record = CpsFindRecord(id);
    return record && CpsRecordClass(record->word) >= CPS_RECORD_ITEM_CLASS_MIN;
}

bool CpsMatchesClass (uint32_t id, unsigned subClass, unsigned itemClass) {
    const CpsDataRecord * record = CpsFindRecord(id);
    return record && CpsRecordClass(record->word) == itemClass && CpsRecordProfession(record->word) == subClass;
}

void CpsAddManifestFiles (unsigned idCount, const uint32_t ids[], TArray<uint32_t> * files) {
    ASSERT(!idCount || ids);
    ASSERT(files);
    if ((idCount && !ids) || !files)
        return;
    for (unsigned i = 0; i < idCount; ++i) {
        const CpsDataRecord * record = CpsFindRecord(ids[i]);
        if (!record)
            continue;
        if (CpsRecordClass(record->word) < CPS_RECORD_ITEM_CLASS_MIN)
            LogPrintf(LOG_INFO, "Non-item composite %u requested for manifest", ids[i]);
        if (record->word & CPS_RECORD_DEVELOPMENT)
            continue;
        for (uint32_t file : record->file)
            if (file)
                files->Add(file);
    }
}

void CpsAddAllManifestFiles (TArray<uint32_t> * files) {
    ASSERT(files);
    if (!files)
        return;
    unsigned              count   = 0;
    const CpsDataRecord * records = CpsDataGetRecords(&count);
    for (unsigned id = 1; id < count; ++id) {
        if (records[id].word & CPS_RECORD_DEVELOPMENT)
            continue;
        for (unsigned slot = 0; slot < CPS_FILE_SLOTS; ++slot)
            if (const uint32_t file = records[id].file[slot])
                files->Add(CpsDataFileHasHalfRes(slot) ? file + 1 : file);
    }
}
