#pragma once
// The markup walker of the marked-up text control: reads tags in angle
// brackets with their parameters, keeps the stack of open tags and the
// state they make, moves lines and floating images, and hands each run of
// uniformly styled text to the caller to lay out. Markup comes from string
// files and from texts that other players write, so every fault in it is
// logged and the walk goes on; nothing here reads past the terminator.
//
// Depends on nothing but the runtime library: the caller supplies fonts,
// text layout and images through CtlTextMl::IWalker.

#include "base/rtl/array.h"
#include "base/rtl/math.h"

#include <cstdint>

constexpr unsigned CTL_TEXTML_TEXT_CHARS = 128;
constexpr unsigned CTL_TEXTML_TAG_PARAMS = 12;

// Tag values: the kind in the low bits; opening and closing forms of the
// paired tags carry the flags.
enum : uint32_t {
    CTL_TEXTML_TAG_BR     = 0,
    CTL_TEXTML_TAG_BRX    = 1,
    CTL_TEXTML_TAG_IMG    = 2,
    CTL_TEXTML_TAG_P      = 3,
    CTL_TEXTML_TAG_QUOTE  = 4,
    CTL_TEXTML_TAG_A      = 0x40000005,
    CTL_TEXTML_TAG_B      = 0x40000006,
    CTL_TEXTML_TAG_C      = 0x40000007,
    CTL_TEXTML_TAG_FONT   = 0x40000008,
    CTL_TEXTML_TAG_INDENT = 0x40000009,
    CTL_TEXTML_TAG_LI     = 0x4000000A,
    CTL_TEXTML_TAG_U      = 0x4000000B,
    CTL_TEXTML_TAG_S      = 0x4000000C,
    CTL_TEXTML_TAG_OPEN   = 0x40000000,
    CTL_TEXTML_TAG_CLOSE  = 0x80000000,
};

// Parameter numbers: bit n of CtlTextMl::Params::specified.
enum : unsigned {
    CTL_TEXTML_PARAM_HALIGN,
    CTL_TEXTML_PARAM_ART_SIZE,
    CTL_TEXTML_PARAM_CONSUME_V,
    CTL_TEXTML_PARAM_FILE_ID,
    CTL_TEXTML_PARAM_COLOR,
    CTL_TEXTML_PARAM_SIZE,
    CTL_TEXTML_PARAM_HOVER_COLOR,
    CTL_TEXTML_PARAM_TEXT_FLOW,
    CTL_TEXTML_PARAM_VIEW_POS,
    CTL_TEXTML_PARAM_VIEW_SIZE,
    CTL_TEXTML_PARAM_VALUE,
    CTL_TEXTML_PARAM_TEXT,
};

enum : unsigned {
    CTL_TEXTML_ALIGN_CENTER = 1,
    CTL_TEXTML_ALIGN_LEFT   = 2,
    CTL_TEXTML_ALIGN_RIGHT  = 3,
};

namespace CtlTextMl {

struct Params {
    uint32_t specified;
    MathVec2 artSize;
    unsigned halign;
    unsigned consumeV;
    uint32_t fileId;
    unsigned textFlow;
    uint32_t color;
    MathVec2 size;
    uint32_t hoverColor;
    MathVec2 viewPos;
    MathVec2 viewSize;
    uint32_t value;
    wchar_t  text[CTL_TEXTML_TEXT_CHARS];

    bool Has (unsigned param) const { return (specified >> param) & 1; }
};

// What a run of text is drawn with.
struct State {
    int      anchorValue;   // -1 outside anchors
    uint32_t anchorColor;
    uint32_t buttonValue;
    uint32_t hoverColor;
    uint32_t textColor;     // 0: the style's colour
    uint32_t effectFlags;
    int      style;         // -1: the frame's style
    unsigned indent;
    bool     anchor;
    wchar_t  anchorText[CTL_TEXTML_TEXT_CHARS];
};

// The control's starting state.
State BaseState ();

// One run of text for IWalker::Snippet. In: text, chars, rect and offset
// (where the line goes on). Out: used (at most chars), bounds and offset.
struct Snippet {
    const wchar_t * text;
    unsigned        chars;
    MathRect        rect;
    MathVec2        offset;
    unsigned        used;
    MathRect        bounds;
};

enum ImageSource : unsigned {
    IMAGE_INDEX,   // one of the images given with the text
    IMAGE_FILE,    // an archive file id that exists
    IMAGE_BULLET,  // the bullet of a list item
};

struct Image {
    ImageSource source;
    unsigned    id;     // the index or the file id
    MathRect    box;
    MathVec2    artSize;
    MathVec2    viewPos;
    MathVec2    viewSize;
};

// The bullet image's geometry (its picture belongs to the caller).
struct Bullet {
    MathVec2 artSize;
    MathVec2 viewPos;
    MathVec2 viewSize;  // also the bullet's default size
    MathVec2 offset;
};

class IWalker {
public:
    // The font height of a text style (not -1).
    virtual float StyleHeight (int style) = 0;
    // The style whose markup tag name this is, or -1.
    virtual int   FindStyle (const wchar_t name[]) = 0;
    virtual float Snap (float value) = 0;
    virtual bool  FileExists (uint32_t fileId) = 0;
    virtual void  Snippet (const State & state, Snippet * snippet) = 0;
    // Without images the walk leaves image tags and bullets out.
    virtual bool  PlacesImages () { return false; }
    virtual void  PlaceImage (const State &, const Image &) {}
};

struct Walk {
    State            base;
    float            fontHeight;   // of the frame's own style
    MathRect         rect;
    const wchar_t *  text;
    unsigned         imageCount;
    const Bullet *   bullet;       // may be null: list items have no bullet
    IWalker *        walker;
};

// Returns the bounds of what was laid out ({0,0,0,0} when nothing was).
MathRect Markup (const Walk & walk);

// A colour or unsigned parameter value: "#RRGGBB", "@name", "$style", "0x…"
// or decimal. Advances cursor past what was read; false leaves value -1.
bool ConvertParamUnsigned (const wchar_t ** cursor, uint32_t * value, IWalker * walker);

// A text that someone else chose, to be shown literally inside markup: no
// '<' in it starts a tag. Appended to out without a terminator.
void AppendPlain (TArray<wchar_t> * out, const wchar_t text[]);

} // namespace CtlTextMl
