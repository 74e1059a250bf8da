// Which announcements the player sees: the file's sections by their flag
// tokens, the seasonal ones by date, the weekly ones by rotation.

#include "client/ui/account/actmotd_local.h"
#include "client/const/constrotation.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

constexpr unsigned MOTD_TOKEN_CHARS = 256;
constexpr uint32_t MOTD_TERRITORY_SHIFT = 16;
constexpr unsigned MOTD_SECONDS_PER_DAY = 24 * 60 * 60;

struct MotdToken {
    const wchar_t * name;
    uint32_t        bit;
};

const MotdToken MOTD_TOKENS[] = {
    { L"LangEnglish", 0x1 },      { L"LangKorean", 0x2 },     { L"LangFrench", 0x4 },
    { L"LangGerman", 0x8 },       { L"LangItalian", 0x10 },   { L"LangSpanish", 0x20 },
    { L"LangCHT", 0x40 },         { L"LangCHS", 0x80 },       { L"LangJPN", 0x100 },
    { L"LangPolish", 0x200 },     { L"LangRussian", 0x400 },  { L"LocAmerica", 0x10000 },
    { L"LocKorea", 0x20000 },     { L"LocEurope", 0x40000 },  { L"LocCHT", 0x80000 },
    { L"LocJPN", 0x100000 },      { L"LocCHS", 0x200000 },    { L"LocCHN", 0x400000 },
};

// A date of the current year: month, day, hour; a year offset of 1 for the
// next year.
struct MotdDate {
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned yearOffset;
};

struct MotdSeason {
    MotdDate start;
    MotdDate end;
    unsigned headerId;
    unsigned bodyId;
};

const MotdSeason MOTD_SEASONS[] = {
    { { 1, 24, 20, 0 }, { 2, 7, 20, 0 }, 99835, 99836 },
    { { 6, 20, 19, 0 }, { 7, 4, 19, 0 }, 99845, 99846 },
    { { 10, 11, 19, 0 }, { 11, 2, 20, 0 }, 99855, 99856 },
    { { 12, 12, 20, 0 }, { 1, 2, 20, 1 }, 99859, 99860 },
    { { 1, 1, 0, 0 }, { 1, 2, 20, 0 }, 99859, 99860 },
    { { 3, 7, 19, 0 }, { 3, 21, 19, 0 }, 99837, 99838 },
    { { 4, 1, 7, 0 }, { 4, 2, 7, 0 }, 99839, 99840 },
    { { 4, 3, 19, 0 }, { 4, 17, 19, 0 }, 99841, 99842 },
    { { 4, 15, 19, 0 }, { 5, 6, 19, 0 }, 99843, 99844 },
    { { 7, 17, 19, 0 }, { 7, 31, 19, 0 }, 99847, 99848 },
    { { 8, 18, 19, 0 }, { 9, 1, 19, 0 }, 99849, 99850 },
    { { 9, 6, 19, 0 }, { 9, 20, 19, 0 }, 99851, 99852 },
    { { 10, 1, 7, 0 }, { 11, 1, 8, 0 }, 99853, 99854 },
    { { 11, 14, 20, 0 }, { 11, 28, 20, 0 }, 99857, 99858 },
};

struct MotdWeekly {
    uint32_t value;
    unsigned headerId;
    unsigned bodyId;
};

const MotdWeekly MOTD_ROTATION_A[] = {
    { 24, 100075, 100076 },  { 12, 100069, 100070 },  { 25, 100073, 100074 },
    { 23, 100081, 100082 },  { 128, 100085, 100086 }, { 129, 100079, 100080 },
    { 130, 100071, 100072 }, { 131, 100077, 100078 }, { 132, 100083, 100084 },
};

const MotdWeekly MOTD_ROTATION_B[] = {
    { 28, 100057, 100058 }, { 9, 100065, 100066 },  { 14, 100063, 100064 },
    { 92, 100067, 100068 }, { 6, 100059, 100060 },  { 30, 100061, 100062 },
};

bool MotdIsBlank (wchar_t c) {
    return c == L' ' || c == L'\t';
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t MotdDaysFromCivil (int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const int64_t  era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = (unsigned) (year - era * 400);
    const unsigned doy = (153 * (month + (month > 2 ? (unsigned) -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (int64_t) doe - 719468;
}

// The year of a day count from 1970-01-01.
int64_t MotdYearFromDays (int64_t days) {
    days += 719468;
    const int64_t  era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = (unsigned) (days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp  = (5 * doy + 2) / 153;
    return (int64_t) yoe + era * 400 + (mp >= 10);
}

int64_t MotdSeconds (int64_t year, const MotdDate & date) {
    static const int64_t epoch2001 = MotdDaysFromCivil(2001, 1, 1);
    const int64_t days = MotdDaysFromCivil(year + date.yearOffset, date.month, date.day) - epoch2001;
    return days * MOTD_SECONDS_PER_DAY + date.hour * 3600;
}

template <unsigned N>
void MotdAddRotation (const MotdWeekly (&table)[N], uint32_t value, MotdAddProc add, void * context) {
    for (const MotdWeekly & entry : table) {
        if (entry.value == value) {
            add(context, entry.headerId, entry.bodyId);
            return;
        }
    }
}

} // namespace

bool MotdParseFlags (const wchar_t text[], uint32_t * bits) {
    *bits = 0;
    const wchar_t * p = text ? text : L"";
    for (;;) {
        while (MotdIsBlank(*p))
            ++p;
        if (!*p)
            return true;
        wchar_t  token[MOTD_TOKEN_CHARS];
        unsigned chars = 0;
        while (*p && !MotdIsBlank(*p)) {
            if (chars + 1 < MOTD_TOKEN_CHARS)
                token[chars++] = *p;
            ++p;
        }
        token[chars] = 0;
        uint32_t bit = 0;
        for (const MotdToken & known : MOTD_TOKENS) {
            if (!StrCmpI(token, known.name, StrLen(known.name))) {
                bit = known.bit;
                break;
            }
        }
        if (!bit) {
            LogPrintfW(LOG_ERROR, L"Unknown flag token '%s' in MotD file", token);
            return false;
        }
        *bits |= bit;
    }
}

// Only territories and languages with a bit of their own count: the server's
// territory is not trusted, and languages from 16 on would take territory
// bits.
uint32_t MotdPlayerMask (unsigned territory, unsigned language) {
    const uint32_t territoryBit = territory < MOTD_TERRITORY_SHIFT ? 1u << (MOTD_TERRITORY_SHIFT + territory) : 0;
    const uint32_t languageBit  = language < MOTD_TERRITORY_SHIFT ? 1u << language : 0;
    return territoryBit | languageBit;
}

bool MotdMatches (uint32_t exact, uint32_t partial, uint32_t mask) {
    return (exact & mask) == exact && (!partial || (partial & mask));
}

void MotdAddSeasonal (unsigned now, MotdAddProc add, void * context) {
    static const int64_t epoch2001 = MotdDaysFromCivil(2001, 1, 1);
    const int64_t        year      = MotdYearFromDays(epoch2001 + now / MOTD_SECONDS_PER_DAY);
    for (const MotdSeason & season : MOTD_SEASONS) {
        if (MotdSeconds(year, season.start) < now && now < MotdSeconds(year, season.end))
            add(context, season.headerId, season.bodyId);
    }
}

void MotdAddWeekly (MotdAddProc add, void * context) {
    MotdAddRotation(MOTD_ROTATION_A, ConstWeeklyRotationA(), add, context);
    MotdAddRotation(MOTD_ROTATION_B, ConstWeeklyRotationB(), add, context);
}
