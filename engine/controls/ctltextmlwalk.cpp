// The markup walker. Frame coordinates have y upwards: a line's top is the
// working rect's y1 plus the line offset's y, and lines go down from there.

#include "engine/controls/ctltextmlwalk.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <cmath>
#include <cstdarg>

namespace CtlTextMl {
namespace {

constexpr unsigned MLWALK_LOG_CHARS   = 1024;
constexpr unsigned MLWALK_NAME_CHARS  = 80;
constexpr unsigned MLWALK_NO_VERBATIM = (unsigned) -1;

struct MlWalkKeyword {
    const wchar_t * name;
    uint32_t        value;
};

// Longer names before their prefixes.
const MlWalkKeyword s_mlWalkTags[] = {
    { L"<brx", CTL_TEXTML_TAG_BRX },
    { L"<br", CTL_TEXTML_TAG_BR },
    { L"<img", CTL_TEXTML_TAG_IMG },
    { L"<p", CTL_TEXTML_TAG_P },
    { L"<quote", CTL_TEXTML_TAG_QUOTE },
    { L"<a", CTL_TEXTML_TAG_A },
    { L"</a", CTL_TEXTML_TAG_A | CTL_TEXTML_TAG_CLOSE },
    { L"<b", CTL_TEXTML_TAG_B },
    { L"</b", CTL_TEXTML_TAG_B | CTL_TEXTML_TAG_CLOSE },
    { L"<c", CTL_TEXTML_TAG_C },
    { L"</c", CTL_TEXTML_TAG_C | CTL_TEXTML_TAG_CLOSE },
    { L"<font", CTL_TEXTML_TAG_FONT },
    { L"</font", CTL_TEXTML_TAG_FONT | CTL_TEXTML_TAG_CLOSE },
    { L"<indent", CTL_TEXTML_TAG_INDENT },
    { L"</indent", CTL_TEXTML_TAG_INDENT | CTL_TEXTML_TAG_CLOSE },
    { L"<li", CTL_TEXTML_TAG_LI },
    { L"</li", CTL_TEXTML_TAG_LI | CTL_TEXTML_TAG_CLOSE },
    { L"<u", CTL_TEXTML_TAG_U },
    { L"</u", CTL_TEXTML_TAG_U | CTL_TEXTML_TAG_CLOSE },
    { L"<s", CTL_TEXTML_TAG_S },
    { L"</s", CTL_TEXTML_TAG_S | CTL_TEXTML_TAG_CLOSE },
};

// Indexed by parameter number.
const wchar_t * const s_mlWalkParamNames[CTL_TEXTML_TAG_PARAMS] = {
    L"halign=", L"artSize=", L"consumeV=", L"fileId=", L"color=", L"size=",
    L"hoverColor=", L"textFlow=", L"viewPos=", L"viewSize=", L"=", L"text=",
};

const MlWalkKeyword s_mlWalkAlignments[] = {
    { L"center", CTL_TEXTML_ALIGN_CENTER },
    { L"left", CTL_TEXTML_ALIGN_LEFT },
    { L"right", CTL_TEXTML_ALIGN_RIGHT },
};

const MlWalkKeyword s_mlWalkNamedColors[] = {
    { L"CinName", 0xFFFFD373 },     { L"ItemCustom", 0xFFA0A0A0 },  { L"ItemCommon", 0xFFFFFFFF },
    { L"ItemRestrict", 0xFFF67D4D }, { L"ItemEnhance", 0xFFA0F5F8 }, { L"ItemSell", 0xFFFFFF00 },
    { L"ItemUncommon", 0xFFB38AEC }, { L"Label", 0xFFFFEAB8 },       { L"ItemRare", 0xFFFFD24F },
    { L"Quest", 0xFF00FF00 },        { L"ItemUnique", 0xFF00FF00 },  { L"SkillDull", 0xFFA0A0A0 },
    { L"ItemUniquePvp", 0xFFED1C24 }, { L"Warning", 0xFFED0002 },    { L"ItemDull", 0xFFA0A0A0 },
    { L"ItemAssign", 0xFF6CC16D },   { L"ItemBasic", 0xFFFFFFFF },   { L"ItemBonus", 0xFFA0F5F8 },
};

// Formatted, cut after the first '>' so that a context stops at its tag's end.
void MlWalkLog (const wchar_t format[], ...) {
    wchar_t text[MLWALK_LOG_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, MLWALK_LOG_CHARS, format, args);
    va_end(args);
    for (wchar_t * ch = text; *ch; ++ch) {
        if (*ch == L'>') {
            ch[1] = 0;
            break;
        }
    }
    LogPrintfW(LOG_ERROR, L"%s", text);
}

// The keyword the text starts with, ignoring case; null when none.
template <unsigned N>
const MlWalkKeyword * MlWalkMatchPrefix (const MlWalkKeyword (&table)[N], const wchar_t text[]) {
    for (const MlWalkKeyword & entry : table) {
        if (!StrCmpI(entry.name, text, StrLen(entry.name)))
            return &entry;
    }
    return nullptr;
}

// A whole word ended by a blank, '>' or the end.
template <unsigned N>
const MlWalkKeyword * MlWalkMatchWord (const MlWalkKeyword (&table)[N], const wchar_t text[], unsigned chars) {
    for (const MlWalkKeyword & entry : table) {
        if (StrLen(entry.name) == chars && !StrCmpI(entry.name, text, chars))
            return &entry;
    }
    return nullptr;
}

bool MlWalkIsBlank (wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

bool MlWalkIsWordEnd (wchar_t ch) {
    return !ch || ch == L'>' || MlWalkIsBlank(ch);
}

int MlWalkHexDigit (wchar_t ch) {
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F')
        return ch - L'A' + 10;
    return -1;
}

// In a coordinate the ',' separates the numbers rather than digit groups.
bool MlWalkUnsigned (const wchar_t ** cursor, uint32_t * value, IWalker * walker, bool inCoordinate) {
    const wchar_t * p = *cursor;
    *value            = (uint32_t) -1;
    if (*p == L'#') {
        uint32_t rgb = 0;
        for (unsigned i = 1; i <= 6; ++i) {
            int digit = MlWalkHexDigit(p[i]);
            if (digit < 0) {
                MlWalkLog(L"CtlTextMl::ConvertParamUnsigned() ERROR: A non-hex character was found in some text that "
                          L"should be a set of six hex digits. Both upper and lower case letters are accepted. Example "
                          L"of a correct number: \"#32F00d\". Context: \"%s\".",
                          p);
                *cursor = p + i;
                return false;
            }
            rgb = rgb << 4 | (uint32_t) digit;
        }
        *value  = 0xFF000000 | rgb;
        *cursor = p + 7;
        return true;
    }
    if (*p == L'@' || *p == L'$') {
        const wchar_t * name  = p + 1;
        unsigned        chars = 0;
        while (chars <= MLWALK_NAME_CHARS && !MlWalkIsWordEnd(name[chars]))
            ++chars;
        *cursor = name + chars;
        if (!chars || chars > MLWALK_NAME_CHARS)
            return false;
        if (*p == L'@') {
            const MlWalkKeyword * color = MlWalkMatchWord(s_mlWalkNamedColors, name, chars);
            if (color)
                *value = color->value;
            return color != nullptr;
        }
        wchar_t styleName[MLWALK_NAME_CHARS + 1];
        StrCopy(styleName, name, chars + 1);
        int style = walker ? walker->FindStyle(styleName) : -1;
        if (style < 0)
            return false;
        *value = (uint32_t) style;
        return true;
    }
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        uint32_t hex    = 0;
        unsigned digits = 0;
        for (int digit; digits < 8 && (digit = MlWalkHexDigit(p[2 + digits])) >= 0; ++digits)
            hex = hex << 4 | (uint32_t) digit;
        *cursor = p + 2 + digits;
        if (!digits)
            return false;
        *value = hex;
        return true;
    }
    if (*p < L'0' || *p > L'9')
        return false;
    uint32_t number = 0;
    while (*p >= L'0' && *p <= L'9')
        number = number * 10 + (uint32_t) (*p++ - L'0');
    if (*p == L'.' || (*p == L',' && !inCoordinate)) {
        MlWalkLog(L"CtlTextMl::ConvertParamUnsigned() WARNING: An unexpected digit separator was found inside of text "
                  L"for an unsigned integer. If this is because of a numerical substitution being made during text "
                  L"decoding, please use \"[nosep]\" to remove these digit serperators. Context: \"%s\".",
                  *cursor);
    }
    *value  = number;
    *cursor = p;
    return true;
}

const wchar_t * MlWalkSkipBlanks (const wchar_t * p) {
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

bool MlWalkCoordinate (const wchar_t ** cursor, MathVec2 * value, IWalker * walker) {
    const wchar_t * context = *cursor;
    const wchar_t * p       = *cursor;
    if (*p != L'(') {
        MlWalkLog(L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: Coordinates must begin with a left parenthesis. "
                  L"Example: \"(200, 100)\" Context: \"%s\".",
                  context);
        return false;
    }
    ++p;
    float    dims[2] = {};
    unsigned parsed  = 0;
    for (; parsed < 2; ++parsed) {
        p = MlWalkSkipBlanks(p);
        if (parsed) {
            if (*p != L',') {
                if (*p == L')' || *p == L'>' || !*p)
                    break;
                MlWalkLog(L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: A dimension delimeter was expected, but "
                          L"could not be found. Context: \"%s\".",
                          context);
                *cursor = p;
                return false;
            }
            p = MlWalkSkipBlanks(p + 1);
        }
        uint32_t number;
        if (!MlWalkUnsigned(&p, &number, walker, true))
            break;
        dims[parsed] = (float) number;
    }
    *cursor = p;
    if (parsed < 2) {
        MlWalkLog(L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but only %u "
                  L"dimension(s) could be parsed out. Context: \"%s\".",
                  2u, parsed, context);
        return false;
    }
    p = MlWalkSkipBlanks(p);
    if (*p == L')')
        ++p;
    else if (*p && *p != L'>') {
        MlWalkLog(L"CtlTextMl::ConvertParamCoordinateFloat() ERROR: %u dimensions were expected, but the "
                  L"coordinate's end was not found after %u dimensions were parsed out. Context: \"%s\".",
                  2u, parsed, context);
        *cursor = p;
        return false;
    }
    *cursor = p;
    *value  = { dims[0], dims[1] };
    return true;
}

const wchar_t * MlWalkSkipWord (const wchar_t * p) {
    while (!MlWalkIsWordEnd(*p))
        ++p;
    return p;
}

// Reads one parameter's value into params; false when it is bad (logged).
bool MlWalkParamValue (unsigned param, const wchar_t ** cursor, Params * params, IWalker * walker) {
    const wchar_t * p = *cursor;
    bool            ok;
    switch (param) {
        case CTL_TEXTML_PARAM_HALIGN: {
            const wchar_t *       end   = MlWalkSkipWord(p);
            const MlWalkKeyword * align = MlWalkMatchWord(s_mlWalkAlignments, p, (unsigned) (end - p));
            if (align)
                params->halign = align->value;
            *cursor = end;
            return align != nullptr;
        }
        case CTL_TEXTML_PARAM_ART_SIZE:
            ok = MlWalkCoordinate(&p, &params->artSize, walker);
            break;
        case CTL_TEXTML_PARAM_SIZE:
            ok = MlWalkCoordinate(&p, &params->size, walker);
            break;
        case CTL_TEXTML_PARAM_VIEW_POS:
            ok = MlWalkCoordinate(&p, &params->viewPos, walker);
            break;
        case CTL_TEXTML_PARAM_VIEW_SIZE:
            ok = MlWalkCoordinate(&p, &params->viewSize, walker);
            break;
        case CTL_TEXTML_PARAM_CONSUME_V:
            ok = MlWalkUnsigned(&p, &params->consumeV, walker, false);
            break;
        case CTL_TEXTML_PARAM_FILE_ID:
            ok = MlWalkUnsigned(&p, &params->fileId, walker, false);
            break;
        case CTL_TEXTML_PARAM_TEXT_FLOW:
            ok = MlWalkUnsigned(&p, &params->textFlow, walker, false);
            break;
        case CTL_TEXTML_PARAM_VALUE:
            ok = MlWalkUnsigned(&p, &params->value, walker, false);
            break;
        case CTL_TEXTML_PARAM_COLOR:
            ok = MlWalkUnsigned(&p, &params->color, walker, false);
            break;
        case CTL_TEXTML_PARAM_HOVER_COLOR:
            ok = MlWalkUnsigned(&p, &params->hoverColor, walker, false);
            break;
        default: {
            unsigned chars = 0;
            while (p[chars] && p[chars] != L'>')
                ++chars;
            ok = chars < CTL_TEXTML_TEXT_CHARS;
            if (ok)
                StrCopy(params->text, p, chars + 1);
            p += chars;
            break;
        }
    }
    *cursor = p;
    return ok;
}

const wchar_t * MlWalkParamError (unsigned param) {
    switch (param) {
        case CTL_TEXTML_PARAM_HALIGN:
            return L"CtlTextMl::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"%s\".";
        case CTL_TEXTML_PARAM_COLOR:
        case CTL_TEXTML_PARAM_HOVER_COLOR:
            return L"CtlTextMl::ConvertParamSeries() ERROR: Invalid color detected. Context: \"%s\".";
        case CTL_TEXTML_PARAM_ART_SIZE:
        case CTL_TEXTML_PARAM_SIZE:
        case CTL_TEXTML_PARAM_VIEW_POS:
        case CTL_TEXTML_PARAM_VIEW_SIZE:
            return L"CtlTextMl::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"%s\".";
        case CTL_TEXTML_PARAM_TEXT:
            return L"CtlTextMl::ConvertParamSeries() ERROR: Invalid text param. Context: \"%s\".";
        default:
            return L"CtlTextMl::ConvertParamSeries() ERROR: Invalid unsigned integer detected. Context: \"%s\".";
    }
}

// The parameters after a tag name up to its '>' (left at the cursor).
void MlWalkParamSeries (const wchar_t ** cursor, Params * params, IWalker * walker) {
    *params         = {};
    const wchar_t * p = *cursor;
    for (;;) {
        while (MlWalkIsBlank(*p))
            ++p;
        if (!*p || *p == L'>')
            break;
        const wchar_t * start = p;
        unsigned        param = 0;
        while (param < CTL_TEXTML_TAG_PARAMS &&
               StrCmpI(s_mlWalkParamNames[param], p, StrLen(s_mlWalkParamNames[param])))
            ++param;
        if (param == CTL_TEXTML_TAG_PARAMS) {
            MlWalkLog(L"CtlTextMl::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"%s\".",
                      start);
            p = MlWalkSkipWord(p);
            continue;
        }
        p += StrLen(s_mlWalkParamNames[param]);
        if (params->Has(param)) {
            MlWalkLog(L"CtlTextMl::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full "
                      L"Context: \"%s\".",
                      start);
            Params ignored = *params;
            if (!MlWalkParamValue(param, &p, &ignored, walker))
                p = MlWalkSkipWord(p);
            continue;
        }
        if (!MlWalkParamValue(param, &p, params, walker)) {
            MlWalkLog(MlWalkParamError(param), start);
            p = MlWalkSkipWord(p);
            continue;
        }
        params->specified |= 1u << param;
    }
    *cursor = p;
}

uint32_t MlWalkHover (uint32_t color) {
    uint32_t hover = color & 0xFF000000;
    for (unsigned shift = 0; shift < 24; shift += 8) {
        uint32_t channel = ((color >> shift) & 0xFF) + 30;
        hover |= (channel > 255 ? 255 : channel) << shift;
    }
    return hover;
}

struct MlWalkEntry {
    uint32_t tag;
    Params   params;
};

struct MlWalkFloat {
    MathRect box;
    unsigned textFlow;
    unsigned halign;
};

class CMlWalk {
public:
    explicit CMlWalk (const Walk & walk) : m_walk(walk), m_rect(walk.rect) {}
    MathRect Run ();

private:
    float    Height (const State & state) const;
    void     Rebuild ();
    void     NewLine (float pitch);
    void     Merge (const MathRect & box);
    void     Tag (const wchar_t ** cursor);
    void     PlaceImage (const Params & params, const wchar_t context[]);
    void     PlaceBullet (const Params & params);
    bool     Text (const wchar_t ** cursor);
    void     CheckFloats ();

    const Walk &         m_walk;
    MathRect             m_rect;
    MathVec2             m_offset    = {};
    MathRect             m_bounds    = {};
    bool                 m_hasBounds = false;
    bool                 m_anyText   = false;
    bool                 m_dirty     = true;
    unsigned             m_verbatim  = MLWALK_NO_VERBATIM;
    float                m_h         = 0;
    State                m_state     = {};
    TArray<MlWalkEntry>  m_stack{ 8 };
    TArray<MlWalkFloat>  m_floats{ 4 };
};

float CMlWalk::Height (const State & state) const {
    return state.style < 0 ? m_walk.fontHeight : m_walk.walker->StyleHeight(state.style);
}

void CMlWalk::NewLine (float pitch) {
    m_rect.y1 += m_offset.y - pitch;
    m_offset = { 0, 0 };
}

void CMlWalk::Merge (const MathRect & box) {
    if (!m_hasBounds) {
        m_bounds    = box;
        m_hasBounds = true;
        return;
    }
    m_bounds = { std::fmin(m_bounds.x0, box.x0), std::fmin(m_bounds.y0, box.y0), std::fmax(m_bounds.x1, box.x1),
                 std::fmax(m_bounds.y1, box.y1) };
}

void CMlWalk::Rebuild () {
    State state = m_walk.base;
    for (const MlWalkEntry & entry : m_stack) {
        const Params & params = entry.params;
        switch (entry.tag) {
            case CTL_TEXTML_TAG_A:
                state.anchor      = true;
                state.anchorValue = params.Has(CTL_TEXTML_PARAM_VALUE) ? (int) params.value : -1;
                if (params.Has(CTL_TEXTML_PARAM_COLOR)) {
                    state.anchorColor = params.color;
                    state.hoverColor  = MlWalkHover(params.color);
                }
                if (params.Has(CTL_TEXTML_PARAM_HOVER_COLOR))
                    state.hoverColor = params.hoverColor;
                StrCopy(state.anchorText, params.Has(CTL_TEXTML_PARAM_TEXT) ? params.text : L"",
                        CTL_TEXTML_TEXT_CHARS);
                break;
            case CTL_TEXTML_TAG_B:
                state.effectFlags |= 0x01;
                break;
            case CTL_TEXTML_TAG_U:
                state.effectFlags |= 0x100;
                break;
            case CTL_TEXTML_TAG_S:
                state.effectFlags |= 0x80;
                break;
            case CTL_TEXTML_TAG_C:
                state.textColor = params.Has(CTL_TEXTML_PARAM_VALUE) ? params.value : (uint32_t) -1;
                break;
            case CTL_TEXTML_TAG_FONT:
                state.style = params.Has(CTL_TEXTML_PARAM_VALUE) ? (int) params.value : -1;
                break;
            case CTL_TEXTML_TAG_INDENT:
            case CTL_TEXTML_TAG_LI:
                ++state.indent;
                break;
        }
    }
    const float h = Height(state);
    if (h != m_h)
        NewLine(m_h);
    m_rect.x0 += ((float) state.indent - (float) m_state.indent) * 3 * m_walk.fontHeight;
    m_state = state;
    m_h     = h;
    m_dirty = false;
}

void CMlWalk::Tag (const wchar_t ** cursor) {
    const wchar_t *       start = *cursor;
    const MlWalkKeyword * tag   = MlWalkMatchPrefix(s_mlWalkTags, start);
    const wchar_t *       p     = start;
    if (!tag) {
        MlWalkLog(L"CtlTextMl::Markup() ERROR: Invalid tag name detected. Context: \"%s\".", start);
        while (*p && *p != L'>')
            ++p;
        *cursor = *p ? p + 1 : p;
        return;
    }
    p += StrLen(tag->name);
    Params params;
    MlWalkParamSeries(&p, &params, m_walk.walker);
    *cursor = *p ? p + 1 : p;

    if (tag->value & CTL_TEXTML_TAG_CLOSE) {
        const uint32_t open = tag->value & ~CTL_TEXTML_TAG_CLOSE;
        for (unsigned i = m_stack.Count(); i--;) {
            if (m_stack[i].tag == open) {
                m_stack.DeleteOrdered(i);
                break;
            }
        }
        m_dirty = true;
        return;
    }
    switch (tag->value) {
        case CTL_TEXTML_TAG_BR:
            NewLine(m_h);
            return;
        case CTL_TEXTML_TAG_BRX:
            NewLine(m_walk.walker->Snap(1.5f * m_h));
            return;
        case CTL_TEXTML_TAG_P:
            NewLine(2 * m_h);
            return;
        case CTL_TEXTML_TAG_QUOTE:
            m_verbatim = params.Has(CTL_TEXTML_PARAM_VALUE) ? params.value : MLWALK_NO_VERBATIM - 1;
            return;
        case CTL_TEXTML_TAG_IMG:
            if (m_walk.walker->PlacesImages())
                PlaceImage(params, start);
            return;
    }
    m_stack.Add({ tag->value, params });
    m_dirty = true;
    if (tag->value == CTL_TEXTML_TAG_LI) {
        NewLine(m_h);
        if (m_walk.walker->PlacesImages() && m_walk.bullet)
            PlaceBullet(params);
    }
}

void CMlWalk::PlaceBullet (const Params & params) {
    const Bullet & bullet = *m_walk.bullet;
    const float    f      = m_walk.fontHeight;
    const MathVec2 size   = params.Has(CTL_TEXTML_PARAM_SIZE) ? params.size : bullet.viewSize;
    const float    x      = m_rect.x0 - size.x - f / 2 + 3 * f + bullet.offset.x;
    const float    y      = m_rect.y1 + m_offset.y - size.y + bullet.offset.y;
    Image          image  = { IMAGE_BULLET, 0, { x, y, x + size.x, y + size.y }, bullet.artSize, bullet.viewPos,
                              bullet.viewSize };
    m_walk.walker->PlaceImage(m_state, image);
    Merge(image.box);
}

void CMlWalk::PlaceImage (const Params & params, const wchar_t context[]) {
    if (params.Has(CTL_TEXTML_PARAM_VIEW_SIZE) && !params.Has(CTL_TEXTML_PARAM_ART_SIZE))
        MlWalkLog(L"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify a view size without also "
                  L"specifying the artwork size. Context: \"%s\".",
                  context);
    Image image = {};
    if (params.Has(CTL_TEXTML_PARAM_VALUE)) {
        if (params.Has(CTL_TEXTML_PARAM_FILE_ID))
            MlWalkLog(L"CtlTextMl::MarkupTagImage() WARNING: It does not make sense to specify both an image index "
                      L"and a file ID. Only one will be used. Context: \"%s\".",
                      context);
        if (params.value >= m_walk.imageCount) {
            MlWalkLog(L"CtlTextMl::MarkupTagImage() ERROR: The image index of an image tag is %u, but only %u image "
                      L"filenames have been specified (max image index = %u). Context: \"%s\".",
                      params.value, m_walk.imageCount, m_walk.imageCount - 1, context);
            return;
        }
        image.source = IMAGE_INDEX;
        image.id     = params.value;
    }
    else if (params.Has(CTL_TEXTML_PARAM_FILE_ID)) {
        if (!m_walk.walker->FileExists(params.fileId)) {
            MlWalkLog(L"CtlTextMl::MarkupTagImage() ERROR: The image file specified using file ID %u does not exist "
                      L"in this client's archive. Context: \"%s\".",
                      params.fileId, context);
            return;
        }
        image.source = IMAGE_FILE;
        image.id     = params.fileId;
    }
    else {
        MlWalkLog(L"CtlTextMl::MarkupTagImage() ERROR: Either the image index or file ID of an image tag must be "
                  L"specified. Examples: \"img=3\" or \"img fileId=1337\". Context: \"%s\".",
                  context);
        return;
    }
    if (!params.Has(CTL_TEXTML_PARAM_SIZE)) {
        MlWalkLog(L"CtlTextMl::MarkupTagImage() ERROR: The placement size of an image tag must be specified. "
                  L"Example: \"size=(32,32)\" Context: \"%s\".",
                  context);
        return;
    }
    const MathVec2 size  = params.size;
    image.artSize        = params.Has(CTL_TEXTML_PARAM_ART_SIZE) ? params.artSize : size;
    image.viewPos        = params.Has(CTL_TEXTML_PARAM_VIEW_POS) ? params.viewPos : MathVec2{ 0, 0 };
    image.viewSize       = params.Has(CTL_TEXTML_PARAM_VIEW_SIZE) ? params.viewSize : image.artSize;
    const unsigned align = params.Has(CTL_TEXTML_PARAM_HALIGN) ? params.halign : CTL_TEXTML_ALIGN_LEFT;
    if (size.x <= 0 || size.y <= 0 || image.artSize.x <= 0 || image.artSize.y <= 0 || image.viewSize.x <= 0 ||
        image.viewSize.y <= 0) {
        MlWalkLog(L"CtlTextMl::MarkupTagImage() ERROR: All size parameters must have dimensions greater than zero. "
                  L"Context: \"%s\".",
                  context);
        return;
    }

    if (m_anyText)
        NewLine(m_h + 2);
    m_offset = { 0, 0 };
    float x  = m_rect.x0;
    if (align == CTL_TEXTML_ALIGN_RIGHT)
        x = m_rect.x1 - size.x;
    else if (align == CTL_TEXTML_ALIGN_CENTER)
        x = (m_rect.x0 + m_rect.x1) / 2 - size.x / 2;
    image.box = { x, m_rect.y1 - size.y, x + size.x, m_rect.y1 };
    m_walk.walker->PlaceImage(m_state, image);
    Merge(image.box);

    if (align == CTL_TEXTML_ALIGN_CENTER) {
        m_rect.y1 -= size.y;
        return;
    }
    if (align == CTL_TEXTML_ALIGN_LEFT)
        m_rect.x0 += size.x;
    else
        m_rect.x1 -= size.x;
    m_rect.y0 = image.box.y0;
    if (params.consumeV)
        m_rect.y1 = image.box.y0;
    m_floats.Add({ image.box, params.Has(CTL_TEXTML_PARAM_TEXT_FLOW) ? params.textFlow : 1, align });
}

// Images are forgotten in the order they were placed; the text returns to
// the full width on each side once the lowest image on that side is passed.
void CMlWalk::CheckFloats () {
    if (!m_floats.Count())
        return;
    for (unsigned i = 0; i < m_floats.Count();) {
        const MlWalkFloat entry = m_floats[i];
        if (entry.box.y0 < m_rect.y0) {
            ++i;
            continue;
        }
        m_floats.DeleteOrdered(i);
        if (!entry.textFlow)
            continue;
        m_offset.x = 0;
        if (entry.halign == CTL_TEXTML_ALIGN_LEFT)
            m_rect.x0 = m_walk.rect.x0 + (float) m_state.indent * 3 * m_walk.fontHeight;
        else
            m_rect.x1 = m_walk.rect.x1;
        m_rect.y1 += m_offset.y - m_h - 2;
        m_offset.y = 0;
    }
    m_rect.y0 = m_walk.rect.y0;
    for (const MlWalkFloat & entry : m_floats)
        m_rect.y0 = std::fmax(m_rect.y0, entry.box.y0);
}

// False when the walk ends.
bool CMlWalk::Text (const wchar_t ** cursor) {
    const wchar_t * text  = *cursor;
    unsigned        chars = 0;
    if (m_verbatim != MLWALK_NO_VERBATIM) {
        while (chars < m_verbatim && text[chars])
            ++chars;
    }
    else {
        while (text[chars] && text[chars] != L'<')
            ++chars;
    }
    while (chars) {
        const float lh     = m_h + 2;
        MathRect    rect   = m_rect;
        const float height = rect.y1 - rect.y0;
        rect.y0            = rect.y1 - (std::floor((height > 0 ? height : 0) / lh) + 1) * lh;
        Snippet snippet    = { text, chars, rect, m_offset, 0, {} };
        m_walk.walker->Snippet(m_state, &snippet);
        const unsigned used = snippet.used < chars ? snippet.used : chars;
        m_offset            = snippet.offset;
        if (used) {
            m_anyText = true;
            Merge(snippet.bounds);
            if (text[used - 1] == L'\n') {
                m_offset.x = 0;
                m_rect.y1 -= lh;
            }
        }
        if (snippet.bounds.y0 + m_h <= m_rect.y0 || used < chars)
            CheckFloats();
        text += used;
        chars -= used;
        if (m_verbatim != MLWALK_NO_VERBATIM)
            m_verbatim = m_verbatim == MLWALK_NO_VERBATIM - 1 ? m_verbatim : m_verbatim - used;
        if (chars && (!used || m_rect.y1 + m_offset.y - lh < m_walk.rect.y0)) {
            *cursor = text;
            return false;
        }
    }
    if (m_verbatim != MLWALK_NO_VERBATIM && (!m_verbatim || !*text))
        m_verbatim = MLWALK_NO_VERBATIM;
    *cursor = text;
    return true;
}

MathRect CMlWalk::Run () {
    m_state = m_walk.base;
    m_h     = Height(m_state);
    for (const wchar_t * p = m_walk.text; *p;) {
        if (m_dirty)
            Rebuild();
        if (*p == L'<' && m_verbatim == MLWALK_NO_VERBATIM)
            Tag(&p);
        else if (!Text(&p))
            break;
    }
    return m_bounds;
}

} // namespace

State BaseState () {
    State state       = {};
    state.anchorValue = -1;
    state.anchorColor = 0xFF64BEEB;
    state.buttonValue = 256;
    state.hoverColor  = 0xFF78D2FF;
    state.style       = -1;
    return state;
}

MathRect Markup (const Walk & walk) {
    CMlWalk run(walk);
    return run.Run();
}

bool ConvertParamUnsigned (const wchar_t ** cursor, uint32_t * value, IWalker * walker) {
    return MlWalkUnsigned(cursor, value, walker, false);
}

void AppendPlain (TArray<wchar_t> * out, const wchar_t text[]) {
    wchar_t        prefix[24];
    const unsigned chars  = StrLen(text);
    const unsigned length = StrPrintf(prefix, 24, L"<quote=%u>", chars);
    const unsigned first  = out->Count();
    out->SetCount(first + length + chars);
    MemCopy(out->Ptr() + first, prefix, length * sizeof(wchar_t));
    MemCopy(out->Ptr() + first + length, text, chars * sizeof(wchar_t));
}

} // namespace CtlTextMl
