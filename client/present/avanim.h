#pragma once
// Character animations. A character view names one of 63 animations; the
// animation's name group and the stance letter of the held weapons make the
// model sequence's id. What a model file offers is looked up once and kept
// in its animation data, shared by every view of that file.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/hash.h"
#include "base/rtl/list.h"
#include "engine/model/modelinst.h"

constexpr unsigned AV_ANIMS        = 63;
constexpr unsigned AV_ANIM_NONE    = 63;
constexpr unsigned AV_STANCES      = 12;
constexpr unsigned AV_STANCE_PREFS = 8;
// Group values -2 to -4 name no model group: the caller plays its own
// sequence; -1 is no group.
constexpr int64_t  AV_ANIM_GROUP_NONE = -1;
// Play flag bit 2: the sequence plays once; clear, it loops.
constexpr unsigned AV_ANIM_PLAY_ONCE = 0x4;
constexpr uint32_t AV_ANIM_ATTACK    = 0x20;

struct AvAnimRow {
    int64_t  groups[2];
    uint16_t priority;
    uint8_t  lookup;  // bit 0: the first attempt tries the stance's own letter only
    uint16_t state;   // AV_STATE_FLAG_* set while it plays
    uint8_t  attack;  // AV_ANIM_ATTACK set while it plays
    uint8_t  keep;    // AV_ANIM_ATTACK: the attack bit survives its start
    uint8_t  play;    // sequence flags
};
extern const AvAnimRow g_avAnimRows[AV_ANIMS];

struct AvStanceRow {
    char    letter;
    uint8_t prefs[AV_STANCE_PREFS];  // itself first
};
extern const AvStanceRow g_avStanceRows[AV_STANCES];

// A run of sequences with one id in the model: the variants of one animation.
struct AvAnimSeq {
    uint32_t id;
    unsigned first;
    unsigned count;
};

// The animation data of one model file: the sequences by id, the lookups
// already made (per stance and animation: 0 unresolved, AV_ANIM_SLOT_NONE
// none, else the run's index + 1), its idle variants and attach keys.
constexpr uint16_t AV_ANIM_SLOT_NONE = 0xFFFF;

class AvAnimData : public THashKeyStrCopyI {
public:
    explicit AvAnimData (const wchar_t fileName[]) : THashKeyStrCopyI(fileName) {}

    unsigned          m_refs = 0;
    TArray<uint16_t>  m_lookup;
    TArray<AvAnimSeq> m_dataArray;
    TArray<uint32_t>  m_idles;
    TArray<uint32_t>  m_attachKeys;  // ascending
    unsigned          m_releaseMs = 0;
    THashLink         m_hashLink;
    TLink             m_unusedLink;
};

// The process's cache of animation data. The clock is TimeGetMs unless a
// test gives its own (null restores it).
using FAvAnimClock = unsigned (*)();
void         AvCharAnimCacheInit (FAvAnimClock clock);
// The shared entry of the model's file with one more reference; idles: the
// class plays idle variants.
AvAnimData * AvCharAnimGet (HModel model, bool idles);
void         AvCharAnimRelease (AvAnimData * entry);
// At AvDestroyAll: deletes the entries nothing holds any longer.
void         AvCharAnimDestroyAll ();
// Entries in the cache, used or not.
unsigned     AvCharAnimCount ();

// The sequence of the animation for the stance: false, id AV_SEQ_NONE and
// index 0 when the model has none.
bool     AnimLookup (AvAnimData * entry, unsigned stance, unsigned animation, uint32_t * seqId, int * seqIndex);
bool     AnimHasAttachKey (const AvAnimData * entry, uint32_t key);
// A sequence of the group for the stance's letter, its second or third
// preference or the letter u; index: the first.
bool     AnimHasGroup (const AvAnimData * entry, unsigned stance, uint32_t group, int * index);
// A random idle variant, AV_SEQ_NONE without one.
uint32_t AnimRandomIdle (const AvAnimData * entry);
