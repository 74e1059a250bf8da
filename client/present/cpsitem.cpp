// The geometry file that shows an item composite on its own, by the sex of
// the body that would wear it.

#include "client/present/cpslocal.h"

#include "base/rtl/log.h"
#include "client/present/cps.h"

uint32_t CpsGetCompositeGeometry (uint32_t id, unsigned sex) {
    if (!CpsIsItemComposite(id)) {
        LogPrintf(LOG_ERROR, "CICompositePlayer::GetCompositeGeometry(): Composite id %u is not an item.", id);
        return 0;
    }
    const CpsDataRecord & record = CpsDataGetRecord(id);
    if (record.file[10])
        return record.file[10];
    if (const uint32_t geometry = record.file[sex == 1 ? 5 : 0])
        return geometry;
    LogPrintf(LOG_ERROR, "CICompositePlayer::GetCompositeGeometry(): Composite id %u does not have a geometry file.",
              id);
    return 0;
}

uint32_t CpsGetItemGeometry (uint32_t id) {
    return CpsGetCompositeGeometry(id, CpsControlledPlayerSex());
}
