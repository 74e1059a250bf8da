// Command lines and response files: u16 response file bytes, the response
// file, then the command line as UTF-16; odd first bytes add the response
// file to the line.

#include "base/rtl/cmd.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <vector>

namespace {

const CmdArgDef s_rows[] = {
    { CMD_KIND_NAMED | CMD_TYPE_BOOL, L"nosound", 0 },
    { CMD_KIND_NAMED | CMD_TYPE_BOOL | CMD_FLAG_INVERTED, L"ui", 1 },
    { CMD_KIND_NAMED | CMD_TYPE_INT, L"port", 2 },
    { CMD_KIND_NAMED | CMD_TYPE_UNSIGNED, L"n", 3 },
    { CMD_KIND_NAMED | CMD_TYPE_FLOAT, L"scale", 4 },
    { CMD_KIND_NAMED | CMD_TYPE_STRING | CMD_FLAG_CASE_SENSITIVE, L"Path", 5 },
    { CMD_KIND_REQUIRED | CMD_TYPE_STRING, nullptr, 6 },
    { CMD_KIND_OPTIONAL | CMD_TYPE_UNSIGNED, nullptr, 7 },
};

bool ExtraArg (const wchar_t word[], void *) {
    return word[0] == L'x';
}

void Error (const wchar_t message[], unsigned code, const wchar_t first[], const wchar_t second[], void *) {
    FUZZ_CHECK(message && code <= CMD_ERROR_TOO_MANY && first && second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static const FuzzFile s_response("cmd.rsp");
    FuzzInput in(data, size);
    bool useResponse = in.U8() & 1;
    size_t responseBytes, textBytes;
    const uint8_t * response = in.Bytes(in.U16(), &responseBytes);
    s_response.Write(response, responseBytes);
    const uint8_t * p = in.Rest(&textBytes);

    std::vector<wchar_t> text;
    for (size_t i = 0; i + 1 < textBytes; i += 2)
        if (wchar_t c = wchar_t(p[i] | p[i + 1] << 8))
            text.push_back(c);
    if (useResponse) {
        text.insert(text.end(), { L' ', L'@' });
        text.insert(text.end(), s_response.wide.begin(), s_response.wide.end() - 1);
    }
    text.push_back(0);

    HCmdParser parser = CmdParserCreate(s_rows, arrsize(s_rows));
    if (CmdParserParse(parser, ExtraArg, Error, text.data(), nullptr)) {
        FUZZ_CHECK(CmdParserGetValue(parser, 5).str);
        FUZZ_CHECK(CmdParserGetValue(parser, 6).str);
    }
    HandleClose(parser);
    return 0;
}
