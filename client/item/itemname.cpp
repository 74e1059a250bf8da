// The item name builder: name parts, item code and flags to coded texts.

#include "client/item/itemname.h"
#include "client/item/itcli.h"

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "client/const/constchar.h"
#include "client/const/constitem.h"
#include "client/const/constskill.h"
#include "engine/text/text.h"

namespace {

constexpr unsigned TEXTSTRS = 100298;  // the empty text

const unsigned s_colorText[] = { 2366, 2363, TEXTSTRS, 2364, 2370, 2368, 2371, 65820, 71727 };

enum : unsigned {
    INM_CLASS2_COLORED  = 0x1,
    INM_DAMAGE_PREFIX   = 0x2,
    INM_COLOR           = 0x4,
    INM_ALWAYS_COUNT    = 0x8,
    INM_UPGRADE_TAKEN   = 0x10,
    INM_PREFIX_TAKEN    = 0x20,
    INM_SUFFIX_TAKEN    = 0x40,
    INM_SKIP_MODIFIERS  = 0x80,
    INM_QUOTED_PRICE    = 0x100,
    INM_REQ_WORDING     = 0x200,
    INM_COND_IS_REQ     = 0x400,
    INM_TYPE_LINES      = 0x800,
    INM_SKIP_NAME_PARTS = 0x1000,
    INM_COLOR_SUFFIX    = 0x2000,
};

enum : unsigned { INM_PART_NONE, INM_PART_PREFIX, INM_PART_SUFFIX };

unsigned InmTypeGroupText (unsigned group) {
    static const uint16_t s_text[] = { TEXTSTRS & 0, 34036, 931, 956, 948, 946, 950, 936, 940, 32224, 960, 32222, 952,
                                       0, 911, 944, 942, 0, 0, 923, 938, 958, 0, 32219, 32220, 954, 38863, 36382,
                                       18450, 51773 };
    return group < arrsize(s_text) && s_text[group] ? s_text[group] : TEXTSTRS;
}

unsigned InmId (uint32_t word) { return (word >> 20) & 0x3FF; }
unsigned InmArg (uint32_t word) { return (word >> 8) & 0x3FF; }
unsigned InmByte (uint32_t word) { return word & 0xFF; }
unsigned InmValue (uint32_t word) { return word & 0x3FFFF; }
int      InmSarg (uint32_t word) { return (int) (InmArg(word) ^ 0x200) - 0x200; }
bool     InmSkipped (uint32_t word) { return (word & 0x40000) || (word >> 30) == 3; }

bool InmEmpty (const TArray<wchar_t> & buffer) { return !buffer.Count() || !buffer[0]; }
CodedText InmText (const TArray<wchar_t> & buffer) { return buffer.Ptr(); }
void InmClear (TArray<wchar_t> * buffer) { buffer->SetCount(0, buffer->Alloc()); }

class InmBuilder {
public:
    CodedText Compose (CodedText nameParts, unsigned quantity, unsigned type, unsigned extra, unsigned options,
                       uint32_t itemFlags, uint32_t price, uint32_t quotedPrice, unsigned codeCount,
                       const uint32_t code[], CodedText * outName, CodedText * outSingular,
                       CodedText * outDescription);

private:
    CodedText m_baseName = nullptr;
    unsigned  m_attribRestrict = CHAR_ATTRIBS;
    unsigned  m_restrictRank = 0;
    unsigned  m_colorCurr = 1;
    unsigned  m_damageType = ITEM_DAMAGE_TYPE_NONE;
    unsigned  m_upgradeName = TEXTSTRS;
    unsigned  m_type = 0;
    uint32_t  m_itemFlags = 0;
    unsigned  m_extra = 0;
    unsigned  m_rememberedValue = 0;
    unsigned  m_rememberedAttribute = 0;
    unsigned  m_section = 2;
    unsigned  m_flags = 0;
    TArray<wchar_t> m_sections[3]{ TArray<wchar_t>(64), TArray<wchar_t>(64), TArray<wchar_t>(64) };
    TArray<wchar_t> m_line{ 64 };
    TArray<wchar_t> m_cond{ 64 };
    TArray<wchar_t> m_prefix{ 16 };
    TArray<wchar_t> m_suffix{ 16 };
    // The group being interpreted.
    const uint32_t * m_group = nullptr;
    unsigned         m_groupCount = 0;
    unsigned         m_pos = 0;

    bool      NameAllowed () const { return !(m_itemFlags & 0x10) || (m_itemFlags & 0x10000000); }
    unsigned  NamePart () const;
    bool      Later (unsigned id) const;
    bool      Bad (const char what[], unsigned value);
    bool      Attr (unsigned attribute, CodedText * text);
    bool      DmgB (unsigned damageType, CodedText * text);

    void SetPrefix (unsigned textId);
    void SetSuffix (CodedText text, bool wrap);
    void Line (unsigned section, unsigned colorClass, CodedText text);
    void Line (unsigned section, unsigned colorClass, unsigned textId, TextParams params) {
        Line(section, colorClass, TextEncodeParams(textId, params));
    }
    void Cond (CodedText text);
    void Cond (unsigned textId) { Cond(TextEncode(textId)); }
    void Cond (unsigned textId, TextParams params) { Cond(TextEncodeParams(textId, params)); }
    void L (unsigned textId, CodedText label, unsigned v) { Line(1, 2, textId, { { 10, label }, { 1, v } }); }
    void L (unsigned textId, unsigned label, unsigned v) { L(textId, TextEncode(label), v); }
    void Signed (unsigned section, unsigned colorClass, unsigned label, int v);
    void Req ();
    void Flush ();
    void PerType (unsigned textId, CodedText label, unsigned v);
    void DamageLine (unsigned a, unsigned b, unsigned label);
    void SkillLine (unsigned skill, unsigned rank);
    void Modifier (uint32_t word);
    CodedText Name (unsigned quantity);
};

unsigned InmBuilder::NamePart () const {
    if (!m_pos)
        return INM_PART_NONE;
    uint32_t prev = m_group[m_pos - 1];
    if (InmId(prev) != 7 && InmId(prev) != 595)
        return INM_PART_NONE;
    if (prev & 0x1)
        return INM_PART_SUFFIX;
    return (prev & 0x20000) ? INM_PART_NONE : INM_PART_PREFIX;
}

bool InmBuilder::Later (unsigned id) const {
    for (unsigned i = m_pos + 1; i < m_groupCount; ++i)
        if (!InmSkipped(m_group[i]) && InmId(m_group[i]) == id)
            return true;
    return false;
}

// Values out of the tables come from the server: the line is left out.
bool InmBuilder::Bad (const char what[], unsigned value) {
    LogPrintf(LOG_ERROR, "Item name: modifier %u has %s %u\n", InmId(m_group[m_pos]), what, value);
    InmClear(&m_line);
    InmClear(&m_cond);
    m_flags &= ~INM_COND_IS_REQ;
    return false;
}

bool InmBuilder::Attr (unsigned attribute, CodedText * text) {
    if (attribute >= CHAR_ATTRIBS)
        return Bad("attribute", attribute);
    *text = TextEncode(ConstAttribGetNameTextId(attribute));
    return true;
}

bool InmBuilder::DmgB (unsigned damageType, CodedText * text) {
    if (damageType >= CHAR_DAMAGE_TYPES)
        return Bad("damage type", damageType);
    *text = TextEncode(ConstCharGetDamageSecondTextId(damageType));
    return true;
}

void InmBuilder::SetPrefix (unsigned textId) {
    if (InmEmpty(m_prefix) && NameAllowed())
        TextEncodeToBuffer(&m_prefix, textId);
}

void InmBuilder::SetSuffix (CodedText text, bool wrap) {
    if (!InmEmpty(m_suffix) || !NameAllowed())
        return;
    InmClear(&m_suffix);
    if (wrap)
        TextEncodeParamsToBuffer(&m_suffix, 8, { { 10, text } });
    else
        TextAppendCodedToBuffer(&m_suffix, text);
}

void InmBuilder::Line (unsigned section, unsigned colorClass, CodedText text) {
    TextAppendCodedToBuffer(&m_line, text);
    m_section   = section;
    m_colorCurr = colorClass;
}

void InmBuilder::Cond (CodedText text) {
    if (!InmEmpty(m_cond))
        TextAppendToBuffer(&m_cond, 2475);
    TextAppendCodedToBuffer(&m_cond, text);
}

void InmBuilder::Signed (unsigned section, unsigned colorClass, unsigned label, int v) {
    Line(section, colorClass, v < 0 ? 2430 : 2436, { { 10, TextEncode(label) }, { 1, (unsigned) (v < 0 ? -v : v) } });
}

void InmBuilder::Req () {
    if (m_attribRestrict >= CHAR_ATTRIBS) {
        Bad("requirement attribute", m_attribRestrict);
        return;
    }
    Cond(2473, { { 10, TextEncode(ConstAttribGetNameTextId(m_attribRestrict)) }, { 1, m_restrictRank } });
    m_flags |= INM_COND_IS_REQ;
}

void InmBuilder::Flush () {
    if (InmEmpty(m_line))
        return;
    TArray<wchar_t> & section = m_sections[m_section];
    if (!InmEmpty(section))
        TextAppendToBuffer(&section, 2);
    if (m_colorCurr == 2) {
        m_flags |= INM_CLASS2_COLORED;
        if (m_itemFlags & 0x10)
            m_colorCurr = (m_itemFlags & 0x10000000) ? 7 : 6;
        else if (m_itemFlags & 0x400000)
            m_colorCurr = 4;
        else if (m_itemFlags & 0x20000)
            m_colorCurr = 5;
        else
            m_colorCurr = 3;
    }
    ASSERT(m_colorCurr < arrsize(s_colorText));
    ASSERT(s_colorText[m_colorCurr] != TEXTSTRS);
    if (m_flags & INM_COLOR)
        TextAppendParamsToBuffer(&section, s_colorText[m_colorCurr], { { 10, InmText(m_line) } });
    else
        TextAppendCodedToBuffer(&section, InmText(m_line));
    if (!InmEmpty(m_cond)) {
        CodedText cond = TextEncodeParams(2472, { { 10, InmText(m_cond) } });
        if (m_flags & INM_COLOR) {
            bool req = (m_flags & (INM_REQ_WORDING | INM_COND_IS_REQ)) == (INM_REQ_WORDING | INM_COND_IS_REQ);
            TextAppendParamsToBuffer(&section, req ? 2369 : 2366, { { 10, cond } });
        }
        else {
            TextAppendCodedToBuffer(&section, cond);
        }
        m_flags &= ~INM_COND_IS_REQ;
        InmClear(&m_cond);
    }
    InmClear(&m_line);
}

void InmBuilder::PerType (unsigned textId, CodedText label, unsigned v) {
    switch (m_type) {
        case 4: case 13: case 16: L(textId, label, v); break;
        case 7: L(textId, label, 3 * v); break;
        case 19: L(textId, label, 2 * v); break;
        default: {
            static const unsigned s_cond[] = { 51815, 51816, 51817 };
            for (unsigned i = 0; i < 3; ++i) {
                L(textId, label, (3 - i) * v);
                Cond(s_cond[i]);
                Flush();
            }
        }
    }
}

void InmBuilder::DamageLine (unsigned a, unsigned b, unsigned label) {
    if (m_damageType == ITEM_DAMAGE_TYPE_NONE) {
        Line(0, 1, 2440, { { 10, TextEncode(2382) }, { 1, a }, { 2, b } });
    }
    else {
        CodedText damage = nullptr;
        if (!DmgB(m_damageType, &damage))
            return;
        Line(0, (m_flags & INM_DAMAGE_PREFIX) ? 2 : 1, 2441,
             { { 10, TextEncode(2382) }, { 11, damage }, { 1, a }, { 2, b } });
    }
    Cond(2473, { { 10, TextEncode(label) }, { 1, m_restrictRank } });
    m_flags |= INM_COND_IS_REQ;
    Flush();
}

void InmBuilder::SkillLine (unsigned skill, unsigned rank) {
    if (skill >= SKILLS) {
        Bad("skill", skill);
        return;
    }
    const ConstSkillData * data = ConstSkillGetData(skill);
    CodedText              name = TextEncode(data->nameTextId);
    if (NamePart() == INM_PART_SUFFIX) {
        if (rank >= 1 && rank <= 3)
            SetSuffix(TextEncodeParams(2443, { { 10, name }, { 11, TextEncode(2393 + rank) } }), true);
        else
            SetSuffix(name, true);
    }
    if (data->flags & 0x10000)
        Cond(8, { { 10, TextEncode(2481) } });
    else if (data->flags & 0x20000)
        Cond(8, { { 10, TextEncode(2482) } });
    unsigned level = rank ? (15 * rank - 14) / 2 : 0;
    int      v     = ConstSkillCalcAttributeValue(level, (int) data->param1Min, (int) data->param1Max);
    Line(1, 2, 8, { { 10, TextEncodeParams(data->descTextId, { { 1, v } }) } });
    Flush();
}

void InmBuilder::Modifier (uint32_t word) {
    unsigned  id = InmId(word), arg = InmArg(word), byte = InmByte(word), value = InmValue(word);
    int       sarg = InmSarg(word);
    CodedText t = nullptr, u = nullptr;
    switch (id) {
        case 1: case 14:
            if (!Attr(arg, &t))
                return;
            Cond(id == 1 ? 2473 : 2483, { { 10, t }, { 1, byte } });
            m_flags |= INM_COND_IS_REQ;
            break;
        case 3: Cond(2477); break;
        case 4: Cond(2480); break;
        case 9: Cond(2484); break;
        case 10: Cond(2496); break;
        case 12: Cond(2489); break;
        case 13: Cond(2495); break;
        case 17: Cond(2490); break;
        case 18: Cond(52062); break;
        case 19: Cond(52064); break;
        case 5:
            if (arg >= CHAR_DAMAGE_TYPES)
                Cond(3);
            else
                Cond(2476, { { 10, TextEncode(ConstCharGetDamageSecondTextId(arg)) } });
            break;
        case 6:
            if ((word >> 30) == 2) {
                Cond(2473, { { 10, TextEncode(2390) }, { 1, arg } });
                m_flags |= INM_COND_IS_REQ;
            }
            else {
                Line(2, 0, 2474, { { 10, TextEncode(2389) }, { 1, arg } });
            }
            break;
        case 7: case 595: {
            if (m_flags & INM_SKIP_NAME_PARTS) {
                ++m_pos;  // the modifier it names is skipped with it
                return;
            }
            unsigned attribute = (word >> 1) & 0xFFFF;
            if (attribute >= ITEM_ATTRIBUTES) {
                Bad("name part", attribute);
                return;
            }
            unsigned text = ConstItemGetAttributeTextId(attribute);
            if (word & 0x20000) {
                if (m_flags & INM_UPGRADE_TAKEN)
                    return;
                m_flags |= INM_UPGRADE_TAKEN;
                m_upgradeName = text;
                if (m_type != ITEM_TYPE_UPGRADE && text != TEXTSTRS) {
                    Line(1, 2, 56261, { { 10, TextEncode(text) } });
                    Flush();
                }
            }
            else if (word & 0x1) {
                if (!(m_flags & INM_SUFFIX_TAKEN) && text != TEXTSTRS) {
                    m_flags |= INM_SUFFIX_TAKEN;
                    SetSuffix(TextEncode(text), false);
                }
            }
            else if (!(m_flags & INM_PREFIX_TAKEN) && text != TEXTSTRS) {
                m_flags |= INM_PREFIX_TAKEN;
                SetPrefix(text);
            }
            break;
        }
        case 8:
            if (arg >= CHAR_KINDS) {
                Bad("kind", arg);
                return;
            }
            Cond(2479, { { 10, TextEncode(ConstCharGetKindTextId(arg)) } });
            m_rememberedValue = arg;
            break;
        case 11: case 20: {
            unsigned text = InmTypeGroupText(arg);
            if (text != TEXTSTRS) {
                Cond(id == 11 ? 52124 : 52125, { { 10, TextEncode(text) } });
                m_flags |= INM_COND_IS_REQ;
            }
            break;
        }
        case 15: Cond(27726, { { 1, arg } }); break;
        case 16: Cond(31874, { { 1, arg } }); break;
        case 513: Cond(2484); Line(1, 2, 2430, { { 10, TextEncode(2372) }, { 1, byte } }); break;
        case 514: Cond(2485); L(2430, 2372, byte); break;
        case 515: case 516: L(2431, id == 515 ? 2374 : 2375, 100 - arg); break;
        case 517: case 518: L(2431, id == 517 ? 2379 : 2380, byte); break;
        case 519: Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } }); L(2430, 56143, byte); break;
        case 520: Cond(2487); L(2430, 56143, byte); break;
        case 521: Cond(2488); L(2430, 56143, byte); break;
        case 522: Cond(2490); L(2430, 56143, byte); break;
        case 523: L(2430, 2383, byte); break;
        case 524: L(2430, 2385, byte); break;
        case 525: L(2430, 2386, byte); break;
        case 526: L(2430, 2387, byte); break;
        case 527: Signed(1, 2, 2372, sarg); break;
        case 558: Signed(1, 2, 2072, sarg); break;
        case 563: Signed(1, 2, 2069, sarg); break;
        case 565: Signed(1, 2, 2070, sarg); break;
        case 613: Signed(1, 2, 2071, sarg); break;
        case 619: Signed(1, 2, 56143, sarg); break;
        case 528: L(2436, 2372, byte); break;
        case 557: L(2436, 2383, byte); break;
        case 529:
            if (!DmgB(arg, &t))
                return;
            Cond(2476, { { 10, t } });
            L(2436, 2372, byte);
            break;
        case 530: case 531: Cond(2477); L(2436, 2372, byte); break;
        case 533: case 534: Cond(2480); L(2436, 2372, byte); break;
        case 535: Cond(2484); L(2436, 2372, byte); break;
        case 536: Cond(2485); L(2436, 2372, byte); break;
        case 537: Cond(2487); L(2436, 2372, byte); break;
        case 540: Cond(2488); L(2436, 2372, byte); break;
        case 532:
            if (arg >= CHAR_KINDS) {
                Bad("kind", arg);
                return;
            }
            Cond(2479, { { 10, TextEncode(ConstCharGetKindTextId(arg)) } });
            L(2436, 2372, byte);
            break;
        case 538: case 539:
            Cond(id == 538 ? 2492 : 2491, { { 10, TextEncode(2386) }, { 1, arg } });
            L(2436, 2372, byte);
            break;
        case 541: L(2437, 2374, arg); break;
        case 547: L(2437, 2380, byte); break;
        case 574: L(2437, 2373, byte); break;
        case 542: case 543:
            if (!Attr(arg, &t))
                return;
            if (NamePart() == INM_PART_SUFFIX)
                SetSuffix(byte >= 1 && byte <= 3 ? TextEncodeParams(2443, { { 10, t }, { 11, TextEncode(2393 + byte) } })
                                                 : t, true);
            Cond(id == 542 ? 2482 : 2481);
            L(2436, t, byte);
            break;
        case 544:
            Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } });
            Line(1, 2, 2432, { { 10, TextEncode(2375) } });
            break;
        case 545: case 569:
            if (!Attr(byte, &t))
                return;
            Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } });
            Line(1, 2, 2433, { { 10, TextEncode(id == 545 ? 2375 : 2392) }, { 11, t } });
            break;
        case 546: case 548:
            if (NamePart() == INM_PART_SUFFIX && m_pos >= 2 && InmId(m_group[m_pos - 2]) == 8) {
                if (m_rememberedValue >= CHAR_KINDS) {
                    Bad("kind", m_rememberedValue);
                    return;
                }
                SetSuffix(TextEncode(ConstCharGetKindSlayingTextId(m_rememberedValue)), false);
            }
            if (id == 546)
                Signed(1, 2, 2382, sarg);
            else
                Line(1, 2, sarg < 0 ? 2431 : 2437, { { 10, TextEncode(2382) }, { 1, (unsigned) (sarg < 0 ? -sarg : sarg) } });
            break;
        case 549: Cond(2478); L(2437, 2380, byte); break;
        case 550: Cond(2487); L(2437, 2380, byte); break;
        case 553: Cond(2488); L(2437, 2380, byte); break;
        case 554: Cond(2490); L(2437, 2380, byte); break;
        case 551: case 552:
            Cond(id == 551 ? 2492 : 2491, { { 10, TextEncode(2386) }, { 1, arg } });
            L(2437, 2380, byte);
            break;
        case 555: Line(1, 2, 2466, { { 1, byte } }); break;
        case 556:
            if (!Later(556))
                Signed(0, 1, 2071, sarg);
            break;
        case 559: Cond(2487); L(2436, 2383, byte); break;
        case 562: Cond(2488); L(2436, 2383, byte); break;
        case 560: case 561:
            Cond(id == 560 ? 2492 : 2491, { { 10, TextEncode(2386) }, { 1, arg } });
            L(2436, 2383, byte);
            break;
        case 564: L(2436, 2386, arg); break;
        case 566: Cond(2487); L(2436, 2386, arg); break;
        case 567: Cond(2488); L(2436, 2386, arg); break;
        case 568: Cond(2490); L(2436, 2386, arg); break;
        case 570:
            Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } });
            if (byte == 1)
                Line(0, 1, 2432, { { 10, TextEncode(2392) } });
            else
                Line(1, 2, 2432, { { 10, TextEncode(2392) } });
            break;
        case 571: case 602:
            Cond(2439, { { 10, TextEncode(2376) }, { 1, byte } });
            Line(1, 2, TextEncode(id == 571 ? 2465 : 2467));
            break;
        case 572:
            if (!Later(572))
                Line(0, 1, 2438, { { 10, TextEncode(2372) }, { 1, arg } });
            break;
        case 573:
            if (m_extra)
                Line(0, 1, 2438, { { 10, TextEncode(2372) }, { 1, byte + m_extra * (arg - byte) / 20 } });
            else
                Line(0, 1, 2440, { { 10, TextEncode(2372) }, { 1, byte }, { 2, arg } });
            Cond(51163);
            break;
        case 575: Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } }); L(2437, 2373, byte); break;
        case 577:
            if (!Attr(arg, &t))
                return;
            if (NamePart() == INM_PART_SUFFIX)
                SetSuffix(t, false);
            Cond(2497, { { 1, byte } });
            L(2436, t, 1);
            break;
        case 578:
            if (value >= SKILLS) {
                Bad("skill", value);
                return;
            }
            if (!Attr(m_rememberedAttribute, &u))
                return;
            t = TextEncode(ConstSkillGetData(value)->nameTextId);
            if (NamePart() == INM_PART_SUFFIX)
                SetSuffix(t, true);
            Cond(2494, { { 10, t } });
            L(2436, u, m_rememberedValue);
            break;
        case 579: m_rememberedValue = byte; m_rememberedAttribute = arg; break;
        case 580: Line(0, 1, 2464, { { 1, arg } }); break;
        case 581: Line(1, 0, 2438, { { 10, TextEncode(2377) }, { 1, value } }); break;
        case 582: case 583:
            if (value >= SKILLS) {
                Bad("skill", value);
                return;
            }
            Cond(2481);
            Line(1, 2, id == 582 ? 2468 : 2471, { { 10, TextEncode(ConstSkillGetData(value)->nameTextId) } });
            break;
        case 584:
            if (!Later(584)) {
                if (m_damageType == ITEM_DAMAGE_TYPE_NONE) {
                    Line(0, 1, 2440, { { 10, TextEncode(2382) }, { 1, byte }, { 2, arg } });
                }
                else {
                    if (!DmgB(m_damageType, &t))
                        return;
                    Line(0, (m_flags & INM_DAMAGE_PREFIX) ? 2 : 1, 2441,
                         { { 10, TextEncode(2382) }, { 11, t }, { 1, byte }, { 2, arg } });
                }
                m_flags &= ~INM_DAMAGE_PREFIX;
            }
            break;
        case 585:
            if (arg > 100)
                Line(1, 1, 2437, { { 10, TextEncode(2380) }, { 1, arg - 100 } });
            break;
        case 587:
            if (arg >= CHAR_DAMAGE_TYPES) {
                Bad("damage type", arg);
                return;
            }
            m_damageType = arg;
            if (NamePart() == INM_PART_PREFIX && InmEmpty(m_prefix) && NameAllowed()) {
                SetPrefix(ConstCharGetDamageTextId(arg));
                m_flags |= INM_DAMAGE_PREFIX;
            }
            if (m_type == ITEM_TYPE_UPGRADE)
                Line(1, 2, 2443, { { 10, TextEncode(2380) }, { 11, TextEncode(ConstCharGetDamageSecondTextId(arg)) } });
            break;
        case 589:
            if (arg >= ITEM_COLORS) {
                Bad("colour", arg);
                return;
            }
            if (!arg)
                break;
            t = TextEncode(ConstItemGetColorNameTextId(arg));
            if (arg == 1)
                Line(0, 1, 2442, { { 10, TextEncode(2378) }, { 11, t } });
            SetSuffix(t, true);
            m_flags |= INM_COLOR_SUFFIX;
            break;
        case 593: Line(1, 2, 2438, { { 10, TextEncode(2384) }, { 1, byte } }); break;
        case 594: Line(1, 2, 2438, { { 10, TextEncode(2388) }, { 1, arg } }); break;
        case 596: Line(1, 2, 2439, { { 10, TextEncode(2391) }, { 1, byte } }); break;
        case 600:
            if (Later(601))
                m_rememberedValue = value;
            else
                SkillLine(value, 1);
            break;
        case 601: SkillLine(m_rememberedValue, value + 1); break;
        case 603: {
            if (arg >= ITEM_TYPES) {
                Bad("type", arg);
                return;
            }
            unsigned text = ItemTypeGetTextId(arg);
            if (text == TEXTSTRS)
                break;
            t = TextEncode(text);
            if (m_type == ITEM_TYPE_UPGRADE && (m_itemFlags & 0x4000000))
                t = TextEncodeParams(56363, { { 10, t } });
            Line(2, 0, 37404, { { 10, t } });
            break;
        }
        case 606: {
            static const unsigned s_model[] = { 2446, 2448, 2449, 2450, 2447, 74690, 74699, 0, 84431, 84432 };
            if (!(m_flags & INM_TYPE_LINES))
                break;
            if (arg >= arrsize(s_model)) {
                Bad("model", arg);
                return;
            }
            if (s_model[arg])
                Line(2, 0, TextEncode(s_model[arg]));
            break;
        }
        case 607: Line(1, 2, TextEncode(2470)); break;
        case 608: Line(1, 2, TextEncode(2469)); break;
        case 609:
            if (m_type != 5)
                break;
            if (arg > 4) {
                Bad("argument", arg);
                return;
            }
            Line(2, 0, 69415, { { 10, TextEncode(69416 + arg) } });
            break;
        case 610: Line(1, 1, TextEncode(2505)); break;
        case 611:
            if (arg > 1)
                return (void) Bad("argument", arg);
            if (arg)
                Line(2, 0, TextEncode(2444));
            break;
        case 615:
            if (byte)
                return (void) Bad("argument", byte);
            Line(2, 1, 2445, { { 1, arg } });
            break;
        case 620: PerType(2436, TextEncode(2383), byte); break;
        case 621: PerType(2436, TextEncode(2386), arg); break;
        case 622: case 623: case 626: {
            static const unsigned s_odd[] = { 1, 3, 5 }, s_run[] = { 1, 2, 3 };
            for (unsigned i = 0; i < 3; ++i) {
                Line(1, 2, 2436, { { 10, TextEncode(2372) }, { 1, arg } });
                Cond(id == 622 ? 27726 : id == 623 ? 31874 : 52063, { { 1, (id == 623 ? s_run : s_odd)[i] } });
                Flush();
            }
            break;
        }
        case 624:
            for (unsigned label : { 2094u, 2096u, 2100u, 2102u }) {
                Line(1, 2, 2436, { { 10, TextEncode(2372) }, { 1, arg } });
                Cond(2473, { { 10, TextEncode(label) }, { 1, byte } });
                Flush();
            }
            break;
        case 625: {
            unsigned text = InmTypeGroupText(byte);
            if (text == TEXTSTRS)
                break;
            for (unsigned n = 1; n <= 4; ++n) {
                Line(1, 2, 2436, { { 10, TextEncode(2372) }, { 1, arg } });
                Cond(52126, { { 10, TextEncode(text) }, { 1, n } });
                Flush();
            }
            break;
        }
        case 627:
            for (unsigned n : { 80u, 60u, 40u, 20u }) {
                Line(1, 2, 2436, { { 10, TextEncode(2372) }, { 1, arg } });
                Cond(2491, { { 10, TextEncode(2386) }, { 1, n } });
                Flush();
            }
            break;
        case 628: Cond(53730); L(2436, 2372, arg); break;
        case 629: case 646:
            if (!DmgB(byte, &t))
                return;
            PerType(53729, t, arg);
            break;
        case 631:
            if (byte > CHAR_CONDITIONS || arg > CHAR_CONDITIONS)
                return (void) Bad("condition", byte > CHAR_CONDITIONS ? byte : arg);
            if (byte != CHAR_CONDITIONS && arg != CHAR_CONDITIONS) {
                Cond(2482);
                Line(1, 2, 2471, { { 10, TextEncode(ConstCharGetConditionTextId(byte)) } });
                Flush();
                Cond(2482);
                Line(1, 2, 2471, { { 10, TextEncode(ConstCharGetConditionTextId(arg)) } });
            }
            break;
        case 632:
            if (value >= ITEM_DESCRIPTIONS)
                return (void) Bad("description", value);
            Line(2, 0, TextEncode(ConstItemGetDescriptionTextId(value)));
            break;
        case 634: {
            static const unsigned s_labels[6][5] = {
                { 2104, 2078, 2092, 2098, 2146 }, { 2078, 2080, 2082, 2084 }, { 2092, 2086, 2090, 2088 },
                { 2098, 2094, 2096, 2100, 2102 }, { 2104, 2106, 2110, 2108 }, { 2144, 2148, 2150, 2146 },
            };
            if (m_attribRestrict >= 45 && m_attribRestrict <= 50) {
                for (unsigned label : s_labels[m_attribRestrict - 45])
                    if (label)
                        DamageLine(byte, arg, label);
            }
            else if (m_attribRestrict < CHAR_ATTRIBS) {
                DamageLine(byte, arg, ConstAttribGetNameTextId(m_attribRestrict));
            }
            else {
                return (void) Bad("requirement attribute", m_attribRestrict);
            }
            m_flags &= ~INM_DAMAGE_PREFIX;
            break;
        }
        case 635: Line(0, 1, 2438, { { 10, TextEncode(2372) }, { 1, arg } }); Req(); break;
        case 636:
            if (m_attribRestrict == 45) {
                for (unsigned label : { 2104u, 2078u, 2092u, 2098u, 2146u }) {
                    Signed(0, 1, 2071, sarg);
                    Cond(2473, { { 10, TextEncode(label) }, { 1, m_restrictRank } });
                    m_flags |= INM_COND_IS_REQ;
                    Flush();
                }
            }
            else {
                Signed(0, 1, 2071, sarg);
                Req();
            }
            break;
        case 637: Signed(0, 1, 2069, sarg); Req(); break;
        case 638: SkillLine(value & 0xFFFF, (value >> 16) + 1); break;
        case 639: L(2430, 56143, arg); break;
        case 640: case 642: {
            Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } });
            CodedText label = TextEncode(id == 640 ? 2375 : 2392);
            if (m_attribRestrict == CHAR_ATTRIBS)
                Line(1, 2, 56260, { { 10, label } });
            else if (Attr(m_attribRestrict, &t))
                Line(1, 2, 2433, { { 10, label }, { 11, t } });
            break;
        }
        case 641: Signed(1, 2, 2372, sarg); Req(); break;
        case 643:
            Cond(2439, { { 10, TextEncode(2376) }, { 1, arg } });
            if (m_attribRestrict == CHAR_ATTRIBS)
                L(2436, 56454, 1);
            else if (Attr(m_attribRestrict, &t))
                L(2436, t, 1);
            break;
        case 644: {
            unsigned attribute = CHAR_ATTRIBS;
            for (unsigned i = m_pos + 1; i < m_groupCount; ++i)
                if (InmId(m_group[i]) == 542) {
                    attribute = InmArg(m_group[i]);
                    break;
                }
            if (attribute == CHAR_ATTRIBS)
                t = TextEncode(56454);
            else if (!Attr(attribute, &t))
                return;
            Cond(2481);
            L(2436, t, byte);
            break;
        }
        case 645:
            if (arg > CHAR_CONDITIONS)
                return (void) Bad("condition", arg);
            if (arg != CHAR_CONDITIONS) {
                Cond(2481);
                Line(1, 2, 2471, { { 10, TextEncode(ConstCharGetConditionTextId(arg)) } });
            }
            break;
        case 649: Signed(1, 2, 2069, (int) (value ^ 0x20000) - 0x20000); break;
        default: break;
    }
}

CodedText InmBuilder::Name (unsigned quantity) {
    ASSERT(m_baseName);
    if (m_type == ITEM_TYPE_UPGRADE && m_upgradeName != TEXTSTRS)
        return TextEncodeParams(56261, { { 10, TextEncode(m_upgradeName) } });
    bool      prefix = !InmEmpty(m_prefix), suffix = !InmEmpty(m_suffix), alt = m_flags & INM_COLOR_SUFFIX;
    CodedText p = InmText(m_prefix), s = InmText(m_suffix), b = m_baseName;
    CodedText name;
    if (quantity > 1 || (m_flags & INM_ALWAYS_COUNT)) {
        if (prefix && suffix)
            name = TextEncodeParams(alt ? 2360 : 2359, { { 1, quantity }, { 10, b }, { 11, p }, { 12, s } });
        else if (prefix)
            name = TextEncodeParams(2358, { { 1, quantity }, { 10, b }, { 11, p } });
        else if (suffix)
            name = TextEncodeParams(alt ? 2362 : 2361, { { 1, quantity }, { 10, b }, { 11, s } });
        else
            name = TextEncodeParams(2357, { { 1, quantity }, { 10, b } });
    }
    else if (prefix && suffix) {
        name = TextEncodeParams(alt ? 2354 : 2353, { { 10, b }, { 11, p }, { 12, s } });
    }
    else if (prefix) {
        name = TextEncodeParams(2352, { { 10, b }, { 11, p } });
    }
    else if (suffix) {
        name = TextEncodeParams(alt ? 2356 : 2355, { { 10, b }, { 11, s } });
    }
    else {
        name = TextConcatCoded(L"", b);
    }
    if (m_flags & INM_COLOR) {
        unsigned wrap = 2365;
        if (m_itemFlags & 0x10)
            wrap = (m_itemFlags & 0x10000000) ? 65820 : 2371;
        else if (m_itemFlags & 0x20000)
            wrap = 2368;
        else if (m_itemFlags & 0x400000)
            wrap = 2370;
        else if (m_flags & INM_CLASS2_COLORED)
            wrap = 2367;
        name = TextEncodeParams(wrap, { { 10, name } });
    }
    if (m_flags & INM_QUOTED_PRICE)
        name = TextAppend(name, 71729);
    return name;
}

CodedText InmBuilder::Compose (CodedText nameParts, unsigned quantity, unsigned type, unsigned extra,
                               unsigned options, uint32_t itemFlags, uint32_t price, uint32_t quotedPrice,
                               unsigned codeCount, const uint32_t code[], CodedText * outName,
                               CodedText * outSingular, CodedText * outDescription) {
    // Name parts come from the server: a malformed text names nothing.
    if (!nameParts || !TextValidateCoded(nameParts)) {
        LogPrintf(LOG_ERROR, "Item name: malformed name parts\n");
        nameParts = TextEncode(0);
    }
    m_baseName            = nameParts;
    m_itemFlags           = itemFlags;
    m_type                = type;
    m_extra               = extra;
    m_attribRestrict      = CHAR_ATTRIBS;
    m_restrictRank        = 0;
    m_colorCurr           = 1;
    m_damageType          = ITEM_DAMAGE_TYPE_NONE;
    m_upgradeName         = TEXTSTRS;
    m_rememberedValue     = 0;
    m_rememberedAttribute = 0;
    m_section             = 2;
    for (TArray<wchar_t> * buffer : { &m_sections[0], &m_sections[1], &m_sections[2], &m_line, &m_cond, &m_prefix,
                                      &m_suffix })
        InmClear(buffer);
    m_flags = (options & 0x1 ? INM_COLOR : 0) | (options & 0x200 ? INM_REQ_WORDING : 0)
            | (options & 0x400 ? INM_ALWAYS_COUNT : 0) | (options & 0x100 ? INM_SKIP_NAME_PARTS : 0);

    if ((options & 0x8) && quotedPrice)
        m_flags |= INM_QUOTED_PRICE;
    if (options & 0x20)
        m_flags |= INM_TYPE_LINES;
    auto header = [this] (unsigned section, unsigned colorClass, unsigned textId) {
        Line(section, colorClass, TextEncode(textId));
        Flush();
    };
    if (itemFlags & 0x800000)
        header(1, 2, 2453);
    if (((itemFlags >> 26) & 3) == 2)
        header(2, 2, 55327);
    if ((itemFlags & 0x2) && type && (itemFlags & 0x4000))
        header(2, 1, 70534);
    if (type == 17)
        m_flags |= INM_SKIP_MODIFIERS;
    if (options & 0x40) {
        unsigned text = 0;
        switch (type) {
            case 0: case 17: text = 2461; break;
            case 8: text = 2454; break;
            case 21: text = 2460; break;
            case 11:
                if (!(itemFlags & 0x20100))
                    text = (itemFlags & 0x20) ? 2458 : 2457;
                break;
        }
        if (text)
            header(0, 1, text);
    }
    if ((itemFlags & ITEM_FLAG_TWO_HANDED) && type != 5)
        header(2, 0, type == 32 ? 2451 : 2452);
    for (unsigned i = 0; i < codeCount; ++i)
        if (!InmSkipped(code[i]) && InmId(code[i]) == 633) {
            m_attribRestrict = InmArg(code[i]);
            m_restrictRank   = InmByte(code[i]);
            break;
        }

    if (!(m_flags & INM_SKIP_MODIFIERS)) {
        unsigned first = 0;
        for (unsigned i = 0; i < codeCount; ++i) {
            if (!(code[i] & 0x80000) && i + 1 < codeCount)
                continue;
            m_group      = code + first;
            m_groupCount = i + 1 - first;
            for (m_pos = 0; m_pos < m_groupCount; ++m_pos)
                if (!InmSkipped(m_group[m_pos]))
                    Modifier(m_group[m_pos]);
            Flush();
            first = i + 1;
        }
    }

    if ((options & 0x80) && price && type != 20 && type != 3 && (itemFlags & 0x1)) {
        Line(2, 0, 2442, { { 10, TextEncode(2393) }, { 11, ItemCliFormatMoney(quantity * price, true) } });
        Flush();
    }
    if (m_flags & INM_QUOTED_PRICE) {
        Line(2, 8, 2442, { { 10, TextEncode(71728) }, { 11, ItemCliFormatMoney(quotedPrice, true) } });
        Flush();
    }
    if (m_flags & INM_TYPE_LINES) {
        unsigned text = 0;
        switch (type) {
            case 0: case 17: text = 2462; break;
            case 8: text = 2455; break;
            case 10: text = 2456; break;
            case 14: text = 2459; break;
            case 31: text = 2463; break;
            case 33: text = 771; break;
            case 34: text = 770; break;
        }
        if (text)
            header(2, 0, text);
    }

    CodedText last = nullptr;
    if (outName)
        last = *outName = Name(type == 20 ? price : quantity);
    if (outSingular)
        last = *outSingular = Name(1);
    if (outDescription) {
        CodedText description = nullptr;
        for (const TArray<wchar_t> & section : m_sections) {
            if (InmEmpty(section))
                continue;
            description = description ? TextConcatCoded(TextAppend(description, 2), InmText(section))
                                      : TextConcatCoded(L"", InmText(section));
        }
        last = *outDescription = description;
    }
    return last;
}

} // namespace

CodedText ItemNameCompose (CodedText nameParts, unsigned quantity, unsigned type, unsigned extra, unsigned options,
                           uint32_t itemFlags, uint32_t price, uint32_t quotedPrice, unsigned codeCount,
                           const uint32_t code[], CodedText * outName, CodedText * outSingular,
                           CodedText * outDescription) {
    InmBuilder builder;
    return builder.Compose(nameParts, quantity, type, extra, options, itemFlags, price, quotedPrice, codeCount, code,
                           outName, outSingular, outDescription);
}

CodedText ItemCliFormatMoney (unsigned amount, bool shortForm) {
    unsigned thousands = amount / 1000, rest = amount % 1000;
    if (!thousands)
        return TextEncodeParams(2498, { { 1, rest } });
    if (!rest)
        return TextEncodeParams(2499, { { 1, thousands } });
    return TextEncodeParams(shortForm ? 2500 : 2501, { { 1, thousands }, { 2, rest } });
}
