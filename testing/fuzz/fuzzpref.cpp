// What the preference blobs need of the rest of the client in this build:
// the frame notices, the senders and the save scheduling do nothing; the
// default key table is the identity.

#include "testing/fuzz/fuzzpref.h"

#include "base/os/ossysteminfo.h"
#include "client/char/chclireq.h"
#include "client/const/constkey.h"
#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"

#include <cstring>

namespace {

struct FuzzPrefKeys {
    uint32_t keys[KEYS];
    FuzzPrefKeys () {
        for (unsigned i = 0; i < KEYS; ++i)
            keys[i] = i;
    }
};

const FuzzPrefKeys s_fuzzPrefKeys;

} // namespace

void FrameBroadcastMsg (unsigned, void *, void *) {}
void FrameSetKeyRemap (unsigned, const uint32_t[]) {}
int32_t GcApiGetHomeTerritory () { return 0; }
bool GcApiSetAccountData (unsigned, const void *) { return true; }
void CharCliUploadCharacterData (unsigned, const void *) {}
const uint32_t * ConstKeyGetDefaultBindings () { return s_fuzzPrefKeys.keys; }
unsigned OsGetUserLanguage () { return 0; }
void PrefSetDirty (unsigned, unsigned) {}

void FuzzPrefReset () {
    PrefState & state = PrefStateGet();
    memset(&state, 0, sizeof(state));
    state.initialized = true;
    PrefOverridesClear();
    for (unsigned id = 0; id < PREF_WINDOWS; ++id)
        PrefWindowGetDefault(id, &state.windows[id]);
    memcpy(state.keys, s_fuzzPrefKeys.keys, sizeof(state.keys));
}
