// The composite data file: the input is the file. Data that parse list only
// records that exist, and every list and record reads.

#include "client/const/constchar.h"
#include "client/present/cps.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace {

// More races than the file can hold lists for: the readers' fallback to a
// chapter's race runs too.
constexpr unsigned FUZZ_CPS_RACES = 8;

} // namespace

// The character tables are generated for the client build alone: chapters 0
// to 3 in turn stand in for the professions' own.
unsigned ConstCharGetProfessionChapter (unsigned profession) {
    return profession % 4;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    if (!CpsDataParse(file.data, file.bytes))
        return 0;
    unsigned records = 0;
    FUZZ_CHECK(CpsDataGetRecords(&records) || !records);
    for (unsigned type = 0; type < CPS_DATA_TYPES; ++type) {
        for (unsigned race = 0; race < FUZZ_CPS_RACES; ++race) {
            for (unsigned profession = 0; profession < CPS_DATA_PROFESSIONS; ++profession) {
                unsigned         count = 0;
                const uint32_t * ids   = CpsDataGetFiles(type, race, profession, &count);
                FUZZ_CHECK(ids || !count);
                for (unsigned i = 0; i < count; ++i) {
                    FUZZ_CHECK(ids[i] > 0 && ids[i] < records);
                    (void) CpsDataGetRecord(ids[i]).word;
                }
            }
        }
    }
    return 0;
}
