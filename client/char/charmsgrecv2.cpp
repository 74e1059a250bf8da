// Receive handlers of the character channel, messages 150 to 252.

#include "client/char/charmsg_local.h"

#include "client/char/chardata.h"
#include "client/char/chclirecv.h"

int CharMsgRecv150 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(128);
    return CharCliRecv150(value, text);
}

int CharMsgRecv154 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    const wchar_t * text = reader.Text(32);
    if (!reader.Coded(text, "Agent name"))
        return 1;
    return CharCliRecv154(agent, text);
}

int CharMsgRecv157 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    const wchar_t * text = reader.Text(32);
    unsigned value = reader.Word();
    const wchar_t * text2 = reader.Text(122);
    if (!reader.Coded(text, "Speaker's name") || !reader.Coded(text2, "Speech"))
        return 1;
    return CharCliRecv157(agent, text, value, text2);
}

// Messages 158 and 159: the short form has no second agent.
int CharMsgRecv158 (const void * record, void *) {
    CharMsgReader reader(record);
    uint32_t value  = reader.Word();
    unsigned agent  = reader.Word();
    uint32_t value2 = reader.Word();
    return CharCliRecv159(value, agent, 0, value2);
}

int CharMsgRecv159 (const void * record, void *) {
    CharMsgReader reader(record);
    uint32_t value  = reader.Word();
    unsigned agent  = reader.Word();
    unsigned agent2 = reader.Word();
    uint32_t value2 = reader.Word();
    return CharCliRecv159(value, agent, agent2, value2);
}

int CharMsgRecv160 (const void * record, void *) {
    CharMsgReader reader(record);
    MapPoint point = reader.Point();
    unsigned agent = reader.Word();
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    return CharCliRecv160(point, agent, value, value2, value3);
}

// Messages 161 and 162, as 158 and 159.
int CharMsgRecv161 (const void * record, void *) {
    CharMsgReader reader(record);
    uint32_t value  = reader.Word();
    unsigned agent  = reader.Word();
    uint32_t value2 = reader.Word();
    return CharCliRecv162(value, agent, 0, value2);
}

int CharMsgRecv162 (const void * record, void *) {
    CharMsgReader reader(record);
    uint32_t value  = reader.Word();
    unsigned agent  = reader.Word();
    unsigned agent2 = reader.Word();
    uint32_t value2 = reader.Word();
    return CharCliRecv162(value, agent, agent2, value2);
}

int CharMsgRecv163 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    MapPoint point = reader.Point();
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    unsigned value4 = reader.Word();
    return CharCliRecv163(agent, point, value, value2, value3, value4);
}

int CharMsgRecv164 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    const wchar_t * text = reader.Text(122);
    return CharCliRecv164(agent, text);
}

int CharMsgRecv167 (const void * record, void *) {
    CharMsgReader reader(record);
    MapPoint point = reader.Point();
    unsigned value = reader.Word();
    return CharCliRecv167(point, value);
}

int CharMsgRecv170 (const void * record, void *) {
    return CharCliRecv170();
}

int CharMsgRecv174 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(32);
    return CharCliRecv174(text);
}

int CharMsgRecv177 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    unsigned agent2 = reader.Word();
    const wchar_t * text = reader.Text(32);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    // A name that does not decode is refused; the pet is kept without one.
    if (!reader.Coded(text, "Pet name"))
        text = nullptr;
    return CharCliRecv177(agent, agent2, text, value, value2, value3);
}

int CharMsgRecv179 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    const wchar_t * text = reader.Text(32);
    if (!reader.Coded(text, "Pet name"))
        return 1;
    return CharCliRecv179(agent, text);
}

int CharMsgRecv180 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint8_t * bytes = reader.List<uint8_t>(256);
    return CharCliRecv180(count, bytes);
}

int CharMsgRecv183 (const void * record, void *) {
    return CharCliRecv183();
}

int CharMsgRecv184 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Text(128);
    unsigned value = reader.Word();
    return CharCliRecv184(text, value);
}

int CharMsgRecv185 (const void * record, void *) {
    return CharCliRecv185();
}

int CharMsgRecv186 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    const wchar_t * text = reader.Text(128);
    if (!reader.CodedOrEmpty(text, "Quest objective"))
        return 1;
    return CharCliRecv186(value, value2, text);
}

int CharMsgRecv188 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(128);
    if (!reader.CodedOrEmpty(text, "Quest objective"))
        return 1;
    return CharCliRecv188(value, text);
}

int CharMsgRecv190 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(64);
    return CharCliRecv190(count, words);
}

int CharMsgRecv191 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    const wchar_t * text = reader.Text(128);
    const wchar_t * text2 = reader.Text(128);
    // A coloured summary shows both sides; a plain one the first alone.
    const bool twoSided = value || value2;
    if (!reader.Coded(text, "Score summary")
        || !(twoSided ? reader.Coded(text2, "Score summary") : reader.CodedOrEmpty(text2, "Score summary")))
        return 1;
    return CharCliRecv191(value, value2, value3, text, text2);
}

int CharMsgRecv196 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    const wchar_t * text = reader.Text(122);
    return CharCliRecv196(value, text);
}

int CharMsgRecv198 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(16);
    return CharCliRecv198(value, value2, count, words);
}

int CharMsgRecv210 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(128);
    return CharCliRecv210(count, words);
}

int CharMsgRecv211 (const void * record, void *) {
    return CharCliRecv211();
}

int CharMsgRecv212 (const void * record, void *) {
    return CharCliRecv212();
}

// Messages 215 and 248.
int CharMsgRecvWordList215 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    return CharCliRecv215(count, reader.List<uint32_t>(0));
}

int CharMsgRecv217 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(8);
    unsigned count2 = reader.Word();
    const uint32_t * words2 = reader.List<uint32_t>(8);
    unsigned value = reader.Word();
    return CharCliRecv217(agent, count, words, count2, words2, value);
}

int CharMsgRecv218 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(128);
    return CharCliRecv218(count, words);
}

int CharMsgRecv223 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(16);
    return CharCliRecv223(value, count, words);
}

// Messages 225 and 226.
int CharMsgRecvSkillPending225 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned agent = reader.Word();
    unsigned skill = reader.Word();
    uint32_t copy  = reader.Word();
    return CharCliRecv225(agent, skill, copy);
}

int CharMsgRecv232 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    unsigned value4 = reader.Word();
    unsigned value5 = reader.Word();
    unsigned value6 = reader.Word();
    unsigned value7 = reader.Word();
    unsigned value8 = reader.Word();
    unsigned value9 = reader.Word();
    unsigned value10 = reader.Word();
    unsigned value11 = reader.Word();
    unsigned value12 = reader.Word();
    unsigned value13 = reader.Word();
    unsigned value14 = reader.Word();
    unsigned value15 = reader.Word();
    return CharCliRecv232(value, value2, value3, value4, value5, value6, value7, value8, value9, value10, value11,
                          value12, value13, value14, value15);
}

int CharMsgRecv242 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned value = reader.Word();
    unsigned value2 = reader.Word();
    unsigned value3 = reader.Word();
    const wchar_t * text = reader.Text(8);
    return CharCliRecv242(value, value2, value3, text);
}

int CharMsgRecv245 (const void * record, void *) {
    CharMsgReader reader(record);
    uint32_t value = reader.Word();
    uint32_t words[8];
    for (uint32_t & word : words)
        word = reader.Word();
    const wchar_t * text1 = reader.Text(8);
    const wchar_t * text2 = reader.Text(8);
    if (!reader.CodedOrEmpty(text1, "Title name") || !reader.CodedOrEmpty(text2, "Title description"))
        return 1;
    return CharCliRecv245(value, words, text1, text2);
}

int CharMsgRecv249 (const void * record, void *) {
    CharMsgReader reader(record);
    unsigned count = reader.Word();
    const uint32_t * words = reader.List<uint32_t>(32);
    return CharCliRecv249(count, words);
}

int CharMsgRecv252 (const void * record, void *) {
    CharMsgReader reader(record);
    const wchar_t * text = reader.Literal(32, "Vote's name");
    unsigned value = reader.Word();
    return CharCliRecv252(text, value);
}
