// The keyboard part: the focus, the modal stack, key registrations, the
// record of which frame got each held key, and the remap table.
//
// Registrations and held keys live in flat arrays in the order they were
// made, which is the order the ranking walks; walks run over copies, since a
// handler may register, unregister or destroy while a key is routed. Event
// records may come from a replayed file: one of the wrong size is dropped.

#include "engine/frame/frinputlocal.h"
#include "engine/frame/frparts.h"
#include "engine/frame/frdrive.h"
#include "engine/event/event.h"
#include "engine/event/evtinput.h"
#include "base/os/osinput.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

constexpr uint32_t KEY_ANY        = 0xffffffff;
constexpr uint32_t KEY_ESCAPE     = 9;
constexpr uint32_t KEY_FIRST_FKEY = 32;
constexpr uint32_t KEY_LAST_FKEY  = 43;

struct KeyReg {
    uint32_t key;    // KEY_ANY for an any-key registration
    uint32_t flags;
    FrameId  frame;
};

struct KeyHeld {
    uint32_t eventKey;  // the bucket: the key as the event gave it
    uint32_t code;      // the code delivered
    uint32_t flags;
    FrameId  frame;
};

struct KeyRemapTable {
    uint32_t entries[KEYS];
    KeyRemapTable () {
        for (unsigned i = 0; i < KEYS; ++i)
            entries[i] = i;
    }
};

FrameId          s_focus;
TArray<FrameId>  s_modalStack;
TArray<FrameId>  s_savedFocusStack;
TArray<KeyReg>   s_regs;
TArray<uint32_t> s_heldKeys;   // keys whose first press has come and whose release has not
TArray<KeyHeld>  s_held;
KeyRemapTable    s_remapTable;
// The frame the latest first press went to. A key's character may come after
// the key was released: the window's deactivation releases every held key,
// and it can arrive between a key-down and the character made from it.
FrameId          s_pressTarget;

bool KeyIsHeld (uint32_t key, unsigned * index) {
    for (unsigned i = 0; i < s_heldKeys.Count(); ++i) {
        if (s_heldKeys[i] == key) {
            *index = i;
            return true;
        }
    }
    return false;
}

int KeyDrawIndex (FrameId frameId) {
    unsigned        count;
    const FrameId * list = FrameCacheGetFrameList(&count);
    for (unsigned i = 0; i < count; ++i) {
        if (list[i] == frameId)
            return (int) i;
    }
    return -1;
}

bool KeyBeats (FrameId c, uint32_t fc, FrameId p, uint32_t fp, uint32_t key) {
    if (!FrameKeyCanReceive(c))
        return false;
    if (!p || !FrameKeyCanReceive(p))
        return true;
    const uint32_t x = fp ^ fc;
    if (key >= KEY_FIRST_FKEY && key <= KEY_LAST_FKEY && (x & FRAME_KEY_SPECIFIC))
        return (fc & FRAME_KEY_SPECIFIC) != 0;
    if (x & FRAME_KEY_PRIORITY)
        return (fc & FRAME_KEY_PRIORITY) != 0;
    if (p == s_focus)
        return false;
    if (c == s_focus)
        return true;
    if (x & FRAME_KEY_IGNORE_MODIFIERS)
        return (fp & FRAME_KEY_IGNORE_MODIFIERS) != 0;
    return KeyDrawIndex(c) > KeyDrawIndex(p);
}

uint32_t KeyRequiredModifiers (uint32_t key, uint32_t flags) {
    return ((flags & FRAME_KEY_ALT) || key == KEY_ALT ? FRAME_MOD_ALT : 0)
         | ((flags & FRAME_KEY_CTRL) || key == KEY_CTRL ? FRAME_MOD_CTRL : 0)
         | ((flags & FRAME_KEY_SHIFT) || key == KEY_SHIFT ? FRAME_MOD_SHIFT : 0);
}

// The best registration for the key, or for any key with KEY_ANY; false when none.
bool KeyBest (uint32_t key, uint32_t modifiers, KeyReg * best) {
    TArray<KeyReg> regs(8);
    for (const KeyReg & reg : s_regs) {
        if (reg.key == key)
            regs.Add(reg);
    }
    bool found = false;
    for (const KeyReg & reg : regs) {
        if (key != KEY_ANY && !(reg.flags & FRAME_KEY_IGNORE_MODIFIERS)
            && modifiers != KeyRequiredModifiers(key, reg.flags))
            continue;
        if (!FrameIsValid(reg.frame))
            continue;
        if (found ? KeyBeats(reg.frame, reg.flags, best->frame, best->flags, key) : FrameKeyCanReceive(reg.frame)) {
            *best = reg;
            found = true;
        }
    }
    return found;
}

void KeySendFocus (FrameId frameId, bool gained) {
    CFrame * frame = FrameLookup(frameId);
    FrameSetState(frame, gained ? FRAME_STATE_FOCUS : 0, gained ? 0 : FRAME_STATE_FOCUS);
    if (FrameIsValid(frameId))
        FrameMsgSend(frame, FRAME_MSG_FOCUS, FrameMsgFromValue(gained), nullptr);
}

// The focus goes to none; the old focus hears it.
void KeyTakeOutFocus () {
    FrameId old = s_focus;
    s_focus     = 0;
    if (FrameIsValid(old))
        KeySendFocus(old, false);
}

bool KeyFocusChange (FrameId next) {
    if (next == s_focus)
        return false;
    if (next && FrameContentIsHidden(FrameLookup(next)))
        return false;
    FrameId old = s_focus;
    KeyTakeOutFocus();
    if (old && next && (s_focus || !FrameIsValid(next)))
        return false;
    s_focus = next;
    if (next)
        KeySendFocus(next, true);
    return true;
}

// The frame's held keys end now, each with a key-up {code, 0, 0}.
void KeyReleaseHeld (FrameId frameId) {
    for (unsigned i = 0; i < s_held.Count() && FrameIsValid(frameId);) {
        if (s_held[i].frame != frameId) {
            ++i;
            continue;
        }
        FrameKeyMsg msg = { s_held[i].code, 0, 0 };
        s_held.DeleteOrdered(i);
        FrameMsgSend(FrameLookup(frameId), FRAME_MSG_KEY_UP, &msg, nullptr);
    }
}

void KeyRemoveRegs (FrameId frameId, bool (*match)(const KeyReg & reg, uint32_t key, uint32_t flags), uint32_t key,
                    uint32_t flags) {
    for (unsigned i = s_regs.Count(); i-- > 0;) {
        if (s_regs[i].frame == frameId && match(s_regs[i], key, flags))
            s_regs.DeleteOrdered(i);
    }
}

bool KeyFocusCanTakeIme () {
    return s_focus && FrameKeyCanReceive(s_focus);
}

void KeySendToFocus (unsigned msgId, void * msg) {
    if (KeyFocusCanTakeIme())
        FrameMsgSend(FrameLookup(s_focus), msgId, msg, nullptr);
}

void KeyChar (const EventCharData & data, bool fromIme) {
    FrameCharMsg msg = { (uint16_t) data.unit, data.flags, data.modifiers & EVENT_MODIFIER_MASK };
    if (fromIme) {
        KeySendToFocus(FRAME_MSG_CHAR, &msg);
        return;
    }
    KeyReg best;
    if (KeyBest(KEY_ANY, msg.modifiers, &best)) {
        if (!msg.repeat || (best.flags & FRAME_KEY_REPEAT))
            FrameMsgSend(FrameLookup(best.frame), FRAME_MSG_CHAR, &msg, nullptr);
        return;
    }
    if (!KeyFocusCanTakeIme())
        return;
    bool keyWentToFocus = s_pressTarget == s_focus;
    for (const KeyHeld & held : s_held)
        keyWentToFocus |= held.frame == s_focus;
    if (keyWentToFocus)
        FrameMsgSend(FrameLookup(s_focus), FRAME_MSG_CHAR, &msg, nullptr);
}

// ---------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------

bool KeySizeIs (const EventRecord * record, unsigned bytes) {
    if (record->bytes == bytes)
        return true;
    LogPrintf(LOG_ERROR, "Frame: key event %u of %u bytes dropped", record->id, record->bytes);
    return false;
}

void OnKeyEvent (const EventRecord * record, const void * data) {
    EventKeyData key;
    if (!KeySizeIs(record, sizeof(key)))
        return;
    memcpy(&key, data, sizeof(key));
    const uint32_t modifiers = key.modifiers & EVENT_MODIFIER_MASK;
    if (record->id == EVENT_KEY_DOWN)
        FrameKeyDown(key.key, key.flags, modifiers);
    else
        FrameKeyUp(key.key, key.flags, modifiers);
}

void OnCharEvent (const EventRecord * record, const void * data) {
    EventCharData ch;
    if (!KeySizeIs(record, sizeof(ch)))
        return;
    memcpy(&ch, data, sizeof(ch));
    KeyChar(ch, record->id == EVENT_IME_CHAR);
}

uint32_t KeyWord (const void * data, unsigned index) {
    uint32_t word;
    memcpy(&word, (const uint8_t *) data + index * 4, 4);
    return word;
}

void OnImeEvent (const EventRecord * record, const void * data) {
    switch (record->id) {
        case EVENT_IME_CANDIDATE_CHANGE:
        case EVENT_IME_CANDIDATE_OPEN: {
            FrameImeCandidateMsg msg;
            if (record->bytes < sizeof(msg.header))
                break;
            memcpy(msg.header, data, sizeof(msg.header));
            msg.data = (const uint8_t *) data + sizeof(msg.header);
            KeySendToFocus(record->id == EVENT_IME_CANDIDATE_OPEN ? FRAME_MSG_IME_CANDIDATE_OPEN
                                                                  : FRAME_MSG_IME_CANDIDATE_CHANGE, &msg);
            return;
        }
        case EVENT_IME_CANDIDATE_CLOSE:
            KeySendToFocus(FRAME_MSG_IME_CANDIDATE_CLOSE, nullptr);
            return;
        case EVENT_IME_READING: {
            FrameImeReadingMsg msg;
            if (record->bytes < sizeof(msg.header))
                break;
            memcpy(msg.header, data, sizeof(msg.header));
            msg.data = (const uint8_t *) data + sizeof(msg.header);
            KeySendToFocus(msg.header[1] ? FRAME_MSG_IME_READING : FRAME_MSG_IME_READING_CLOSE,
                           msg.header[1] ? &msg : nullptr);
            return;
        }
        case EVENT_IME_READING_CLOSE:
            KeySendToFocus(FRAME_MSG_IME_READING_CLOSE, nullptr);
            return;
        case EVENT_IME_SELECTION: {
            FrameImeCursorMsg msg;
            if (record->bytes != sizeof(msg.words))
                break;
            memcpy(msg.words, data, sizeof(msg.words));
            KeySendToFocus(FRAME_MSG_IME_COMPOSITION_CURSOR, &msg);
            return;
        }
        case EVENT_IME_COMPOSITION: {
            constexpr unsigned HEADER = 36;
            if (record->bytes < HEADER)
                break;
            const uint32_t textBytes      = KeyWord(data, 6);
            const uint32_t attributeCount = KeyWord(data, 5);
            if (textBytes > record->bytes - HEADER || textBytes % 2 ||
                attributeCount > record->bytes - HEADER - textBytes)
                break;
            FrameImeCompositionMsg msg;
            memcpy(msg.header, data, sizeof(msg.header));
            msg.attributeCount = attributeCount;
            msg.text           = (const wchar_t *) ((const uint8_t *) data + HEADER);
            msg.chars          = textBytes / 2;
            msg.attributes     = msg.attributeCount ? (const uint8_t *) data + HEADER + textBytes : nullptr;
            KeySendToFocus(FRAME_MSG_IME_COMPOSITION, &msg);
            return;
        }
    }
    LogPrintf(LOG_ERROR, "Frame: input method event %u of %u bytes dropped", record->id, record->bytes);
}

} // namespace

// ---------------------------------------------------------------------------
// Routing
// ---------------------------------------------------------------------------

bool FrameKeyCanReceive (FrameId frameId) {
    if (!FrameIsValid(frameId))
        return false;
    if (FrameContentIsHidden(FrameLookup(frameId)) || !FrameIsTreeEnabled(frameId))
        return false;
    if (frameId == s_focus || !s_modalStack.Count())
        return true;
    return FrameIsAncestor(s_modalStack[s_modalStack.Count() - 1], frameId);
}

void FrameKeyDown (uint32_t key, uint32_t repeat, uint32_t modifiers) {
    if (key == KEY_ESCAPE && FrameMouseEscape())
        return;
    unsigned index;
    if (!repeat) {
        if (KeyIsHeld(key, &index))
            return;
        s_heldKeys.Add(key);
    }
    FrameId  target = s_focus;
    uint32_t flags  = 0;
    uint32_t code   = key;
    KeyReg   reg;
    if (KeyBest(key, modifiers, &reg) && KeyBeats(reg.frame, reg.flags, target, 0, key)) {
        target = reg.frame;
        flags  = reg.flags;
    }
    const uint32_t remapped = key < KEYS ? s_remapTable.entries[key] : key;
    if (remapped != key && KeyBest(remapped, modifiers, &reg) && KeyBeats(reg.frame, reg.flags, target, flags, key)) {
        target = reg.frame;
        flags  = reg.flags;
        code   = remapped;
    }
    if (!repeat)
        s_pressTarget = target;
    if (!target)
        return;
    if (repeat && !(flags & FRAME_KEY_REPEAT) && target != s_focus)
        return;
    if (!repeat)
        s_held.Add({ key, code, flags, target });
    FrameKeyMsg msg = { code, repeat, modifiers };
    FrameMsgSend(FrameLookup(target), FRAME_MSG_KEY_DOWN, &msg, nullptr);
}

void FrameKeyUp (uint32_t key, uint32_t word, uint32_t modifiers) {
    unsigned index;
    if (!KeyIsHeld(key, &index))
        return;
    s_heldKeys.DeleteUnordered(index);
    TArray<KeyHeld> nodes(2);
    for (unsigned i = 0; i < s_held.Count();) {
        if (s_held[i].eventKey == key) {
            nodes.Add(s_held[i]);
            s_held.DeleteOrdered(i);
        } else {
            ++i;
        }
    }
    for (const KeyHeld & node : nodes) {
        FrameKeyMsg msg = { node.code, word, modifiers };
        if (FrameIsValid(node.frame))
            FrameMsgSend(FrameLookup(node.frame), FRAME_MSG_KEY_UP, &msg, nullptr);
    }
}

void FrameKeyInputLanguage (const EventInputLanguageData & language) {
    FrameInputLanguageMsg msg = { language.state, language.language };
    KeySendToFocus(FRAME_MSG_INPUT_LANGUAGE, &msg);
}

void FrameKeyRegisterHandlers () {
    EventHandlerRegister(EVENT_KEY_DOWN, OnKeyEvent, 0);
    EventHandlerRegister(EVENT_KEY_UP, OnKeyEvent, 0);
    EventHandlerRegister(EVENT_CHAR, OnCharEvent, 0);
    EventHandlerRegister(EVENT_IME_CHAR, OnCharEvent, 0);
    for (unsigned id : { EVENT_IME_CANDIDATE_CHANGE, EVENT_IME_CANDIDATE_CLOSE, EVENT_IME_CANDIDATE_OPEN,
                         EVENT_IME_READING, EVENT_IME_READING_CLOSE, EVENT_IME_SELECTION, EVENT_IME_COMPOSITION })
        EventHandlerRegister(id, OnImeEvent, 0);
}

// ---------------------------------------------------------------------------
// Hooks of the frame core
// ---------------------------------------------------------------------------

void FramePartKeyClassesBuilt (CFrame * frame) {
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    s_modalStack.Add(frame->msg.m_id);
    s_savedFocusStack.Add(s_focus);
    KeyTakeOutFocus();
}

void FramePartKeyState (CFrame * frame, uint32_t state, uint32_t changed) {
    if ((changed & FRAME_STATE_NOT_VISIBLE) && s_focus && FrameContentIsHidden(FrameLookup(s_focus)))
        KeyTakeOutFocus();
    if ((changed & state & FRAME_STATE_DISABLED))
        KeyReleaseHeld(frame->msg.m_id);
}

void FramePartKeyUnregister (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    if (frame->styles & FRAME_STYLE_MODAL) {
        if (!s_modalStack.Count())
            ErrorAssert("s_modalStack.Count()", __FILE__, __LINE__);
        unsigned index = s_modalStack.Count();
        while (index-- > 0 && s_modalStack[index] != id) {}
        if (index == (unsigned) -1)
            ErrorAssert("index != (unsigned)-1", __FILE__, __LINE__);
        const FrameId saved = s_savedFocusStack[index];
        s_modalStack.DeleteOrdered(index);
        s_savedFocusStack.DeleteOrdered(index);
        KeyFocusChange(FrameIsValid(saved) ? saved : 0);
    } else if (s_focus == id) {
        KeyTakeOutFocus();
    }
    for (FrameId & saved : s_savedFocusStack) {
        if (saved == id)
            saved = 0;
    }
    if (s_pressTarget == id)
        s_pressTarget = 0;
    FrameUnregisterAllKeys(id);
    KeyReleaseHeld(id);
}

void FramePartKeyDestroy (CFrame * frame) {
    const FrameId id = frame->msg.m_id;
    ASSERT(s_focus != id);
    for (const KeyHeld & held : s_held)
        ASSERT(held.frame != id);
}

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------

bool FrameSetFocus (FrameId frameId) {
    if (frameId)
        FrameGet(frameId);
    return KeyFocusChange(frameId);
}

FrameId FrameGetFocus () {
    return s_focus;
}

void FrameRegisterKey (FrameId frameId, uint32_t key, uint32_t flags) {
    FrameGet(frameId);
    for (const KeyReg & reg : s_regs) {
        if (reg.frame == frameId && reg.key == key
            && (reg.flags == (flags | FRAME_KEY_SPECIFIC) || (reg.flags & FRAME_KEY_IGNORE_MODIFIERS)))
            return;
    }
    if (flags & FRAME_KEY_IGNORE_MODIFIERS)
        KeyRemoveRegs(frameId, [](const KeyReg & reg, uint32_t k, uint32_t) { return reg.key == k; }, key, 0);
    s_regs.Add({ key, flags | FRAME_KEY_SPECIFIC, frameId });
}

void FrameUnregisterKey (FrameId frameId, uint32_t key, uint32_t flags) {
    FrameGet(frameId);
    KeyRemoveRegs(frameId, [](const KeyReg & reg, uint32_t k, uint32_t f) {
        return reg.key == k && (reg.flags & ~FRAME_KEY_SPECIFIC) == f;
    }, key, flags);
}

void FrameRegisterAnyKey (FrameId frameId, uint32_t flags) {
    FrameUnregisterAnyKey(frameId);
    s_regs.Add({ KEY_ANY, flags & ~FRAME_KEY_SPECIFIC, frameId });
}

void FrameUnregisterAnyKey (FrameId frameId) {
    FrameGet(frameId);
    KeyRemoveRegs(frameId, [](const KeyReg & reg, uint32_t, uint32_t) { return reg.key == KEY_ANY; }, 0, 0);
}

void FrameUnregisterAllKeys (FrameId frameId) {
    ASSERT(frameId);
    KeyRemoveRegs(frameId, [](const KeyReg &, uint32_t, uint32_t) { return true; }, 0, 0);
}

void FrameGetKeyRemap (unsigned count, uint32_t table[]) {
    if (count != KEYS)
        ErrorAssert("count == arrsize(s_remapTable)", __FILE__, __LINE__);
    memcpy(table, s_remapTable.entries, sizeof(s_remapTable.entries));
}

void FrameSetKeyRemap (unsigned count, const uint32_t table[]) {
    if (count != KEYS)
        ErrorAssert("count == arrsize(s_remapTable)", __FILE__, __LINE__);
    memcpy(s_remapTable.entries, table, sizeof(s_remapTable.entries));
    FrameBroadcastSystemMsg(FRAME_MSG_KEYMAP_CHANGED, nullptr, nullptr);
}

bool FrameEnumOsKeys (uint32_t key, unsigned * enumIndex, unsigned * osKey) {
    if (!enumIndex)
        ErrorAssert("enumIndex", __FILE__, __LINE__);
    if (!osKey)
        ErrorAssert("osKey", __FILE__, __LINE__);
    for (unsigned i = *enumIndex; i < KEYS; ++i) {
        *osKey     = i;
        *enumIndex = i + 1;
        if (s_remapTable.entries[i] == key)
            return true;
    }
    return false;
}

bool FrameIsKeyDown (unsigned key) {
    return EventIsKeyDown(key);
}

bool FrameIsKeyDownAsync (unsigned key) {
    return InputIsKeyDown(key);
}
