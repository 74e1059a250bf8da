// Driver work-arounds chosen from the adapter's PCI ids, the operating
// system and the driver version. Everything here is a pure function of those
// inputs, so the tables are tested without the hardware they name.

#include "engine/gr/dx9/dx9local.h"

#include "base/rtl/str.h"

namespace {

struct DeviceRow {
    uint16_t vendorId;
    uint16_t low;   // device id range, inclusive
    uint16_t high;
    uint8_t  family;
};

// Scanned in order; the first row that holds the device gives its family.
const DeviceRow s_deviceRows[] = {
    // vendor 0x121A: code 1
    { 0x121A, 0x0003, 0x0004, 1 }, { 0x121A, 0x0005, 0x0005, 2 }, { 0x121A, 0x0007, 0x0007, 3 },
    { 0x121A, 0x0009, 0x0009, 4 },
    // vendor 0x3D3D: code 2
    { 0x3D3D, 0x0004, 0x0005, 5 }, { 0x3D3D, 0x1004, 0x1004, 5 }, { 0x3D3D, 0x0007, 0x0007, 6 },
    { 0x3D3D, 0x0009, 0x0009, 6 }, { 0x3D3D, 0x0100, 0x0100, 6 }, { 0x3D3D, 0x0301, 0x0301, 6 },
    { 0x3D3D, 0x3D04, 0x3D07, 6 }, { 0x3D3D, 0x000A, 0x000A, 7 },
    // vendor 0x1002: code 3
    { 0x1002, 0x4742, 0x4750, 8 }, { 0x1002, 0x4C47, 0x4C54, 8 }, { 0x1002, 0x5041, 0x5058, 9 },
    { 0x1002, 0x5245, 0x534E, 9 }, { 0x1002, 0x4C46, 0x4C46, 9 }, { 0x1002, 0x4335, 0x4337, 10 },
    { 0x1002, 0x4337, 0x4337, 11 }, { 0x1002, 0x4C59, 0x4C5A, 11 }, { 0x1002, 0x4C57, 0x4C57, 12 },
    { 0x1002, 0x4237, 0x4237, 13 }, { 0x1002, 0x4437, 0x4437, 13 }, { 0x1002, 0x5159, 0x515A, 13 },
    { 0x1002, 0xCAB3, 0xCAB3, 13 }, { 0x1002, 0x5144, 0x5144, 14 }, { 0x1002, 0x5157, 0x5157, 15 },
    { 0x1002, 0x4242, 0x4242, 16 }, { 0x1002, 0x5148, 0x5155, 16 }, { 0x1002, 0x4966, 0x496F, 17 },
    { 0x1002, 0x4C64, 0x4C64, 17 }, { 0x1002, 0x4C66, 0x4C66, 17 }, { 0x1002, 0x4C67, 0x4C6F, 17 },
    { 0x1002, 0x514D, 0x516D, 18 }, { 0x1002, 0x5833, 0x5838, 18 }, { 0x1002, 0x7834, 0x7834, 18 },
    { 0x1002, 0x5960, 0x5964, 19 }, { 0x1002, 0x5940, 0x5942, 19 }, { 0x1002, 0x5D44, 0x5D44, 19 },
    { 0x1002, 0x5C41, 0x5C41, 19 }, { 0x1002, 0x5C43, 0x5C43, 19 }, { 0x1002, 0x5C61, 0x5C63, 19 },
    { 0x1002, 0x4150, 0x4152, 20 }, { 0x1002, 0x4E44, 0x4E45, 21 }, { 0x1002, 0x4E64, 0x4E65, 21 },
    { 0x1002, 0x4E50, 0x4E50, 21 }, { 0x1002, 0x4148, 0x4148, 22 }, { 0x1002, 0x4168, 0x4168, 22 },
    { 0x1002, 0x4E48, 0x4E49, 22 }, { 0x1002, 0x4E4A, 0x4E4B, 22 }, { 0x1002, 0x4E68, 0x4E6B, 22 },
    { 0x1002, 0x5B60, 0x5B60, 23 }, { 0x1002, 0x5B70, 0x5B70, 23 }, { 0x1002, 0x5B64, 0x5B64, 23 },
    { 0x1002, 0x5B74, 0x5B74, 23 }, { 0x1002, 0x3E50, 0x3E50, 24 }, { 0x1002, 0x3E70, 0x3E70, 24 },
    { 0x1002, 0x3E54, 0x3E54, 24 }, { 0x1002, 0x3E74, 0x3E74, 24 }, { 0x1002, 0x4A48, 0x4A4E, 25 },
    { 0x1002, 0x4A68, 0x4A6E, 25 }, { 0x1002, 0x5548, 0x5554, 25 }, { 0x1002, 0x5568, 0x5568, 25 },
    // vendor 0x8086: code 4
    { 0x8086, 0x7800, 0x7800, 26 }, { 0x8086, 0x7120, 0x712A, 27 }, { 0x8086, 0x1132, 0x1132, 28 },
    { 0x8086, 0x2562, 0x2562, 29 }, { 0x8086, 0x2582, 0x2582, 30 }, { 0x8086, 0x2782, 0x2782, 30 },
    { 0x8086, 0x2592, 0x2592, 30 }, { 0x8086, 0x2792, 0x2792, 30 }, { 0x8086, 0x2772, 0x2772, 31 },
    { 0x8086, 0x2776, 0x2776, 31 }, { 0x8086, 0x27A2, 0x27A2, 31 }, { 0x8086, 0x27A6, 0x27A6, 31 },
    { 0x8086, 0x2972, 0x2973, 31 }, { 0x8086, 0x29A2, 0x29A3, 32 }, { 0x8086, 0x2A02, 0x2A03, 32 },
    { 0x8086, 0x2992, 0x2993, 32 },
    // vendor 0x102B: code 5
    { 0x102B, 0x1000, 0x1001, 33 }, { 0x102B, 0x0520, 0x0521, 34 }, { 0x102B, 0x0525, 0x0525, 35 },
    { 0x102B, 0x1525, 0x1525, 36 }, { 0x102B, 0x1527, 0x1527, 37 }, { 0x102B, 0x2527, 0x2527, 37 },
    // vendor 0x12D2: code 6
    { 0x12D2, 0x0018, 0x0019, 38 },
    // vendor 0x10DE: code 6
    { 0x10DE, 0x0020, 0x0020, 39 }, { 0x10DE, 0x0028, 0x002D, 40 }, { 0x10DE, 0x00A0, 0x00A0, 40 },
    { 0x10DE, 0x002E, 0x002F, 40 }, { 0x10DE, 0x0100, 0x010F, 41 }, { 0x10DE, 0x0110, 0x011F, 42 },
    { 0x10DE, 0x0150, 0x015F, 42 }, { 0x10DE, 0x0170, 0x0173, 42 }, { 0x10DE, 0x0174, 0x017C, 45 },
    { 0x10DE, 0x0180, 0x018F, 42 }, { 0x10DE, 0x0200, 0x020F, 43 }, { 0x10DE, 0x0250, 0x025F, 44 },
    { 0x10DE, 0x0280, 0x028F, 44 }, { 0x10DE, 0x0300, 0x030F, 46 }, { 0x10DE, 0x0310, 0x031F, 46 },
    { 0x10DE, 0x0321, 0x0324, 47 }, { 0x10DE, 0x0330, 0x0338, 46 }, { 0x10DE, 0x0341, 0x0343, 46 },
    { 0x10DE, 0x031A, 0x031B, 48 }, { 0x10DE, 0x0324, 0x032C, 48 }, { 0x10DE, 0x014F, 0x014F, 49 },
    { 0x10DE, 0x0221, 0x0221, 49 }, { 0x10DE, 0x00F3, 0x00F3, 49 }, { 0x10DE, 0x0161, 0x0162, 49 },
    { 0x10DE, 0x0167, 0x0167, 49 }, { 0x10DE, 0x0164, 0x0164, 49 }, { 0x10DE, 0x00F1, 0x00F2, 50 },
    { 0x10DE, 0x0140, 0x0148, 50 }, { 0x10DE, 0x0040, 0x004E, 51 }, { 0x10DE, 0x00F0, 0x00F0, 51 },
    { 0x10DE, 0x00F9, 0x00F9, 51 }, { 0x10DE, 0x00C0, 0x00C1, 51 }, { 0x10DE, 0x00C2, 0x00C2, 51 },
    { 0x10DE, 0x00C8, 0x00C8, 51 }, { 0x10DE, 0x00C9, 0x00C9, 51 }, { 0x10DE, 0x0091, 0x0092, 52 },
    { 0x10DE, 0x0099, 0x0099, 52 },
    // vendor 0x5333: code 7
    { 0x5333, 0x8A20, 0x8A21, 53 }, { 0x5333, 0x8A22, 0x8A23, 54 }, { 0x5333, 0x8C10, 0x8C12, 54 },
    { 0x5333, 0x9102, 0x9102, 55 },
    // vendor 0x1039: code 8
    { 0x1039, 0x6300, 0x6300, 56 },
    // vendor 0x1023: code 9
    // An inverted range: kept as the table gives it, it matches no device.
    { 0x1023, 0x9880, 0x9800, 57 },
};

struct VendorCode {
    uint16_t vendorId;
    uint8_t  code;
};

const VendorCode s_vendorCodes[] = {
    { 0x121A, 1 }, { 0x3D3D, 2 }, { 0x1002, 3 }, { 0x8086, 4 }, { 0x102B, 5 },
    { 0x12D2, 6 }, { 0x10DE, 6 }, { 0x5333, 7 }, { 0x1039, 8 }, { 0x1023, 9 },
};

const wchar_t * const s_vendorNames[] = {
    L"", L"", L"3dlabs", L"ati", L"intel", L"matrox", L"nvidia", L"", L"sis", L"",
};

constexpr unsigned ANY  = 0xFFFFFFFF;
constexpr uint64_t NONE = 0;

constexpr uint64_t V (unsigned a, unsigned b, unsigned c, unsigned d) {
    return Dx9DriverVersion(a, b, c, d);
}

struct CompatRule {
    unsigned vendorCode;
    unsigned family;
    unsigned osCode;
    uint64_t lowVersion;   // inclusive, NONE for no bound
    uint64_t highVersion;  // exclusive, NONE for no bound
    uint32_t flags;
};

// Every rule that applies ORs its flags in.
const CompatRule s_rules[] = {
    { 3, 8, ANY, NONE, NONE, 0x8000 },
    { 3, 9, ANY, NONE, NONE, 0x8000 },
    { 6, 38, ANY, NONE, NONE, 0x20 },
    { 6, ANY, ANY, NONE, V(6, 0, 0, 0), 0x4000 },
    { 6, ANY, ANY, V(4, 13, 1, 1240), V(4, 13, 1, 1241), 0x100 },
    { 6, ANY, ANY, V(5, 13, 1, 1240), V(5, 13, 1, 1241), 0x100 },
    { 6, ANY, ANY, NONE, V(6, 13, 10, 4072), 0x800000 },
    { 6, 41, ANY, NONE, NONE, 0x200000 },
    { 6, 42, ANY, NONE, NONE, 0x200000 },
    { 6, 43, ANY, NONE, NONE, 0x200000 },
    { 6, 43, ANY, NONE, NONE, 0x400 },
    { 6, 41, ANY, NONE, NONE, 0x1 },
    { 6, 42, ANY, NONE, NONE, 0x1 },
    { 6, 43, ANY, NONE, NONE, 0x1 },
    { 6, 44, ANY, NONE, NONE, 0x1 },
    { 6, ANY, ANY, NONE, NONE, 0x1000000 },
    { 3, 13, ANY, NONE, NONE, 0x10 },
    { 3, 14, ANY, NONE, NONE, 0x10 },
    { 3, 15, ANY, NONE, NONE, 0x10 },
    { 6, 46, ANY, V(4, 14, 10, 5664), V(4, 14, 10, 5673), 0x8 },
    { 6, 46, ANY, V(6, 14, 10, 5664), V(6, 14, 10, 5673), 0x8 },
    { 6, 47, ANY, V(4, 14, 10, 5664), V(4, 14, 10, 5673), 0x8 },
    { 6, 47, ANY, V(6, 14, 10, 5664), V(6, 14, 10, 5673), 0x8 },
    { 6, 48, ANY, V(4, 14, 10, 5664), V(4, 14, 10, 5673), 0x8 },
    { 6, 48, ANY, V(6, 14, 10, 5664), V(6, 14, 10, 5673), 0x8 },
    { 4, ANY, ANY, NONE, NONE, 0x80 },
    { 6, ANY, 2, NONE, NONE, 0x2 },
    { 6, ANY, 3, NONE, NONE, 0x2 },
    { 3, 13, ANY, V(4, 14, 10, 6094), V(4, 14, 10, 6497), 0x40 },
    { 3, 13, ANY, V(6, 14, 10, 6094), V(6, 14, 10, 6497), 0x40 },
    { 3, 10, ANY, V(4, 14, 10, 6094), V(4, 14, 10, 6497), 0x40 },
    { 3, 10, ANY, V(6, 14, 10, 6094), V(6, 14, 10, 6497), 0x40 },
    { 4, 27, ANY, NONE, NONE, 0x1000 },
    { 6, 39, ANY, NONE, NONE, 0x1000 },
    { 6, 40, ANY, NONE, NONE, 0x1000 },
    { 6, ANY, ANY, V(4, 14, 10, 5664), V(4, 14, 10, 5673), 0x200 },
    { 6, ANY, ANY, V(6, 14, 10, 5664), V(6, 14, 10, 5673), 0x200 },
    { 3, 16, ANY, NONE, NONE, 0x20000 },
    { 3, 17, ANY, NONE, NONE, 0x20000 },
    { 3, 18, ANY, NONE, NONE, 0x20000 },
    { 3, 19, ANY, NONE, NONE, 0x20000 },
    { 4, 30, ANY, NONE, NONE, 0x4000040 },
    { 4, 31, ANY, NONE, NONE, 0x4000040 },
    { 4, 32, ANY, NONE, NONE, 0x4000040 },
    { 4, 26, ANY, NONE, NONE, 0x8000000 },
    { 4, 27, ANY, NONE, NONE, 0x8000000 },
    { 4, 28, ANY, NONE, NONE, 0x8000000 },
    { 4, 29, ANY, NONE, NONE, 0x8000000 },
    { 4, 30, ANY, NONE, NONE, 0x10000000 },
    { 4, 31, ANY, NONE, NONE, 0x10000000 },
    { 4, 32, ANY, NONE, NONE, 0x10000000 },
    { 3, ANY, 1, V(4, 14, 1, 512), NONE, 0x10800 },
    { 3, ANY, 2, V(4, 14, 1, 512), NONE, 0x10800 },
    { 3, ANY, 3, V(4, 14, 1, 512), NONE, 0x10800 },
    { ANY, ANY, 1, NONE, NONE, 0x10800 },
    { ANY, ANY, 2, NONE, NONE, 0x10800 },
    { ANY, ANY, 3, NONE, NONE, 0x10800 },
    { 6, ANY, 6, NONE, NONE, 0x2000 },
    { 3, ANY, ANY, V(4, 14, 10, 0), V(4, 14, 10, 9138), 0x400000 },
    { 3, ANY, ANY, V(6, 14, 10, 0), V(6, 14, 10, 6476), 0x400000 },
    { 6, ANY, ANY, V(4, 14, 10, 0), V(4, 14, 10, 6176), 0x400000 },
    { 6, ANY, ANY, V(6, 14, 10, 0), V(6, 14, 10, 6177), 0x400000 },
};

struct FamilyValues {
    uint8_t family;
    uint8_t value1;
    uint8_t value2;
};

const FamilyValues s_familyValues[] = {
    { 13, 1, 0 }, { 14, 1, 0 }, { 15, 1, 0 },
    { 16, 1, 1 }, { 17, 1, 1 }, { 19, 1, 1 }, { 20, 1, 1 }, { 21, 1, 1 }, { 22, 1, 1 }, { 23, 1, 1 }, { 24, 1, 1 },
    { 25, 2, 2 },
    { 26, 0, 0 }, { 27, 0, 0 }, { 28, 0, 0 }, { 29, 0, 0 },
    { 30, 1, 1 }, { 31, 1, 1 }, { 32, 1, 1 },
    { 38, 0, 0 }, { 39, 0, 0 }, { 40, 0, 0 }, { 41, 0, 0 }, { 42, 0, 0 },
    { 43, 1, 1 }, { 44, 1, 1 }, { 45, 0, 1 }, { 46, 1, 1 }, { 47, 0, 1 }, { 48, 0, 1 }, { 49, 1, 1 },
    { 50, 2, 2 }, { 51, 2, 2 }, { 52, 2, 2 },
};

bool Matches (unsigned ruleValue, unsigned value) {
    return ruleValue == ANY || ruleValue == value;
}

} // namespace

unsigned Dx9OsCode (unsigned versionLowWord) {
    switch (versionLowWord & 0xFFFF) {
        case 0x0004: return 1;
        case 0x0A04: return 2;
        case 0x5A04: return 3;
        case 0x0005: return 4;
        case 0x0105: return 5;
        case 0x0006: return 6;
        default:     return 0;
    }
}

void Dx9CompatFamily (uint32_t vendorId, uint32_t deviceId, unsigned * vendorCode, unsigned * family) {
    *vendorCode = 0;
    for (const VendorCode & vendor : s_vendorCodes) {
        if (vendor.vendorId == vendorId)
            *vendorCode = vendor.code;
    }
    *family = 0;
    for (const DeviceRow & row : s_deviceRows) {
        if (row.vendorId == vendorId && deviceId >= row.low && deviceId <= row.high) {
            *family = row.family;
            return;
        }
    }
}

void Dx9CompatDetect (IDx9::DxDeviceInfo * device, const Dx9AdapterIds & ids) {
    device->deviceId      = ids.deviceId;
    device->vendorId      = ids.vendorId;
    device->compatFlags   = 0;
    device->adapterValue1 = 2;
    device->adapterValue2 = 2;

    unsigned vendorCode, family;
    Dx9CompatFamily(ids.vendorId, ids.deviceId, &vendorCode, &family);
    for (const CompatRule & rule : s_rules) {
        if (!Matches(rule.vendorCode, vendorCode) || !Matches(rule.family, family) || !Matches(rule.osCode, ids.osCode))
            continue;
        if (rule.lowVersion != NONE && ids.driverVersion < rule.lowVersion)
            continue;
        if (rule.highVersion != NONE && ids.driverVersion >= rule.highVersion)
            continue;
        device->compatFlags |= rule.flags;
    }
    device->compatFlags |= COMPAT_DISABLE_CLIP_PLANES;

    for (const FamilyValues & values : s_familyValues) {
        if (values.family == family) {
            device->adapterValue1 = values.value1;
            device->adapterValue2 = values.value2;
        }
    }
    StrCopy(device->vendorName, s_vendorNames[vendorCode], DX9_VENDOR_NAME_CHARS);
}

uint32_t Dx9CompatVideoMemory (uint32_t compatFlags) {
    if (compatFlags & COMPAT_VIDMEM_16MB)
        return 16u << 20;
    if (compatFlags & COMPAT_VIDMEM_64MB)
        return 64u << 20;
    return 0;
}
