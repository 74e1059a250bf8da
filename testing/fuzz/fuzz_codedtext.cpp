// Coded text from a server or a saved log, decoded from a string file: u8
// strings per file, u8 file count, u16 word count and that many words of
// coded text, then the string file that holds the first strings. A text
// that validates must decode, resolve and join without tripping a strict
// walk, whatever string ids and keys it names, and every decoded string
// holds no control character but line feed.

#include "engine/text/textlocal.h"
#include "base/rtl/prop.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void CheckDecoded (void * param, const wchar_t string[]) {
    for (const wchar_t * ch = string; *ch; ++ch)
        FUZZ_CHECK(*ch >= 32 || *ch == L'\n');
    ++*(unsigned *) param;
}

CodedText ResolveNone (unsigned) {
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned  stringsPerFile = 1 + in.U8() % 64;
    unsigned  fileCount      = in.U8() % 4;
    if (fileCount > 3)
        fileCount = 3;
    unsigned  wordCount      = in.U16() % 512;
    std::vector<wchar_t> words;
    for (unsigned i = 0; i < wordCount && !in.Empty(); ++i)
        words.push_back((wchar_t) in.U16());
    words.push_back(0);
    size_t          fileBytes;
    const uint8_t * file = in.Rest(&fileBytes);
    FuzzCopy        stringFile(file, fileBytes);

    PropContext * previous = PropContextGet();
    PropContext * context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(context);
    TextSetDownloadFunc([] (uint32_t) {}, stringsPerFile);
    // Paths that never open: only the file read below holds strings.
    static const wchar_t * const s_paths[] = { L"/nonexistent/qvfuzz-0", L"/nonexistent/qvfuzz-1",
                                               L"/nonexistent/qvfuzz-2" };
    TextSetLanguageFiles(TEXT_LANGUAGE_ENGLISH, fileCount, s_paths);
    if (fileCount)
        TextCacheReadRecords(TextGetContext(), TextGetContext()->m_fileArray[0][0], stringFile.data,
                             stringFile.bytes);

    if (TextValidateCoded(words.data())) {
        unsigned results = 0;
        TextDecode(words.data(), CheckDecoded, &results);
        TextUpdate(0);
        FUZZ_CHECK(results <= 1);
        FUZZ_CHECK(TextValidateCoded(TextResolveParams(words.data(), 13, 15, ResolveNone)));
        FUZZ_CHECK(TextValidateCoded(TextConcatCoded(words.data(), words.data())));
        TextReleaseBuffers();
    }
    PropContextSet(previous);
    PropContextDestroy(context);
    return 0;
}
