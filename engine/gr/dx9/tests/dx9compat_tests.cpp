#include "engine/gr/dx9/tests/dx9test.h"

namespace {

IDx9::DxDeviceInfo Detect (uint32_t vendorId, uint32_t deviceId, unsigned osCode, uint64_t driverVersion) {
    IDx9::DxDeviceInfo device = {};
    device.deviceType = D3DDEVTYPE_HAL;
    Dx9CompatDetect(&device, { vendorId, deviceId, osCode, driverVersion });
    return device;
}

// A HAL device that offers everything the capability bits ask about.
D3DCAPS9 FullCaps () {
    D3DCAPS9 caps = {};
    caps.DevCaps               = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps.Caps2                 = D3DCAPS2_FULLSCREENGAMMA;
    caps.TextureFilterCaps     = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFLINEAR;
    caps.CubeTextureFilterCaps = D3DPTFILTERCAPS_MIPFPOINT;
    caps.MaxAnisotropy         = 16;
    caps.PixelShaderVersion    = D3DPS_VERSION(2, 0);
    caps.VertexShaderVersion   = D3DVS_VERSION(2, 0);
    caps.MaxVertexShaderConst  = 256;
    caps.TextureCaps           = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
    return caps;
}

} // namespace

TEST(Dx9Compat, FamiliesComeFromTheFirstMatchingRow) {
    struct Case {
        uint32_t vendorId, deviceId;
        unsigned vendorCode, family;
    };
    const Case cases[] = {
        { 0x10DE, 0x0324, 6, 47 },  // also in the family-48 range below
        { 0x10DE, 0x0325, 6, 48 },
        { 0x1002, 0x4337, 3, 10 },  // also the single row of family 11
        { 0x1002, 0x4C59, 3, 11 },
        { 0x12D2, 0x0018, 6, 38 },
        { 0x8086, 0x2582, 4, 30 },
        { 0x10DE, 0x06CD, 6, 0 },   // a listed vendor, an unlisted device
        { 0x1023, 0x9800, 9, 0 },   // the inverted range holds nothing
        { 0x1023, 0x9880, 9, 0 },
        { 0x1234, 0x0001, 0, 0 },
    };
    for (const Case & c : cases) {
        unsigned vendorCode, family;
        Dx9CompatFamily(c.vendorId, c.deviceId, &vendorCode, &family);
        EXPECT_EQ(c.vendorCode, vendorCode) << std::hex << c.vendorId << ":" << c.deviceId;
        EXPECT_EQ(c.family, family) << std::hex << c.vendorId << ":" << c.deviceId;
    }
}

TEST(Dx9Compat, OperatingSystemCodes) {
    const unsigned cases[][2] = {
        { 0x0004, 1 }, { 0x0A04, 2 }, { 0x5A04, 3 }, { 0x0005, 4 }, { 0x0105, 5 }, { 0x0006, 6 },
        { 0x0106, 0 }, { 0x0206, 0 }, { 0x000A, 0 },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c[1], Dx9OsCode(c[0])) << std::hex << c[0];
}

TEST(Dx9Compat, RulesByIdsSystemAndDriver) {
    const uint64_t driver = Dx9DriverVersion(8, 21, 13, 9135);
    struct Case {
        const char * name;
        uint32_t     vendorId, deviceId;
        unsigned     osCode;
        uint64_t     driverVersion;
        uint32_t     compatFlags;
        uint32_t     value1, value2;
        const wchar_t * vendorName;
    };
    const Case cases[] = {
        { "unlisted vendor", 0x1234, 0x0001, 0, driver, 0x1, 2, 2, L"" },
        { "unlisted vendor on OS 2", 0x1234, 0x0001, 2, driver, 0x1 | 0x10800, 2, 2, L"" },
        { "current driver, unlisted device", 0x10DE, 0x06CD, 0, driver, 0x1 | 0x1000000, 2, 2, L"nvidia" },
        { "family 47", 0x10DE, 0x0324, 0, driver, 0x1 | 0x1000000, 0, 1, L"nvidia" },
        { "family 47, window of driver bugs", 0x10DE, 0x0324, 0, Dx9DriverVersion(6, 14, 10, 5664),
          0x1 | 0x1000000 | 0x8 | 0x200 | 0x400000, 0, 1, L"nvidia" },
        { "family 47, upper bound excluded", 0x10DE, 0x0324, 0, Dx9DriverVersion(6, 14, 10, 5673),
          0x1 | 0x1000000 | 0x400000, 0, 1, L"nvidia" },
        { "old driver below 6.0", 0x10DE, 0x0100, 0, Dx9DriverVersion(5, 13, 1, 1240),
          0x1 | 0x1000000 | 0x4000 | 0x100 | 0x800000 | 0x200000, 0, 0, L"nvidia" },
        { "nvidia on OS 3", 0x10DE, 0x06CD, 3, driver, 0x1 | 0x1000000 | 0x2 | 0x10800, 2, 2, L"nvidia" },
        { "nvidia on OS 6", 0x10DE, 0x06CD, 6, driver, 0x1 | 0x1000000 | 0x2000, 2, 2, L"nvidia" },
        { "ati family 10", 0x1002, 0x4337, 0, driver, 0x1, 2, 2, L"ati" },
        { "ati on OS 2, driver 4.14.1.512", 0x1002, 0x4337, 2, Dx9DriverVersion(4, 14, 1, 512), 0x1 | 0x10800, 2, 2,
          L"ati" },
        { "ati on OS 2, older driver", 0x1002, 0x4337, 2, Dx9DriverVersion(4, 14, 1, 511), 0x1 | 0x10800, 2, 2,
          L"ati" },
        { "ati on OS 1, driver below the bound", 0x1002, 0x4337, 1, Dx9DriverVersion(4, 14, 1, 511), 0x1 | 0x10800,
          2, 2, L"ati" },
        { "ati family 13", 0x1002, 0x4237, 0, Dx9DriverVersion(6, 14, 10, 6100), 0x1 | 0x10 | 0x40 | 0x400000, 1, 0,
          L"ati" },
        { "ati family 8", 0x1002, 0x4742, 0, driver, 0x1 | 0x8000, 2, 2, L"ati" },
        { "intel family 30", 0x8086, 0x2582, 0, driver, 0x1 | 0x80 | 0x4000040 | 0x10000000, 1, 1, L"intel" },
        { "intel family 27", 0x8086, 0x7121, 0, driver, 0x1 | 0x80 | 0x1000 | 0x8000000, 0, 0, L"intel" },
        { "3dlabs", 0x3D3D, 0x0007, 0, driver, 0x1, 2, 2, L"3dlabs" },
        { "s3: a code without a name", 0x5333, 0x8A20, 0, driver, 0x1, 2, 2, L"" },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.name);
        IDx9::DxDeviceInfo device = Detect(c.vendorId, c.deviceId, c.osCode, c.driverVersion);
        EXPECT_EQ(c.compatFlags, device.compatFlags) << std::hex << device.compatFlags;
        EXPECT_EQ(c.value1, device.adapterValue1);
        EXPECT_EQ(c.value2, device.adapterValue2);
        EXPECT_STREQ(c.vendorName, device.vendorName);
        EXPECT_EQ(c.vendorId, device.vendorId);
        EXPECT_EQ(c.deviceId, device.deviceId);
    }
}

TEST(Dx9Compat, CapsFollowTheWorkArounds) {
    const D3DCAPS9 caps = FullCaps();
    const Dx9MultiSample none = {};

    IDx9::DxDeviceInfo plain = Detect(0x1234, 1, 0, 0);
    Dx9DescribeCaps(&plain, caps, none);
    EXPECT_EQ(0x2000000u | 0x40 | 0x80 | 0x100 | 0x20 | 0x2 | 0x4 | 0x8 | 0x10 | 0x1 | 0x8000 | 0x10000 | 0x20000 |
                  0x800000 | 0x400000 | 0x4000,
              plain.devCaps);
    EXPECT_EQ(256u, plain.maxVsConsts);
    EXPECT_EQ(128u, plain.maxVsInstructions);

    // 0x10800 takes pixel shaders 1.1 and vertex shaders away.
    IDx9::DxDeviceInfo ati = Detect(0x1002, 0x4337, 2, Dx9DriverVersion(4, 14, 1, 512));
    Dx9DescribeCaps(&ati, caps, none);
    EXPECT_FALSE(ati.devCaps & 0x8000);
    EXPECT_FALSE(ati.devCaps & 0x800000);
    EXPECT_FALSE(ati.devCaps & 0x400000);
    EXPECT_EQ(0u, ati.maxVsConsts);
    EXPECT_EQ(0u, ati.maxVsInstructions);

    // Isotropic only.
    IDx9::DxDeviceInfo family13 = Detect(0x1002, 0x4237, 0, 0);
    Dx9DescribeCaps(&family13, caps, none);
    EXPECT_EQ(0u, family13.devCaps & 0xE);

    // Software vertex shaders on a part without them: reported as 1.1.
    D3DCAPS9 weak = caps;
    weak.DevCaps             = D3DDEVCAPS_HWRASTERIZATION;
    weak.VertexShaderVersion = 0;
    weak.MaxVertexShaderConst = 0;
    IDx9::DxDeviceInfo intel = Detect(0x8086, 0x2582, 0, 0);
    Dx9DescribeCaps(&intel, weak, none);
    EXPECT_EQ((uint32_t) D3DVS_VERSION(1, 1), intel.vertexShaderVersion);
    EXPECT_EQ(0x800100u | 0x400000, intel.devCaps & 0xC00100);
    EXPECT_EQ(96u, intel.maxVsConsts);
    EXPECT_EQ(64u << 20, Dx9CompatVideoMemory(intel.compatFlags));
    EXPECT_EQ(16u << 20, Dx9CompatVideoMemory(Detect(0x8086, 0x7121, 0, 0).compatFlags));
    EXPECT_EQ(0u, Dx9CompatVideoMemory(plain.compatFlags));

    // Vertex shaders are dropped without pixel shaders.
    D3DCAPS9 noPixel = caps;
    noPixel.PixelShaderVersion = 0;
    IDx9::DxDeviceInfo vertexOnly = Detect(0x1234, 1, 0, 0);
    Dx9DescribeCaps(&vertexOnly, noPixel, none);
    EXPECT_EQ(0u, vertexOnly.devCaps & 0xC08000);
}

TEST(Dx9Compat, MultisamplingAndTheNonMaskableFallback) {
    const D3DCAPS9 caps = FullCaps();
    struct Case {
        const char * name;
        uint32_t     vendorId;
        Dx9MultiSample multiSample;
        uint32_t     aaCaps;
        bool         nonMaskable;
        uint32_t     quality3;  // aaQualityTable[3]
    };
    const Case cases[] = {
        { "4 samples, as under Wine", 0x10DE, { { false, false, true, false }, true, 1 }, 0x1000, false, 0 },
        { "all types", 0x1234, { { true, true, true, true }, false, 0 }, 0x3C00, false, 0 },
        { "non-maskable, 3 levels, nvidia", 0x10DE, { {}, true, 3 }, 0x1C00, true, 2 },
        { "non-maskable, 1 level, nvidia", 0x10DE, { {}, true, 1 }, 0x0C00, true, 2 },
        { "non-maskable, 0 levels, nvidia", 0x10DE, { {}, true, 0 }, 0x0400, true, 2 },
        { "non-maskable, 1 level, other", 0x1002, { {}, true, 1 }, 0x1400, true, 1 },
        { "8 samples only, non-maskable", 0x1002, { { false, false, false, true }, true, 0 }, 0x2400, true, 1 },
        { "nothing", 0x1002, {}, 0, false, 0 },
    };
    for (const Case & c : cases) {
        SCOPED_TRACE(c.name);
        IDx9::DxDeviceInfo device = Detect(c.vendorId, 0x0001, 0, 0);
        Dx9DescribeCaps(&device, caps, c.multiSample);
        EXPECT_EQ(c.aaCaps, device.devCaps & 0x3C00);
        EXPECT_EQ(c.nonMaskable ? 1u : 0u, device.nonMaskableAa);
        if (c.nonMaskable) {
            ASSERT_NE(nullptr, device.aaQualityTable);
            EXPECT_EQ(c.quality3, device.aaQualityTable[3]);
        } else {
            EXPECT_EQ(nullptr, device.aaQualityTable);
        }
    }

    // The work-around turns the checks off.
    IDx9::DxDeviceInfo device = Detect(0x10DE, 0x0324, 0, Dx9DriverVersion(6, 14, 10, 5664));
    ASSERT_TRUE(device.compatFlags & COMPAT_DISABLE_MULTISAMPLE);
    Dx9DescribeCaps(&device, caps, { { true, true, true, true }, true, 3 });
    EXPECT_EQ(0u, device.devCaps & 0x3C00);
}

TEST(Dx9Compat, VideoMemorySaturatesTheField) {
    const uint64_t MB = 1u << 20;
    const uint64_t cases[][2] = {
        { 0, 0 },
        { 256 * MB, 256 * MB },
        { 4095 * MB, 4095 * MB },
        { 4096 * MB, 0xFFFFFFFF },
        { 4289 * MB, 0xFFFFFFFF },
    };
    for (const auto & c : cases)
        EXPECT_EQ(c[1], Dx9VideoMemoryFromBytes(c[0])) << c[0] / MB;
}
