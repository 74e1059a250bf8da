// Licence-agreement files and credits.

#include "client/const/consteula.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>

namespace {

struct ConstEulaRow {
    uint32_t territory;
    uint32_t version;
    uint32_t files[CONST_EULA_LANGUAGES];
};

using ConstCreditsRow = ConstCredits;

#include "consteula_tables.inc"

STATIC_ASSERT(arrsize(s_eula) == CONST_EULA_TERRITORIES);
STATIC_ASSERT(arrsize(s_credits) == CONST_CREDITS);

// The rows with their files as archive paths, made at first use.
const ConstEula * ConstEulaTable () {
    static const struct Table {
        ConstEula rows[CONST_EULA_TERRITORIES];
        Table () {
            for (unsigned t = 0; t < CONST_EULA_TERRITORIES; ++t) {
                ASSERT(s_eula[t].territory == t);
                rows[t].territory = s_eula[t].territory;
                rows[t].version   = s_eula[t].version;
                for (unsigned language = 0; language < CONST_EULA_LANGUAGES; ++language)
                    MakeArchiveFilePath(rows[t].paths[language], s_eula[t].files[language]);
            }
        }
    } s_table;
    return s_table.rows;
}

} // namespace

const ConstEula * ConstEulaGet (unsigned territory) {
    ASSERT(territory < arrsize(s_eula));
    return &ConstEulaTable()[territory];
}

const ConstCredits * ConstCreditsEnum (unsigned category, unsigned * cursor) {
    ASSERT(cursor);
    if (!*cursor) {
        const ConstCreditsRow * first = std::lower_bound(
            std::begin(s_credits), std::end(s_credits), category,
            [] (const ConstCreditsRow & row, unsigned value) { return row.category < value; });
        *cursor = (unsigned) (first - s_credits);
    }
    if (*cursor >= arrsize(s_credits) || s_credits[*cursor].category != category)
        return nullptr;
    return &s_credits[(*cursor)++];
}
