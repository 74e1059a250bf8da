#pragma once
// Download dialogs: the 512 x 360 windows shown before the game's interface
// exists (archive repair, disc install, download errors, start-up splash),
// built from fixed-rectangle controls over the alert window base. Only the
// thread that shows a dialog uses it; the code that shows it pumps it.

#include <cstdint>
#include <vector>

#include "client/alert/win32/alertwin.h"

constexpr unsigned DN_DIALOG_WIDTH  = 512;
constexpr unsigned DN_DIALOG_HEIGHT = 360;
constexpr unsigned DN_BAR_FULL      = 4096;  // progress values are fractions in 1/4096

// Colours of the dialogs (ARGB), the window background's four-pixel stripe
// and the OK button's id.
constexpr uint32_t DN_GREY          = 0xFF464646;
constexpr uint32_t DN_BUTTON_FACE   = 0xFFD4D0C8;
constexpr uint32_t DN_BLACK         = 0xFF000000;
constexpr uint32_t DN_BACKGROUND[]  = { 0xFF737373, 0xFF737373, 0xFF7D7D7D, 0xFF7D7D7D };
constexpr unsigned DN_ID_OK         = 1;
constexpr unsigned TEXTEMB_OK       = 13;  // the embedded text of the OK button

// Format values of texts (the alert text style word).
enum : unsigned {
    DN_FORMAT_PLAIN         = 0,
    DN_FORMAT_BOLD          = 32,
    DN_FORMAT_BOLD_RIGHT    = 34,
    DN_FORMAT_PERCENT       = 37,
    DN_FORMAT_BOLD_WRAP     = 48,
    DN_FORMAT_LARGER        = 128,
    DN_FORMAT_LARGEST       = 256,
    DN_FORMAT_LARGEST_WRAP  = 272,
};

// Bits of DnCtl::m_flags beside the alert control flags.
constexpr unsigned DN_FLAG_BUTTON = ALERT_FLAG_KEYBOARD | ALERT_FLAG_TABSTOP;                      // 0x11
constexpr unsigned DN_FLAG_OPTION = ALERT_FLAG_KEYBOARD | ALERT_FLAG_HOVER | ALERT_FLAG_TABSTOP;  // 0x19

class DnDialog : public CAlertWindow {
public:
    DnDialog (const wchar_t title[], unsigned width, unsigned height, bool closable);
    void Input (const OsMsg & osMsg) override;
    void Command (unsigned id) override { Button(id); }
    // A device arrived (a disc was inserted).
    virtual void DeviceArrival () {}
    virtual void Button (unsigned /* id */) {}

    // Replace the data of the control with that id.
    void SetControlData (unsigned id, const void * data, unsigned bytes);
    void SetControlText (unsigned id, const char text[]);
    void SetControlValue (unsigned id, uint32_t value) { SetControlData(id, &value, sizeof(value)); }
    // False once the window was closed, by the dialog or by the system.
    bool IsOpen () const;

private:
    void * m_handle;
};

// The image rectangle of imageWidth x imageHeight centred in rect, then moved
// or clipped to stay inside a window of windowWidth x windowHeight.
OsWindowRect DnLayoutCenter (const OsWindowRect & rect, unsigned imageWidth, unsigned imageHeight,
                             unsigned windowWidth, unsigned windowHeight);

//============================================================================
// Controls
//============================================================================
class DnCtl : public CAlertControl {
public:
    DnCtl (unsigned id, const OsWindowRect & rect, unsigned flags, uint32_t word0 = 0, uint32_t word1 = 0,
           uint32_t word2 = 0);
    uint32_t Value () const;  // the first data word, 0 without one

    uint32_t m_words[3];
};

// words: face colour, text colour. Carries 0x11 plus the caller's bits.
class DnCtlButton : public DnCtl {
public:
    DnCtlButton (unsigned id, const OsWindowRect & rect, uint32_t face, uint32_t textColour, unsigned extraFlags,
                 const char text[]);
    void Paint (CAlertWindow * window) override;
};

class DnCtlFill : public DnCtl {
public:
    DnCtlFill (const OsWindowRect & rect, uint32_t colour);
    void Paint (CAlertWindow * window) override;
};

// A two-pixel outline.
class DnCtlFrame : public DnCtl {
public:
    DnCtlFrame (const OsWindowRect & rect, uint32_t colour);
    void Paint (CAlertWindow * window) override;
};

// An embedded picture: DXT1 blocks in the compressed stream format.
struct DnImage {
    unsigned        width;
    unsigned        height;
    unsigned        compressedBytes;
    const uint8_t * compressed;
    unsigned        decodedBytes;  // width x height / 2
};

// The four embedded pictures. The header is the full window on a
// traditional-Chinese system.
const DnImage & DnImageHeader ();
const DnImage & DnImageShade ();
const DnImage & DnImageFolder ();
const DnImage & DnImageCorner ();

// One DXT1 block into 16 ARGB texels (rows top down); alpha 0 is transparent.
void DnDecodeDxt1Block (const uint8_t block[8], uint32_t texels[16]);
// The whole image as width x height ARGB texels; false (all transparent) when
// the stream is corrupt.
bool DnDecodeImage (const DnImage & image, uint32_t * texels);

// The image tiled over the rectangle; transparent texels leave the background.
class DnCtlPicture : public DnCtl {
public:
    DnCtlPicture (const OsWindowRect & rect, const DnImage & image);
    void Paint (CAlertWindow * window) override;
};

// Over a picture: its opaque texels whose channels all lie between those of
// the two colours are brightened along a diagonal 64-step gradient that moves
// with the position. data: u32 position; words: the range's low and high
// colours.
class DnCtlShimmer : public DnCtl {
public:
    DnCtlShimmer (unsigned id, const OsWindowRect & rect, const DnImage & image, uint32_t low, uint32_t high);
    void Paint (CAlertWindow * window) override;

private:
    std::vector<uint32_t> m_texels;
    unsigned              m_imageWidth;
    unsigned              m_imageHeight;
};

// Multiplies every pixel by the image texel ((pixel x texel + 128) / 255).
class DnCtlShade : public DnCtl {
public:
    DnCtlShade (const OsWindowRect & rect, const DnImage & image);
    void Paint (CAlertWindow * window) override;
};

// Pixel x of every row takes colour x mod count.
class DnCtlPattern : public DnCtl {
public:
    DnCtlPattern (const OsWindowRect & rect, const uint32_t colours[], unsigned count);
    void Paint (CAlertWindow * window) override;
};

// data: value 0 to 4096 (more counts as 4096); word: colour.
class DnCtlBar : public DnCtl {
public:
    DnCtlBar (unsigned id, const OsWindowRect & rect, uint32_t colour);
    void Paint (CAlertWindow * window) override;
};

// data: percent 0 to 100 (more counts as 100); words: bar and text colour.
class DnCtlPercentBar : public DnCtl {
public:
    DnCtlPercentBar (unsigned id, const OsWindowRect & rect, uint32_t barColour, uint32_t textColour);
    void Paint (CAlertWindow * window) override;
};

// words: colour, format value.
class DnCtlLabel : public DnCtl {
public:
    DnCtlLabel (unsigned id, const OsWindowRect & rect, uint32_t colour, unsigned format, const char text[]);
    void Paint (CAlertWindow * window) override;
};

// words: colour, highlight colour (while focused), format value; underlined
// while under the mouse; activates like a button.
class DnCtlOption : public DnCtl {
public:
    DnCtlOption (unsigned id, const OsWindowRect & rect, uint32_t colour, uint32_t highlight, unsigned format,
                 const char text[]);
    void Paint (CAlertWindow * window) override;
};

// The background pattern over (0, 0)-(512, 360) and the header picture
// centred in (28, 50)-(488, 186): the first two controls of every page.
DnCtl * DnNewBackground ();
DnCtl * DnNewHeader ();

// The download error window: the text with an OK button, until OK or the
// end of the message loop.
void DnErrorShow (const char text[]);
// The archive engine's repair progress: a repair window while done differs
// from total.
void DnArchiveRepairProgress (unsigned done, unsigned total);
