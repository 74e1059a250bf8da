// The text-style viewer: a scroll view over a list of, per text style, a
// sample and a description, then a sample of every named text colour.

#include "client/ui/dialog/dlgdev.h"

#include "base/rtl/str.h"
#include "client/const/consttext.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictllook.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <iterator>

namespace {

constexpr unsigned DEVTEXT_LITERAL      = 8;   // "%str1%": a literal as a coded text
constexpr unsigned DEVTEXT_SAMPLE       = 41;
constexpr uint32_t DEVTEXT_VIEW_STYLES  = 0x20380;
constexpr uint32_t DEVTEXT_DIALOG_STYLE = 0x59;
constexpr Argb     DEVTEXT_DESC_COLOR   = 0xffc7f0fe;
constexpr int      DEVTEXT_COLOR_STYLE  = 9;
constexpr unsigned DEVTEXT_MARKUP_CHARS = 64;

const wchar_t * const DEVTEXT_STYLE_NAMES[] = {
    L"BODY", L"BODY_EMPHASIS", L"BODY_DEEMPHASIS", L"CONTROL", L"CONTROL_DISABLED", L"CONTROL_HIGHLIGHT",
    L"TITLEBAR", L"HEADER_1", L"HEADER_2", L"BANNER_SUB", L"BANNER", L"CINECAPTION",
};
const wchar_t * const DEVTEXT_FONT_NAMES[] = {
    L"BODY", L"BODY_EMPHASIS", L"TITLEBAR", L"HEADER_1", L"HEADER_2", L"CINECAPTION", L"BANNER_SUB", L"BANNER",
};
const wchar_t * const DEVTEXT_EFFECT_NAMES[] = {
    L"Bold", L"Hotkey", L"Inverse", L"Outline", L"Shadow", L"Shadow Inverse", L"Shadow Soft", L"Strikeout",
    L"Underline",
};
const wchar_t * const DEVTEXT_COLORS[DLG_DEV_TEXT_COLORS] = {
    L"@CinName", L"@ItemCommon", L"@ItemEnhance", L"@ItemUncommon", L"@ItemRare", L"@ItemUnique",
    L"@ItemDull", L"@ItemBasic", L"@ItemBonus", L"@ItemAssign", L"@ItemCustom", L"@ItemRestrict",
    L"@Label", L"@Quest", L"@Warning",
};

template <size_t N>
const wchar_t * DevTextName (const wchar_t * const (&names)[N], unsigned index) {
    return index < N ? names[index] : L"?";
}

CodedText DevTextLiteral (const wchar_t text[]) {
    return TextEncodeParams(DEVTEXT_LITERAL, { { TEXT_PARAM_LITERAL_FIRST, text } });
}

void DevTextAppendEffects (uint32_t flags, TArray<wchar_t> * text) {
    StrPrintfArray(text, L"    * Effects: %#x", flags);
    if (!flags)
        return;
    StrPrintfArray(text, L" (");
    uint32_t unnamed = flags;
    for (unsigned bit = 0; bit < std::size(DEVTEXT_EFFECT_NAMES); ++bit) {
        if (!(flags & 1u << bit))
            continue;
        unnamed &= ~(1u << bit);
        StrPrintfArray(text, unnamed ? L"%s, " : L"%s)", DEVTEXT_EFFECT_NAMES[bit]);
    }
    if (unnamed)
        StrPrintfArray(text, L"?)");
}

using FDevTextSet = void (*)(FrameId frameId, const wchar_t codedText[]);

FrameId DevTextAddText (FrameId list, FrameChildCode * code, FrameProc proc, FDevTextSet set, CodedText text,
                        int style) {
    const FrameId item = CtlFrameListAddItem(list, 0, (*code)++, proc, nullptr);
    set(item, text);
    FrameSetTextStyle(item, style);
    return item;
}

void DevTextBuild (FrameId dialog) {
    const FrameId view = FrameCreate(dialog, DEVTEXT_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
    CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
    FrameChildCode  code = 0;
    TArray<wchar_t> description;
    for (unsigned i = 0; i < TEXT_STYLES; ++i) {
        DevTextAddText(view, &code, UiCtlTextProc, CtlTextSetCodedText, TextEncode(DEVTEXT_SAMPLE), (int) i);
        description.SetCount(0);
        DlgDevTextDescribe(i, ConstTextStyleGet(i), FrameGetTextStyleHeight((int) i), &description);
        const FrameId item = DevTextAddText(view, &code, UiCtlTextProc, CtlTextSetCodedText, DevTextLiteral(description.Ptr()), 0);
        CtlTextSetColor(item, DEVTEXT_DESC_COLOR);
    }
    for (const wchar_t * color : DEVTEXT_COLORS) {
        wchar_t markup[DEVTEXT_MARKUP_CHARS];
        StrPrintf(markup, DEVTEXT_MARKUP_CHARS, L"<c=%s>%s</c>", color, color);
        DevTextAddText(view, &code, CtlTextMlProc, CtlTextMlSetCodedText, DevTextLiteral(markup), DEVTEXT_COLOR_STYLE);
    }
}

} // namespace

void DlgDevTextDescribe (unsigned index, const ConstTextStyle & style, float height, TArray<wchar_t> * text) {
    StrPrintfArray(text, L"    * Style: %s (%d)\n    * Font: %s (%d)\n", DevTextName(DEVTEXT_STYLE_NAMES, index),
                   (int) index, DevTextName(DEVTEXT_FONT_NAMES, style.font), (int) style.font);
    DevTextAppendEffects(style.flags, text);
    StrPrintfArray(text, L"\n");
    // The channels run together without padding; a developer's view only.
    StrPrintfArray(text, L"    * Color (RGB): 0x%X%X%X (%u, %u, %u)\n", style.red, style.green, style.blue, style.red,
                   style.green, style.blue);
    StrPrintfArray(text, L"    * Height: %.1f\n\n", (double) height);
}

int DlgDevTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE:
            *((FrameClassBaseQuery *) msg)->styles |= FRAME_STYLE_POPUP;
            break;
        case FRAME_MSG_CREATE:
            DevTextBuild(hdr.frameId);
            FrameSubclass(hdr.frameId, UiCtlDlgProc, DEVTEXT_DIALOG_STYLE);
            FrameSetTitle(hdr.frameId, DevTextLiteral(L"DlgDevText"));
            break;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure *) msg)->answer = FrameGetPreferredSize(FrameGetChild(hdr.frameId, 0));
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
