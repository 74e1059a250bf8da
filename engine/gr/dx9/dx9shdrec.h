#pragma once
// Shader records of a material's shader set, as downloaded material data
// carries them: an 8-byte head {tag, size of what follows}, then the token
// count, the constant count and offsets (each relative to the field holding
// it) to the Direct3D tokens, the register words and the name table. Every
// field is little-endian and may sit at any alignment. Nothing here needs
// Direct3D: the fuzz build compiles this file natively.

#include <cstddef>
#include <cstdint>

constexpr unsigned DX9_SHADER_RECORD_HEAD  = 8;
constexpr unsigned DX9_SHADER_RECORD_BYTES = 28;  // the fixed fields, head included
constexpr uint32_t DX9_SHADER_TOKEN_END    = 0x0000FFFF;

// Registers a record may name: the largest constant file of any version.
constexpr unsigned DX9_SHADER_MAX_REGISTERS = 256;

// A record that passed Dx9ShaderRecordParse: every offset below is a byte
// offset from the record's start and lies inside it, and every name ends
// inside it. Rebasing record onto a byte copy keeps the view valid.
struct Dx9ShaderRecordView {
    const uint8_t * record;
    uint32_t        bytes;        // head included
    uint32_t        tokenCount;
    uint32_t        tokenOffset;
    uint32_t        constCount;
    uint32_t        registerOffset;
    uint32_t        nameTableOffset;  // one offset per constant, relative to itself
};

// False (after logging why) when the record does not fit in available bytes
// or names anything outside itself, has fewer than two tokens or a program
// whose end token is not its last, or a register run beyond the constant file.
bool Dx9ShaderRecordParse (const void * record, size_t available, Dx9ShaderRecordView * view);

uint32_t     Dx9ShaderRecordToken (const Dx9ShaderRecordView & view, unsigned index);
// First register in the low 16 bits, register count in the high 16 bits.
uint32_t     Dx9ShaderRecordRegister (const Dx9ShaderRecordView & view, unsigned index);
const char * Dx9ShaderRecordName (const Dx9ShaderRecordView & view, unsigned index);
// A pixel program's version token has 0xFFFF in its high 16 bits.
bool         Dx9ShaderRecordIsPixel (const Dx9ShaderRecordView & view);

// The table hash continued over the token bytes, the register words and the
// names without terminators; equal records hash alike.
uint32_t Dx9ShaderRecordHash (const Dx9ShaderRecordView & view);
bool     Dx9ShaderRecordEqual (const Dx9ShaderRecordView & a, const Dx9ShaderRecordView & b);

// The constant id of a predefined name ("gr..." of the table, compared
// case-sensitively), or DX9_CONST_MATERIAL for every other name.
unsigned Dx9ConstSlotFromName (const char name[]);
