#pragma once
// The material-effects table file ("KMET"): per effect key the texture
// layers an effect adds to a layered material, and the material file,
// textures and constants that replace each binary material. The file is
// kept whole in memory and read in place through self-relative offsets, so
// the load checks every offset, count and index it holds before anything
// reads it; the readers below rely on that check.

#include <cstdint>

#include "base/rtl/array.h"

constexpr uint32_t KMET_TAG           = 'K' | 'M' << 8 | 'E' << 16 | (uint32_t) 'T' << 24;
constexpr uint32_t KMET_VERSION       = 1;
constexpr unsigned KMET_HEADER_BYTES  = 76;
constexpr uint32_t KMET_FLAG_FILE_IDS = 0x1;  // textures and materials named by archive file id

enum : uint32_t {
    KMET_TEX_COLOR = 0,
    KMET_TEX_FILE  = 1,
    KMET_TEX_NONE  = 2,
};
enum : uint32_t {
    KMET_BINARY_TEX_EFFECT = 1,
    KMET_BINARY_TEX_MODEL  = 2,
};
enum : uint32_t {
    KMET_CONST_MATERIAL = 3,
    KMET_CONST_ANIMATED = 4,
};

// Appends the file's bytes to dataBuffer and checks them; 1 with data
// pointing at the checked bytes, else 0 with data null.
int  KmetLoad (const wchar_t fileName[], TArray<uint8_t> * dataBuffer, uint8_t ** data);
// Turns the layers' operations, texture flags and slots into graphics core
// values, in place; once per load.
void KmetConvert (uint8_t * data);

struct KmetLayer {
    uint32_t op;
    uint32_t texType;
    uint32_t texIndex;
    uint32_t texFlags;
    int32_t  slot;
};

struct KmetBinaryEntry {
    uint32_t        materialId;    // with KMET_FLAG_FILE_IDS; 0 for none
    const uint8_t * materialPath;  // else: a wide path, empty for none
    uint32_t        texCount;
    const uint8_t * texTypes;      // u32 each, as the readers below take them
    const uint8_t * texIndexes;
    uint32_t        constCount;
    const uint8_t * constNames;
    const uint8_t * constTypes;
    const uint8_t * constValues;
};

// Readers of checked data. Wide strings in the file may sit unaligned, so
// they are copied out (chars includes the terminator).
uint32_t KmetU32 (const uint8_t * at);
uint32_t KmetFlags (const uint8_t * data);
// The index of the key, or -1.
int      KmetFindEffect (const uint8_t * data, uint32_t key);
uint32_t KmetEffectFlags (const uint8_t * data, unsigned effect);
unsigned KmetLayerCount (const uint8_t * data, unsigned effect);
KmetLayer KmetGetLayer (const uint8_t * data, unsigned effect, unsigned layer);
unsigned KmetTextureCount (const uint8_t * data);
unsigned KmetColorCount (const uint8_t * data);
uint32_t KmetColor (const uint8_t * data, unsigned index);
// A texture's file id, or 0 and its path.
uint32_t KmetTexture (const uint8_t * data, unsigned index, wchar_t path[], unsigned chars);
void     KmetCopyPath (const uint8_t * at, wchar_t path[], unsigned chars);
// The binary material named by file id or by lower-case path; -1 if absent.
int      KmetFindBinaryById (const uint8_t * data, uint32_t fileId);
int      KmetFindBinaryByPath (const uint8_t * data, const wchar_t path[]);
KmetBinaryEntry KmetGetBinary (const uint8_t * data, unsigned effect, unsigned binary);
const char *    KmetConstName (const uint8_t * data, unsigned index);
// The 16 bytes of a constant value.
const uint8_t * KmetConstValue (const uint8_t * data, unsigned index);
