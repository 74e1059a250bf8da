// The control texture cache: which records Trim gives up and in which order,
// how handing out a handle moves a record, that a cached texture is never
// loaded twice, the conversion format, and the callers' contract.

#include "client/ui/game/controls/gmctltexturecache.h"

#include "client/ui/tests/uitest.h"
#include "engine/gr/grtex.h"

#include <vector>

namespace {

constexpr uint32_t CACHE_TEST_FIRST_ID = 500000;

class GmCtlTextureCache : public UiFixture {
protected:
    void TearDown () override {
        for (uint32_t id : m_held)
            m_cache.Release(id);
        m_cache.Clear();
        UiFixture::TearDown();
    }

    // Records for count new ids, oldest first; the first held ones are held.
    void Fill (unsigned count, unsigned held) {
        for (unsigned i = 0; i < count; ++i) {
            const uint32_t id = CACHE_TEST_FIRST_ID + i;
            if (i < held) {
                m_cache.AddRef(id);
                m_held.push_back(id);
            } else {
                m_cache.Preload(id);
            }
        }
    }
    // The ids of [first, first + count) still cached.
    unsigned Cached (unsigned first, unsigned count) const {
        unsigned cached = 0;
        for (unsigned i = first; i < first + count; ++i)
            cached += m_cache.Find(CACHE_TEST_FIRST_ID + i) != nullptr;
        return cached;
    }
    // The texture object behind a handle the cache handed out, which is
    // then closed.
    static const IGrTexture * Object (HGrTexture texture) {
        const IGrTexture * object = IGrTextureFromHandle(texture);
        HandleClose(texture);
        return object;
    }

    CtlTextureCache       m_cache;
    std::vector<uint32_t> m_held;
};

TEST_F(GmCtlTextureCache, TrimGivesUpTheOldestUnheldRecordsDownToTheMaximum) {
    struct TrimCase {
        unsigned count, held, maximum;
        unsigned wantCount;
        unsigned wantUnheldLeft;
    };
    const TrimCase cases[] = {
        { 150, 60, 150, 150, 90 },  // at the maximum: nothing goes
        { 150, 60, 200, 150, 90 },
        { 150, 60, 100, 100, 40 },
        { 150, 120, 100, 120, 0 },  // too many held: the count stays above
        { 150, 150, 0, 150, 0 },
    };
    for (const TrimCase & c : cases) {
        Fill(c.count, c.held);
        m_cache.Trim(c.maximum);
        EXPECT_EQ(c.wantCount, m_cache.GetTextureCount()) << c.maximum << " " << c.held;
        EXPECT_EQ(c.held, Cached(0, c.held));
        // The newest unheld records are the ones left.
        const unsigned unheld = c.count - c.held;
        EXPECT_EQ(c.wantUnheldLeft, Cached(c.count - c.wantUnheldLeft, c.wantUnheldLeft));
        EXPECT_EQ(0u, Cached(c.held, unheld - c.wantUnheldLeft));
        for (uint32_t id : m_held)
            m_cache.Release(id);
        m_held.clear();
        m_cache.Trim(0);
        EXPECT_EQ(0u, m_cache.GetTextureCount());
    }
}

TEST_F(GmCtlTextureCache, OnlyHandingOutAHandleMakesARecordRecent) {
    const uint32_t a = CACHE_TEST_FIRST_ID, b = a + 1, c = a + 2;
    Fill(3, 0);
    // Held and released without a handle: still the oldest.
    m_cache.AddRef(a);
    m_cache.Release(a);
    m_cache.Trim(2);
    EXPECT_FALSE(m_cache.Find(a));
    ASSERT_TRUE(m_cache.Find(b));

    HGrTexture texture = nullptr;
    m_cache.AddRef(b, &texture);
    HandleClose(texture);
    m_cache.Release(b);
    m_cache.Trim(1);
    EXPECT_TRUE(m_cache.Find(b));
    EXPECT_FALSE(m_cache.Find(c));

    // GetTexture moves a record the same way.
    m_cache.AddRef(c);
    m_held.push_back(c);
    m_cache.GetTexture(c, &texture);
    HandleClose(texture);
    m_cache.AddRef(a);
    m_cache.Release(a);
    m_cache.Trim(2);
    EXPECT_TRUE(m_cache.Find(c));
    EXPECT_FALSE(m_cache.Find(b));
    EXPECT_TRUE(m_cache.Find(a));
}

TEST_F(GmCtlTextureCache, AReleasedTextureStaysCachedAndIsNotLoadedAgain) {
    // Converted textures are made anew by every load, so a second load
    // would show as another texture object.
    const CtlTextureFormat format = { GR_FORMAT_DXT1, 64, 64 };
    m_cache.SetFormat(&format);
    HGrTexture first = nullptr, second = nullptr;
    m_cache.AddRef(CACHE_TEST_FIRST_ID, &first);
    m_cache.Release(CACHE_TEST_FIRST_ID);
    ASSERT_TRUE(m_cache.Find(CACHE_TEST_FIRST_ID));
    EXPECT_EQ(0u, m_cache.Find(CACHE_TEST_FIRST_ID)->GetReferenceCount());
    m_cache.AddRef(CACHE_TEST_FIRST_ID, &second);
    m_held.push_back(CACHE_TEST_FIRST_ID);
    EXPECT_EQ(Object(first), Object(second));
    EXPECT_EQ(1u, m_cache.GetTextureCount());
    EXPECT_EQ(1u, m_cache.Find(CACHE_TEST_FIRST_ID)->GetReferenceCount());
    // Preload changes no count.
    EXPECT_EQ(m_cache.Find(CACHE_TEST_FIRST_ID), m_cache.Preload(CACHE_TEST_FIRST_ID));
    EXPECT_EQ(1u, m_cache.Find(CACHE_TEST_FIRST_ID)->GetReferenceCount());
}

TEST_F(GmCtlTextureCache, AFormatAppliesToRecordsMadeAfterItOnly) {
    auto formatOf = [this](uint32_t id) {
        const GrTextureData * data = IGrTextureGetData(IGrTextureFromHandle(m_cache.Find(id)->GetTexture()));
        return std::vector<unsigned>{ (unsigned) data->m_format, data->m_dims.x, data->m_dims.y };
    };
    m_cache.Preload(CACHE_TEST_FIRST_ID);
    const CtlTextureFormat format = { GR_FORMAT_DXT1, 64, 32 };
    m_cache.SetFormat(&format);
    m_cache.Preload(CACHE_TEST_FIRST_ID + 1);
    m_cache.SetFormat(nullptr);
    m_cache.Preload(CACHE_TEST_FIRST_ID + 2);
    const std::vector<unsigned> converted = { GR_FORMAT_DXT1, 64, 32 };
    EXPECT_NE(converted, formatOf(CACHE_TEST_FIRST_ID));
    EXPECT_EQ(converted, formatOf(CACHE_TEST_FIRST_ID + 1));
    EXPECT_NE(converted, formatOf(CACHE_TEST_FIRST_ID + 2));
}

TEST_F(GmCtlTextureCache, CallersMustHoldWhatTheyUseOrRelease) {
    Fill(1, 0);
    HGrTexture texture = nullptr;
    EXPECT_ASSERT(m_cache.GetTexture(CACHE_TEST_FIRST_ID, &texture), "textureRecord->GetReferenceCount()");
    EXPECT_ASSERT(m_cache.GetTexture(CACHE_TEST_FIRST_ID + 1, &texture), "textureRecord");
    EXPECT_ASSERT(m_cache.Release(CACHE_TEST_FIRST_ID), "m_referenceCount");
    m_cache.AddRef(CACHE_TEST_FIRST_ID);
    EXPECT_ASSERT(m_cache.Clear(), "!imageRecord->GetReferenceCount()");
    m_cache.Release(CACHE_TEST_FIRST_ID);
}

} // namespace
