// KtexExpand: a texture file holding its first levels made whole, once in
// one call and once step by step; both must give the same file.

#include "engine/gr/img/imgfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    ImgFileData whole(256);
    int wholeResult = KtexExpand(file.bytes, file.data, &whole, nullptr);

    ImgFileData stepped(256);
    KtexExpandState * state = nullptr;
    int result;
    unsigned steps = 0;
    do {
        result = KtexExpand(file.bytes, file.data, &stepped, &state);
        FUZZ_CHECK(++steps < 100000);
    } while (state);
    FUZZ_CHECK(result == wholeResult);
    if (result)
        FUZZ_CHECK(whole.Count() == stepped.Count() && !memcmp(whole.Ptr(), stepped.Ptr(), whole.Count()));
    return 0;
}
