#pragma once
// The window under the alerts and the download dialogs: an OS window whose
// controls paint themselves, in list order, into its 24-bit back buffer, and
// which handles keyboard focus, pressing and hovering for them. Only the
// thread that made the window uses it.

#include <cstdint>
#include <initializer_list>

#include "base/os/oswindow.h"
#include "base/rtl/array.h"

// Control state flags.
enum : unsigned {
    ALERT_FLAG_KEYBOARD = 0x001,  // can be activated by keyboard
    ALERT_FLAG_DEFAULT  = 0x004,  // the window's default control
    ALERT_FLAG_HOVER    = 0x008,  // reacts to hovering
    ALERT_FLAG_TABSTOP  = 0x010,  // takes the keyboard focus
    ALERT_FLAG_ACTIVE   = 0x020,  // marked as the active button
    ALERT_FLAG_PRESSED  = 0x040,
    ALERT_FLAG_FOCUSED  = 0x080,
    ALERT_FLAG_HOVERED  = 0x100,
};

// Text style word: the low five bits are OsWindowDrawText's flags.
enum : unsigned {
    ALERT_STYLE_CENTER    = 0x01,
    ALERT_STYLE_RIGHT     = 0x02,
    ALERT_STYLE_VCENTER   = 0x04,
    ALERT_STYLE_BOTTOM    = 0x08,
    ALERT_STYLE_WRAP      = 0x10,
    ALERT_STYLE_BOLD      = 0x20,
    ALERT_STYLE_UNDERLINE = 0x40,
    ALERT_STYLE_LARGE     = 0x80,   // height -18
    ALERT_STYLE_LARGEST   = 0x100,  // height -22
};

constexpr unsigned ALERT_FONTS          = 9;  // size index x 3 + style
constexpr unsigned ALERT_HOVER_DELAY_MS = 500;

class CAlertWindow;

class CAlertControl {
public:
    CAlertControl (unsigned id, const OsWindowRect & rect, unsigned flags);
    virtual ~CAlertControl ();
    virtual void Paint (CAlertWindow * window) = 0;

    // Owned copies; a null text leaves no data.
    void         SetData (const void * data, unsigned bytes);
    void         SetText (const char text[]);
    const char * Text () const { return m_bytes ? (const char *) m_data : ""; }
    void         SetFlags (unsigned value, unsigned mask) { m_flags = (value & mask) | (m_flags & ~mask); }
    bool         Has (unsigned flags) const { return (m_flags & flags) == flags; }

    uint8_t *    m_data  = nullptr;
    unsigned     m_bytes = 0;  // a text's count includes its terminator
    unsigned     m_flags;
    unsigned     m_id;
    OsWindowRect m_rect;
    int          m_width;
    int          m_height;
};

class CAlertWindow : public OsWindow {
public:
    // Creates the OS window and its nine fonts.
    CAlertWindow (const wchar_t title[], unsigned width, unsigned height, bool closable);
    // Destroys the controls, last first, then the OS window.
    ~CAlertWindow () override;

    void Idle () override;
    void Input (const OsMsg & osMsg) override;
    void Paint (uint8_t * bits, unsigned width) override;
    // An activated control's id.
    virtual void Command (unsigned /* id */) {}

    // Appends the controls in order, then places the initial focus.
    void AddControls (std::initializer_list<CAlertControl *> controls);
    void ClearControls ();
    CAlertControl * FindFlags (unsigned flags) const;
    // The last control whose rectangle holds the point (right and bottom excluded).
    CAlertControl * FindAt (int x, int y) const;
    CAlertControl * FindId (unsigned id) const;
    void PlaceFocus (bool move, bool backward);
    void Press (CAlertControl * control);
    // Runs the command of a pressed control, then releases every control.
    void Activate (CAlertControl * control);
    void Invalidate () { m_repaint = true; }

    // Drawing, only while painting. Colours are ARGB and blend as
    // (colour x alpha + old x (255 - alpha) + 128) / 255; text ignores alpha.
    uint8_t * Pixel (int x, int y);
    void      Fill (uint32_t colour, const OsWindowRect & rect);
    void      Frame (uint32_t colour, const OsWindowRect & rect, int thickness);
    void      Dotted (uint32_t colour, const OsWindowRect & rect);
    void      Bevel (uint32_t face, const OsWindowRect & rect, int lightWidth, int darkWidth, int lightDelta,
                     int darkDelta);
    void      DrawText (uint32_t colour, const OsWindowRect & rect, unsigned style, const char text[]);
    unsigned  TextWidth (unsigned style, const char text[]);
    unsigned  FontHeight (unsigned style);
    void      BlendPixel (int x, int y, uint32_t colour);

    unsigned Width () const { return m_width; }
    unsigned Height () const { return m_height; }
    const TArray<CAlertControl *> & Controls () const { return m_controls; }

    bool     m_repaint = false;
    bool     m_done    = false;
    unsigned m_urlId   = 0;

protected:
    // Keyboard, mouse and timer records shared by the alerts and the dialogs.
    void HandleInput (const OsMsg & osMsg);

private:
    unsigned FontIndex (unsigned style) const;

    uint8_t *               m_bits      = nullptr;  // the paint target while painting
    unsigned                m_rowPixels = 0;
    unsigned                m_width;
    unsigned                m_height;
    unsigned                m_fonts[ALERT_FONTS];
    TArray<CAlertControl *> m_controls{ 64 };
};

// A bevelled push button with a centred caption.
class CAlertButton : public CAlertControl {
public:
    CAlertButton (unsigned id, const OsWindowRect & rect, uint32_t face, uint32_t textColour, unsigned extraFlags,
                  const char caption[]);
    void Paint (CAlertWindow * window) override;
    uint32_t m_face;
    uint32_t m_textColour;
};

class CAlertPanel : public CAlertControl {
public:
    CAlertPanel (unsigned id, const OsWindowRect & rect, uint32_t colour);
    void Paint (CAlertWindow * window) override;
    uint32_t m_colour;
};

class CAlertLink : public CAlertControl {
public:
    CAlertLink (unsigned id, const OsWindowRect & rect, uint32_t colour, uint32_t hoverColour, unsigned style,
                const char text[]);
    void Paint (CAlertWindow * window) override;
    uint32_t m_colour;
    uint32_t m_hoverColour;
    unsigned m_style;
};

class CAlertLabel : public CAlertControl {
public:
    CAlertLabel (unsigned id, const OsWindowRect & rect, uint32_t colour, unsigned style, const char text[]);
    void Paint (CAlertWindow * window) override;
    uint32_t m_colour;
    unsigned m_style;
};

// The push button's look, shared with the download dialogs' buttons.
void AlertPaintButton (CAlertWindow * window, const CAlertControl & control, uint32_t face, uint32_t textColour,
                       unsigned style);
// The rectangle of the first line of a text drawn in rect with style.
OsWindowRect AlertFirstLineRect (CAlertWindow * window, const OsWindowRect & rect, unsigned style, const char text[]);

// Control ids of the alerts.
enum : unsigned {
    ALERT_ID_LINK = 1,
    ALERT_ID_OK   = 2,  // also Yes
    ALERT_ID_NO   = 3,
};

// An alert with its message, link and OK.
class CAlert : public CAlertWindow {
public:
    CAlert (const char message[], unsigned urlId);
    void Command (unsigned id) override;
};

// A question with two messages, a link, Yes and No.
class CAlertChoice : public CAlertWindow {
public:
    CAlertChoice (const char message[], const char secondMessage[], unsigned urlId);
    void Command (unsigned id) override;
    bool m_yes = false;
};

// Pumps the OS windows until the window is done or no OS window is left.
void AlertRun (CAlertWindow * window);
