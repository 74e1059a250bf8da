// Coded texts decoded per second when every string they name is cached, and
// the heap blocks a batch of such decodes leaves allocated: a decode step
// rewrites into the other buffer of a reused request, so steady state
// allocates nothing.

#include "engine/text/text.h"
#include "engine/text/tests/textrecordbuild.h"

#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"

#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned STRINGS = 16;
unsigned           s_results;

void OnResult (void *, const wchar_t string[]) {
    s_results += string[0] != 0;
}

void CountBlock (void * report, int, const char[], size_t, const void *) {
    ++*(unsigned *) report;
}

unsigned HeapBlocks () {
    unsigned blocks = 0;
    MemHeapWalk(CountBlock, &blocks);
    return blocks;
}

} // namespace

int main () {
    PropContext * context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);

    const wchar_t path[] = L"textdecode_bench.dat";
    std::vector<TextBytes> records;
    for (unsigned i = 0; i < STRINGS; ++i)
        records.push_back(TextRecordRaw(i % 2 ? L"%num1% sword[s] of [the] %str1%" : L"keep"));
    TextBytes file = TextFileBuild(records);
    HFile out = FileOpen(path, FILE_OPEN_WRITE | FILE_OPEN_EXACT_SIZE, nullptr);
    if (!out) {
        printf("cannot write %ls\n", path);
        return 1;
    }
    FileWrite(out, file.data(), (unsigned) file.size());
    HandleClose(out);

    const wchar_t * paths[] = { path };
    TextSetDownloadFunc([] (uint32_t) {}, STRINGS);
    TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, 1, paths);

    TArray<wchar_t> text;
    TextEncodeParamsToBuffer(&text, 1, { { 1, 12000 }, { 10, TextEncode(2) } });
    TextAppendToBuffer(&text, 3);
    // Warm-up: reads the file and grows every buffer.
    TextDecode(text.Ptr(), OnResult, nullptr);
    while (!s_results)
        TextUpdate(16);

    unsigned blocksBefore = HeapBlocks();
    for (unsigned i = 0; i < 1000; ++i)
        TextDecode(text.Ptr(), OnResult, nullptr);
    unsigned blocksAfter = HeapBlocks();

    unsigned          decodes = 0;
    Clock::time_point start   = Clock::now();
    double            seconds;
    do {
        for (unsigned i = 0; i < 1000; ++i)
            TextDecode(text.Ptr(), OnResult, nullptr);
        decodes += 1000;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);

    printf("cached decodes: %.0f per second (%u results)\n", decodes / seconds, s_results);
    printf("heap blocks added by 1000 steady decodes: %d\n", (int) blocksAfter - (int) blocksBefore);
    FileDelete(path, nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(context);
    return 0;
}
