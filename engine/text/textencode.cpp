// The encoder: string references with parameters, joined into coded texts in
// per-thread or caller buffers. Every operation checks its arguments on entry
// and its result on exit with the strict parser.

#include "engine/text/textlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

const wchar_t * TextEnd (CodedText text) {
    return text + StrLen(text) + 1;
}

// Empty (TERM_FINAL alone) or well formed.
void CheckExisting (CodedText text) {
    ASSERT(text);
    CParser::Validate(text, TextEnd(text), true);
}

void CheckCoded (CodedText text) {
    ASSERT(text);
    ASSERT(*text != TERM_FINAL);
    CParser::Validate(text, TextEnd(text), true);
}

void CheckBuffer (const TArray<wchar_t> * buffer) {
    ASSERT(buffer);
    if (buffer->Count())
        ASSERT((*buffer)[buffer->Count() - 1] == TERM_FINAL);
}

bool IsSecured (const TextContext * context, unsigned stringId) {
    return context->stringSecurity && stringId < context->strCount &&
           (context->stringSecurity[stringId >> 5] >> (stringId & 31) & 1);
}

// The text's words without its TERM_FINAL.
void AddText (TArray<wchar_t> * out, CodedText text) {
    for (; *text != TERM_FINAL; ++text)
        out->Add(*text);
}

// A buffer holding words gets CONCAT_CODED in place of its TERM_FINAL.
void Join (TArray<wchar_t> * out) {
    if (out->Count())
        *out->Top() = CONCAT_CODED;
}

void WriteParams (TArray<wchar_t> * out, TextParams params) {
    for (const TextParam & param : params) {
        unsigned kind = param.kind;
        if (!kind)
            break;
        ASSERT(kind <= TEXT_PARAM_KIND_LAST);
        bool literal = kind >= TEXT_PARAM_LITERAL_FIRST && kind < TEXT_PARAM_CODED_FIRST;
        bool nested  = kind >= TEXT_PARAM_CODED_FIRST && kind < TEXT_PARAM_HIDDEN_FIRST;
        ASSERT(param.isText == (literal || nested));
        out->Add((wchar_t) (WORD_VALUE_BASE + kind));
        if (literal) {
            ASSERT(param.text);
            for (const wchar_t * ch = param.text; *ch; ++ch) {
                if (*ch == L'[' || *ch == L'\\' || *ch == L']')
                    out->Add(L'\\');
                out->Add(*ch);
            }
            out->Add(TERM_INTERMEDIATE);
        } else if (nested) {
            ASSERT(param.text);
            AddText(out, param.text);
            out->Add(TERM_INTERMEDIATE);
        } else {
            TextWriteValue(out, param.number);
        }
    }
}

void EncodeReference (TArray<wchar_t> * out, unsigned stringId, TextParams params) {
    if (IsSecured(TextGetContext(), stringId)) {
        LogPrintf(LOG_ERROR, "Text: Encoding encrypted string (%u). Check this string's security field.", stringId);
        stringId = 0;
    }
    TextWriteValue(out, stringId);
    WriteParams(out, params);
}

void Finish (TArray<wchar_t> * out) {
    ASSERT(out->Count());
    unsigned last = *out->Top();
    ASSERT(last != TERM_FINAL && last != CONCAT_CODED && last != CONCAT_LITERAL);
    out->Add(TERM_FINAL);
    CParser::Validate(out->Ptr(), out->end(), true);
}

// A fresh buffer with a copy of existing, or nothing when it is empty.
TArray<wchar_t> * TakeCopy (CodedText existing) {
    CheckExisting(existing);
    TArray<wchar_t> * out = TextTakeBuffer();
    if (*existing != TERM_FINAL) {
        AddText(out, existing);
        out->Add(TERM_FINAL);
    }
    return out;
}

// Copies the value at text and returns the word after it.
CodedText CopyValue (TArray<wchar_t> * out, CodedText text) {
    wchar_t word;
    do {
        word = *text++;
        ASSERT(TextIsValueWord(word));
        out->Add(word);
    } while (word & WORD_BIT_MORE);
    return text;
}

} // namespace

void TextWriteValue (TArray<wchar_t> * out, uint32_t value) {
    constexpr uint32_t RADIX_SQUARED = WORD_VALUE_RADIX * WORD_VALUE_RADIX;
    constexpr unsigned MORE          = WORD_BIT_MORE | WORD_VALUE_BASE;
    if (value >= RADIX_SQUARED) {
        out->Add((wchar_t) (MORE + value / RADIX_SQUARED));
        value %= RADIX_SQUARED;
        out->Add((wchar_t) (MORE + value / WORD_VALUE_RADIX));
        value %= WORD_VALUE_RADIX;
    } else if (value >= WORD_VALUE_RADIX) {
        out->Add((wchar_t) (MORE + value / WORD_VALUE_RADIX));
        value %= WORD_VALUE_RADIX;
    }
    out->Add((wchar_t) (WORD_VALUE_BASE + value));
}

CodedText TextEncode (unsigned stringId) {
    return TextEncodeParams(stringId, {});
}

CodedText TextEncodeParams (unsigned stringId, TextParams params) {
    TArray<wchar_t> * out = TextTakeBuffer();
    EncodeReference(out, stringId, params);
    Finish(out);
    return out->Ptr();
}

void TextEncodeToBuffer (TArray<wchar_t> * buffer, unsigned stringId) {
    TextEncodeParamsToBuffer(buffer, stringId, {});
}

void TextEncodeParamsToBuffer (TArray<wchar_t> * buffer, unsigned stringId, TextParams params) {
    CheckBuffer(buffer);
    buffer->ShrinkCount(0);
    EncodeReference(buffer, stringId, params);
    Finish(buffer);
}

void TextAppendToBuffer (TArray<wchar_t> * buffer, unsigned stringId) {
    TextAppendParamsToBuffer(buffer, stringId, {});
}

void TextAppendParamsToBuffer (TArray<wchar_t> * buffer, unsigned stringId, TextParams params) {
    CheckBuffer(buffer);
    Join(buffer);
    EncodeReference(buffer, stringId, params);
    Finish(buffer);
}

void TextAppendCodedToBuffer (TArray<wchar_t> * buffer, CodedText text) {
    CheckBuffer(buffer);
    CheckCoded(text);
    Join(buffer);
    AddText(buffer, text);
    Finish(buffer);
}

CodedText TextEncodeFromCoded (CodedText text, TextParams params) {
    CheckCoded(text);
    TArray<wchar_t> * out = TextTakeBuffer();
    text = CopyValue(out, text);
    if (*text & WORD_BIT_MORE)
        CopyValue(out, text);
    WriteParams(out, params);
    Finish(out);
    return out->Ptr();
}

CodedText TextConcatCoded (CodedText existing, CodedText text) {
    CheckCoded(text);
    TArray<wchar_t> * out = TakeCopy(existing);
    Join(out);
    AddText(out, text);
    Finish(out);
    return out->Ptr();
}

CodedText TextAppend (CodedText existing, unsigned stringId) {
    return TextAppendParams(existing, stringId, {});
}

CodedText TextAppendParams (CodedText existing, unsigned stringId, TextParams params) {
    TArray<wchar_t> * out = TakeCopy(existing);
    Join(out);
    EncodeReference(out, stringId, params);
    Finish(out);
    return out->Ptr();
}

CodedText TextResolveParams (CodedText text, unsigned firstKind, unsigned lastKind, FTextResolve resolver) {
    CheckCoded(text);
    ASSERT(resolver);
    ASSERT(firstKind >= 1 && firstKind <= lastKind && lastKind <= TEXT_PARAM_KIND_LAST);
    ASSERT(lastKind - firstKind < TEXT_PARAM_SLOTS);
    TArray<wchar_t> * out = TextTakeBuffer();
    CParser::Resolve(text, TextEnd(text), true, firstKind, lastKind, resolver, out);
    // A resolver's answer is not trusted to keep the text well formed.
    if (CParser::Validate(out->Ptr(), out->end(), false) != out->end()) {
        out->ShrinkCount(0);
        EncodeReference(out, 0, {});
        Finish(out);
    }
    return out->Ptr();
}

bool TextValidateLiteral (const wchar_t string[]) {
    for (; *string; ++string)
        if (*string < STRING_CHAR_FIRST)
            return false;
    return true;
}

bool TextValidateCoded (const wchar_t string[]) {
    if (!string || !TextIsValueWord(string[0]))
        return false;
    const wchar_t * term = TextEnd(string);
    return CParser::Validate(string, term, false) == term;
}

const wchar_t * TextScreenLiteral (const wchar_t text[], const char what[], unsigned msgId) {
    ASSERT(text);
    if (TextValidateLiteral(text))
        return text;
    TArray<wchar_t> * out      = TextTakeBuffer();
    unsigned          screened = 0;
    for (; *text; ++text) {
        const bool unfit = *text < STRING_CHAR_FIRST;
        screened += unfit;
        out->Add(unfit ? TEXT_LITERAL_SCREENED : *text);
    }
    out->Add(0);
    // The text itself stays out of the log: a server chose it.
    LogPrintf(LOG_ERROR, "%s of message %u: %u units below %u screened", what, msgId, screened,
              (unsigned) STRING_CHAR_FIRST);
    return out->Ptr();
}

bool TextCheckCoded (const wchar_t text[], const char what[], unsigned msgId) {
    if (TextValidateCoded(text))
        return true;
    LogPrintf(LOG_ERROR, "%s of message %u: malformed coded text refused", what, msgId);
    return false;
}
