#pragma once
// The overlay records and the map's overlay list.

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/handle.h"
#include "base/rtl/list.h"
#include "engine/gr/grgeo.h"
#include "engine/gr/grmat.h"
#include "engine/map/overlay/mapoverlay.h"

struct Map;

struct MapOverlayLayer {
    HGrTexture texture;  // one reference
    uint32_t   flags;
    float      params[MAP_OVERLAY_PARAMS];
};

enum : uint32_t {
    MAP_OVERLAY_CIRCLE = 0x1,  // else a rectangle
    MAP_OVERLAY_DIRTY  = 0x2,  // its geometry is out of date
    MAP_OVERLAY_HIDDEN = 0x4,
};

class CMapOverlay : public RefObject {
public:
    ~CMapOverlay () override;

    uint32_t                checksum = 0;  // of the last geometry query
    Argb                    color    = 0;  // the high byte is the overlay's alpha
    float                   sine     = 0;
    float                   cosine   = 0;
    uint32_t                flags    = 0;
    HGrGeoset               geoset   = nullptr;
    TArray<MapOverlayLayer> layers{ 4 };
    HGrMaterial             material = nullptr;
    HGrModel                model    = nullptr;
    MapPoint                position = {};
    float                   radius   = 0;  // a rectangle's half diagonal
    MathRect                localRect = {};
    float                   sx = 0, sy = 0;  // texture factors of the shape
    float                   textureScale = 1;
    TLink                   link;
};

// Embedded in the map.
class CMapOverlayList {
public:
    ~CMapOverlayList () {
        ReleaseDrawn();
        if (m_list.Head())
            ErrorAssert("!m_list.Head()", __FILE__, __LINE__);
    }
    void ReleaseDrawn () {
        for (HGrModel model : drawn)
            HandleClose(model);
        drawn.SetCount(0);
    }

    double             time = 0;  // seconds drawn while the list was not empty
    TList<CMapOverlay> m_list{ &CMapOverlay::link };
    bool               cameraMoved = false;
    // What the last draw appended: duplicates, closed at the next draw, so
    // that an overlay closed before its frame renders (a shadow that changes
    // its shape while the agents are collected) leaves the frame's list a
    // live model.
    TArray<HGrModel>   drawn;
};

// From MapDraw: rebuilds what is out of date, animates the layers and
// appends the models of the shown overlays.
void MapOverlaysDraw (Map * map, float elapsedSeconds, TArray<HGrModel> * models);
// Asserts that the handle is an overlay's.
CMapOverlay * MapOverlayFromHandle (HMapOverlay overlay);
