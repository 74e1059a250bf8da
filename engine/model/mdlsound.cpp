// Positional sounds that follow their instance, and the script values passed
// to them.

#include "base/rtl/handle.h"
#include "engine/model/mdlintern.h"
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
