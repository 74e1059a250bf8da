#pragma once
// Small native windows of the program, the x87 precision helpers, the
// application flags word and the program data folder.
//
// An OS window is a centred, captioned, fixed-size window that paints through
// a 24-bit back buffer its owner draws into. Only the thread that creates the
// windows calls the OsWindow functions.

#include <cstdint>

struct OsMsg;

// The owner of an OS window derives from this class.
class OsWindow {
public:
    virtual ~OsWindow () = default;
    // The thread's message queue is empty.
    virtual void Idle () {}
    // Every translated input record of the window, timer ticks included.
    virtual void Input (const OsMsg &) {}
    // bits: width x height pixels of 3 bytes (blue, green, red), rows top-down
    // and contiguous; width is a multiple of 4.
    virtual void Paint (uint8_t * /* bits */, unsigned /* width */) {}

    unsigned m_index = (unsigned) -1;  // of the window's record, set by OsWindowCreate
};

struct OsWindowRect {
    int left;
    int top;
    int right;
    int bottom;
};

// OsWindowDrawText flags.
enum : unsigned {
    OS_TEXT_CENTER  = 0x01,
    OS_TEXT_RIGHT   = 0x02,
    OS_TEXT_VCENTER = 0x04,
    OS_TEXT_BOTTOM  = 0x08,
    OS_TEXT_WRAP    = 0x10,  // cut the line where it stops fitting, at a space where there is one
};

// Width and height of the client area are rounded up to multiples of 4.
void OsWindowCreate (OsWindow * window, const wchar_t title[], unsigned width, unsigned height, bool closable);
// Releases the record, its fonts and back buffer, and the window if it still exists.
void OsWindowDestroy (OsWindow * window);
// Destroys the window only; false when there was none.
bool OsWindowClose (OsWindow * window);
// False when no OS window exists. With an empty message queue every window
// idles and, unless wait is set, the call returns; otherwise one message is
// taken (waiting for it) and dispatched.
bool OsWindowPump (bool wait);

// A negative height asks for the character height, a positive one for the cell height.
unsigned OsWindowAddFont (OsWindow * window, int height, bool bold, bool underline);
unsigned OsWindowGetFontHeight (OsWindow * window, unsigned font);
// Extra line spacing for the scripts of a CJK system: 0 elsewhere, else 1 to
// 3 by font height.
unsigned OsWindowGetFontClass (OsWindow * window, unsigned font);
// Only while the window paints (0 otherwise or for a bad font index).
unsigned OsWindowTextWidth (OsWindow * window, unsigned font, const char text[]);
// Draws the text up to its first '\n', only while the window paints. colour is
// 0x00RRGGBB. rest, when given, receives where the next line starts: behind
// the drawn part, its following spaces and one '\n' (the text itself when
// nothing was drawn).
void OsWindowDrawText (OsWindow * window, unsigned font, uint32_t colour, const OsWindowRect & rect, unsigned flags,
                       const char text[], const char ** rest);
// Paints at once.
void OsWindowRepaint (OsWindow * window);
// Ticks reach Input as OS_MSG_TIMER records.
void OsWindowSetTimer (OsWindow * window, unsigned milliseconds);
void OsWindowKillTimer (OsWindow * window);

// Any top-level window handle.
void   OsWindowMinimize (void * handle);
void   OsWindowRestore (void * handle);
bool   OsWindowIsMinimized (void * handle);
void   OsWindowCenter (void * handle);
// The most recently created OS window that still exists, or null.
void * OsWindowGetCurrent ();
// Before a dialog with the system's common controls (a tree view, themed
// buttons): they are loaded then, not at start, where they would register
// their window classes in every process, a dialog or not.
void   OsWindowLoadCommonControls ();

// The precision-control bits of the x87 control word (mask 0x300); setting
// returns the previous bits.
constexpr unsigned FPU_PRECISION_SINGLE = 0x000;
constexpr unsigned FPU_PRECISION_DOUBLE = 0x200;
constexpr unsigned FPU_PRECISION_FULL   = 0x300;
unsigned FpuGetPrecision ();
unsigned FpuSetPrecision (unsigned bits);

// Keeps the flags word that the crash report prints.
void     AppSetName (const wchar_t name[], unsigned flags);
unsigned AppGetFlags ();

// The data folder is fixed by its first use: the first PathSetDataDir, or the
// first PathGetDataDir, which makes the executable's folder the data folder.
void PathSetDataDir (const wchar_t path[]);
void PathGetDataDir (wchar_t * dest, unsigned chars);

// A top-most pop-up window would hide a report or a message box: it loses
// the top-most style and is hidden.
void OsWindowHideTopMostPopup ();
