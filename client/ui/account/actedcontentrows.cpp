// The content catalogue. The listed rows are the known products; rows the
// account screens were not given are left out rather than invented.

#include "client/ui/account/actedcontent.h"
#include "client/net/cli/gcapi.h"

#include <iterator>

namespace {

constexpr uint64_t ActRowsHigh (uint32_t high) {
    return (uint64_t) high << 32;
}

// Minor content by feature bit, some by home territory.
const ActContentRow ACT_ROWS_MINOR[] = {
    { 0, 0, 0, 64, 0, 0, 112, 0 },
    { 0, 0, 0, 1, 0, 0, 119, 0 },
    { 0, 0, 0, 2, 0, 0, 114, 0 },
    { 2, 0, 0, 128, 0, 0, 118, 0 },
    { 16, 0, 0, 128, 0, 0, 8812, 0 },
    { 104, 0, 0, 128, 0, 0, 8813, 0 },
    { 5, 0, 0, 128, 0, 0, 31829, 0 },
    { 0, 0, 0, 0x200000, 0, 0, 21704, 0 },
    { 0, 0, 0, 0x200000, 0, 0, 21802, 0 },
    { 0, 0, 0, 0x10000, 0, 0, 71965, 0 },
    { 0, 0, 0, 0x10000, 0, 0, 71966, 0 },
    { 0, 0, 0, 0x10000, 0, 0, 71967, 0 },
    { 0, 0, 0, ActRowsHigh(2), 0, 0, 72576, 0 },
};

const ActContentRow ACT_ROWS_MAJOR[] = {
    { 0, 0, 1, 0, 0, 1, 91, 0 },
    { 0, 0, 2, 0, 0, 2, 92, 0 },
    { 0, 0, 4, 0, 0, 3, 51763, 0 },
    { 0, 0, 0, 0x20000, 0, 4, 57877, 0 },
};

const ActContentRow ACT_ROWS_ACCESS[] = {
    { 0, 0, 8, 0, 0, 1, 56053, 0 },
    { 0, 0, 16, 0, 0, 2, 56054, 0 },
    { 0, 0, 32, 0, 0, 3, 56055, 0 },
};

const ActContentRow ACT_ROWS_EXTRAS[] = {
    { 0, 0, 0, 0x10000000, ActRowsHigh(0x10000000), 1, 43667, 43668 },
    { 0, 0, 0, 0x8000000, ActRowsHigh(0x8000000), 1, 110, 111 },
    { 0, 0, 0, 0x80000000, ActRowsHigh(0x80000000), 1, 81097, 81098 },
    { 0, 0, 0, 0x800000, ActRowsHigh(0x4000000), 2, 43667, 43668 },
    { 0, 0, 0, 0x40000000, ActRowsHigh(0x40000000), 1, 81097, 81098 },
    { 0, 0, 0, 0x400000, ActRowsHigh(0x2000000), 3, 43667, 43668 },
    { 0, 0, 0, 0x20000000, ActRowsHigh(0x20000000), 1, 81097, 81098 },
    { 0, 0, 0, ActRowsHigh(4), ActRowsHigh(0x1000000), 4, 79469, 79470 },
    { 0, 0, 0, ActRowsHigh(8), ActRowsHigh(16), 0, 82400, 82401 },
    { 0, 0, 0, ActRowsHigh(32), ActRowsHigh(64), 0, 82402, 82403 },
};

struct ActRowsTable {
    const ActContentRow * rows;
    unsigned              count;
};

const ActRowsTable ACT_ROWS[ACT_CONTENT_KINDS] = {
    { ACT_ROWS_MINOR, (unsigned) std::size(ACT_ROWS_MINOR) },
    { ACT_ROWS_MAJOR, (unsigned) std::size(ACT_ROWS_MAJOR) },
    { ACT_ROWS_ACCESS, (unsigned) std::size(ACT_ROWS_ACCESS) },
    { ACT_ROWS_EXTRAS, (unsigned) std::size(ACT_ROWS_EXTRAS) },
};

struct ActUnlockRow {
    uint16_t      kind;
    ActUnlockText text;
};

const ActUnlockRow ACT_UNLOCK_ROWS[] = {
    { 1, { 121, true } },    { 2, { 122, true } },    { 3, { 40826, false } }, { 4, { 40827, false } },
    { 5, { 40828, false } }, { 6, { 40830, false } }, { 7, { 40829, false } }, { 8, { 40831, false } },
    { 87, { 83468, false } },
};

// Bit n of the mask for value n; values past the mask's width match nothing.
bool ActRowsMaskHas (uint32_t mask, int32_t value) {
    return !mask || ((uint32_t) value < 32 && (mask >> value & 1));
}

} // namespace

bool ActContentEnumerate (unsigned kind, ActContentProc proc, void * param) {
    if (kind >= ACT_CONTENT_KINDS)
        return false;
    const int32_t  territory = GcApiGetHomeTerritory();
    const int32_t  type      = GcApiGetAccountType();
    const uint64_t access    = GcApiGetAccountAccess(false);
    const uint64_t features  = GcApiGetAccountFeatures(false);
    bool           any       = false;
    const ActRowsTable & table = ACT_ROWS[kind];
    for (unsigned i = 0; i < table.count; ++i) {
        const ActContentRow & row = table.rows[i];
        if (!ActRowsMaskHas(row.territoryMask, territory) || !ActRowsMaskHas(row.typeMask, type))
            continue;
        if ((row.access && !(row.access & access)) || (row.features && !(row.features & features)))
            continue;
        any |= proc(row, param);
    }
    return any;
}

ActUnlockText ActContentGetUnlockText (unsigned kind) {
    for (const ActUnlockRow & row : ACT_UNLOCK_ROWS) {
        if (row.kind == kind)
            return row.text;
    }
    return {};
}
