// Positional sounds that follow their instance, and the script values passed
// to them.

#include "base/rtl/handle.h"
#include "base/os/ospath.h"
#include "engine/model/mdlintern.h"
#include "engine/model/mdlloadlocal.h"
#include "engine/model/modelinst.h"
#include "engine/sound/snd.h"

namespace {

template <typename Fn>
void ForEachSound (ModelInstance * inst, Fn fn) {
    for (TArray<ModelSound> * sounds : { &inst->m_loopSounds, &inst->m_ambientSounds })
        fn(*sounds);
}

} // namespace

void ModelSetSoundVar (HModel model, uint32_t key, int32_t value) {
    ModelInstance *         inst = ModelResolve(model, "iModel");
    TArray<ModelSoundVar> & vars = inst->m_soundVars;
    unsigned                lo   = 0;
    unsigned                hi   = vars.Count();
    while (lo < hi) {
        const unsigned mid = lo + (hi - lo) / 2;
        if (vars[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < vars.Count() && vars[lo].key == key) {
        if (vars[lo].value == value)
            return;
        vars[lo].value = value;
    } else {
        vars.Insert(lo, { key, value });
    }
    ForEachSound(inst, [&] (TArray<ModelSound> & sounds) {
        for (const ModelSound & sound : sounds)
            SndSetScriptVar(sound.sound, key, value);
    });
}

void ModelStartEventSound (ModelInstance * inst, const ModelSkeleton * skel, const uint8_t * entry, uint32_t flags,
                           TArray<ModelSound> * sounds) {
    const uint32_t  index = MdlU32(entry + 4);
    const wchar_t * name  = index < skel->m_soundNames.count ? skel->m_soundNames.names[index] : nullptr;
    if (!name)
        return;
    wchar_t path[OS_MAX_PATH];
    ModelResolvePath(skel->Name(), name, path, OS_MAX_PATH);
    const MathVec3 local = { (float) (int16_t) MdlU16(entry + 12), (float) (int16_t) MdlU16(entry + 14),
                             (float) (int16_t) MdlU16(entry + 16) };
    HSound sound = SndPlay3d(path, flags, ModelOrientPoint(inst, local), MdlF32(entry + 8));
    for (const ModelSoundVar & var : inst->m_soundVars)
        SndSetScriptVar(sound, var.key, var.value);
    sounds->Add({ sound, local });
}

void ModelUpdateSounds (ModelInstance * inst) {
    inst->m_flags &= ~MODEL_INSTANCE_FLAG_HAS_SOUNDS;
    bool playing = false;
    ForEachSound(inst, [&] (TArray<ModelSound> & sounds) {
        for (unsigned i = 0; i < sounds.Count();) {
            if (SndSetPosition(sounds[i].sound, ModelOrientPoint(inst, sounds[i].local))) {
                playing = true;
                ++i;
                continue;
            }
            // The last sound moves into the hole and is handled next.
            HandleCloseSafe(sounds[i].sound);
            sounds.DeleteUnordered(i);
        }
    });
    if (playing)
        inst->m_flags |= MODEL_INSTANCE_FLAG_HAS_SOUNDS;
}
