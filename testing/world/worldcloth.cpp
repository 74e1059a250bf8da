// The compressed cloth writer.

#include "testing/world/worldcloth.h"
#include "testing/world/worldput.h"

#include <cstring>
#include <sstream>

namespace {

struct ClothText {
    uint32_t              value = 0, flags = 0, rigidness = 1, bend = 0, sets = 0, locks = 0;
    float                 mass = 1;
    std::vector<uint32_t> first, second, words;
    std::vector<float>    vertices;  // 3 + 2 x sets floats each
    std::vector<uint16_t> indices;
    std::vector<uint8_t>  soft;       // 3 bytes each
    std::vector<uint8_t>  colliders;  // 36 bytes each
};


bool ParseList (const std::string & text, std::vector<uint32_t> * values) {
    std::stringstream list(text);
    std::string       item;
    while (std::getline(list, item, ',')) {
        try {
            values->push_back((uint32_t)std::stoul(item, nullptr, 0));
        } catch (...) {
            return false;
        }
    }
    return true;
}

// name=value fields of a cloth line.
bool ParseCloth (std::istringstream & line, ClothText * cloth, std::string * fault) {
    std::string field;
    while (line >> field) {
        size_t eq = field.find('=');
        if (eq == std::string::npos) {
            *fault = "field without '=': " + field;
            return false;
        }
        std::string name = field.substr(0, eq), value = field.substr(eq + 1);
        try {
            if (name == "first" || name == "second") {
                if (!ParseList(value, name == "first" ? &cloth->first : &cloth->second)) {
                    *fault = "bad list: " + field;
                    return false;
                }
            } else if (name == "mass") {
                cloth->mass = std::stof(value);
            } else {
                uint32_t number = (uint32_t)std::stoul(value, nullptr, 0);
                if (name == "value")
                    cloth->value = number;
                else if (name == "flags")
                    cloth->flags = number;
                else if (name == "rigidness")
                    cloth->rigidness = number;
                else if (name == "bend")
                    cloth->bend = number;
                else if (name == "sets")
                    cloth->sets = number;
                else if (name == "locks")
                    cloth->locks = number;
                else {
                    *fault = "unknown field: " + name;
                    return false;
                }
            }
        } catch (...) {
            *fault = "bad number: " + field;
            return false;
        }
    }
    return true;
}

void WriteCloth (const ClothText & c, std::vector<uint8_t> * out) {
    const unsigned floatsPerVertex = 3 + 2 * c.sets;
    const unsigned vertexCount     = (unsigned)(c.vertices.size() / floatsPerVertex);
    const unsigned wordCount       = (c.flags & 0x40) ? vertexCount : c.locks;
    WorldPutU32(out, (uint32_t)c.first.size());
    WorldPutU32(out, (uint32_t)c.second.size());
    WorldPutU32(out, c.value);
    WorldPutU8(out, c.flags);
    WorldPutF32(out, c.mass);
    WorldPutU8(out, c.rigidness);
    WorldPutU8(out, c.bend);
    WorldPutU8(out, c.sets);
    WorldPutU16(out, vertexCount);
    WorldPutU32(out, (uint32_t)c.indices.size());
    WorldPutU16(out, c.locks);
    WorldPutU8(out, (uint32_t)(c.colliders.size() / 36));
    WorldPutU16(out, (uint32_t)(c.soft.size() / 3));
    for (uint32_t word : c.first)
        WorldPutU32(out, word);
    for (uint32_t word : c.second)
        WorldPutU32(out, word);
    for (unsigned i = 0; i < wordCount; ++i)
        WorldPutU32(out, i < c.words.size() ? c.words[i] : 0);
    for (float f : c.vertices)
        WorldPutF32(out, f);
    for (uint16_t index : c.indices)
        WorldPutU16(out, index);
    out->insert(out->end(), c.colliders.begin(), c.colliders.end());
    out->insert(out->end(), c.soft.begin(), c.soft.end());
}

}  // namespace

bool WorldClothWrite (const std::string & text, std::vector<uint8_t> * block, std::string * error) {
    std::vector<ClothText> cloths;
    std::istringstream     lines(text);
    std::string            raw;
    unsigned               lineNumber = 0;
    auto fail = [&](const std::string & fault) {
        *error = "line " + std::to_string(lineNumber) + ": " + fault;
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNumber;
        raw = raw.substr(0, raw.find('#'));
        std::istringstream line(raw);
        std::string        keyword;
        if (!(line >> keyword))
            continue;
        if (keyword == "cloth") {
            cloths.emplace_back();
            std::string fault;
            if (!ParseCloth(line, &cloths.back(), &fault))
                return fail(fault);
            continue;
        }
        if (cloths.empty())
            return fail(keyword + " before any cloth");
        ClothText & c = cloths.back();
        if (keyword == "v") {
            std::vector<float> values;
            float              f;
            while (line >> f)
                values.push_back(f);
            if (values.size() != 3 + 2 * c.sets)
                return fail("a vertex needs 3 + 2 x sets numbers");
            c.vertices.insert(c.vertices.end(), values.begin(), values.end());
        } else if (keyword == "f") {
            unsigned a, b, d;
            if (!(line >> a >> b >> d) || a > 0xFFFF || b > 0xFFFF || d > 0xFFFF)
                return fail("a triangle needs three vertex numbers");
            c.indices.insert(c.indices.end(), { (uint16_t)a, (uint16_t)b, (uint16_t)d });
        } else if (keyword == "word") {
            uint32_t word;
            if (!(line >> word))
                return fail("a word needs a number");
            c.words.push_back(word);
        } else if (keyword == "soft") {
            unsigned vertex, weight;
            if (!(line >> vertex >> weight) || vertex > 0xFFFF || weight > 255)
                return fail("soft needs a vertex and a weight of 0 to 255");
            WorldPutU16(&c.soft, vertex);
            WorldPutU8(&c.soft, weight);
        } else if (keyword == "collider") {
            uint32_t a, b;
            float    p[7];
            if (!(line >> a >> b >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5] >> p[6]))
                return fail("a collider needs two words, two points and a value");
            WorldPutU32(&c.colliders, a);
            WorldPutU32(&c.colliders, b);
            for (float f : p)
                WorldPutF32(&c.colliders, f);
        } else {
            return fail("unknown record: " + keyword);
        }
    }
    std::vector<uint8_t> data;
    for (const ClothText & c : cloths) {
        const size_t vertices = c.vertices.size() / (3 + 2 * c.sets);
        if (vertices > 0xFFFF || c.colliders.size() / 36 > 255 || c.soft.size() / 3 > 0xFFFF)
            return fail("a cloth with more records than its counts hold");
        WriteCloth(c, &data);
    }
    block->clear();
    WorldPutU32(block, (uint32_t)data.size());
    WorldPutU32(block, (uint32_t)cloths.size());
    block->insert(block->end(), data.begin(), data.end());
    return true;
}
