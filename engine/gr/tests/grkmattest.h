#pragma once
// A small writer of material blobs for the tests: the blob, its chunks and
// the records of a shader set, every field little-endian at the place the
// format gives it. Positions of the fields that tests break are kept.

#include "engine/gr/grkmat.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kmattest {

using Bytes = std::vector<uint8_t>;

inline void Put32 (Bytes * bytes, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        bytes->push_back(uint8_t(value >> (8 * i)));
}

inline void Set32 (Bytes * bytes, size_t pos, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        (*bytes)[pos + i] = uint8_t(value >> (8 * i));
}

inline void PutTag (Bytes * bytes, const char tag[5]) {
    for (unsigned i = 0; i < 4; ++i)
        bytes->push_back((uint8_t) tag[i]);
}

// The self-relative offset stored at field that reaches target.
inline void Link (Bytes * bytes, size_t field, size_t target) {
    Set32(bytes, field, uint32_t(int32_t(target) - int32_t(field)));
}

class Blob {
public:
    Blob () {
        PutTag(&m_bytes, "KMAT");
        Put32(&m_bytes, KMAT_VERSION);
    }
    Blob & Chunk (const char tag[5], const Bytes & payload) {
        PutTag(&m_bytes, tag);
        Put32(&m_bytes, (uint32_t) payload.size());
        for (uint8_t byte : payload)
            m_bytes.push_back(byte);
        return *this;
    }
    const Bytes & Data () const { return m_bytes; }
    KmatView      View () const { return { m_bytes.data(), (unsigned) m_bytes.size() }; }

private:
    Bytes m_bytes;
};

struct HeaderFields {
    uint8_t  texArrayRange = 1;
    uint8_t  textureCount = 1;
    uint8_t  texTransformRange = 0;
    uint8_t  sortKind = 1;
    uint16_t flags = 0;
    uint16_t textureTypes = 0;
    uint32_t usage[KMAT_USAGE_CLASSES] = { 0, 0, 1, 1 };
};

inline Bytes Header (const HeaderFields & fields) {
    Bytes bytes = { fields.texArrayRange, fields.textureCount, fields.texTransformRange, fields.sortKind,
                    uint8_t(fields.flags), uint8_t(fields.flags >> 8), uint8_t(fields.textureTypes),
                    uint8_t(fields.textureTypes >> 8) };
    for (uint32_t mask : fields.usage)
        Put32(&bytes, mask);
    return bytes;
}

// "GRSN" of one word list per array, in the stored encoding.
inline Bytes Layers (const std::vector<std::vector<int32_t>> & arrays) {
    Bytes    bytes(KMAT_LAYERS_BYTES);
    uint32_t count = (uint32_t) arrays[0].size();
    Set32(&bytes, 0, count);
    for (unsigned a = 0; a < KMAT_LAYER_ARRAYS; ++a) {
        Link(&bytes, 4 + 4 * a, bytes.size());
        for (int32_t word : arrays[a])
            Put32(&bytes, (uint32_t) word);
    }
    return bytes;
}

// A valid shader set of one sampler block, one shader with one constant
// and one technique of one pass, followed by one stray non-zero byte.
struct ShaderSet {
    Bytes  bytes = Bytes(KMAT_SHADER_SET_BYTES);
    size_t blockTableField, blockWordsField, blockWordCount;
    size_t shaderTableField, constantRegisters, constantNameEntry, shaderByteCount;
    size_t techniqueNameField, passTableField;
    size_t passRenderStatesField, passSamplerList, passPixelShader, passStageCount, passTransformsField;
    size_t strayByte;

    ShaderSet () {
        Bytes & b = bytes;
        Set32(&b, 0, 1);
        Set32(&b, 8, 1);
        Set32(&b, 16, 1);
        blockTableField  = 4;
        shaderTableField = 12;
        size_t tables    = b.size();
        b.resize(tables + 12);
        Link(&b, 4, tables);
        Link(&b, 12, tables + 4);
        Link(&b, 20, tables + 8);

        size_t block = b.size();
        Link(&b, tables, block);
        Put32(&b, 0);
        blockWordCount = b.size();
        Put32(&b, 2);
        blockWordsField = b.size();
        Put32(&b, 4);
        Put32(&b, 0x2);  // address U
        Put32(&b, 3);    // clamp

        size_t shader = b.size();
        Link(&b, tables + 4, shader);
        PutTag(&b, "SHAD");
        shaderByteCount = b.size();
        Put32(&b, 0);
        Put32(&b, 2);                   // token words
        Put32(&b, 16);                  // tokens after the fixed part
        Put32(&b, 1);                   // constants
        Put32(&b, 16);                  // registers after the tokens
        Put32(&b, 16);                  // name table after the registers
        Put32(&b, 0xffff0101);
        Put32(&b, 0x0000ffff);
        constantRegisters = b.size();
        Put32(&b, 0x10004);             // register 4, one register
        constantNameEntry = b.size();
        Put32(&b, 4);
        for (char ch : std::string("lightAmbient"))
            b.push_back((uint8_t) ch);
        b.push_back(0);
        Set32(&b, shaderByteCount, uint32_t(b.size() - shader - 8));

        size_t technique = b.size();
        Link(&b, tables + 8, technique);
        PutTag(&b, "TECH");
        size_t techniqueBytes = b.size();
        Put32(&b, 0);
        techniqueNameField = b.size();
        Put32(&b, 0);
        Put32(&b, 0);
        Put32(&b, 1);
        passTableField = b.size();
        Put32(&b, 0);
        Put32(&b, 0x0101);  // pixel and vertex shader versions
        Link(&b, techniqueNameField, b.size());
        for (char ch : std::string("high"))
            b.push_back((uint8_t) ch);
        b.push_back(0);
        size_t passTable = b.size();
        Link(&b, passTableField, passTable);
        Put32(&b, 0);
        Set32(&b, techniqueBytes, uint32_t(b.size() - technique - 8));

        size_t pass = b.size();
        Link(&b, passTable, pass);
        PutTag(&b, "PASS");
        size_t passBytes = b.size();
        Put32(&b, 0);
        Put32(&b, 2);
        passRenderStatesField = b.size();
        Put32(&b, 0);
        Put32(&b, 1);
        size_t samplerField = b.size();
        Put32(&b, 0);
        passPixelShader = b.size();
        Put32(&b, 0);
        Put32(&b, 0xffffffff);
        passStageCount = b.size();
        Put32(&b, 1);
        size_t coordsField = b.size();
        Put32(&b, 0);
        passTransformsField = b.size();
        Put32(&b, 0);
        Put32(&b, 0);
        Put32(&b, 0x1);
        Link(&b, passRenderStatesField, b.size());
        Put32(&b, 0);
        Put32(&b, 0);
        passSamplerList = b.size();
        Link(&b, samplerField, passSamplerList);
        Put32(&b, 0);
        Link(&b, coordsField, b.size());
        Put32(&b, 0);
        Link(&b, passTransformsField, b.size());
        Put32(&b, 0xffffffff);
        Set32(&b, passBytes, uint32_t(b.size() - pass - 8));

        strayByte = b.size();
        b.push_back('x');
    }

    KmatView View () const { return { bytes.data(), (unsigned) bytes.size() }; }
};

} // namespace kmattest
