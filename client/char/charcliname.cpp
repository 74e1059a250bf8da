// Stand-in of the character client's player names: a process-wide list that
// its tests and those of its callers fill.

#include "client/char/charcli.h"

#include "base/rtl/array.h"

namespace {

constexpr unsigned CHAR_DISPLAY_NAME_STRING = 2729;

struct CharCliNameEntry {
    unsigned         playerId;
    TArray<wchar_t> * displayName;
};

TArray<CharCliNameEntry> s_charCliNames;

CharCliNameEntry * CharCliFindName (unsigned playerId) {
    for (CharCliNameEntry & entry : s_charCliNames)
        if (entry.playerId == playerId)
            return &entry;
    return nullptr;
}

} // namespace

CodedText CharCliPlayerGetName (unsigned playerId) {
    CharCliNameEntry * entry = CharCliFindName(playerId);
    return entry ? entry->displayName->Ptr() : nullptr;
}

void CharCliPlayerSetName (unsigned playerId, const wchar_t name[]) {
    CharCliNameEntry * entry = CharCliFindName(playerId);
    if (!name) {
        if (entry) {
            delete entry->displayName;
            s_charCliNames.DeleteUnordered((unsigned) (entry - s_charCliNames.Ptr()));
        }
        return;
    }
    if (!entry) {
        s_charCliNames.Add({ playerId, new TArray<wchar_t> });
        entry = &s_charCliNames[s_charCliNames.Count() - 1];
    }
    TextEncodeParamsToBuffer(entry->displayName, CHAR_DISPLAY_NAME_STRING, { { 7, name } });
}
