// What the model file's expansion calls of the graphics core's textures,
// which are not in this build: the key only names the model in log lines.

#include "base/rtl/str.h"
#include "engine/gr/grtex.h"

void GrFileKeyInit (wchar_t key[], unsigned chars, const wchar_t fileName[]) {
    StrCopyCount(key, fileName, chars);
}
