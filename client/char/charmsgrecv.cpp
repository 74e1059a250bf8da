// Receive handlers of the character channel, messages 48 to 149.

#include "client/char/charmsg_local.h"

#include "client/char/chardata.h"
#include "client/char/charmsgsend.h"
#include "client/char/chclirecv.h"

#include "base/rtl/log.h"

#include <initializer_list>

namespace {

constexpr unsigned CHAR_MSG_SERVICE_ITEMS = 32;
constexpr unsigned CHAR_MSG_SERVICE_WORDS = 30;
constexpr unsigned MONSTER_COMPOSITE_MAX_DWORDS = 8;

// A challenge's texts are coded texts of the server's, each of which may be
// empty: one that does not decode refuses its message.
bool CharMsgQuestTexts (const CharMsgReader & reader, std::initializer_list<const wchar_t *> texts) {
    for (const wchar_t * text : texts)
        if (!reader.CodedOrEmpty(text, "Challenge text"))
            return false;
    return true;
}

} // namespace

int CharMsgRecv48 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Literal(32, "Account name");
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    unsigned value4 = reader.Word();
    unsigned value5 = reader.Word();
    unsigned value6 = reader.Word();
    return CharCliRecv48(text, value, value2, value3, value4, value5, value6);
}

int CharMsgRecv49 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Literal(32, "Account name");
    return CharCliRecv49(text);
}

int CharMsgRecv51 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(64);
    return CharCliRecv51(text);
}

// Three equal thirds: ids, ranks and third values.
int CharMsgRecv58 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(48);
    if (count % 3)
        return 0;
    unsigned third = count / 3;
    return CharCliRecv58(agent, third, words, words + third, words + 2 * third);
}

int CharMsgRecv60 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(8);
    const wchar_t * text2 = reader.Text(128);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    return CharCliRecv60(text, text2, value, value2);
}

int CharMsgRecv70 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    MapPoint point = reader.Point();
    return CharCliRecv70(value, value2, point);
}

int CharMsgRecv72 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    MapPoint point = reader.Point();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    const wchar_t * text = reader.Text(8);
    const wchar_t * text2 = reader.Text(8);
    const wchar_t * text3 = reader.Text(8);
    unsigned value4 = reader.Word();
    if (!CharMsgQuestTexts(reader, { text, text2, text3 }))
        return 1;
    return CharCliRecv72(value, point, value2, value3, text, text2, text3, value4);
}

int CharMsgRecv74 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(64);
    return CharCliRecv74(count, words);
}

int CharMsgRecv75 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(128);
    const wchar_t * text2 = reader.Text(128);
    if (!CharMsgQuestTexts(reader, { text, text2 }))
        return 1;
    return CharCliRecv75(value, text, text2);
}

int CharMsgRecv76 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    MapPoint point = reader.Point();
    unsigned value2 = reader.Word();
    return CharCliRecv76(value, point, value2);
}

int CharMsgRecv79 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    const wchar_t * text = reader.Text(8);
    const wchar_t * text2 = reader.Text(8);
    const wchar_t * text3 = reader.Text(8);
    unsigned value3 = reader.Word();
    if (!CharMsgQuestTexts(reader, { text, text2, text3 }))
        return 1;
    return CharCliRecv79(value, value2, text, text2, text3, value3);
}

int CharMsgRecv80 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    MapPoint point = reader.Point();
    unsigned value2 = reader.Word();
    return CharCliRecv80(value, point, value2);
}

int CharMsgRecv82 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    MapPoint point = reader.Point();
    unsigned value2 = reader.Word();
    return CharCliRecv82(value, point, value2);
}

int CharMsgRecv83 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(128);
    if (!CharMsgQuestTexts(reader, { text }))
        return 1;
    return CharCliRecv83(value, text);
}

int CharMsgRecv85 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned classIndex = reader.Word();
    CharCliClassData data = {};
    for (unsigned i = 0; i < 6; ++i)
        data.word[i] = reader.Word();
    data.word[7] = reader.Word();
    // A name that does not decode is refused; the class keeps its body.
    const wchar_t * name = reader.Text(8);
    if (!reader.Coded(name, "Monster class name"))
        name = nullptr;
    return CharCliRecv85(classIndex, data, name);
}

int CharMsgRecv86 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(MONSTER_COMPOSITE_MAX_DWORDS);
    if (count > MONSTER_COMPOSITE_MAX_DWORDS) {
        LogPrintf(1, "Character message 86: %u composite words dropped", count);
        return 1;
    }
    uint32_t compositeIds[MONSTER_COMPOSITE_MAX_DWORDS];
    memcpy(compositeIds, words, count * sizeof(uint32_t));
    return CharCliRecv86(value, count, compositeIds);
}

int CharMsgRecv87 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Literal(32, "Player name");
    return CharCliRecv87(value, text);
}

int CharMsgRecv88 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned playerId   = reader.Word();
    unsigned agent      = reader.Word();
    unsigned appearance = reader.Word();
    unsigned secondary  = reader.Word();
    unsigned flags      = reader.Word();
    unsigned unused     = reader.Word();
    const wchar_t * name = reader.Literal(32, "Player name");
    unsigned primary = CharDataAppearanceSlotUnpack(CHAR_APPEARANCE_PROFESSION, appearance);
    return CharCliRecv88(playerId, agent, appearance, primary, secondary, flags, unused, name);
}

int CharMsgRecv92 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(122);
    return CharCliRecv92(text);
}

int CharMsgRecv94 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(8);
    return CharCliRecv94(agent, value, text);
}

int CharMsgRecv95 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Literal(32, "Chat sender");
    const wchar_t * text2 = reader.Literal(6, "Chat sender's tag");
    return CharCliRecv95(value, text, text2);
}

int CharMsgRecv101 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    MapPoint point = reader.Point();
    return CharCliRecv101(agent, point);
}

int CharMsgRecv102 (const void * record, void *) {
    CharMsgReader reader(record);
    MapPoint point = reader.Point();
    return CharCliRecv102(point);
}

// Messages 114 and 115: the short form has no look data and no name.
static int CharMsgHeroData (const void * record, bool withLook) {
    CharMsgReader reader(record);
    unsigned fields[8];
    for (unsigned & field : fields)
        field = reader.Word();
    uint32_t look[11] = {};
    const wchar_t * name = nullptr;
    if (withLook) {
        for (uint32_t & word : look)
            word = reader.Word();
        name = reader.Literal(32, "Hero name");
    }
    return CharCliRecv115(fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7],
                          look, name);
}

int CharMsgRecv114 (const void * record, void *) {
    return CharMsgHeroData(record, false);
}

int CharMsgRecv115 (const void * record, void *) {
    return CharMsgHeroData(record, true);
}

// Each item {16, 8, 32, 32, 8} becomes a 30-word service record.
int CharMsgRecv119 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned kind  = reader.Word();
    unsigned count = reader.Word();
    uint32_t items[CHAR_MSG_SERVICE_ITEMS][CHAR_MSG_SERVICE_WORDS] = {};
    for (unsigned i = 0; i < count; ++i) {
        uint32_t * item = items[i];
        item[0] = reader.Word();
        item[2] = 20;
        item[3] = reader.Word();
        item[5] = reader.Word();
        item[6] = reader.Word();
        item[8] = reader.Word() ? 2 : 0;
    }
    return CharCliRecv119(kind, count, items);
}

int CharMsgRecv121 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(8);
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    unsigned value4 = reader.Word();
    return CharCliRecv121(value, text, value2, value3, value4);
}

int CharMsgRecv125 (const void * record, void *) {
    CharMsgReader reader(record);
    CharCliRecord125 fields;
    fields.value = reader.Word();
    fields.text  = reader.Text(128);
    fields.a     = reader.Word();
    fields.b     = reader.Word();
    if (!reader.Coded(fields.text, "Interaction option"))
        return 1;
    return CharCliRecv125(fields);
}

int CharMsgRecv127 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(122);
    return CharCliRecv127(text);
}

int CharMsgRecv130 (const void * record, void *) {
    CharMsgReader reader(record);
    CharCliRecord130 fields;
    fields.agent = reader.Word();
    fields.value = reader.Word();
    fields.word  = reader.Word();
    return CharCliRecv130(fields);
}

// Messages 131 and 214.
int CharMsgRecvWordList131 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    return CharCliRecv131(count, reader.List<uint32_t>(0));
}

int CharMsgRecv134 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned slot       = reader.Word();
    uint32_t appearance = reader.Word();
    uint32_t count      = reader.Word();
    AvMannequinData items = {};
    for (uint32_t & id : items.words)
        id = reader.Word();
    for (uint16_t & dye : items.halves)
        dye = (uint16_t) reader.Word();
    for (uint8_t & dyeByte : items.bytes)
        dyeByte = (uint8_t) reader.Word();
    return CharCliRecv134(slot, appearance, count, items);
}

int CharMsgRecv136 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(3);
    MathVec2 pos = reader.Vec2();
    return CharCliRecv136(value, words, pos);
}

int CharMsgRecv137 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(64);
    return CharCliRecv137(count, words);
}

int CharMsgRecv140 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    MapPoint point = reader.Point();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    unsigned value4 = reader.Word();
    const wchar_t * text = reader.Text(8);
    return CharCliRecv140(value, point, value2, value3, value4, text);
}

// Each knot holds x in its low and y in its high 16 bits, both signed.
int CharMsgRecv144 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value  = reader.Word();
    uint32_t value2 = reader.Word();
    unsigned count  = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT);
    if (count > CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT) {
        LogPrintf(1, "Character message 144: %u knots dropped", count);
        return 1;
    }
    int32_t knots[CHAR_MAX_DRAW_MINIMAP_KNOT_COUNT][2];
    for (unsigned i = 0; i < count; ++i) {
        knots[i][0] = (int16_t) (words[i] & 0xFFFF);
        knots[i][1] = (int16_t) (words[i] >> 16);
    }
    return CharCliRecv144(value, value2, count, knots);
}

int CharMsgRecv147 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned         bytes[5];
    const uint32_t * words[5];
    for (unsigned i = 0; i < 5; ++i) {
        bytes[i] = reader.Word() * (unsigned) sizeof(uint32_t);
        words[i] = reader.List<uint32_t>(32);
    }
    return CharCliRecv147(bytes[0], words[0], bytes[1], words[1], bytes[2], words[2], bytes[3], words[3], bytes[4],
                          words[4]);
}

