// The text context of property slot 6 and its settings.

#include "engine/text/textlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

#include <new>

namespace {

void * TextContextCreate () {
    return new (MEM_ALLOC_ZERO(sizeof(TextContext))) TextContext();
}

void DeleteBuffers (TList<TextBuffer> * list) {
    while (TextBuffer * buffer = list->Head()) {
        buffer->~TextBuffer();
        MemFree(buffer);
    }
}

void TextContextDestroy (void * value) {
    TextContext * context = (TextContext *) value;
    TextDecodeDestroy(context);
    TextCacheDestroy(context);
    DeleteBuffers(&context->usedBuffers);
    DeleteBuffers(&context->freeBuffers);
    context->~TextContext();
    MemFree(context);
}

struct CTextContextRegister {
    CTextContextRegister () {
        PropRegisterCreate(PROP_SLOT_TEXT, TextContextCreate);
        PropRegisterDestroy(PROP_SLOT_TEXT, TextContextDestroy);
    }
} s_register;

} // namespace

TextContext * TextGetContext () {
    TextContext * context = (TextContext *) PropGet(PROP_SLOT_TEXT);
    ASSERT(context);
    return context;
}

void TextSetLanguage (unsigned language) {
    ASSERT(language < LANGUAGES);
    TextGetContext()->language = language;
}

unsigned TextGetLanguage () {
    return TextGetContext()->language;
}

void TextSetOption (unsigned option) {
    ASSERT(option <= 1);
    TextGetContext()->option = option;
}

void TextSetStringSecurity (unsigned strCount, const uint32_t bits[]) {
    TextContext * context = TextGetContext();
    ASSERT(!context->stringSecurity || strCount == context->strCount);
    ASSERT(bits || !strCount);
    context->strCount       = strCount;
    context->stringSecurity = bits;
}
