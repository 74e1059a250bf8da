// Skill and equipment template codes.

#include "client/account/accttemplate.h"

#include "base/os/osstr.h"
#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "base/rtl/str.h"
#include "base/services/bitio.h"
#include "client/const/constchar.h"
#include "client/const/constskill.h"

#include <cstring>

namespace {

constexpr char s_templateAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr unsigned TEMPLATE_TYPE_SKILL     = 14;
constexpr unsigned TEMPLATE_TYPE_EQUIP     = 15;
constexpr unsigned TEMPLATE_TYPE_OLD_EQUIP = 1;
constexpr unsigned TEMPLATE_VERSION        = 0;
constexpr unsigned TEMPLATE_MAX_RANK       = 12;
constexpr unsigned TEMPLATE_SLOT_BITS      = 3;

int TemplateDigitValue (char c) {
    const char * found = c ? strchr(s_templateAlphabet, c) : nullptr;
    return found ? (int) (found - s_templateAlphabet) : -1;
}

unsigned TemplateHighBit (uint32_t value) {
    return MathHighBitPos(value ? value : 1);
}

bool TemplateSkillProfessionFits (unsigned profession, const AccountTemplateDataSkill & data) {
    return profession == 0 || profession == data.profPrimary || profession == data.profSecondary;
}

bool TemplateReadHeaderless (unsigned type, BitReader * reader, AccountTemplateDataSkill * skill,
                             AccountTemplateDataEquip * equip) {
    return type == TEMPLATE_CODE_SKILL ? AccountTemplateReadSkillData(skill, reader)
                                       : AccountTemplateReadEquipData(equip, reader);
}

// Reads the header of a code expected to be of the given kind, then its body.
bool TemplateReadCodeOfKind (unsigned kind, BitReader * reader, AccountTemplateDataSkill * skill,
                             AccountTemplateDataEquip * equip) {
    unsigned own   = kind == TEMPLATE_CODE_SKILL ? TEMPLATE_TYPE_SKILL : TEMPLATE_TYPE_EQUIP;
    unsigned other = kind == TEMPLATE_CODE_SKILL ? TEMPLATE_TYPE_EQUIP : TEMPLATE_TYPE_SKILL;
    unsigned type  = BitReaderRead(reader, 4);
    bool     valid = false;
    if (type == own)
        valid = BitReaderRead(reader, 4) == TEMPLATE_VERSION && TemplateReadHeaderless(kind, reader, skill, equip);
    else if (type != other)
        valid = TemplateReadHeaderless(kind, reader, skill, equip);
    if (!valid) {
        if (skill)
            memset(skill, 0, sizeof(*skill));
        if (equip)
            memset(equip, 0, sizeof(*equip));
    }
    return valid;
}

void TemplateWideFromNarrow (const TArray<char> & digits, TArray<wchar_t> * code) {
    code->SetCount(digits.Count());
    StrAnsiToWide(code->Ptr(), digits.Ptr(), digits.Count());
}

bool TemplateDecode (unsigned kind, const wchar_t code[], AccountTemplateDataSkill * skill,
                     AccountTemplateDataEquip * equip, unsigned * error) {
    ASSERT(code && error);
    *error = 3;
    // Digits are single-byte in every code page; room for two bytes per unit
    // keeps the conversion from cutting in the middle of a character.
    unsigned     units = StrLen(code);
    TArray<char> narrow;
    narrow.SetCount(2 * units + 1);
    StrWideToAnsi(narrow.Ptr(), code, narrow.Count());
    TArray<uint8_t> bytes;
    TemplateCodeFromBase64(&bytes, narrow.Ptr());
    BitReader reader;
    BitReaderInitArray(&reader, bytes);
    // The stream was padded to whole bytes: a code cut short by a digit or
    // two would read the padding as data, so reading into it fails the code.
    unsigned digitBits = 6 * (unsigned) strspn(narrow.Ptr(), s_templateAlphabet);
    if (TemplateReadCodeOfKind(kind, &reader, skill, equip)) {
        unsigned bitsRead = 8 * (unsigned) (reader.cursor - reader.start) - reader.m_rackBitCount;
        if (bitsRead <= digitBits)
            return true;
        if (skill)
            memset(skill, 0, sizeof(*skill));
        if (equip)
            memset(equip, 0, sizeof(*equip));
    }
    *error = 0;
    return false;
}

} // namespace

void TemplateCodeFromBase64 (TArray<uint8_t> * bytes, const char text[]) {
    ASSERT(bytes && text);
    BitWriter writer;
    BitWriterInit(&writer, bytes);
    for (; *text; ++text) {
        int value = TemplateDigitValue(*text);
        if (value < 0)
            break;
        BitWriterWrite(&writer, 6, (unsigned) value);
    }
    BitWriterFlush(&writer);
}

void TemplateCodeToBase64 (TArray<char> * text, const TArray<uint8_t> & bytes) {
    ASSERT(text);
    BitReader reader;
    BitReaderInitArray(&reader, bytes);
    // A last partial group reads the missing bits as zeros.
    for (unsigned digits = (bytes.Count() * 8 + 5) / 6; digits; --digits)
        text->Add(s_templateAlphabet[BitReaderRead(&reader, 6)]);
}

void AccountTemplateWriteSkillData (BitWriter * writer, const AccountTemplateDataSkill & data) {
    ASSERT(writer);
    ASSERT(data.profPrimary < CHAR_PROFESSIONS && data.profSecondary < CHAR_PROFESSIONS);
    ASSERT(data.attribCount < TEMPLATE_ATTRIBS);
    BitWriterWrite(writer, 4, TEMPLATE_TYPE_SKILL);
    BitWriterWrite(writer, 4, TEMPLATE_VERSION);

    unsigned high      = TemplateHighBit(data.profPrimary > data.profSecondary ? data.profPrimary : data.profSecondary);
    unsigned profWidth = high < 4 ? 0 : ((high - 2) / 2 > 3 ? 3 : (high - 2) / 2);
    BitWriterWrite(writer, 2, profWidth);
    BitWriterWrite(writer, 4 + 2 * profWidth, data.profPrimary);
    BitWriterWrite(writer, 4 + 2 * profWidth, data.profSecondary);

    uint32_t maxAttrib = 1;
    for (unsigned i = 0; i < data.attribCount; ++i) {
        ASSERT(data.attrib[i] < CHAR_ATTRIBS && data.attribValue[i] <= TEMPLATE_MAX_RANK);
        if (data.attrib[i] > maxAttrib)
            maxAttrib = data.attrib[i];
    }
    unsigned attribWidth = TemplateHighBit(maxAttrib) < 4 ? 0 : TemplateHighBit(maxAttrib) - 3;
    BitWriterWrite(writer, 4, data.attribCount);
    BitWriterWrite(writer, 4, attribWidth);
    for (unsigned i = 0; i < data.attribCount; ++i) {
        BitWriterWrite(writer, 4 + attribWidth, data.attrib[i]);
        BitWriterWrite(writer, 4, data.attribValue[i]);
    }

    uint32_t maxSkill = 1;
    for (uint32_t skill : data.skill) {
        ASSERT(skill < SKILLS);
        if (skill > maxSkill)
            maxSkill = skill;
    }
    unsigned skillWidth = TemplateHighBit(maxSkill) < 8 ? 0 : TemplateHighBit(maxSkill) - 7;
    BitWriterWrite(writer, 4, skillWidth);
    for (uint32_t skill : data.skill)
        BitWriterWrite(writer, 8 + skillWidth, skill);
}

void AccountTemplateWriteEquipData (BitWriter * writer, const AccountTemplateDataEquip & data) {
    ASSERT(writer);
    ASSERT(data.itemCount <= TEMPLATE_ITEMS);
    const unsigned itemWidth   = MathHighBitPos(TEMPLATE_PVP_ITEMS + 1) + 1;
    const unsigned unlockWidth = MathHighBitPos(TEMPLATE_PVP_UNLOCKS + 1) + 1;
    BitWriterWrite(writer, 4, TEMPLATE_TYPE_EQUIP);
    BitWriterWrite(writer, 4, TEMPLATE_VERSION);
    BitWriterWrite(writer, 4, itemWidth);
    BitWriterWrite(writer, 4, unlockWidth);
    BitWriterWrite(writer, 3, data.itemCount);
    for (unsigned i = 0; i < data.itemCount; ++i) {
        const AccountTemplateItem & item = data.item[i];
        // The slot field has three bits: a larger slot cannot be written.
        ASSERT(item.slot < (1u << TEMPLATE_SLOT_BITS));
        ASSERT(item.pvpItem < TEMPLATE_PVP_ITEMS && item.upgradeCount <= TEMPLATE_UPGRADES);
        ASSERT(item.color < TEMPLATE_COLORS && item.color != 1);
        BitWriterWrite(writer, TEMPLATE_SLOT_BITS, item.slot);
        BitWriterWrite(writer, itemWidth, item.pvpItem);
        BitWriterWrite(writer, 2, item.upgradeCount);
        BitWriterWrite(writer, 4, item.color);
        for (unsigned u = 0; u < item.upgradeCount; ++u) {
            ASSERT(item.upgrade[u] < TEMPLATE_PVP_UNLOCKS);
            BitWriterWrite(writer, unlockWidth, item.upgrade[u]);
        }
    }
}

bool AccountTemplateReadSkillData (AccountTemplateDataSkill * data, BitReader * reader) {
    ASSERT(data && reader);
    memset(data, 0, sizeof(*data));
    // Every field is read whatever the earlier ones held, so that the reader's
    // end check covers the whole body.
    bool     valid     = true;
    unsigned profWidth = BitReaderRead(reader, 2);
    data->profPrimary   = BitReaderRead(reader, 4 + 2 * profWidth);
    data->profSecondary = BitReaderRead(reader, 4 + 2 * profWidth);
    if (data->profPrimary < 1 || data->profPrimary >= CHAR_PROFESSIONS || data->profSecondary >= CHAR_PROFESSIONS)
        valid = false;

    data->attribCount = BitReaderRead(reader, 4);
    if (data->attribCount >= TEMPLATE_ATTRIBS)
        valid = false;
    unsigned attribWidth = BitReaderRead(reader, 4);
    unsigned entries     = data->attribCount < TEMPLATE_ATTRIBS ? data->attribCount : TEMPLATE_ATTRIBS;
    for (unsigned i = 0; i < entries; ++i) {
        unsigned id  = BitReaderRead(reader, 4 + attribWidth);
        unsigned val = BitReaderRead(reader, 4);
        data->attrib[i]      = id;
        data->attribValue[i] = val;
        if (val > TEMPLATE_MAX_RANK || id >= CHAR_ATTRIBS) {
            valid = false;
            continue;
        }
        unsigned profession = ConstAttribGetProfession(id);
        if (profession >= CHAR_PROFESSIONS ||
            (profession != data->profPrimary && profession != data->profSecondary) ||
            (ConstAttribIsPrimary(id) && profession != data->profPrimary))
            valid = false;
    }

    unsigned skillWidth = BitReaderRead(reader, 4);
    for (uint32_t & skill : data->skill) {
        skill = BitReaderRead(reader, 8 + skillWidth);
        if (!skill)
            continue;
        if (skill >= SKILLS) {
            valid = false;
            continue;
        }
        const ConstSkillData * record = ConstSkillGetData(skill);
        if (record->usable != 1 || !TemplateSkillProfessionFits(record->profession, *data))
            valid = false;
    }
    valid = valid && !reader->overrun;
    if (!valid)
        memset(data, 0, sizeof(*data));
    return valid;
}

bool AccountTemplateReadEquipData (AccountTemplateDataEquip * data, BitReader * reader) {
    ASSERT(data && reader);
    memset(data, 0, sizeof(*data));
    bool     valid       = true;
    unsigned itemWidth   = BitReaderRead(reader, 4);
    unsigned unlockWidth = BitReaderRead(reader, 4);
    data->itemCount      = BitReaderRead(reader, 3);
    for (unsigned i = 0; i < data->itemCount; ++i) {
        AccountTemplateItem & item = data->item[i];
        item.slot                  = BitReaderRead(reader, TEMPLATE_SLOT_BITS);
        item.pvpItem               = BitReaderRead(reader, itemWidth);
        item.upgradeCount          = BitReaderRead(reader, 2);
        item.color                 = BitReaderRead(reader, 4);
        if (item.pvpItem >= TEMPLATE_PVP_ITEMS || item.upgradeCount > TEMPLATE_UPGRADES ||
            item.color >= TEMPLATE_COLORS || item.color == 1)
            valid = false;
        for (unsigned u = 0; u < item.upgradeCount; ++u) {
            item.upgrade[u] = BitReaderRead(reader, unlockWidth);
            if (item.upgrade[u] >= TEMPLATE_PVP_UNLOCKS)
                valid = false;
        }
    }
    valid = valid && !reader->overrun;
    if (!valid)
        memset(data, 0, sizeof(*data));
    return valid;
}

bool AccountTemplateReadSkillCode (AccountTemplateDataSkill * data, BitReader * reader) {
    ASSERT(data && reader);
    return TemplateReadCodeOfKind(TEMPLATE_CODE_SKILL, reader, data, nullptr);
}

bool AccountTemplateReadEquipCode (AccountTemplateDataEquip * data, BitReader * reader) {
    ASSERT(data && reader);
    return TemplateReadCodeOfKind(TEMPLATE_CODE_EQUIP, reader, nullptr, data);
}

unsigned AccountTemplateReadCode (BitReader * reader, AccountTemplateDataSkill * skill, AccountTemplateDataEquip * equip) {
    ASSERT(reader && skill && equip);
    unsigned type = BitReaderRead(reader, 4);
    if (type == TEMPLATE_TYPE_EQUIP) {
        bool valid = BitReaderRead(reader, 4) == TEMPLATE_VERSION && AccountTemplateReadEquipData(equip, reader);
        return valid ? TEMPLATE_CODE_EQUIP : TEMPLATE_CODE_INVALID;
    }
    if (type == TEMPLATE_TYPE_SKILL) {
        bool valid = BitReaderRead(reader, 4) == TEMPLATE_VERSION && AccountTemplateReadSkillData(skill, reader);
        return valid ? TEMPLATE_CODE_SKILL : TEMPLATE_CODE_INVALID;
    }
    if (type == TEMPLATE_TYPE_OLD_EQUIP)
        return AccountTemplateReadEquipData(equip, reader) ? TEMPLATE_CODE_EQUIP : TEMPLATE_CODE_INVALID;
    return AccountTemplateReadSkillData(skill, reader) ? TEMPLATE_CODE_SKILL : TEMPLATE_CODE_INVALID;
}

namespace {

template <typename Data>
void TemplateEncode (const Data & data, TArray<wchar_t> * code,
                     void (*write)(BitWriter * writer, const Data & data)) {
    ASSERT(code);
    TArray<uint8_t> bytes;
    BitWriter       writer;
    BitWriterInit(&writer, &bytes);
    write(&writer, data);
    BitWriterFlush(&writer);
    TArray<char> digits;
    TemplateCodeToBase64(&digits, bytes);
    digits.Add(0);
    TemplateWideFromNarrow(digits, code);
}

} // namespace

void AccountTemplateEncodeSkill (const AccountTemplateDataSkill & data, TArray<wchar_t> * code) {
    TemplateEncode(data, code, AccountTemplateWriteSkillData);
}

void AccountTemplateEncodeEquip (const AccountTemplateDataEquip & data, TArray<wchar_t> * code) {
    TemplateEncode(data, code, AccountTemplateWriteEquipData);
}

bool AccountTemplateDecodeSkill (const wchar_t code[], AccountTemplateDataSkill * data, unsigned * error) {
    ASSERT(data);
    return TemplateDecode(TEMPLATE_CODE_SKILL, code, data, nullptr, error);
}

bool AccountTemplateDecodeEquip (const wchar_t code[], AccountTemplateDataEquip * data, unsigned * error) {
    ASSERT(data);
    return TemplateDecode(TEMPLATE_CODE_EQUIP, code, nullptr, data, error);
}

bool AccountTemplateUsesSecondaryProfession (const AccountTemplateDataSkill & data) {
    if (!data.profSecondary)
        return false;
    unsigned entries = data.attribCount < TEMPLATE_ATTRIBS ? data.attribCount : TEMPLATE_ATTRIBS;
    for (unsigned i = entries; i-- > 0;) {
        if (data.attrib[i] < CHAR_ATTRIBS && ConstAttribGetProfession(data.attrib[i]) == data.profSecondary)
            return true;
    }
    for (unsigned i = TEMPLATE_SKILLS; i-- > 0;) {
        if (data.skill[i] < SKILLS && ConstSkillGetData(data.skill[i])->profession == data.profSecondary)
            return true;
    }
    return false;
}

void AccountTemplateFixSecondaryProfession (AccountTemplateDataSkill * data) {
    ASSERT(data);
    if (!AccountTemplateUsesSecondaryProfession(*data))
        data->profSecondary = 0;
}
