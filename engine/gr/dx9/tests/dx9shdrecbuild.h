#pragma once
// Shader records laid out as material data carries them, for the tests and
// the fuzz seeds: head, fixed fields, tokens, register words, name table,
// names. Portable: the fuzz build includes it too.

#include <cstdint>
#include <string>
#include <vector>

struct Dx9TestConstant {
    std::string name;
    uint32_t    registerWord;  // first register | count << 16
};

inline void Dx9TestPut32 (std::vector<uint8_t> * bytes, size_t at, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        (*bytes)[at + i] = uint8_t(value >> (8 * i));
}

inline std::vector<uint8_t> Dx9TestShaderRecord (const std::vector<uint32_t> & tokens,
                                                 const std::vector<Dx9TestConstant> & constants = {}) {
    const size_t tokenAt    = 28;
    const size_t registerAt = tokenAt + 4 * tokens.size();
    const size_t tableAt    = registerAt + 4 * constants.size();
    size_t       nameAt     = tableAt + 4 * constants.size();
    size_t       bytes      = nameAt;
    for (const Dx9TestConstant & constant : constants)
        bytes += constant.name.size() + 1;
    std::vector<uint8_t> record(bytes, 0);
    record[0] = 'S', record[1] = 'H', record[2] = 'A', record[3] = 'D';
    Dx9TestPut32(&record, 4, uint32_t(bytes - 8));
    Dx9TestPut32(&record, 8, uint32_t(tokens.size()));
    Dx9TestPut32(&record, 12, uint32_t(tokenAt - 12));
    Dx9TestPut32(&record, 16, uint32_t(constants.size()));
    Dx9TestPut32(&record, 20, uint32_t(registerAt - 20));
    Dx9TestPut32(&record, 24, uint32_t(tableAt - 24));
    for (size_t i = 0; i < tokens.size(); ++i)
        Dx9TestPut32(&record, tokenAt + 4 * i, tokens[i]);
    for (size_t i = 0; i < constants.size(); ++i) {
        Dx9TestPut32(&record, registerAt + 4 * i, constants[i].registerWord);
        Dx9TestPut32(&record, tableAt + 4 * i, uint32_t(nameAt - (tableAt + 4 * i)));
        for (char c : constants[i].name)
            record[nameAt++] = uint8_t(c);
        record[nameAt++] = 0;
    }
    return record;
}

// "vs.1.1 / dcl_position v0 / m4x4 oPos, v0, c0" and "ps.1.1 / mov r0, c0".
inline std::vector<uint32_t> Dx9TestVertexProgram () {
    return { 0xFFFE0101, 0x0000001F, 0x80000000, 0x900F0000, 0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000,
             0x0000FFFF };
}

inline std::vector<uint32_t> Dx9TestPixelProgram () {
    return { 0xFFFF0101, 0x00000001, 0x800F0000, 0xA0E40000, 0x0000FFFF };
}

struct Dx9TestShaderRecordSeed {
    std::vector<uint32_t>        tokens;
    std::vector<Dx9TestConstant> constants;
};
