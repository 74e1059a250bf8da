#pragma once
// The props store's records, shared by the files of engine/map/props only.

#include "engine/map/props/props.h"

#include "base/rtl/hash.h"
#include "engine/map/services/msfade.h"
#include "engine/services/partition.h"

constexpr float    PROPS_RANGE          = 21504.0f;
constexpr float    PROPS_RANGE_MAX      = 36864.0f;
constexpr float    PROP_DEFAULT_RANGE   = 200.0f;
constexpr unsigned PROPS_CHUNK_TILES    = 16;
constexpr unsigned PROPS_VIS_LEVEL      = 3;  // log2(PROPS_CHUNK_TILES) - 1
constexpr unsigned PROPS_VIS_MODE_NORMAL = 6;
constexpr unsigned PROPS_VIS_MODES      = 7;
constexpr unsigned PROPS_RENDER_TARGET  = 3;

// PropModelFile flags.
constexpr uint32_t PROP_MODEL_EXTENT_READ = 1;
constexpr uint32_t PROP_MODEL_NO_FADE     = 2;

struct PropModelFile : THashKeyStrCopyI {
    explicit PropModelFile (const wchar_t name[]) : THashKeyStrCopyI(name) {}

    float     radius = 0;
    float     top    = 0;
    float     bottom = 0;
    uint32_t  flags  = 0;
    THashLink link;
};

struct PropKeyRecord : THashKeyVal<uint32_t> {
    uint32_t  propIndex = 0;
    THashLink link;
};

struct PropColorEntry {
    uint32_t  hash;
    PropColor color;
};

struct PropCallbackEntry {
    uint32_t             key;
    FPropTextureCallback callback;
};

namespace IProps {
struct Prop {
    uint16_t        colorIndex = 0;
    uint16_t        callbackIndex = 0;
    PartitionEntry  entry;
    uint32_t        index = 0;
    MathVec3        position = {};
    MathVec3        forward = {};
    MathVec3        up = {};
    float           scale = 1;
    PropModelFile * modelData = nullptr;
    HModel          model = nullptr;
    uint32_t        animatedFrame = 0;
    uint32_t        drawnFrame = 0;
    uint32_t        grIndex = 0;
    uint32_t        grCount = 0;
    uint32_t        sequenceId = 0;
    uint32_t        sequenceFlags = 0;
    uint32_t        flags = 0;
    float           opacity = 1;
    float           fadeTimer = MAP_FADE_TIMER_FULL;
    uint32_t        footprintCount = 0;
    uint32_t        footprintStart = 0;
    PropKeyRecord * keyRecord = nullptr;
    wchar_t *       textureName = nullptr;
};
} // namespace IProps

// The eye-to-target segment of the latest update, for the fade.
struct PropsSegment {
    MathVec3 start;
    MathVec3 vector;
    float    length;
    MathVec3 unit;
};

struct Props {
    TArray<PropKeyRecord>                  keyRecords{ 1 };
    THash<PropKeyRecord, THashKeyVal<uint32_t>> keyHash{ &PropKeyRecord::link };
    THash<PropModelFile, THashKeyStrI>     modelFiles{ &PropModelFile::link };
    TArray<PropColorEntry>                 colors{ 10 };
    TArray<PropCallbackEntry>              callbacks{ 32 };
    TArray<PropPortalPoint>                footprints{ 32 };
    float                                  range = 0;
    uint32_t                               fadeOff = 0;
    uint32_t                               visMode = PROPS_VIS_MODE_NORMAL;
    TArray<IProps::Prop *>                 globalProps{ 64 };
    PartitionView                          partition;
    TArray<IProps::Prop *>                 propArray{ 64 };
    TArray<HGrModel>                       grModels{ 64 };
    TArray<IProps::Prop *>                 reflectionList{ 64 };
    uint32_t                               drawCounter = 1;
    TArray<IProps::Prop *>                 mainList{ 64 };
    TArray<PropCollisionPoint>             collisionPoints{ 10 };
    TArray<uint16_t>                       pathLayers{ 128 };
    TArray<PropPortalPoint>                portalPoints{ 32 };
    HGrTexture                             renderTarget = nullptr;
    PropsSegment                           segment = {};
};

// The prop's index checked against the store ("propIndex < ...").
IProps::Prop * PropGet (const Props * props, unsigned propIndex);
// Adds record i of a full block: placement, model file, range, partition.
IProps::Prop * PropAdd (Props * props, unsigned index, const uint8_t record[], const wchar_t modelName[]);
PropModelFile * PropFindModelFile (Props * props, const wchar_t name[]);
void           PropCreateModel (Props * props, IProps::Prop * prop);
// The debug view of visMode on the prop's model.
void           PropApplyVisMode (const Props * props, IProps::Prop * prop);
// The prop's blit texture (slot 2, else slot 1) restored from its file,
// then drawn by the callback (when it has one) or tinted by its colour.
void           PropApplyCallback (const Props * props, IProps::Prop * prop);
void           PropApplyColor (const Props * props, IProps::Prop * prop);
void           PropsUpdateOpacity (Props * props, float elapsed, IProps::Prop * prop);
