// Skill and equipment template codes pasted by other players: the input is
// the code's text, one byte per unit. A code that decodes is encoded and
// decoded again and must give the same template.

#include "client/account/accttemplate.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    std::vector<wchar_t> code(data, data + size);
    code.push_back(0);
    unsigned error;

    AccountTemplateDataSkill skill;
    if (AccountTemplateDecodeSkill(code.data(), &skill, &error)) {
        TArray<wchar_t> encoded;
        AccountTemplateEncodeSkill(skill, &encoded);
        AccountTemplateDataSkill again;
        if (!AccountTemplateDecodeSkill(encoded.Ptr(), &again, &error) || memcmp(&skill, &again, sizeof(skill)))
            abort();
    }
    else {
        AccountTemplateDataSkill zero = {};
        if (memcmp(&skill, &zero, sizeof(skill)))
            abort();
    }

    AccountTemplateDataEquip equip;
    if (AccountTemplateDecodeEquip(code.data(), &equip, &error)) {
        TArray<wchar_t> encoded;
        AccountTemplateEncodeEquip(equip, &encoded);
        AccountTemplateDataEquip again;
        if (!AccountTemplateDecodeEquip(encoded.Ptr(), &again, &error) || memcmp(&equip, &again, sizeof(equip)))
            abort();
    }
    else {
        AccountTemplateDataEquip zero = {};
        if (memcmp(&equip, &zero, sizeof(equip)))
            abort();
    }
    return 0;
}
