#pragma once
// Shader sets ("DX9S" chunks) written from a description, for the tests:
// the fixed fields, the three record tables, then every record with the
// arrays it refers to, each offset relative to the field that holds it.

#include "engine/gr/dx9/tests/dx9shdrecbuild.h"

#include <cstdint>
#include <string>
#include <vector>

struct Dx9TestSampler {
    uint32_t              layer;
    std::vector<uint32_t> states;  // mask, then one value per set bit
};

struct Dx9TestPass {
    std::vector<uint32_t> renderStates;   // two masks and the values, or empty
    std::vector<uint32_t> samplers;       // indices of sampler records
    uint32_t              pixelShader  = 0;
    uint32_t              vertexShader = 0xFFFFFFFF;  // not below the shader count: generated
    std::vector<uint32_t> texGen;
    std::vector<uint32_t> materialWords;  // as many as texGen
    uint32_t              lighting = 0;
    uint32_t              flags    = 0;
};

struct Dx9TestTechnique {
    std::string              name;
    uint16_t                 pixelVersion  = 0x0101;
    uint16_t                 vertexVersion = 0x0101;
    std::vector<Dx9TestPass> passes;
};

struct Dx9TestShaderSet {
    std::vector<Dx9TestSampler>       samplers;
    std::vector<std::vector<uint8_t>> shaders;  // records of Dx9TestShaderRecord
    std::vector<Dx9TestTechnique>     techniques;
};

class Dx9TestSetWriter {
public:
    // The chunk: "DX9S", the payload's byte count, the payload.
    static std::vector<uint8_t> Write (const Dx9TestShaderSet & set) {
        Dx9TestSetWriter w;
        w.Fixed(set);
        std::vector<uint8_t> chunk = { 'D', 'X', '9', 'S', 0, 0, 0, 0 };
        Dx9TestPut32(&chunk, 4, uint32_t(w.m_bytes.size()));
        chunk.insert(chunk.end(), w.m_bytes.begin(), w.m_bytes.end());
        return chunk;
    }

private:
    size_t Here () const { return m_bytes.size(); }
    size_t Word (uint32_t value) {
        size_t at = Here();
        m_bytes.resize(at + 4);
        Dx9TestPut32(&m_bytes, at, value);
        return at;
    }
    void Link (size_t field, size_t target) { Dx9TestPut32(&m_bytes, field, uint32_t(int32_t(target - field))); }
    // count words; the offset at field reaches them.
    void Words (size_t field, const std::vector<uint32_t> & words) {
        Link(field, Here());
        for (uint32_t word : words)
            Word(word);
    }
    size_t Table (size_t field, size_t count) {
        Link(field, Here());
        size_t table = Here();
        for (size_t i = 0; i < count; ++i)
            Word(0);
        return table;
    }
    void Fixed (const Dx9TestShaderSet & set) {
        Word(uint32_t(set.samplers.size()));
        size_t samplerField = Word(0);
        Word(uint32_t(set.shaders.size()));
        size_t shaderField = Word(0);
        Word(uint32_t(set.techniques.size()));
        size_t techniqueField = Word(0);

        size_t table = Table(samplerField, set.samplers.size());
        for (size_t i = 0; i < set.samplers.size(); ++i) {
            Link(table + 4 * i, Here());
            Word(set.samplers[i].layer);
            Word(uint32_t(set.samplers[i].states.size()));
            Words(Word(0), set.samplers[i].states);
        }
        table = Table(shaderField, set.shaders.size());
        for (size_t i = 0; i < set.shaders.size(); ++i) {
            Link(table + 4 * i, Here());
            m_bytes.insert(m_bytes.end(), set.shaders[i].begin(), set.shaders[i].end());
        }
        table = Table(techniqueField, set.techniques.size());
        for (size_t i = 0; i < set.techniques.size(); ++i) {
            Link(table + 4 * i, Here());
            Technique(set.techniques[i]);
        }
    }
    void Technique (const Dx9TestTechnique & technique) {
        size_t record = Word(0x48434554);  // "TECH"
        size_t size   = Word(0);
        size_t name   = Word(0);
        Word(0);
        Word(uint32_t(technique.passes.size()));
        size_t passField = Word(0);
        Word(uint32_t(technique.pixelVersion) | uint32_t(technique.vertexVersion) << 16);
        Link(name, Here());
        for (char c : technique.name)
            m_bytes.push_back(uint8_t(c));
        m_bytes.push_back(0);
        size_t table = Table(passField, technique.passes.size());
        Dx9TestPut32(&m_bytes, size, uint32_t(Here() - record - 8));
        for (size_t i = 0; i < technique.passes.size(); ++i) {
            Link(table + 4 * i, Here());
            Pass(technique.passes[i]);
        }
    }
    void Pass (const Dx9TestPass & pass) {
        size_t record = Word(0x53534150);  // "PASS"
        size_t size   = Word(0);
        Word(uint32_t(pass.renderStates.size()));
        size_t renderField = Word(0);
        Word(uint32_t(pass.samplers.size()));
        size_t samplerField = Word(0);
        Word(pass.pixelShader);
        Word(pass.vertexShader);
        Word(uint32_t(pass.texGen.size()));
        size_t genField   = Word(0);
        size_t wordsField = Word(0);
        Word(pass.lighting);
        Word(pass.flags);
        Words(renderField, pass.renderStates);
        Words(samplerField, pass.samplers);
        Words(genField, pass.texGen);
        Words(wordsField, pass.materialWords);
        Dx9TestPut32(&m_bytes, size, uint32_t(Here() - record - 8));
    }

    std::vector<uint8_t> m_bytes;
};
