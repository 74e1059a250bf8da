// Decode requests: a coded text is rewritten step by step, each string that
// arrives from the cache replacing its ready references by the filled
// template, until only literals are left for the fix-up pass. Requests live
// on a free list of the context and keep their buffers, so a step allocates
// nothing once the buffers have grown.

#include "engine/text/textlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

const wchar_t * Term (const TArray<wchar_t> & words) {
    return words.Ptr() + words.Count();
}

void ValidateStrict (const TArray<wchar_t> & words) {
    CParser::Validate(words.Ptr(), Term(words), true);
}

// Waits for every id the last walk collected.
void RequestCollected (TextContext * context, TextDecodeRequest * request) {
    for (unsigned id : context->decodeIdArray) {
        ++request->pending;
        TextCacheRequest(context, request->language, id, request);
    }
    context->decodeIdArray.ShrinkCount(0);
}

void Release (TextContext * context, TextDecodeRequest * request) {
    context->requestTable.Remove(request);
    context->freeRequests.LinkTail(request);
}

// The display string must hold no control character but line feed.
const wchar_t * CheckResult (TArray<wchar_t> * result) {
    const wchar_t * text = result->Ptr();
    for (const wchar_t * ch = text; *ch; ++ch) {
        if (*ch < 32 && *ch != L'\n') {
            LogPrintf(LOG_ERROR, "Invalid string:");
            TextLogWords(text, Term(*result));
            return L"";
        }
    }
    return text;
}

void Finish (TextContext * context, TextDecodeRequest * request) {
    FTextDecodeResult function = request->result;
    void *            param    = request->param;
    // Out of the table first: the result function may cancel its own param
    // or start decodes that reuse requests.
    context->requestTable.Remove(request);
    request->result = nullptr;
    request->param  = nullptr;
    if (!function) {
        Release(context, request);
        return;
    }

    const TArray<wchar_t> & source = request->words[request->current];
    request->current               = 1 - request->current;
    TArray<wchar_t> & result       = request->words[request->current];
    result.ShrinkCount(0);
    TextFixup(&result, source.Ptr(), request->language, request->option);
    ASSERT(result.Count() && !result[result.Count() - 1]);
    function(param, CheckResult(&result));
    Release(context, request);
}

void ReleaseStep (TextContext * context, TextDecodeRequest * request) {
    ASSERT(request->pending);
    if (!--request->pending)
        Finish(context, request);
}

} // namespace

TextDecodeRequest * TextDecode (CodedText text, FTextDecodeResult result, void * param) {
    ASSERT(text && TextIsValueWord(*text));
    ASSERT(result);
    TextContext *       context = TextGetContext();
    TextDecodeRequest * request = context->freeRequests.Head();
    if (!request)
        request = new (MEM_ALLOC_ZERO(sizeof(TextDecodeRequest))) TextDecodeRequest();
    context->liveRequests.LinkTail(request);
    request->result = result;
    request->param  = param;
    context->requestTable.Add(request);

    ASSERT(!request->pending);
    request->current        = 0;
    TArray<wchar_t> & words = request->words[0];
    unsigned          count = 0;
    while (text[count])
        ++count;
    words.SetCount(count + 1);
    MemCopy(words.Ptr(), text, (count + 1) * sizeof(wchar_t));
    request->language = context->language;
    request->option   = context->option;
    ValidateStrict(words);
    request->pending = 1;

    CParser::CollectReadyIds(words.Ptr(), Term(words), true, &context->decodeIdArray);
    RequestCollected(context, request);
    TextUpdate(0);
    ReleaseStep(context, request);
    return request;
}

void TextDecodeReceive (TextDecodeRequest * request, unsigned index, const uint8_t record[]) {
    TextContext * context = TextGetContext();
    // A cancelled request only counts its deliveries down.
    if (request->result) {
        const TArray<wchar_t> & source = request->words[request->current];
        request->current               = 1 - request->current;
        TArray<wchar_t> & dest         = request->words[request->current];
        dest.ShrinkCount(0);
        ValidateStrict(source);

        uint64_t key;
        CParser::FindKey(source.Ptr(), Term(source), true, index, &key);
        const wchar_t * templ = TextRecordToChars(context, record, key);
        CParser::Substitute(source.Ptr(), Term(source), true, index, templ, &dest, &context->decodeIdArray);
        ValidateStrict(dest);
        RequestCollected(context, request);
    }
    ReleaseStep(context, request);
}

void TextCancelDecode (FTextDecodeResult result, void * param) {
    TextContext * context = TextGetContext();
    while (TextDecodeRequest * request = context->requestTable.Find({ result, param })) {
        context->requestTable.Remove(request);
        request->result = nullptr;
        request->param  = nullptr;
        if (!request->pending)
            Release(context, request);
    }
}

void TextDecodeDestroy (TextContext * context) {
    for (TList<TextDecodeRequest> * list : { &context->liveRequests, &context->freeRequests }) {
        while (TextDecodeRequest * request = list->Head()) {
            request->~TextDecodeRequest();
            MemFree(request);
        }
    }
}
