// The bridge from the operating system's input to the event layer.
//
// Two copies of the input state: the translation-time copy follows the input
// records as they are turned into events (it decides key-up repairs and
// relative mouse mode), the event-time copy follows the events as they are
// delivered, and only it answers the queries, so that a replayed recording
// answers them exactly as the live run did.

#include "engine/event/evtinput.h"
#include "engine/event/evtlocal.h"
#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <cstring>
#include <limits>

STATIC_ASSERT(sizeof(EventKeyData) == 12);
STATIC_ASSERT(sizeof(EventCharData) == 12);
STATIC_ASSERT(sizeof(EventMouseData) == 24);
STATIC_ASSERT(sizeof(EventInputLanguageData) == 12);
STATIC_ASSERT(sizeof(EventImeSelectionData) == 12);
STATIC_ASSERT(sizeof(EventPointData) == 8);

namespace {

struct OsInputState {
    BitArray keys;
    unsigned modifiers   = 0;
    unsigned buttons     = 0;
    float    x           = 0;
    float    y           = 0;
    unsigned width       = 0;
    unsigned height      = 0;
    unsigned capture     = 0;  // the buttons that hold relative mouse mode
    unsigned imeState    = 0;
    unsigned imeLanguage = 0;
};

struct EventInputState {
    BitArray keys;
    unsigned modifiers   = 0;
    float    x           = 0;
    float    y           = 0;
    unsigned buttonState = 0;
    unsigned width       = 0;
    unsigned height      = 0;
};

OsInputState    s_osState;
EventInputState s_asyncState;

unsigned ModifierBit (unsigned key) {
    return key <= KEY_SHIFT ? 1u << key : 0;
}

float PointerX (int x) {
    return s_osState.width ? (float) x / (float) s_osState.width : 0.0f;
}

float PointerY (int y) {
    return s_osState.height ? 1.0f - (float) (y + 1) / (float) s_osState.height : 0.0f;
}

void StorePointer (const OsMsg & osMsg) {
    s_osState.x = PointerX(osMsg.x);
    s_osState.y = PointerY(osMsg.y);
}

void PostMouse (CEvtQueue * queue, unsigned id, unsigned value, unsigned flags, float x, float y, unsigned buttons) {
    EventMouseData data = { value, flags, x, y, buttons, s_osState.modifiers };
    queue->Post(id, sizeof(data), &data);
}

void PostCapture (CEvtQueue * queue, unsigned state) {
    queue->Post(EVENT_MOUSE_CAPTURE, sizeof(state), &state);
}

void PostChar (CEvtQueue * queue, unsigned id, const OsMsg & osMsg) {
    EventCharData data = { osMsg.value & 0xFFFF, osMsg.flags, s_osState.modifiers };
    queue->Post(id, sizeof(data), &data);
}

void KeyDown (CEvtQueue * queue, unsigned key, unsigned flags) {
    s_osState.keys.SetBit(key);
    s_osState.modifiers |= ModifierBit(key);
    EventKeyData data = { key, flags, s_osState.modifiers };
    queue->Post(EVENT_KEY_DOWN, sizeof(data), &data);
}

void KeyUp (CEvtQueue * queue, unsigned key, unsigned flags) {
    if (!s_osState.keys.BitTest(key)) {
        // Windows reports Print Screen only on its release.
        if (key != KEY_PRINT_SCREEN)
            return;
        KeyDown(queue, key, 0);
    }
    s_osState.keys.ClearBit(key);
    s_osState.modifiers &= ~ModifierBit(key);
    EventKeyData data = { key, flags, s_osState.modifiers };
    queue->Post(EVENT_KEY_UP, sizeof(data), &data);
}

void Deactivate (CEvtQueue * queue) {
    for (int key = s_osState.keys.FindSet(0); key >= 0; key = s_osState.keys.FindSet((unsigned) key + 1)) {
        EventKeyData data = { (unsigned) key, 0, 0 };
        queue->Post(EVENT_KEY_UP, sizeof(data), &data);
    }
    s_osState.keys.Destroy();
    s_osState.modifiers = 0;
}

void LeaveRelativeMode (CEvtQueue * queue) {
    InputCursorRestore();
    s_osState.capture = 0;
    PostCapture(queue, EVENT_MOUSE_CAPTURE_LEFT);
}

void ButtonDown (CEvtQueue * queue, const OsMsg & osMsg) {
    unsigned bit = 1u << osMsg.value;
    if (s_osState.buttons & bit)
        return;
    if (s_osState.capture)
        s_osState.x = std::numeric_limits<float>::infinity();
    else
        StorePointer(osMsg);
    s_osState.buttons |= bit;
    PostMouse(queue, EVENT_MOUSE_DOWN, osMsg.value, osMsg.flags, s_osState.x, s_osState.y, s_osState.buttons);
}

void ButtonUp (CEvtQueue * queue, const OsMsg & osMsg) {
    unsigned bit = 1u << osMsg.value;
    if (!(s_osState.buttons & bit))
        return;
    if (s_osState.capture & bit) {
        // With two capture buttons the first release already reports the
        // capture as left, while relative mode goes on.
        s_osState.capture &= ~bit;
        if (!s_osState.capture)
            InputCursorRestore();
        PostCapture(queue, EVENT_MOUSE_CAPTURE_LEFT);
    } else {
        StorePointer(osMsg);
    }
    s_osState.buttons &= ~bit;
    PostMouse(queue, EVENT_MOUSE_UP, osMsg.value, 0, s_osState.x, s_osState.y, s_osState.buttons);
}

void Move (CEvtQueue * queue, const OsMsg & osMsg) {
    if (s_osState.capture) {
        float dx = s_osState.width ? (float) osMsg.x / (float) s_osState.width : 0.0f;
        float dy = s_osState.height ? -(float) osMsg.y / (float) s_osState.height : 0.0f;
        PostMouse(queue, EVENT_MOUSE_DELTA, EVENT_MOUSE_NO_BUTTON, 0, dx, dy, s_osState.buttons);
        return;
    }
    float x = PointerX(osMsg.x);
    float y = PointerY(osMsg.y);
    if (x == s_osState.x && y == s_osState.y)
        return;
    s_osState.x = x;
    s_osState.y = y;
    PostMouse(queue, EVENT_MOUSE_MOVE, EVENT_MOUSE_NO_BUTTON, 0, x, y, s_osState.buttons);
}

void CaptureLost (CEvtQueue * queue) {
    if (s_osState.capture)
        LeaveRelativeMode(queue);
    for (unsigned button = 0; button < BUTTONS; ++button) {
        if (s_osState.buttons & (1u << button))
            PostMouse(queue, EVENT_MOUSE_UP, button, 0, s_osState.x, s_osState.y, 0);
    }
    s_osState.buttons = 0;
}

void Wheel (CEvtQueue * queue, const OsMsg & osMsg) {
    if (s_osState.capture)
        return;
    StorePointer(osMsg);
    PostMouse(queue, EVENT_MOUSE_WHEEL, osMsg.value, 0, s_osState.x, s_osState.y, s_osState.buttons);
}

uint32_t PayloadWord (const void * payload, unsigned index) {
    uint32_t word;
    memcpy(&word, (const uint8_t *) payload + index * 4, 4);
    return word;
}

// The record's first words, then as many bytes from behind them as the
// count word gives.
void PostPayload (CEvtQueue * queue, unsigned id, const void * payload, unsigned words, unsigned countWord) {
    unsigned extra = PayloadWord(payload, countWord);
    queue->Post(id, words * 4, payload, extra, (const uint8_t *) payload + words * 4);
}

void PostComposition (CEvtQueue * queue, const void * payload) {
    uint32_t head[9];
    memcpy(head, payload, 8 * 4);
    head[8] = head[6] + head[7];
    queue->Post(EVENT_IME_COMPOSITION, sizeof(head), head, head[8], (const uint8_t *) payload + 8 * 4);
}

void Translate (CEvtQueue * queue, const OsMsg & osMsg) {
    switch (osMsg.type) {
        case OS_MSG_CHAR:
            PostChar(queue, EVENT_CHAR, osMsg);
            break;
        case OS_MSG_DEVICE_CHANGE:
        case OS_MSG_TIMER:
            break;
        case OS_MSG_DEVICE_ERROR:
            queue->Post(EVENT_DEVICE_ERROR, 0, nullptr);
            break;
        case OS_MSG_DEVICE_RESET:
            queue->Post(EVENT_DEVICE_RESET, 0, nullptr);
            break;
        case OS_MSG_IME_CANDIDATE_CHANGE:
            PostPayload(queue, EVENT_IME_CANDIDATE_CHANGE, osMsg.payload, 8, 7);
            break;
        case OS_MSG_IME_CANDIDATE_OPEN:
            PostPayload(queue, EVENT_IME_CANDIDATE_OPEN, osMsg.payload, 8, 7);
            break;
        case OS_MSG_IME_CANDIDATE_CLOSE:
            queue->Post(EVENT_IME_CANDIDATE_CLOSE, 0, nullptr);
            break;
        case OS_MSG_IME_CHAR:
            PostChar(queue, EVENT_IME_CHAR, osMsg);
            break;
        case OS_MSG_IME_STATE: {
            s_osState.imeState    = osMsg.value;
            s_osState.imeLanguage = osMsg.flags;
            EventInputLanguageData data = { (unsigned) osMsg.x, osMsg.value, osMsg.flags };
            queue->Post(EVENT_INPUT_LANGUAGE, sizeof(data), &data);
            break;
        }
        case OS_MSG_IME_READING:
            PostPayload(queue, EVENT_IME_READING, osMsg.payload, 4, 3);
            break;
        case OS_MSG_IME_READING_CLOSE:
            queue->Post(EVENT_IME_READING_CLOSE, 0, nullptr);
            break;
        case OS_MSG_IME_SELECTION: {
            EventImeSelectionData data = { (unsigned) osMsg.x, osMsg.value, osMsg.flags };
            queue->Post(EVENT_IME_SELECTION, sizeof(data), &data);
            break;
        }
        case OS_MSG_IME_COMPOSITION:
            PostComposition(queue, osMsg.payload);
            break;
        case OS_MSG_KEY_DOWN:
            KeyDown(queue, osMsg.value, osMsg.flags);
            break;
        case OS_MSG_KEY_UP:
            KeyUp(queue, osMsg.value, osMsg.flags);
            break;
        case OS_MSG_FOCUS_LOST:
            queue->Post(EVENT_BACKGROUND, 0, nullptr);
            break;
        case OS_MSG_BUTTON_DOWN:
            ButtonDown(queue, osMsg);
            break;
        case OS_MSG_MOUSE_LEAVE:
            queue->Post(EVENT_MOUSE_LEAVE, 0, nullptr);
            break;
        case OS_MSG_MOUSE_MOVE:
            Move(queue, osMsg);
            break;
        case OS_MSG_BUTTON_UP:
            ButtonUp(queue, osMsg);
            break;
        case OS_MSG_CAPTURE_LOST:
            CaptureLost(queue);
            break;
        case OS_MSG_WHEEL:
            Wheel(queue, osMsg);
            break;
        case OS_MSG_WINDOW_MOVE: {
            EventPointData data = { osMsg.x, osMsg.y };
            queue->Post(EVENT_WINDOW_MOVE, sizeof(data), &data);
            break;
        }
        case OS_MSG_APP_ACTIVATE:
            queue->Post(EVENT_ACTIVATE, sizeof(osMsg.value), &osMsg.value);
            break;
        case OS_MSG_WINDOW_ACTIVATE:
            if (!osMsg.value)
                Deactivate(queue);
            break;
        case OS_MSG_FOCUS_GAINED:
            queue->Post(EVENT_FOREGROUND, 0, nullptr);
            break;
        case OS_MSG_WINDOW_SIZE: {
            s_osState.width  = (unsigned) osMsg.x;
            s_osState.height = (unsigned) osMsg.y;
            EventPointData data = { osMsg.x, osMsg.y };
            queue->Post(EVENT_RESIZE, sizeof(data), &data);
            break;
        }
        default:
            ASSERT_SWITCH(osMsg.type);
    }
}

bool HasPayload (unsigned type) {
    return type == OS_MSG_IME_CANDIDATE_CHANGE || type == OS_MSG_IME_CANDIDATE_OPEN || type == OS_MSG_IME_READING ||
           type == OS_MSG_IME_COMPOSITION;
}

void Pump (CEvtQueue * queue) {
    bool quit = false;
    while (InputPumpMessage(&quit) && !quit) {}
    OsMsg osMsg = {};
    while (InputGetNext(&osMsg)) {
        Translate(queue, osMsg);
        if (HasPayload(osMsg.type)) {
            MemFree(osMsg.payload);
            osMsg.payload = nullptr;
        }
    }
    if (quit)
        queue->Post(EVENT_SHUTDOWN, 0, nullptr);
}

uint32_t ReadWord (const void * data, unsigned index) {
    uint32_t word;
    memcpy(&word, (const uint8_t *) data + index * 4, 4);
    return word;
}

float ReadFloat (const void * data, unsigned index) {
    float value;
    memcpy(&value, (const uint8_t *) data + index * 4, 4);
    return value;
}

// Events may come from a recording: records too short or keys out of range
// change nothing.
void Update (unsigned id, unsigned bytes, const void * data) {
    switch (id) {
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            if (bytes < sizeof(EventKeyData))
                return;
            unsigned key = ReadWord(data, 0);
            if (key >= KEYS)
                return;
            if (id == EVENT_KEY_DOWN)
                s_asyncState.keys.SetBit(key);
            else
                s_asyncState.keys.ClearBit(key);
            s_asyncState.modifiers = ReadWord(data, 2);
            break;
        }
        case EVENT_MOUSE_DOWN:
        case EVENT_MOUSE_MOVE:
        case EVENT_MOUSE_UP:
        case EVENT_MOUSE_WHEEL:
            if (bytes < sizeof(EventMouseData))
                return;
            s_asyncState.x           = ReadFloat(data, 2);
            s_asyncState.y           = ReadFloat(data, 3);
            s_asyncState.buttonState = ReadWord(data, 4);
            break;
        case EVENT_RESIZE:
            if (bytes < sizeof(EventPointData))
                return;
            s_asyncState.width  = ReadWord(data, 0);
            s_asyncState.height = ReadWord(data, 1);
            break;
    }
}

const EvtInputBridge s_bridge = { Pump, Update };

// The bridge joins the event layer with the program's first static
// initializers; the event layer's pointer to it is constant-initialized.
const bool s_bridgeInstalled = (EvtSetInputBridge(&s_bridge), true);

} // namespace

bool EventIsKeyDown (unsigned key) {
    ASSERT(key < KEYS);
    return s_asyncState.keys.BitTest(key);
}

bool EventIsKeyToggled (unsigned key) {
    ASSERT(key < KEYS);
    return InputIsCapsLockOn(key);
}

bool EventIsButtonDown (unsigned button) {
    ASSERT(button < BUTTONS);
    return (s_asyncState.buttonState >> button) & 1;
}

EventWindowSize EventGetWindowSize () {
    return { s_asyncState.width, s_asyncState.height };
}

unsigned EventImeGetLanguage () {
    return s_osState.imeLanguage;
}

unsigned EventImeGetState () {
    return s_osState.imeState;
}

void EventImeSetState (const EventInputLanguageData & record) {
    s_osState.imeState    = record.state;
    s_osState.imeLanguage = record.language;
}

bool EventBeginMouseCapture (unsigned button) {
    EventContext * context = EventContextGetActive();
    ASSERT(context);
    if (context->flags & EVT_CONTEXT_PLAYBACK)
        return false;
    ASSERT(s_asyncState.buttonState);
    ASSERT(button < BUTTONS);
    if (!(s_osState.buttons & (1u << button)))
        return false;
    if (!InputCursorHide())
        return false;
    s_osState.capture |= 1u << button;
    PostCapture(&context->inputQueue, EVENT_MOUSE_CAPTURE_ENTERED);
    return true;
}
