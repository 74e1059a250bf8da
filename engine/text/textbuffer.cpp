// The per-thread pool of text buffers that hold encoder results. Buffers keep
// their storage on the free list, so steady encoding allocates nothing.

#include "engine/text/textlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

TArray<wchar_t> * TextTakeBuffer () {
    TextContext * context = TextGetContext();
    TextBuffer *  buffer  = context->freeBuffers.Head();
    if (buffer) {
        ASSERT(context->m_freeCount);
        --context->m_freeCount;
    } else {
        buffer = new (MEM_ALLOC(sizeof(TextBuffer))) TextBuffer;
    }
    context->usedBuffers.LinkTail(buffer);
    ++context->usedCount;
    buffer->words.ShrinkCount(0);
    return &buffer->words;
}

void TextReleaseBuffers () {
    TextContext * context = TextGetContext();
    context->freeBuffers.Splice(&context->usedBuffers, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    context->m_freeCount += context->usedCount;
    context->usedCount = 0;
    // The oldest idle buffers go first.
    while (context->m_freeCount > TEXT_BUFFERS_IDLE_MAX) {
        TextBuffer * buffer = context->freeBuffers.Head();
        buffer->~TextBuffer();
        MemFree(buffer);
        --context->m_freeCount;
    }
}
