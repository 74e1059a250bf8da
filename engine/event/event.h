#pragma once
// The event layer: event contexts, in which all game logic runs, their
// handlers, timers and queues, the frame-paced scheduler that steps them on
// an I/O worker, and the recording and playback of a context's events.
//
// A context's handlers and timers run only on the worker that steps it, with
// its property context current. Other threads reach a context only through
// EventPost, EventPostSignal and EventPostStream.

#include <cstdint>

enum : unsigned {
    EVENT_ACTIVATE               = 0,   // u32: 1 activated, 0 deactivated
    EVENT_UPDATE                 = 1,   // u32: milliseconds since the previous step
    EVENT_RENDER                 = 2,   // u32: the same milliseconds; extra: EventFrameStats
    EVENT_CHAR                   = 3,
    EVENT_CREATE                 = 4,   // EventCreateData, then the creator's data
    EVENT_MOUSE_CAPTURE          = 5,
    EVENT_SHUTDOWN               = 6,   // no data
    EVENT_PLAYBACK_MISMATCH      = 7,   // EventPlaybackMismatch
    EVENT_DEVICE_ERROR           = 8,
    EVENT_DEVICE_RESET           = 9,
    EVENT_IME_CANDIDATE_CHANGE   = 15,
    EVENT_IME_CANDIDATE_CLOSE    = 16,
    EVENT_IME_CANDIDATE_OPEN     = 17,
    EVENT_IME_CHAR               = 18,
    EVENT_INPUT_LANGUAGE         = 19,
    EVENT_IME_READING            = 20,
    EVENT_IME_READING_CLOSE      = 21,
    EVENT_IME_SELECTION          = 22,
    EVENT_IME_COMPOSITION        = 23,
    EVENT_KEY_DOWN               = 25,
    EVENT_KEY_UP                 = 26,
    EVENT_BACKGROUND             = 27,
    EVENT_MOUSE_DELTA            = 28,
    EVENT_MOUSE_DOWN             = 29,
    EVENT_MOUSE_LEAVE            = 30,
    EVENT_MOUSE_MOVE             = 31,
    EVENT_MOUSE_UP               = 32,
    EVENT_MOUSE_WHEEL            = 33,
    EVENT_WINDOW_MOVE            = 34,
    EVENT_POSTED                 = 35,  // EventPostedData, then its bytes
    EVENT_FOREGROUND             = 36,
    EVENT_RESIZE                 = 37,
    EVENT_TIMER                  = 39,  // EventTimerData; reserved for timers
    EVENTS                       = 40,
};

// EventRecord flags.
constexpr unsigned EVENT_FLAG_REPLAY = 1;  // replayed from a recording
constexpr unsigned EVENT_FLAG_LIVE   = 2;  // from the live source (system, other threads, network)

struct EventRecord {
    unsigned   flags;
    unsigned   id;
    unsigned   bytes;
    // A handler that stores a non-zero value here ends the dispatch after it.
    unsigned * stop;
    // EVENT_RENDER: the EventFrameStats the render handlers fill; else null.
    void *     extra;
};

// Handlers and timer procedures. The return value of neither is used.
using FEventHandler = void (*)(const EventRecord * record, const void * data);

struct EventCreateData {
    uint64_t fileTime;  // FILETIME at creation
    unsigned clockMs;   // context clock at creation
    unsigned bytes;     // creator data bytes that follow
};

struct EventPostedData {
    unsigned code;
    unsigned origin;
    unsigned bytes;     // data bytes that follow
};

struct EventTimerData {
    unsigned argument;
    float    elapsed;   // seconds since the timer was set, in event time
};

struct EventFrameStats {
    unsigned word[2];
};

struct EventPlaybackMismatch {
    unsigned recorded[2];
    unsigned live[2];
};

struct EventContext;

// Called on a thread without a property context. Creates an interactive
// context whose first step delivers EVENT_CREATE with data to createHandler.
// recordFilename (or null) names the file that receives the context's events
// when it ends. The secret range of data is blanked in that recording.
EventContext * EventContextCreate (FEventHandler createHandler, unsigned bytes, const void * data,
                                   const wchar_t recordFilename[], unsigned secretOffset = 0,
                                   unsigned secretBytes = 0);
// Replays recordFilename through a new context; the context ends when the
// recording is used up. A missing or foreign file ends the process.
void EventContextCreatePlayback (FEventHandler createHandler, const wchar_t recordFilename[]);

// The following act on the calling thread's context.
EventContext * EventContextGetActive ();
bool EventContextIsPlayback ();
void EventContextSetMapId (unsigned mapId);
// While set (a password field has the focus), key and character events are
// recorded as blanks: a recording never holds what the player typed there.
void EventContextSetSecretInput (bool secret);
void EventContextRequestShutdown ();

// Any thread. False when the context has received EVENT_SHUTDOWN.
bool EventPost (EventContext * context, unsigned origin, unsigned code, const void * data, unsigned bytes);
void EventPostSignal (EventContext * context, unsigned number);
// Queues records of a recording for replay; bytes returns the bytes consumed.
bool EventPostStream (EventContext * context, const void * data, unsigned * bytes);

// Handlers of higher priority run first; equal priorities in order of
// registration.
void EventHandlerRegister (unsigned id, FEventHandler handler, int priority);
void EventHandlerUnregister (unsigned id, FEventHandler handler);

// One-shot; fires in a step's timer pass once the event time reaches it.
void EventTimerSet (float seconds, FEventHandler handler, unsigned argument);
void EventTimerCancel (FEventHandler handler, unsigned argument);

// Frames per second of every context; 0 steps them as often as possible.
// A context rests between frames once the player has left it alone for a
// while (evtsched.cpp); a picture the program itself keeps moving (a view
// following a walker) notes it each frame, as input would, and so does not rest.
void EventSetFrameRate (unsigned framesPerSecond);
void EventNoteActivity ();
// Whether contexts rest at all: the program turns it on; loops that drive the
// scheduler with a clock of their own keep every frame.
void EventSetIdleRest (bool rest);
// Every context receives EVENT_SHUTDOWN at its next step; with no context
// the quit event is signalled at once. Ignored inside a playback context.
void EventQuit ();
// Runs once, when the first event context ends.
void EventSetExitCallback (void (*callback)());

// Keeps a reference to the application's graphics device until the exit
// callback runs, and validates the device (fatal when that fails). Once only.
typedef struct HGrDevice__ * HGrDevice;
void EventSetGrDevice (HGrDevice device);
