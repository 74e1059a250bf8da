// Agent sounds: weapon impacts by the target's material, footsteps by the
// ground, the armour's rustle, missiles in flight and the scripted hit
// sounds.

#include "client/present/avsound.h"

#include <array>
#include <bit>
#include <cstdio>

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "base/rtl/str.h"
#include "client/present/avaction.h"

namespace {

constexpr unsigned AV_IMPACT_CLASSES   = 7;
constexpr unsigned AV_MATERIAL_BITS    = 10;
constexpr unsigned AV_PLAY_FLAGS       = 0x41;
constexpr unsigned AV_PLAY_FLAGS_OWN   = 0x2041;
constexpr unsigned AV_DETACHED_FLAGS   = 0x1;
constexpr unsigned AV_DETACHED_OWN     = 0x2001;

// By impact class 1 to 7 and material bit 0 to 9.
constexpr uint32_t AV_IMPACT_FILES[AV_IMPACT_CLASSES][AV_MATERIAL_BITS] = {
    { 79815, 87269, 79822, 79828, 175198, 89729, 79839, 79840, 175204, 79839 },
    { 78310, 111855, 78332, 78343, 175210, 111855, 78354, 78522, 175214, 78354 },
    { 78959, 78970, 78981, 78986, 175220, 111856, 79008, 79019, 175221, 79008 },
    { 175238, 175249, 175260, 175271, 175272, 175283, 175294, 175300, 175311, 175294 },
    { 205556, 205567, 205578, 205589, 205590, 205601, 205612, 205623, 205634, 205612 },
    { 205645, 205656, 205667, 205678, 205679, 205690, 205701, 205712, 205723, 205701 },
    { 80405, 79041, 79050, 79504, 175316, 111857, 79085, 79096, 175320, 79085 },
};

// Classes 8 to 14 have one sound for every material.
constexpr uint32_t AV_IMPACT_DEFAULTS[15] = { 0, 0, 0, 0, 0, 0, 0, 0, 111858, 107746, 111859, 107738, 111861, 107742, 111860 };

// The extra sound of a busy fight, by class.
constexpr uint32_t AV_CROWD_FILES[8] = { 0, 0, 78952, 78953, 175227, 205545, 0, 35027 };

// Model-file keys of each material bit for the impacts of class 0, and the
// key tried last.
constexpr uint32_t AV_MATERIAL_KEYS[AV_MATERIAL_BITS][2] = {
    { 0x301369CE, 0x314AC299 }, { 0x34BCBF43, 0x33D97C67 }, { 0x3002959E, 0x314AC299 }, { 0x32F8E42D, 0x4C0EC2AB },
    { 0x3732DB6D, 0x32F8E42D }, { 0x33D97C67, 0x34BCBF43 }, { 0x4C0EC2AB, 0x32F8E42D }, { 0x314AC299, 0x301369CE },
    { 0x300F55E9, 0x314AC299 }, { 0x4C0EC2AB, 0x32F8E42D },
};
constexpr uint32_t AV_MATERIAL_KEY_LAST = 0x371374D6;
constexpr unsigned AV_MATERIAL_FALLBACK_CLASS = 3;

constexpr uint32_t AV_VAR_HEAVY     = 0xD2064289;
constexpr uint32_t AV_VAR_FATAL     = 0xD204D98E;

// Busy fights: the impacts of the last four buckets of 1.5 seconds.
constexpr unsigned AV_BUCKETS       = 4;
constexpr float    AV_BUCKET_LENGTH = 1.5f;
constexpr float    AV_BUCKET_RECIP  = 0.6666667f;
constexpr float    AV_BUCKETS_STALE = 12;  // eight bucket lengths
constexpr unsigned AV_CROWD_TOTAL   = 15;
constexpr uint32_t AV_CROWD_CHANCE  = 6;

struct AvImpactCounter {
    unsigned counts[AV_BUCKETS] = {};
    unsigned ring               = 0;
    unsigned total              = 0;
    double   bucketStart        = 0;
};

AvImpactCounter s_impacts;

constexpr struct {
    uint32_t flag;
    uint32_t files[2];
} AV_ARMOUR_FILES[] = {
    { 0x20, { 230139, 230128 } }, { 0x2, { 230040, 230029 } }, { 0x200, { 230106, 230095 } }, { 0x40, { 230073, 230062 } },
};

constexpr uint32_t AV_FILE_ARROW      = 301114;
constexpr float    AV_ARROW_AT        = 0.9f;
constexpr float    AV_ARROW_LEAD      = 0.22f;
constexpr int32_t  AV_ARROW_DELAY_MIN = 100;
constexpr uint32_t AV_VAR_ARROW_DELAY = 0xF604410C;

constexpr uint32_t AV_FILE_SCRIPTED   = 276806;
constexpr uint32_t AV_VAR_SCRIPTED_A  = 0x590BA63D;
constexpr uint32_t AV_VAR_SCRIPTED_C  = 0x590BC47E;
constexpr uint32_t AV_VAR_SCRIPTED_B  = 0x590BC668;

constexpr uint32_t AV_SOUND_EFFECT_FILES[AV_SOUND_EFFECTS] = { 230194 };

FAvSoundPlay s_play = SndPlay3d;

// The model's sound keys by index (AvSoundPlayModelKey).
constexpr uint32_t AV_SOUND_MODEL_KEYS[AV_SOUND_KEYS] = { 0x300F0AA8, 0xC0933155, 0x9D240AA8,
                                                          0x4FA575C2, 0x7F99CF5D, 0x3282286F };

// The files a model lists under a key, between two calls.
TArray<const wchar_t *> s_reusableFileArray;

// Footstep keys by ((ground - 1) x 20 + (variant - 1) x 2 + foot). The model
// files list their footstep sounds under these hashed names: the first two
// are the stock ones, the others hash our content's names "footstep
// GG VV F" (ground, variant, foot).
constexpr unsigned AV_FOOTSTEP_GROUNDS  = 12;
constexpr unsigned AV_FOOTSTEP_VARIANTS = 10;
constexpr unsigned AV_FOOTSTEP_KEYS     = AV_FOOTSTEP_GROUNDS * AV_FOOTSTEP_VARIANTS * 2;
constexpr unsigned AV_FOOTSTEP_VARIANT_DEFAULT = 2;
constexpr uint32_t AV_FOOTSTEP_STOCK[2] = { 0xD5197425, 0xD51974AF };

const std::array<uint32_t, AV_FOOTSTEP_KEYS> & FootstepKeys () {
    static const std::array<uint32_t, AV_FOOTSTEP_KEYS> keys = [] {
        std::array<uint32_t, AV_FOOTSTEP_KEYS> table{};
        for (unsigned i = 0; i < AV_FOOTSTEP_KEYS; ++i) {
            char name[32];
            snprintf(name, sizeof(name), "footstep %02u %02u %u", i / 20 + 1, i % 20 / 2 + 1, i % 2);
            table[i] = i < 2 ? AV_FOOTSTEP_STOCK[i] : StrHashA(name);
        }
        return table;
    }();
    return keys;
}

HSound PlayFile (uint32_t fileId, unsigned flags, const MathVec3 & position, float distance) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    return s_play(path, flags, position, distance);
}

void PlayDetached (uint32_t fileId, bool own, const MathVec3 & position, float distance,
                   std::initializer_list<std::pair<uint32_t, int32_t>> vars) {
    HSound sound = PlayFile(fileId, own ? AV_DETACHED_OWN : AV_DETACHED_FLAGS, position, distance);
    if (!sound)
        return;
    for (const auto & [key, value] : vars)
        SndSetScriptVar(sound, key, value);
    SndDetach(sound);
    HandleClose(sound);
}

// The bucket of now takes the impact; a crowd sound answers a busy fight.
void CountImpact (unsigned impactClass, const MathVec3 & position) {
    const double now = AvTriggerClock();
    if (now - s_impacts.bucketStart >= AV_BUCKETS_STALE) {
        s_impacts = {};
        s_impacts.bucketStart = now;
    } else {
        const auto elapsed = (unsigned) ((now - s_impacts.bucketStart) * AV_BUCKET_RECIP);
        for (unsigned i = 0; i < elapsed; ++i) {
            s_impacts.ring = (s_impacts.ring + 1) % AV_BUCKETS;
            s_impacts.total -= s_impacts.counts[s_impacts.ring];
            s_impacts.counts[s_impacts.ring] = 0;
        }
        s_impacts.bucketStart += elapsed * AV_BUCKET_LENGTH;
    }
    ++s_impacts.counts[s_impacts.ring];
    ++s_impacts.total;
    const uint32_t crowd = impactClass < std::size(AV_CROWD_FILES) ? AV_CROWD_FILES[impactClass] : 0;
    if (s_impacts.total > AV_CROWD_TOTAL && crowd && RandomRange(0, AV_CROWD_CHANCE) == 0)
        PlayFile(crowd, AV_PLAY_FLAGS, position, 0);
}

uint32_t TableFile (unsigned impactClass, unsigned bit) {
    if (impactClass >= 1 && impactClass <= AV_IMPACT_CLASSES)
        return AV_IMPACT_FILES[impactClass - 1][bit];
    return impactClass < std::size(AV_IMPACT_DEFAULTS) ? AV_IMPACT_DEFAULTS[impactClass] : 0;
}

// One set bit of the material word, chosen at random among them.
unsigned PickMaterialBit (uint32_t materials) {
    unsigned pick = RandomRange(0, (uint32_t) std::popcount(materials));
    for (unsigned bit = 0;; ++bit) {
        if ((materials >> bit & 1) && pick-- == 0)
            return bit;
    }
}

} // namespace

void AvSoundSetPlayer (FAvSoundPlay play) {
    s_play = play ? play : SndPlay3d;
}

void AvSoundInit () {
    s_impacts = {};
}

void AvSoundShutdown () {
    s_reusableFileArray.Destroy();
}

bool AvSoundPickFile (HModel model, uint32_t key, wchar_t path[]) {
    ASSERT(!s_reusableFileArray.Count());
    if (!model)
        return false;
    ModelGetFiles(model, key, &s_reusableFileArray);
    const unsigned  count = s_reusableFileArray.Count();
    const wchar_t * name  = count ? s_reusableFileArray[count > 1 ? RandomRange(0, count) : 0] : nullptr;
    s_reusableFileArray.SetCount(0);
    // Sounds are archive files: a longer name (a damaged list) names none.
    if (!name || StrLen(name) >= FILE_ID_MAX_PATH)
        return false;
    StrCopy(path, name, FILE_ID_MAX_PATH);
    return true;
}

HSound AvSoundPlayModelKey (HModel model, unsigned index, const MathVec3 & position, bool own) {
    ASSERT(index < AV_SOUND_KEYS);
    wchar_t path[FILE_ID_MAX_PATH];
    if (!AvSoundPickFile(model, AV_SOUND_MODEL_KEYS[index], path))
        return nullptr;
    return s_play(path, own ? AV_PLAY_FLAGS_OWN : AV_PLAY_FLAGS, position, 0);
}

void AvSoundPlayImpact (HModel model, unsigned impactClass, uint32_t materials, const MathVec3 & position,
                        float distance, bool heavy, bool fatal, bool own) {
    CountImpact(impactClass, position);
    // Only the first ten bits name materials; the target's word comes from its equipment.
    materials &= (1u << AV_MATERIAL_BITS) - 1;
    if (!materials) {
        LogPrintf(LOG_ERROR, "Impact sound of class %u without a target material", impactClass);
        return;
    }
    const unsigned bit = PickMaterialBit(materials);
    wchar_t        path[FILE_ID_MAX_PATH];
    bool           found = false;
    if (impactClass == 0) {
        for (uint32_t key : { AV_MATERIAL_KEYS[bit][0], AV_MATERIAL_KEYS[bit][1], AV_MATERIAL_KEY_LAST }) {
            if ((found = AvSoundPickFile(model, key, path)))
                break;
        }
    }
    if (!found) {
        const uint32_t file = TableFile(impactClass ? impactClass : AV_MATERIAL_FALLBACK_CLASS, bit);
        if (!file)
            return;
        MakeArchiveFilePath(path, file);
    }
    HSound sound = s_play(path, own ? AV_DETACHED_OWN : AV_DETACHED_FLAGS, position, distance);
    if (!sound)
        return;
    if (heavy)
        SndSetScriptVar(sound, AV_VAR_HEAVY, 1);
    if (fatal)
        SndSetScriptVar(sound, AV_VAR_FATAL, 1);
    SndDetach(sound);
    HandleClose(sound);
}

uint32_t AvSoundFootstepKey (unsigned foot, unsigned variant, unsigned groundType) {
    if (!variant)
        variant = AV_FOOTSTEP_VARIANT_DEFAULT;
    const unsigned index = (groundType - 1) * 20 + (variant - 1) * 2 + foot;
    return groundType && index < AV_FOOTSTEP_KEYS ? FootstepKeys()[index] : 0;
}

void AvSoundPlayFootstep (HModel model, unsigned foot, unsigned variant, unsigned groundType,
                          const MathVec3 & position, bool own) {
    // The ground comes from the map's surface data.
    if (!groundType) {
        LogPrintf(LOG_ERROR, "Footstep on ground type 0");
        return;
    }
    const uint32_t key = AvSoundFootstepKey(foot, variant, groundType);
    wchar_t        path[FILE_ID_MAX_PATH];
    if (!model || !key || !AvSoundPickFile(model, key, path))
        return;
    HandleCloseSafe(s_play(path, own ? AV_PLAY_FLAGS_OWN : AV_PLAY_FLAGS, position, 0));
}

void AvSoundPlayArmour (unsigned table, uint32_t armour, const MathVec3 & position, bool own) {
    const int quality = SndGetQuality();
    if (quality == 0 || (!own && quality < 2) || table > 1)
        return;
    for (const auto & row : AV_ARMOUR_FILES) {
        if (armour & row.flag) {
            PlayFile(row.files[table], own ? AV_PLAY_FLAGS_OWN : AV_PLAY_FLAGS, position, 0);
            return;
        }
    }
}

void AvSoundPlayArrow (float flightTime, const MathVec3 & source, const MathVec3 & target, bool own) {
    const MathVec3 at    = { source.x + (target.x - source.x) * AV_ARROW_AT, source.y + (target.y - source.y) * AV_ARROW_AT,
                             source.z + (target.z - source.z) * AV_ARROW_AT };
    const int32_t  delay = std::max(AV_ARROW_DELAY_MIN, (int32_t) ((flightTime - AV_ARROW_LEAD) * 1000));
    PlayDetached(AV_FILE_ARROW, own, at, 0, { { AV_VAR_ARROW_DELAY, delay } });
}

void AvSoundPlayScripted (uint32_t a, uint32_t b, uint32_t c, const MathVec3 & position, bool own) {
    const int32_t highest = b ? 31 - std::countl_zero(b) : 0;
    PlayDetached(AV_FILE_SCRIPTED, own, position, 0,
                 { { AV_VAR_SCRIPTED_A, (int32_t) a }, { AV_VAR_SCRIPTED_C, (int32_t) c }, { AV_VAR_SCRIPTED_B, highest } });
}

void AvSoundPlayFile (uint32_t fileId, const MathVec3 & position, bool own) {
    PlayFile(fileId, own ? AV_PLAY_FLAGS_OWN : AV_PLAY_FLAGS, position, 0);
}

void AvSoundPlayEffect (unsigned effect, const MathVec3 & position, bool own) {
    ASSERT(effect < AV_SOUND_EFFECTS && "effect < SOUND_EFFECTS");
    AvSoundPlayFile(AV_SOUND_EFFECT_FILES[effect], position, own);
}
