// Attributes and their display order per profession.

#include "client/const/constchar.h"
#include "client/const/constsort_local.h"

#include <algorithm>

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

#include "constattrib_tables.inc"

STATIC_ASSERT(arrsize(s_attrib) == CHAR_ATTRIBS);

// The attributes grouped by profession; within a profession, the order the
// sort leaves them in is the display order.
const ConstAttribData * s_attribByProfession[CHAR_ATTRIBS];

struct CAttribIndexInit {
    CAttribIndexInit () {
        for (unsigned i = 0; i < CHAR_ATTRIBS; ++i)
            s_attribByProfession[i] = &s_attrib[i];
        ConstSortRecords(s_attribByProfession, CHAR_ATTRIBS,
                         [](const ConstAttribData * attrib) { return attrib->profession; });
    }
} s_attribIndexInit;

const ConstAttribData & GetAttrib (unsigned index) {
    ASSERT(index < arrsize(s_attrib));
    return s_attrib[index];
}

} // namespace

unsigned ConstAttribGetProfession (unsigned attribute) {
    return GetAttrib(attribute).profession;
}

unsigned ConstAttribGetNameTextId (unsigned attribute) {
    return GetAttrib(attribute).nameTextId;
}

unsigned ConstAttribGetDescTextId (unsigned attribute) {
    return GetAttrib(attribute).descTextId;
}

bool ConstAttribIsPrimary (unsigned attribute) {
    return GetAttrib(attribute).isPrimary != 0;
}

unsigned ConstAttribNextOfProfession (unsigned profession, unsigned * cursor) {
    ASSERT(cursor);
    unsigned pos = *cursor;
    if (!pos) {
        pos = (unsigned) (std::lower_bound(s_attribByProfession, s_attribByProfession + CHAR_ATTRIBS, profession,
                                           [](const ConstAttribData * attrib, unsigned value) {
                                               return attrib->profession < value;
                                           })
                          - s_attribByProfession);
    }
    if (pos >= CHAR_ATTRIBS || s_attribByProfession[pos]->profession != profession) {
        *cursor = pos;
        return CHAR_ATTRIBS;
    }
    *cursor = pos + 1;
    return s_attribByProfession[pos]->id;
}
