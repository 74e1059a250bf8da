#pragma once
// The compass's capture bench: a compass frame drawn by the real Direct3D 9
// back end from synthetic art, on map 387. With QV_CAPTURE_DUMP set a test
// may also write its capture there as a PPM picture.

#include "client/char/chclihero_local.h"
#include "client/char/chcli_local.h"
#include "client/const/constmission.h"
#include "client/mission/mscli_local.h"
#include "client/ui/controls/win32/tests/uicapturetest.h"
#include "client/ui/game/compass/compass_local.h"
#include "client/ui/game/gmcontext.h"
#include "client/ui/tests/uiarttest.h"
#include "engine/map/map.h"
#include "client/present/av.h"
#include "base/rtl/time.h"

#include <cmath>
#include <limits>
#include <vector>

inline constexpr uint32_t COMPASSCAP_BUTTONS = 256681;
inline constexpr unsigned COMPASSCAP_MAP     = 387;
inline constexpr uint32_t COMPASSCAP_MARKER_ICON = 23867;
inline constexpr uint32_t COMPASSCAP_SHADE   = 143017;
inline constexpr uint32_t COMPASSCAP_PING_RING = 49225;
inline constexpr MathVec2 COMPASSCAP_POS     = { 20, 400 };
inline constexpr MathVec2 COMPASSCAP_SIZE    = { 256, 281.6f };
inline constexpr float    COMPASSCAP_NONE    = std::numeric_limits<float>::infinity();

// A picture of dims whose texels texel (x, y) gives, written as
// fileId; false when it does not encode.
template <class Texel>
bool CompassCapWriteArt (HArchive archive, uint32_t fileId, Coord2u dims, Texel texel) {
    ImgLevelChain chain  = ImgAlloc(GR_FORMAT_ARGB_8888, dims, 1, nullptr);
    auto *        texels = (uint32_t *) ImgLevels(chain)[0];
    for (unsigned y = 0; y < dims.y; ++y) {
        for (unsigned x = 0; x < dims.x; ++x)
            texels[y * dims.x + x] = texel(x, y);
    }
    ImgFileData data(0x10000);
    const bool  encoded = GrImageEncode(&data, L"art.dds", chain, nullptr, GR_FORMAT_ARGB_8888, dims, 1);
    MemFree(chain);
    return encoded && UiTestWriteArchiveFile(archive, fileId, data.Ptr(), data.Count());
}

// The ring's third layer doubles what lies under it (its blend multiplies
// by twice its colour), so its art is mid grey wherever the radar shows
// through: a clear texel there would blacken the ground and all drawn on
// it. The ping's ring art is a white ring, clear inside, outside and at the
// edges, as a ring that the texture matrix moves and scales needs.
inline bool CompassCapWriteArt (HArchive archive) {
    const auto ring = [](unsigned x, unsigned y) {
        const float d = std::hypot((float) x - 31.5f, (float) y - 31.5f);
        return d >= 20 && d <= 28 ? 0xFFFFFFFFu : 0u;
    };
    return CompassCapWriteArt(archive, COMPASSCAP_SHADE, { 256, 256 }, [](unsigned, unsigned) { return 0xFF808080u; })
        && CompassCapWriteArt(archive, COMPASSCAP_PING_RING, { 64, 64 }, ring);
}

inline HArchive CompassCapOpenArt () {
    HArchive archive = UiTestOpenArtArchive("compasscap", { { COMPASSCAP_BUTTONS, { 256, 512 }, { 64, 64 } },
                                                { 256682, { 128, 64 }, { 32, 32 } },
                                                { 256680, { 256, 256 }, { 256, 256 }, 1 },
                                                { 143015, { 256, 256 }, { 256, 256 }, 1 },
                                                { 143016, { 256, 256 }, { 256, 256 }, 1 },
                                                { 9153, { 64, 64 }, { 64, 64 } },
                                                { 50465, { 64, 64 }, { 32, 32 } },
                                                { 50466, { 64, 64 }, { 64, 64 } },
                                                { 50468, { 32, 32 }, { 32, 32 } },
                                                { 111829, { 64, 32 }, { 32, 32 } },
                                                { 23867, { 32, 32 }, { 32, 32 } } });
    EXPECT_TRUE(!archive || CompassCapWriteArt(archive)) << "the shading and ping ring art";
    return archive;
}

class CompassCapture : public UiCaptureArchiveFixture<CompassCapOpenArt> {
protected:
    void SetUp () override {
        UiCaptureArchiveFixture<CompassCapOpenArt>::SetUp();
        In([] {
            TextSetDownloadFunc(nullptr, 1u << 20);
            GmContextCreate();
            MapLoad(L"(null)", 0, nullptr, 0);
            AvLevelLoad();
        });
    }
    void TearDown () override {
        In([&] {
            FrameDestroy(m_compass);
            CharCliContextGet()->hero.active.SetCount(0);
            TextReleaseBuffers();
            AvDestroyAll();
            MapClose();
            GmContextDestroy();
        });
        UiCaptureFixture::TearDown();
    }

    // The bounds of the pixels of rect that differ from an earlier capture.
    UiCapRect ChangedSince (const std::vector<uint32_t> & before, const UiCapRect & rect) const {
        UiCapRect bounds = { rect.x1, rect.y1, rect.x0, rect.y0 };
        for (int y = rect.y0; y < rect.y1; ++y) {
            for (int x = rect.x0; x < rect.x1; ++x) {
                if (!UiCapNear(At(x, y), before[(size_t) y * s_uicapSize.x + x] | 0xff000000, 24))
                    bounds = { std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x + 1),
                               std::max(bounds.y1, y + 1) };
            }
        }
        return bounds;
    }

    FrameId m_compass = 0;
};
