#include "client/ui/game/gmtext.h"

#include "base/rtl/log.h"
#include "client/ui/controls/uitip.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"

#include <cwchar>

const wchar_t * GmTextPlayerLiteral (TArray<wchar_t> * buffer, const wchar_t text[]) {
    buffer->SetCount(0);
    CtlTextMlAppendPlain(buffer, text ? text : L"");
    for (wchar_t & ch : *buffer) {
        if (ch < STRING_CHAR_FIRST)
            ch = TEXT_LITERAL_SCREENED;
    }
    buffer->Add(0);
    return buffer->Ptr();
}

CodedText GmTextFromServer (CodedText coded, const char what[]) {
    if (coded && TextValidateCoded(coded))
        return coded;
    LogPrintf(LOG_ERROR, "%s: malformed text from the server\n", what);
    return TextEncode(GM_TEXT_MISSING);
}

void GmTextSetTooltip (FrameId frameId, CodedText text) {
    if (!text) {
        FrameClearTooltip(frameId);
        return;
    }
    FrameSetTooltip(frameId, 0, UiTipTextProc, text, (unsigned) ((wcslen(text) + 1) * sizeof(wchar_t)));
}
