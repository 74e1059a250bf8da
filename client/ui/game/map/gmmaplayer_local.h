#pragma once
// The map window's layers, for their files and the tests.

#include "client/ui/game/map/gmmapview.h"
#include "client/ui/game/map/gmmapwindow_local.h"
#include "engine/frame/frdraw.h"

struct CharCliMarkerPos;

class GmMapViewLayer : public GmMapLayer {
public:
    explicit GmMapViewLayer (GmMapWindowView * view);
    ~GmMapViewLayer () override;
    void Update (float seconds) override;
    void OnUiMsg (unsigned msgId, const void * payload) override;
    void Render () override;
    void RenderOverlay () override;

    GmMapView m_map;

private:
    void SetChallengeMarker (uint32_t id, const CharCliMarkerPos & marker);
};

class GmMapImageLayer : public GmMapLayer {
public:
    explicit GmMapImageLayer (GmMapWindowView * view);
    ~GmMapImageLayer () override;
    void Update (float seconds) override;
    void Render () override;

    HGrModel m_edgeFade = nullptr;
    MathRect m_covered{};  // scene units
    HGrModel m_image = nullptr;
};

constexpr unsigned GM_MAP_FLAGS = 4;  // the party's, then the first three heroes'

class GmMapFlagLayer : public GmMapLayer {
public:
    explicit GmMapFlagLayer (GmMapWindowView * view);
    ~GmMapFlagLayer () override;
    void OnUiMsg (unsigned msgId, const void * payload) override;
    void OnZoomChanged () override;
    void Render () override;

    struct Flag {
        HGrModel model;
        float    x, y;  // world units; {+inf, +inf}: none
    };
    Flag m_flags[GM_MAP_FLAGS]{};

private:
    bool NearVisibleMarker (float x, float y) const;
    void Place (unsigned i, float x, float y);

    HFrameImageList m_images = nullptr;
};

constexpr unsigned MARKER_PAGE_IMAGE_COUNT = 16;
constexpr unsigned GM_MAP_MARKER_PAGE_SIDE = 128;  // texels
constexpr unsigned GM_MAP_MARKER_CELL      = 32;   // texels

class GmMapMarkerLayer : public GmMapLayer {
public:
    explicit GmMapMarkerLayer (GmMapWindowView * view);
    ~GmMapMarkerLayer () override;
    void Update (float seconds) override;
    int  OnMouseDown (const FrameMouseMsg & mouse) override;
    void OnMouseMove (const FrameMouseMsg & mouse) override;
    void OnUiMsg (unsigned msgId, const void * payload) override;
    void OnZoomChanged () override;
    void Render () override;

    struct Entry {
        uint32_t markerId;  // 0: none
        uint32_t slot;
        uint32_t visible;
    };
    struct Page {
        HGrGeoset   geoset;  // null: to be rebuilt
        HGrMaterial material;
        HGrTexture  texture;
    };
    TArray<Entry> m_entries;
    HGrModel      m_pagesModel = nullptr;
    uint32_t      m_pagesDirty = 0;
    uint32_t      m_slotCount  = 0;
    TArray<Page>  m_pages;
    HGrModel      m_followedModel = nullptr;
    bool          m_following     = false;
    uint32_t      m_hoveredId     = 0;

private:
    void     AddOrUpdate (unsigned index);
    void     RebuildPage (unsigned page);
    void     ReleaseGeoset (unsigned page);
    bool     Visible (const MathVec2 & point, uint32_t flags) const;
    // The nearest visible marker within 13 / z map pixels; 0 when none.
    uint32_t Pick (const FrameMouseMsg & mouse, const wchar_t ** text);
};

class GmMapObserverLayer : public GmMapLayer {
public:
    explicit GmMapObserverLayer (GmMapWindowView * view);
    ~GmMapObserverLayer () override;
    void Update (float seconds) override;
    int  OnMouseDown (const FrameMouseMsg & mouse) override;
    void OnMouseMove (const FrameMouseMsg & mouse) override;
    void OnUiMsg (unsigned msgId, const void * payload) override;
    void Render () override;

    TArray<unsigned> m_agentIds{ 64 };
    HGrDynaset       m_dots = nullptr;
    TArray<unsigned> m_scratch{ 64 };
    uint32_t         m_selectionPending = 0;
    MathVec3         m_max{}, m_min{};
    HGrModel         m_dotsModel = nullptr;
    TArray<MathVec2> m_positions{ 32 };  // scene units
    unsigned         m_followedId = 0;
    HGrModel         m_ring       = nullptr;
    unsigned         m_hoveredId  = 0;

private:
    // The nearest agent with a view within 7 / z map pixels; 0 when none.
    unsigned Pick (const FrameMouseMsg & mouse) const;
};
