// Error codes to texts. A code without a row shows the generic text, so a
// server that sends a new code still gets a readable box.

#include "client/ui/uierror.h"
#include "client/ui/uiapi.h"
#include "client/mission/mscliserver.h"
#include "client/net/cli/gcapi.h"
#include "base/rtl/error.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

constexpr unsigned UIERR_TEXT_GENERIC    = 1272;
constexpr unsigned UIERR_TEXT_LITERAL    = 8;     // "%str1%": a literal as a coded text
constexpr unsigned UIERR_TEXT_REGION     = 1295;
constexpr unsigned UIERR_TEXT_REGION_AT  = 1296;
constexpr unsigned UIERR_TEXT_REGION_END = 17;
constexpr unsigned UIERR_TEXT_ONE_ADDR   = 1241;
constexpr unsigned UIERR_TEXT_TWO_ADDRS  = 38864;
constexpr unsigned UIERR_CODE_RECONNECT  = 7;
constexpr unsigned UIERR_ADDRESS_CHARS   = 32;
constexpr unsigned UIERR_DIAG_CHARS      = 64;
constexpr uint32_t UIERR_BAN_PERMANENT_HOURS = 8760;

struct UiErrCodeRow {
    uint16_t code;
    uint32_t text;
    uint32_t nested;  // text of argument 10, 0 for none
};

const UiErrCodeRow s_uiErrCodes[] = {
    { 3, 1262, 0 },    { 4, 1262, 0 },    { 5, 1258, 0 },    { 6, 1255, 0 },    { 7, 1257, 0 },
    { 9, 1283, 0 },    { 10, 1262, 0 },   { 11, 1265, 0 },   { 12, 1256, 0 },   { 13, 1262, 0 },
    { 15, 1262, 0 },   { 16, 1262, 0 },   { 17, 1279, 0 },   { 19, 1262, 0 },   { 20, 1262, 0 },
    { 24, 1262, 0 },   { 26, 1264, 0 },   { 34, 1302, 0 },   { 35, 1282, 0 },   { 40, 1262, 0 },
    { 41, 1266, 0 },   { 42, 1262, 0 },   { 43, 1267, 0 },   { 44, 1268, 0 },   { 45, 1271, 0 },
    { 46, 1262, 0 },   { 47, 1281, 0 },   { 48, 1262, 0 },   { 49, 1263, 0 },   { 50, 1262, 0 },
    { 56, 1262, 0 },   { 57, 1262, 0 },   { 58, 1253, 0 },   { 72, 1262, 0 },   { 93, 1284, 0 },
    { 94, 1299, 0 },   { 95, 1300, 0 },   { 102, 1244, 0 },  { 103, 1243, 0 },  { 104, 1246, 0 },
    { 105, 1247, 0 },  { 107, 1254, 0 },  { 109, 1262, 0 },  { 116, 1288, 0 },  { 119, 1250, 0 },
    { 120, 1248, 0 },  { 121, 1249, 0 },  { 122, 1251, 0 },  { 125, 1297, 0 },  { 126, 1298, 0 },
    { 127, 1262, 0 },  { 128, 81872, 81862 }, { 133, 1245, 0 }, { 140, 1306, 0 }, { 141, 1305, 0 },
    { 164, 1259, 0 },  { 165, 1260, 0 },  { 167, 31413, 31412 }, { 180, 61773, 0 }, { 181, 41983, 0 },
    { 186, 47358, 0 }, { 207, 59815, 0 }, { 223, 81475, 0 }, { 241, 1262, 0 },  { 247, 99707, 0 },
};

// The special codes of a kind: argument 0 none, 7 the record's string, 10 a nested text.
struct UiErrSpecialRow {
    uint16_t kind;
    uint16_t code;
    uint32_t text;
    uint8_t  argKind;
    uint32_t nested;
};

enum : uint8_t { UIERR_ARG_NONE = 0, UIERR_ARG_STRING = 7, UIERR_ARG_STRING2 = 8, UIERR_ARG_NESTED = 10 };

const UiErrSpecialRow s_uiErrSpecials[] = {
    { 13, 22, 1270, UIERR_ARG_STRING2, 0 },
    { 14, 18, 1280, UIERR_ARG_NONE, 0 },      { 14, 21, 1277, UIERR_ARG_STRING, 0 },
    { 14, 32, 1261, UIERR_ARG_NONE, 0 },      { 14, 128, 81872, UIERR_ARG_NESTED, 81862 },
    { 14, 224, 81871, UIERR_ARG_NONE, 0 },    { 14, 225, 81873, UIERR_ARG_NESTED, 81864 },
    { 14, 226, 82873, UIERR_ARG_NONE, 0 },    { 14, 227, 89055, UIERR_ARG_NONE, 0 },
    { 14, 244, 99708, UIERR_ARG_STRING, 0 },  { 14, 249, 1272, UIERR_ARG_NONE, 0 },
    { 16, 22, 1270, UIERR_ARG_STRING2, 0 },   { 16, 70, 1252, UIERR_ARG_NONE, 0 },
    { 18, 21, 1277, UIERR_ARG_STRING, 0 },    { 18, 67, 1278, UIERR_ARG_STRING, 0 },
    { 18, 68, 1269, UIERR_ARG_NONE, 0 },
    { 29, 33, 1291, UIERR_ARG_NONE, 0 },
    { 37, 25, 1273, UIERR_ARG_STRING, 0 },    { 37, 29, 1274, UIERR_ARG_STRING, 0 },
    { 37, 31, 1275, UIERR_ARG_STRING, 0 },
    { 203, 25, 1273, UIERR_ARG_STRING, 0 },   { 203, 29, 1274, UIERR_ARG_STRING, 0 },
    { 203, 31, 1275, UIERR_ARG_STRING, 0 },   { 203, 232, 88054, UIERR_ARG_STRING, 0 },
    { 203, 235, 87738, UIERR_ARG_STRING, 0 },
};

struct UiErrBanRow {
    uint16_t type;
    uint32_t text;
};

const UiErrBanRow s_uiErrBansPermanent[] = {
    { 4, 1315 },   { 5, 1309 },   { 6, 1308 },   { 7, 1307 },   { 16, 1311 },  { 17, 1312 },
    { 18, 1313 },  { 19, 1314 },  { 20, 81870 }, { 26, 81875 }, { 27, 81874 }, { 29, 88053 }, { 30, 88053 },
};
constexpr unsigned UIERR_BAN_PERMANENT_OTHER = 1310;

const UiErrBanRow s_uiErrBansTimed[] = {
    { 1, 1319 },   { 2, 1321 },   { 4, 1322 },   { 5, 1318 },   { 6, 1317 },   { 7, 1316 },
    { 10, 1320 },  { 12, 1324 },  { 13, 1325 },  { 14, 1326 },  { 15, 1327 },  { 16, 1328 },
    { 17, 1329 },  { 18, 1330 },  { 19, 1331 },  { 21, 1333 },  { 22, 1334 },  { 25, 79423 },
    { 28, 85985 }, { 29, 88053 }, { 30, 88053 },
};
constexpr unsigned UIERR_BAN_TIMED_OTHER  = 1323;
constexpr unsigned UIERR_BAN_NONE         = 1271;
constexpr unsigned UIERR_BAN_TYPE_NESTED  = 25;
constexpr unsigned UIERR_BAN_NESTED_TEXT  = 81877;

// Sub-codes first..last map to texts from text on.
struct UiErrStoreRun {
    uint16_t first;
    uint16_t last;
    uint32_t text;
};

const UiErrStoreRun s_uiErrStoreRuns[] = {
    { 1001, 1008, 39379 }, { 1009, 1021, 39388 }, { 1022, 1022, 38529 }, { 1023, 1032, 39401 },
    { 1036, 1049, 39411 }, { 1051, 1071, 39425 }, { 1072, 1072, 40463 }, { 1073, 1078, 39446 },
    { 1079, 1080, 38534 }, { 1081, 1082, 39452 }, { 1083, 1087, 39372 }, { 1088, 1089, 39454 },
    { 1090, 1090, 39377 }, { 1091, 1092, 39456 }, { 1093, 1093, 39378 }, { 1094, 1110, 39458 },
    { 1111, 1111, 39387 }, { 1112, 1125, 39475 }, { 1126, 1126, 40833 }, { 1129, 1129, 78168 },
    { 1131, 1131, 38529 }, { 1132, 1132, 77601 }, { 1133, 1133, 77643 }, { 1175, 1175, 58887 },
    { 1187, 1187, 68153 }, { 1188, 1188, 77602 }, { 1189, 1189, 81086 }, { 1190, 1203, 81326 },
    { 1204, 1204, 81088 }, { 1205, 1238, 81340 }, { 1239, 1240, 81089 }, { 1241, 1252, 81374 },
    { 1253, 1253, 81091 }, { 1254, 1255, 81386 }, { 1256, 1257, 81092 }, { 1258, 1288, 81388 },
    { 1289, 1289, 81094 }, { 1290, 1296, 81419 }, { 1297, 1297, 81095 }, { 1298, 1322, 81426 },
    { 1323, 1323, 81096 }, { 1324, 1338, 81451 }, { 1339, 1339, 81087 }, { 1340, 1346, 81466 },
};
constexpr unsigned UIERR_STORE_CODE_A      = 173;
constexpr unsigned UIERR_STORE_TEXT_A      = 40825;
constexpr unsigned UIERR_STORE_CODE_B      = 174;
constexpr unsigned UIERR_STORE_TEXT_B      = 41252;
constexpr unsigned UIERR_STORE_CODE_SUB    = 175;
constexpr unsigned UIERR_STORE_CODE_SUB2   = 179;
constexpr unsigned UIERR_STORE_CODE_FACTOR = 10000;

constexpr unsigned UIERR_KIND_TYPED  = 37;  // its special codes are those of the typed boxes
constexpr unsigned UIERR_CODE_REGION = 8;
constexpr unsigned UIERR_CODE_BANNED = 45;
constexpr unsigned UIERR_CODE_KIND29 = 19;
constexpr unsigned UIERR_TEXT_KIND29  = 1289;
constexpr unsigned UIERR_TEXT_KIND29_FLAGGED = 1290;

// The text of type in rows, or fallback.
template <size_t N>
unsigned UiErrBanTextId (const UiErrBanRow (&rows)[N], uint32_t type, unsigned fallback) {
    for (const UiErrBanRow & row : rows) {
        if (row.type == type)
            return row.text;
    }
    return fallback;
}

bool UiErrHasAddress (const NetAddress & address) {
    const uint8_t * bytes = (const uint8_t *) &address;
    return std::any_of(bytes, bytes + sizeof(address), [](uint8_t b) { return b != 0; });
}

// The kinds whose record carries the failed server's address.
bool UiErrKindHasAddress (unsigned kind) {
    switch (kind) {
        case 13: case 14: case 22: case 29: case 30: case 35:
            return true;
        default:
            return false;
    }
}

bool UiErrIsStoreKind (unsigned kind) {
    return kind == 55 || kind == 59 || kind == 60;
}

// Text 8 around the address: a literal the text shows as it is.
CodedText UiErrAddressText (const NetAddress & address) {
    wchar_t literal[UIERR_ADDRESS_CHARS];
    AddrToString(address, literal, UIERR_ADDRESS_CHARS, ADDR_FORMAT_IP_PORT);
    return TextEncodeParams(UIERR_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, literal } });
}

const wchar_t * UiErrString (const wchar_t string[]) {
    return string ? string : L"";
}

CodedText UiErrSpecialText (const UiErrSpecialRow & row, const UiErrorRecord & record) {
    switch (row.argKind) {
        case UIERR_ARG_STRING:
            return TextEncodeParams(row.text, { { TEXT_PARAM_LITERAL_FIRST, UiErrString(record.string) } });
        case UIERR_ARG_STRING2:
            return TextEncodeParams(row.text, { { TEXT_PARAM_LITERAL_FIRST, UiErrString(record.string2) } });
        case UIERR_ARG_NESTED:
            return TextEncodeParams(row.text, { { TEXT_PARAM_CODED_FIRST, TextEncode(row.nested) } });
        default:
            return TextEncode(row.text);
    }
}

const UiErrSpecialRow * UiErrFindSpecial (unsigned kind, unsigned code) {
    for (const UiErrSpecialRow & row : s_uiErrSpecials) {
        if (row.kind == kind && row.code == code)
            return &row;
    }
    return nullptr;
}

// Kind 14 shows the login server's four diagnostic values when it sent any.
CodedText UiErrAppendDiagnostics (CodedText text, const UiErrorRecord & record) {
    if (!record.diag0)
        return text;
    wchar_t literal[UIERR_DIAG_CHARS];
    swprintf(literal, UIERR_DIAG_CHARS, L"\n\n[%d:%u:%u:%d]", (int) record.diag0, (unsigned) record.diag1,
             (unsigned) record.diag2, (int) record.diag3);
    return TextConcatCoded(text, TextEncodeParams(UIERR_TEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, literal } }));
}

} // namespace

CodedText UiErrorGetCodeText (unsigned code) {
    const UiErrCodeRow * row = nullptr;
    for (const UiErrCodeRow & candidate : s_uiErrCodes) {
        if (candidate.code == code)
            row = &candidate;
    }
    if (!row)
        return TextEncode(UIERR_TEXT_GENERIC);
    if (row->nested)
        return TextEncodeParams(row->text, { { TEXT_PARAM_CODED_FIRST, TextEncode(row->nested) } });
    return TextEncode(row->text);
}

CodedText UiErrorGetTypedText (unsigned code, const wchar_t string[]) {
    UiErrorRecord record = {};
    record.code          = code;
    record.string        = string;
    const UiErrSpecialRow * special = UiErrFindSpecial(UIERR_KIND_TYPED, code);
    return special ? UiErrSpecialText(*special, record) : UiErrorGetCodeText(code);
}

CodedText UiErrorGetRegionText (int32_t territory, const NetAddress * address, bool * addressShown) {
    CodedText region = TextEncode(UiGetRegionTextId(territory));
    if (address && UiErrHasAddress(*address)) {
        *addressShown = true;
        CodedText end = TextEncode(UIERR_TEXT_REGION_END);
        return TextEncodeParams(UIERR_TEXT_REGION_AT, { { TEXT_PARAM_CODED_FIRST, region },
                                                        { TEXT_PARAM_CODED_FIRST + 1, UiErrAddressText(*address) },
                                                        { TEXT_PARAM_CODED_FIRST + 2, end } });
    }
    return TextEncodeParams(UIERR_TEXT_REGION, { { TEXT_PARAM_CODED_FIRST, region },
                                                 { TEXT_PARAM_CODED_FIRST + 1, TextEncode(UIERR_TEXT_REGION_END) } });
}

CodedText UiErrorGetBanText (uint32_t minutes, uint32_t type) {
    if (!minutes)
        return TextEncode(UIERR_BAN_NONE);
    const uint32_t hours = std::max<uint32_t>(1, (uint32_t) (((uint64_t) minutes + 59) / 60));
    if (hours >= UIERR_BAN_PERMANENT_HOURS)
        return TextEncode(UiErrBanTextId(s_uiErrBansPermanent, type, UIERR_BAN_PERMANENT_OTHER));
    const unsigned text = UiErrBanTextId(s_uiErrBansTimed, type, UIERR_BAN_TIMED_OTHER);
    if (type == UIERR_BAN_TYPE_NESTED)
        return TextEncodeParams(text, { { TEXT_PARAM_CODED_FIRST, TextEncode(UIERR_BAN_NESTED_TEXT) },
                                        { TEXT_PARAM_NUMBER_FIRST, hours } });
    return TextEncodeParams(text, { { TEXT_PARAM_NUMBER_FIRST, hours } });
}

CodedText UiErrorGetStoreText (unsigned * code, uint32_t subCode) {
    switch (*code) {
        case UIERR_STORE_CODE_A:
            return TextEncode(UIERR_STORE_TEXT_A);
        case UIERR_STORE_CODE_B:
            return TextEncode(UIERR_STORE_TEXT_B);
        case UIERR_STORE_CODE_SUB:
        case UIERR_STORE_CODE_SUB2:
            for (const UiErrStoreRun & run : s_uiErrStoreRuns) {
                if (subCode >= run.first && subCode <= run.last) {
                    *code = *code * UIERR_STORE_CODE_FACTOR + subCode;
                    return TextEncode(run.text + (subCode - run.first));
                }
            }
            break;
        default:
            break;
    }
    return UiErrorGetCodeText(*code);
}

CodedText UiErrorDecorate (unsigned code, const NetAddress * address, CodedText text) {
    CodedText first  = address && UiErrHasAddress(*address) ? UiErrAddressText(*address) : nullptr;
    CodedText second = nullptr;
    if (code == UIERR_CODE_RECONNECT) {
        NetAddress reconnect;
        static_assert(sizeof(reconnect) == 24, "the reconnect record keeps a 24-byte address");
        MissionCliGetReconnectAddress((uint8_t *) &reconnect);
        const bool differs = !address || memcmp(&reconnect, address, sizeof(reconnect)) != 0;
        if (UiErrHasAddress(reconnect) && differs)
            (first ? second : first) = UiErrAddressText(reconnect);
    }
    if (second)
        return TextEncodeParams(UIERR_TEXT_TWO_ADDRS, { { TEXT_PARAM_CODED_FIRST, text },
                                                        { TEXT_PARAM_CODED_FIRST + 1, first },
                                                        { TEXT_PARAM_CODED_FIRST + 2, second } });
    if (first)
        return TextEncodeParams(UIERR_TEXT_ONE_ADDR, { { TEXT_PARAM_CODED_FIRST, text },
                                                       { TEXT_PARAM_CODED_FIRST + 1, first } });
    return text;
}

CodedText UiErrorGetText (unsigned kind, const UiErrorRecord & record, unsigned * errorCode) {
    ASSERT(errorCode);
    unsigned code = record.code;
    const NetAddress * address = UiErrKindHasAddress(kind) ? &record.address : nullptr;
    CodedText text = nullptr;
    if (UiErrIsStoreKind(kind)) {
        text = UiErrorGetStoreText(&code, record.subCode);
    }
    else if (kind == 14 && code == UIERR_CODE_REGION) {
        bool shown = false;
        text = UiErrorGetRegionText(record.territory, address, &shown);
        if (shown)
            address = nullptr;
    }
    else if (kind == 35 && code == UIERR_CODE_REGION) {
        bool unused = false;
        text = UiErrorGetRegionText(GcApiGetHomeTerritory(), nullptr, &unused);
    }
    else if (kind == 14 && code == UIERR_CODE_BANNED) {
        text = UiErrorGetBanText(record.banMinutes, record.banType);
    }
    else if (kind == 29 && code == UIERR_CODE_KIND29) {
        text = TextEncode(record.flags ? UIERR_TEXT_KIND29_FLAGGED : UIERR_TEXT_KIND29);
    }
    else {
        const UiErrSpecialRow * special = UiErrFindSpecial(kind, code);
        text = special ? UiErrSpecialText(*special, record) : UiErrorGetCodeText(code);
    }
    if (kind == 14)
        text = UiErrAppendDiagnostics(text, record);
    *errorCode = code;
    return UiErrorDecorate(code, address, text);
}
