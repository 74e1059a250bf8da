// Profiles: the input is the file. Every value is read, and the profile is
// saved and loaded again twice.

#include "base/services/profile.h"
#include "testing/fuzz/fuzzfile.h"
#include "testing/fuzz/fuzzinput.h"

#include <string>
#include <vector>

namespace {

// "section|key|index|value", each unit as two bytes.
using Values = std::vector<std::string>;

void Append (std::string * s, const wchar_t text[]) {
    for (; *text; ++text)
        s->append({ char(*text), char(*text >> 8) });
}

Values ReadAll (HProfile profile) {
    Values values;
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t * section = ProfileSectionEnumNext(sections)) {
        HProfKeyEnum keys = ProfileKeyEnumCreate(profile, section);
        while (const wchar_t * key = ProfileKeyEnumNext(keys)) {
            for (unsigned index = 0; index < 4; ++index) {
                const wchar_t * value = ProfileGetString(profile, section, key, L"<none>", index);
                std::string line;
                for (const wchar_t * part : { section, L"|", key, L"|", value })
                    Append(&line, part);
                values.push_back(line + char('0' + index));
                ProfileGetInt(profile, section, key, 0, index);
                ProfileGetFloat(profile, section, key, 0, index);
            }
        }
        HandleClose(keys);
    }
    HandleClose(sections);
    return values;
}

// Loads the file, reads every value and saves the profile to saved.
Values LoadReadSave (const wchar_t path[], const wchar_t saved[]) {
    HProfile profile = ProfileCreate();
    FUZZ_CHECK(ProfileLoad(profile, path));
    Values values = ReadAll(profile);
    FUZZ_CHECK(ProfileSave(profile, saved));
    HandleClose(profile);
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static const FuzzFile s_input("profile.ini");
    static const FuzzFile s_saved("profile-saved.ini");
    static const FuzzFile s_again("profile-again.ini");
    s_input.Write(data, size);
    LoadReadSave(s_input.wide.data(), s_saved.wide.data());
    // A save splits a value at its commas, so the first reload may differ
    // from the file; from then on every save must read back unchanged.
    Values saved = LoadReadSave(s_saved.wide.data(), s_again.wide.data());
    FUZZ_CHECK(LoadReadSave(s_again.wide.data(), s_saved.wide.data()) == saved);
    return 0;
}
