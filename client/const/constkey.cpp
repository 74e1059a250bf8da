// Key names and default key bindings.

#include "client/const/constkey.h"

#include "base/os/osinput.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

struct ConstKeyInfo {
    uint32_t keyTextId;
    uint32_t commandTextId;
};

#include "constkey_tables.inc"

STATIC_ASSERT(arrsize(s_keyNames) == KEYS);
STATIC_ASSERT(arrsize(s_defaultKeyMap) == KEYS);
STATIC_ASSERT(arrsize(s_keyInfo) == CONST_KEY_TERM - CONST_KEY_FIRST);

// Commands that share a name and tell themselves apart by a number (1 =
// number) and a group (2 = group, 0 for none).
struct KeyFamily {
    unsigned first;
    unsigned last;
    unsigned number;  // of the first key
    unsigned group;
};

constexpr KeyFamily s_keyFamilies[] = {
    { 129, 132, 1, 0 },  { 150, 157, 1, 0 },  { 198, 201, 9, 0 },  { 164, 171, 1, 0 },
    { 180, 181, 1, 0 },  { 229, 236, 1, 1 },  { 237, 244, 1, 2 },  { 245, 252, 1, 3 },
    { 262, 269, 1, 4 },  { 270, 277, 1, 5 },  { 278, 285, 1, 6 },  { 286, 293, 1, 7 },
};

constexpr unsigned STRING_KEY_CHARACTER = 8;  // shows the one character of param 7

enum : unsigned {
    KEY_NAME_F1             = 32,
    KEY_NAME_F12            = 43,
    KEY_NAME_NO_CHAR_FIRST  = 91,  // keypad and extended keys: never shown by character
    KEY_NAME_NO_CHAR_LAST   = 106,
    KEY_NAME_PAD_0          = 95,
    KEY_NAME_PAD_9          = 104,
    KEY_NAME_NUMBERED_FIRST = 107,
    KEY_NAME_NUMBERED_LAST  = 111,
};

CodedText EncodeCommand (unsigned key, unsigned textId) {
    for (const KeyFamily & family : s_keyFamilies) {
        if (key < family.first || key > family.last)
            continue;
        unsigned number = family.number + key - family.first;
        if (!family.group)
            return TextEncodeParams(textId, { { 1, number } });
        return TextEncodeParams(textId, { { 1, number }, { 2, family.group } });
    }
    return TextEncode(textId);
}

} // namespace

const uint32_t * ConstKeyGetDefaultBindings () {
    return s_defaultKeyMap;
}

CodedText ConstKeyGetNameTextId (unsigned key) {
    ASSERT(key >= CONST_KEY_FIRST);
    ASSERT(key < CONST_KEY_TERM);
    return EncodeCommand(key, s_keyInfo[key - CONST_KEY_FIRST].commandTextId);
}

CodedText ConstKeyGetName (unsigned key) {
    if (key < KEYS) {
        if (key < KEY_NAME_NO_CHAR_FIRST || key > KEY_NAME_NO_CHAR_LAST) {
            unsigned ch = InputKeyToChar(key);
            if (ch > 32 && ch != 127) {
                const wchar_t text[] = { (wchar_t) ch, 0 };
                return TextEncodeParams(STRING_KEY_CHARACTER, { { 7, text } });
            }
        }
        if (key >= KEY_NAME_F1 && key <= KEY_NAME_F12)
            return TextEncodeParams(s_keyNames[key], { { 1, key - KEY_NAME_F1 + 1 } });
        if (key >= KEY_NAME_PAD_0 && key <= KEY_NAME_PAD_9)
            return TextEncodeParams(s_keyNames[key], { { 1, key - KEY_NAME_PAD_0 } });
        if (key >= KEY_NAME_NUMBERED_FIRST && key <= KEY_NAME_NUMBERED_LAST)
            return TextEncodeParams(s_keyNames[key], { { 1, key - KEY_NAME_NUMBERED_FIRST + 1 } });
        return TextEncode(s_keyNames[key]);
    }
    ASSERT(key - CONST_KEY_FIRST < arrsize(s_keyInfo));
    return EncodeCommand(key, s_keyInfo[key - CONST_KEY_FIRST].keyTextId);
}
