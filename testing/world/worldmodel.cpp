// The model writer of the content tool (worldmodel.h): every record is laid
// out from the format's field tables, little-endian and unpadded.

#include "testing/world/worldmodel.h"
#include "testing/world/worldput.h"
#include "base/rtl/file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

void PutZeros (Bytes * b, size_t count) {
    b->insert(b->end(), count, 0);
}
void Append (Bytes * b, const Bytes & more) {
    b->insert(b->end(), more.begin(), more.end());
}

// One line's name=value fields; every field must be read, so a misspelt
// name is an error rather than a silent default.
class Fields {
public:
    bool Parse (std::istringstream & in, std::string * error) {
        std::string token;
        while (in >> token) {
            const size_t eq = token.find('=');
            if (eq == std::string::npos || !eq) {
                *error = "field without a value: " + token;
                return false;
            }
            m_values[token.substr(0, eq)] = token.substr(eq + 1);
        }
        return true;
    }
    uint32_t U (const char name[], uint32_t fallback = 0) {
        const std::string * v = Take(name);
        return v ? (uint32_t) strtoll(v->c_str(), nullptr, 0) : fallback;
    }
    float F (const char name[], float fallback = 0) {
        const std::string * v = Take(name);
        return v ? strtof(v->c_str(), nullptr) : fallback;
    }
    std::vector<std::string> List (const char name[]) {
        std::vector<std::string> items;
        if (const std::string * v = Take(name)) {
            std::string item;
            std::istringstream in(*v);
            while (std::getline(in, item, ','))
                items.push_back(item);
        }
        return items;
    }
    std::vector<uint32_t> UList (const char name[]) {
        std::vector<uint32_t> values;
        for (const std::string & item : List(name))
            values.push_back((uint32_t) strtoll(item.c_str(), nullptr, 0));
        return values;
    }
    std::vector<float> FList (const char name[]) {
        std::vector<float> values;
        for (const std::string & item : List(name))
            values.push_back(strtof(item.c_str(), nullptr));
        return values;
    }
    // The first field no record read, or empty.
    std::string Unread () const {
        for (const auto & [name, value] : m_values) {
            if (!m_read.count(name))
                return name;
        }
        return {};
    }

private:
    const std::string * Take (const char name[]) {
        auto it = m_values.find(name);
        if (it == m_values.end())
            return nullptr;
        m_read[name] = true;
        return &it->second;
    }
    std::map<std::string, std::string> m_values;
    std::map<std::string, bool>        m_read;
};

// File encoding of vertex formats: position, group, normal, diffuse, eight
// texture sets, tangent, bitangent.
unsigned FileVertexSize (uint32_t fvf) {
    static const unsigned s_sizes[14] = { 12, 4, 12, 4, 8, 8, 8, 8, 8, 8, 8, 8, 12, 12 };
    unsigned size = 0;
    for (unsigned bit = 0; bit < 14; ++bit) {
        if (fvf & (1u << bit))
            size += s_sizes[bit];
    }
    return size;
}

// Each vertex's floats in turn, its group word after the position when the
// format has one; what the lists leave out is 0.
void PutVertices (Bytes * b, uint32_t fvf, uint32_t count, const std::vector<float> & data,
                  const std::vector<uint32_t> & groups) {
    const bool     grouped = (fvf & 0x2) != 0;
    const unsigned floats  = (FileVertexSize(fvf) - (grouped ? 4 : 0)) / 4;
    size_t         next    = 0;
    for (uint32_t v = 0; v < count; ++v) {
        for (unsigned k = 0; k < floats; ++k) {
            WorldPutF32(b, next < data.size() ? data[next] : 0.0f);
            ++next;
            if (grouped && k == 2)
                WorldPutU32(b, v < groups.size() ? groups[v] : 0);
        }
    }
}

// Each vertex's floats (no group word) from the positions and first texture
// set of the first vertices; the rest are 0.
std::vector<float> VertexFloats (uint32_t fvf, uint32_t count, const std::vector<float> & positions,
                                 const std::vector<float> & uvs) {
    const unsigned group  = (fvf & 0x2) ? 4 : 0;
    const unsigned floats = (FileVertexSize(fvf) - group) / 4;
    const unsigned uvAt   = (FileVertexSize(fvf & ~0xFF0u) - group) / 4;
    std::vector<float> data((size_t) count * floats);
    for (size_t i = 0; i < positions.size() && i / 3 < count; ++i)
        data[i / 3 * floats + i % 3] = positions[i];
    for (size_t i = 0; i < uvs.size() && i / 2 < count && (fvf & 0x10); ++i)
        data[i / 2 * floats + uvAt + i % 2] = uvs[i];
    return data;
}

struct LayeredMtl {
    Bytes record;  // 8 bytes, the layer count last
    std::vector<uint32_t> flags, hashes;
    std::vector<uint8_t>  slots, ops, names, uvs;
};

struct BinaryMtl {
    Bytes record;  // 9 bytes, its three counts last
    std::vector<uint32_t> texFlags, constFirst, constSecond, animFirst, animSecond;
    std::vector<uint8_t>  texNames, texUvs;
    std::vector<std::string> constNames;
};

struct Cloud {
    uint32_t words[22] = {};
    std::vector<Bytes> emitters;
    std::vector<Bytes> planes;  // 16 bytes each
    std::vector<float> drags;
    std::vector<uint32_t> types;
};

struct Lightning {
    Bytes record;
    uint32_t sources = 0, targets = 0;
};

struct Model {
    uint32_t type = 2;
    std::vector<std::wstring> names[5];  // textures, sounds, lineage, materials, spawns
    bool hasGeometry = false, hasSkeleton = false;

    uint32_t geomFlags = 0, geomSkelSig = 0, geomVisSig = 0, geomClass = 0, uvSets = 0;
    std::vector<Bytes> lights, lightAnims, cloths, geosets, meshes, streaks, streakEmitters, visTables;
    std::vector<LayeredMtl> layered;
    std::vector<BinaryMtl> binary;
    std::vector<Lightning> lightning;
    std::vector<Cloud> clouds;

    uint32_t skelFlags = 0, skelSig = 0, skelVisSig = 0, skelClass = 0, idWord = 0, restore = 0, soundRecords = 0;
    float impostor = 0, scale = 1;
    std::vector<Bytes> cylinders, attach, bones, boneTracks, visTracks, seqs, deformers, texTracks, texTrackKeys;
    std::vector<Bytes> keyTracks[5];
    std::vector<uint32_t> eventTimes, eventKinds, soundKeys, spawnTimes, spawnNames;
    std::vector<Bytes> soundEntries;
    std::vector<std::pair<uint32_t, uint32_t>> soundFiles;  // {kind, sound name index}

    std::vector<Bytes> outlines, solids;
};

// Key times as u32 ticks, then the values zero-filled.
// The key times, then their values: the floats given, zeros for the rest.
void PutKeys (Bytes * b, const std::vector<uint32_t> & times, unsigned valueBytes,
              const std::vector<float> & values = {}) {
    for (uint32_t t : times)
        WorldPutU32(b, t);
    const size_t floats = times.size() * valueBytes / 4;
    for (size_t i = 0; i < floats && i < values.size(); ++i)
        WorldPutF32(b, values[i]);
    PutZeros(b, times.size() * valueBytes - std::min(floats, values.size()) * 4);
}

const char * const s_nameKinds[5] = { "texture", "sound", "lineage", "mtlname", "spawnname" };
const char * const s_trackKinds[5] = { "colortrack", "scaletrack", "scalartrack", "bytetrack", "vectortrack" };
const unsigned     s_trackValueBytes[5] = { 4, 4, 4, 1, 16 };
constexpr unsigned TRACK_COLOR = 0, TRACK_BYTE = 3;  // in s_trackKinds

bool ReadGeometryRecord (Model * m, const std::string & kind, Fields & f, std::string * error) {
    if (kind == "geometry") {
        m->hasGeometry = true;
        m->geomFlags   = f.U("flags");
        m->geomSkelSig = f.U("skelsig");
        m->geomVisSig  = f.U("vissig");
        m->geomClass   = f.U("class");
        m->uvSets      = f.U("uvsets");
    }
    else if (kind == "light") {
        Bytes b;
        WorldPutU8(&b, f.U("type"));
        std::vector<uint32_t> color = f.UList("color");
        color.resize(3);
        for (uint32_t c : color)
            WorldPutU8(&b, c);
        WorldPutF32(&b, f.F("intensity", 1));
        WorldPutF32(&b, f.F("start"));
        WorldPutF32(&b, f.F("end"));
        PutZeros(&b, 12);
        m->lights.push_back(b);
    }
    else if (kind == "lightanim") {
        // Times in seconds here: the loader turns them into ticks.
        Bytes b;
        const char * const tracks[4] = { "color", "intensity", "near", "far" };
        std::vector<float> times[4];
        WorldPutU32(&b, f.U("light", 1));
        WorldPutU32(&b, 0);
        for (unsigned t = 0; t < 4; ++t) {
            times[t] = f.FList(tracks[t]);
            WorldPutU32(&b, (uint32_t) times[t].size());
        }
        for (unsigned t = 0; t < 4; ++t) {
            for (float time : times[t])
                WorldPutF32(&b, time);
            PutZeros(&b, times[t].size() * (t ? 4 : 3));
        }
        m->lightAnims.push_back(b);
    }
    else if (kind == "layered") {
        LayeredMtl mtl;
        WorldPutU8(&mtl.record, f.U("flags"));
        WorldPutU8(&mtl.record, f.U("blend"));
        WorldPutU32(&mtl.record, f.U("hash"));
        WorldPutU8(&mtl.record, f.U("shader"));
        m->layered.push_back(mtl);
    }
    else if (kind == "layer") {
        if (m->layered.empty()) {
            *error = "layer before any layered material";
            return false;
        }
        LayeredMtl & mtl = m->layered.back();
        mtl.flags.push_back(f.U("flags"));
        mtl.slots.push_back((uint8_t) f.U("slot"));
        mtl.hashes.push_back(f.U("hash"));
        mtl.ops.push_back((uint8_t) f.U("op"));
        mtl.names.push_back((uint8_t) f.U("name"));
        mtl.uvs.push_back((uint8_t) f.U("uv"));
    }
    else if (kind == "binary") {
        BinaryMtl mtl;
        WorldPutU8(&mtl.record, f.U("flags"));
        WorldPutU8(&mtl.record, f.U("name"));
        WorldPutU32(&mtl.record, f.U("hash"));
        m->binary.push_back(mtl);
    }
    else if (kind == "btexture" || kind == "bconst" || kind == "uvanim") {
        if (m->binary.empty()) {
            *error = kind + " before any binary material";
            return false;
        }
        BinaryMtl & mtl = m->binary.back();
        if (kind == "btexture") {
            mtl.texFlags.push_back(f.U("flags"));
            mtl.texNames.push_back((uint8_t) f.U("name"));
            mtl.texUvs.push_back((uint8_t) f.U("uv"));
        }
        else if (kind == "bconst") {
            mtl.constFirst.push_back(f.U("first"));
            mtl.constSecond.push_back(f.U("second"));
            std::vector<std::string> name = f.List("name");
            mtl.constNames.push_back(name.empty() ? std::string() : name[0]);
        }
        else {
            mtl.animFirst.push_back(f.U("first"));
            mtl.animSecond.push_back(f.U("second"));
        }
    }
    else if (kind == "cloth") {
        // The 46-byte header; the arrays it sizes follow zero-filled.
        const uint32_t flags = f.U("flags"), sets = f.U("sets"), vertices = f.U("vertices");
        const uint32_t locks = f.U("locks"), reduced = f.U("reduced", vertices);
        // The groups' transform counts and the transforms, or as many zeros.
        const std::vector<uint32_t> groups = f.UList("groups"), matrices = f.UList("matrices");
        const uint32_t first  = groups.empty() ? f.U("first") : (uint32_t) groups.size();
        const uint32_t second = matrices.empty() ? f.U("second") : (uint32_t) matrices.size();
        const uint32_t indices = f.U("indices");
        const uint32_t colliders = f.U("colliders"), soft = f.U("softlocks"), edges = f.U("edges");
        const uint32_t reducedEdges = f.U("reducededges"), reducedIndices = f.U("reducedindices");
        Bytes b;
        WorldPutU32(&b, first);
        WorldPutU32(&b, second);
        WorldPutU32(&b, f.U("value"));
        WorldPutU8(&b, flags);
        WorldPutF32(&b, f.F("mass", 1));
        WorldPutU8(&b, f.U("rigidness", 1));
        WorldPutU8(&b, f.U("bend"));
        WorldPutU8(&b, sets);
        WorldPutU16(&b, vertices);
        WorldPutU32(&b, indices);
        WorldPutU32(&b, locks);
        WorldPutU32(&b, colliders);
        WorldPutU16(&b, soft);
        WorldPutU16(&b, edges);
        WorldPutU16(&b, reducedEdges);
        WorldPutU16(&b, reduced);
        WorldPutU32(&b, reducedIndices);
        const uint32_t transitions = (flags & 0x2) ? 0 : vertices - reduced;
        for (uint32_t g = 0; g < first; ++g)
            WorldPutU32(&b, g < groups.size() ? groups[g] : 0);
        for (uint32_t m = 0; m < second; ++m)
            WorldPutU32(&b, m < matrices.size() ? matrices[m] : 0);
        PutZeros(&b, 4 * ((flags & 0x40) ? vertices : locks) + vertices * (12 + 8 * sets)
                         + 2 * indices + 36 * colliders + 4 * soft + 8 * edges + 8 * reducedEdges
                         + 2 * reducedIndices + 18 * transitions);
        m->cloths.push_back(b);
    }
    else if (kind == "lightning") {
        Lightning l;
        l.sources = f.U("sources", 1);
        l.targets = f.U("targets", 1);
        WorldPutU32(&l.record, f.U("flags"));
        PutZeros(&l.record, 36);
        WorldPutU32(&l.record, l.sources);
        WorldPutU32(&l.record, l.targets);
        m->lightning.push_back(l);
    }
    else if (kind == "geoset") {
        const std::vector<uint32_t> lod[3] = { f.UList("lod1"), f.UList("lod2"), f.UList("lod4") };
        const uint32_t fvf = f.U("fvf", 1), vertices = f.U("vertices");
        std::vector<uint32_t> groups = f.UList("groups"), transforms = f.UList("transforms"), seams = f.UList("seams");
        if (groups.empty())
            groups.push_back(1);
        if (transforms.empty())
            transforms.push_back(0);
        // A level the text leaves out repeats the level before.
        const size_t counts[3] = { lod[0].size(), lod[1].empty() ? lod[0].size() : lod[1].size(),
                                   lod[2].empty() ? (lod[1].empty() ? lod[0].size() : lod[1].size()) : lod[2].size() };
        Bytes b;
        WorldPutU16(&b, f.U("material"));
        WorldPutU16(&b, f.U("flags"));
        for (size_t c : counts)
            WorldPutU32(&b, (uint32_t) c);
        WorldPutU32(&b, vertices);
        WorldPutU32(&b, fvf);
        WorldPutU32(&b, (uint32_t) groups.size());
        WorldPutU32(&b, (uint32_t) transforms.size());
        WorldPutU32(&b, (uint32_t) seams.size());
        for (unsigned level = 0; level < 3; ++level) {
            if (level && counts[level] == counts[level - 1])
                continue;
            for (uint32_t i : lod[level])
                WorldPutU16(&b, i);
        }
        std::vector<float> vdata = f.FList("vdata");
        if (vdata.empty())
            vdata = VertexFloats(fvf, vertices, f.FList("positions"), f.FList("uvs"));
        PutVertices(&b, fvf, vertices, vdata, f.UList("vgroups"));
        for (uint32_t g : groups)
            WorldPutU32(&b, g);
        for (uint32_t t : transforms)
            WorldPutU32(&b, t);
        // Seam keys come in pairs, one pair a seam record.
        const std::vector<uint32_t> keys = f.UList("seamkeys");
        for (size_t i = 0; i < seams.size(); ++i) {
            WorldPutU32(&b, seams[i]);
            WorldPutU32(&b, 2 * i + 1 < keys.size() ? keys[2 * i] : 0);
            WorldPutU32(&b, 2 * i + 1 < keys.size() ? keys[2 * i + 1] : 0);
        }
        m->geosets.push_back(b);
    }
    else if (kind == "mesh") {
        const std::vector<uint32_t> indices = f.UList("indices");
        const std::vector<float>    positions = f.FList("positions");
        Bytes b;
        WorldPutU32(&b, (uint32_t) indices.size());
        WorldPutU32(&b, (uint32_t) (positions.size() / 3));
        for (uint32_t i : indices)
            WorldPutU16(&b, i);
        for (size_t i = 0; i < positions.size() / 3 * 3; ++i)
            WorldPutF32(&b, positions[i]);
        m->meshes.push_back(b);
    }
    else if (kind == "streak") {
        Bytes b;
        PutZeros(&b, 8);
        WorldPutU32(&b, f.U("transform"));
        PutZeros(&b, 4);
        m->streaks.push_back(b);
    }
    else if (kind == "streakemitter") {
        m->streakEmitters.push_back(Bytes(84, 0));
    }
    else if (kind == "vistable") {
        const std::vector<uint32_t> objects = f.UList("objects");
        Bytes b;
        WorldPutU32(&b, (uint32_t) (objects.size() / 2));
        for (size_t i = 0; i < objects.size() / 2 * 2; ++i)
            WorldPutU32(&b, objects[i]);
        m->visTables.push_back(b);
    }
    else if (kind == "cloud") {
        Cloud c;
        c.words[1] = f.U("transform");
        c.words[2] = f.U("material");
        const std::vector<std::string> flip = f.List("flipbook");
        for (size_t i = 0; i < flip.size() && i < 5; ++i) {
            if (i == 4) {
                const float fps = strtof(flip[i].c_str(), nullptr);
                memcpy(&c.words[19], &fps, 4);
            }
            else {
                c.words[15 + i] = (uint32_t) strtoll(flip[i].c_str(), nullptr, 0);
            }
        }
        m->clouds.push_back(c);
    }
    else if (kind == "emitter" || kind == "obstacle") {
        if (m->clouds.empty()) {
            *error = kind + " before any cloud";
            return false;
        }
        Cloud & c = m->clouds.back();
        if (kind == "emitter") {
            Bytes b;
            WorldPutU32(&b, f.U("kind"));
            PutZeros(&b, 12);
            WorldPutU32(&b, f.U("attach"));
            PutZeros(&b, 60);
            c.emitters.push_back(b);
        }
        else {
            Bytes plane;
            std::vector<float> values = f.FList("plane");
            values.resize(4);
            for (float v : values)
                WorldPutF32(&plane, v);
            c.planes.push_back(plane);
            c.drags.push_back(f.F("drag"));
            c.types.push_back(f.U("type"));
        }
    }
    else {
        return false;
    }
    return true;
}

bool ReadSkeletonRecord (Model * m, const std::string & kind, Fields & f) {
    if (kind == "skeleton") {
        m->hasSkeleton  = true;
        m->skelFlags    = f.U("flags");
        m->skelSig      = f.U("skelsig");
        m->skelVisSig   = f.U("vissig");
        m->skelClass    = f.U("class");
        m->impostor     = f.F("impostor");
        m->idWord       = f.U("id");
        m->scale        = f.F("scale", 1);
        m->restore      = f.U("restore");
        m->soundRecords = f.U("soundrecords");
    }
    else if (kind == "cylinder") {
        Bytes b;
        WorldPutU32(&b, f.U("level"));
        WorldPutF32(&b, f.F("radius"));
        WorldPutF32(&b, f.F("top"));
        WorldPutF32(&b, f.F("bottom"));
        m->cylinders.push_back(b);
    }
    else if (kind == "attach") {
        Bytes b;
        WorldPutU32(&b, f.U("key"));
        std::vector<float> p = f.FList("position");
        p.resize(3);
        for (float v : p)
            WorldPutF32(&b, v);
        PutZeros(&b, 4);
        WorldPutU32(&b, f.U("vis"));
        m->attach.push_back(b);
    }
    else if (kind == "bone") {
        Bytes b, track;
        std::vector<float> p = f.FList("pivot");
        p.resize(3);
        for (float v : p)
            WorldPutF32(&b, v);
        WorldPutU32(&b, f.U("flags"));
        const std::vector<uint32_t> a = f.UList("positions"), r = f.UList("rotations"), s = f.UList("scales");
        WorldPutU16(&track, (uint32_t) a.size());
        WorldPutU16(&track, (uint32_t) r.size());
        WorldPutU16(&track, (uint32_t) s.size());
        PutKeys(&track, a, 12, f.FList("at"));
        PutKeys(&track, r, 16, f.FList("turns"));
        PutKeys(&track, s, 12, f.FList("sizes"));
        m->bones.push_back(b);
        m->boneTracks.push_back(track);
    }
    else if (kind == "vistrack") {
        const std::vector<uint32_t> keys = f.UList("keys");
        Bytes b;
        WorldPutU32(&b, f.U("id"));
        WorldPutU32(&b, (uint32_t) keys.size());
        WorldPutU32(&b, f.U("default"));
        PutKeys(&b, keys, 0);
        m->visTracks.push_back(b);
    }
    else if (kind == "event") {
        m->eventTimes.push_back(f.U("time"));
        m->eventKinds.push_back(f.U("kind"));
    }
    else if (kind == "sequence") {
        Bytes b;
        WorldPutU8(&b, f.U("bank"));
        WorldPutU32(&b, f.U("id"));
        WorldPutU32(&b, f.U("start"));
        WorldPutU32(&b, f.U("end"));
        WorldPutU8(&b, f.U("first"));
        WorldPutU8(&b, f.U("last"));
        WorldPutU32(&b, f.U("loop"));
        WorldPutF32(&b, f.F("value"));
        m->seqs.push_back(b);
    }
    else if (kind == "deformer") {
        const std::vector<uint32_t> bones = f.UList("bones");
        Bytes b;
        PutZeros(&b, 4);
        WorldPutU32(&b, f.U("seq"));
        WorldPutU32(&b, f.U("key"));
        WorldPutU32(&b, (uint32_t) bones.size());
        for (uint32_t bone : bones)
            WorldPutU32(&b, bone);
        m->deformers.push_back(b);
    }
    else if (kind == "soundfile") {
        m->soundFiles.push_back({ f.U("kind"), f.U("sound") });
    }
    else if (kind == "soundevent") {
        Bytes b;
        m->soundKeys.push_back(f.U("seq"));
        WorldPutU32(&b, f.U("time"));
        WorldPutU32(&b, f.U("sound"));
        WorldPutF32(&b, f.F("value"));
        PutZeros(&b, 6);
        m->soundEntries.push_back(b);
    }
    else if (kind == "textrack") {
        const std::vector<uint32_t> t = f.UList("translations"), s = f.UList("scales");
        Bytes b, keys;
        PutZeros(&b, 12);
        WorldPutU32(&b, f.U("flags"));
        WorldPutU32(&b, f.U("hash"));
        WorldPutU16(&keys, (uint32_t) t.size());
        WorldPutU16(&keys, (uint32_t) s.size());
        PutKeys(&keys, t, 12);
        PutKeys(&keys, s, 12);
        m->texTracks.push_back(b);
        m->texTrackKeys.push_back(keys);
    }
    else if (kind == "spawn") {
        m->spawnTimes.push_back(f.U("time"));
        m->spawnNames.push_back(f.U("model"));
    }
    else {
        for (unsigned k = 0; k < 5; ++k) {
            if (kind != s_trackKinds[k])
                continue;
            const std::vector<uint32_t> keys = f.UList("keys");
            Bytes b;
            WorldPutU32(&b, f.U("hash"));
            WorldPutU32(&b, (uint32_t) keys.size());
            if (k == TRACK_COLOR || k == TRACK_BYTE) {
                // Colours as ARGB words, bytes as numbers; missing values are 0.
                std::vector<uint32_t> values = f.UList("values");
                values.resize(keys.size());
                PutKeys(&b, keys, 0);
                for (uint32_t value : values) {
                    if (k == TRACK_BYTE)
                        WorldPutU8(&b, value);
                    else
                        WorldPutU32(&b, value);
                }
            } else {
                PutKeys(&b, keys, s_trackValueBytes[k], f.FList("values"));
            }
            m->keyTracks[k].push_back(b);
            return true;
        }
        return false;
    }
    return true;
}

bool ReadCollisionRecord (Model * m, const std::string & kind, Fields & f) {
    if (kind == "outline") {
        Bytes b;
        std::vector<float> v = f.FList("point");
        if (!v.empty()) {
            // A prop's outline point: its layer, flag, portal and portal-layer bytes, then x, y, z.
            for (const char * name : { "layer", "flags", "portal", "portallayer" })
                b.push_back((uint8_t) f.U(name));
            v.resize(3);
        } else {
            v = f.FList("values");
            v.resize(4);
        }
        for (float x : v)
            WorldPutF32(&b, x);
        m->outlines.push_back(b);
    }
    else if (kind == "solid") {
        const uint32_t     planes = f.U("planes");
        std::vector<float> values = f.FList("values");
        values.resize(4 * planes);
        Bytes b;
        WorldPutU32(&b, f.U("kind"));
        WorldPutU32(&b, planes);
        for (float x : values)
            WorldPutF32(&b, x);
        m->solids.push_back(b);
    }
    else {
        return false;
    }
    return true;
}

// "@id" names the archive file id; any other name is taken as it stands.
std::wstring NameUnits (const std::string & name) {
    if (name.size() > 1 && name[0] == '@') {
        wchar_t path[FILE_ID_MAX_PATH];
        MakeArchiveFilePath(path, (uint32_t) strtoll(name.c_str() + 1, nullptr, 0));
        return path;
    }
    return std::wstring(name.begin(), name.end());
}

bool ReadLine (Model * m, const std::string & line, std::string * error) {
    std::istringstream in(line);
    std::string        kind;
    if (!(in >> kind))
        return true;
    for (unsigned k = 0; k < 5; ++k) {
        if (kind != s_nameKinds[k])
            continue;
        std::string name;
        std::getline(in >> std::ws, name);
        name.erase(name.find_last_not_of(" \t\r") + 1);
        m->names[k].push_back(NameUnits(name));
        return true;
    }
    Fields f;
    if (!f.Parse(in, error))
        return false;
    if (kind == "model")
        m->type = f.U("type", 2);
    else if (!ReadGeometryRecord(m, kind, f, error) && !ReadSkeletonRecord(m, kind, f)
             && !ReadCollisionRecord(m, kind, f)) {
        if (error->empty())
            *error = "unknown record " + kind;
        return false;
    }
    const std::string unread = f.Unread();
    if (!unread.empty()) {
        *error = "unknown field " + unread + " of " + kind;
        return false;
    }
    return true;
}

Bytes NameList (const std::vector<std::wstring> & names) {
    Bytes b;
    if (names.empty())
        return b;
    WorldPutU32(&b, (uint32_t) names.size());
    for (const std::wstring & name : names) {
        for (wchar_t c : name)
            WorldPutU16(&b, c);
        WorldPutU16(&b, 0);
    }
    return b;
}

Bytes Geometry (const Model & m) {
    unsigned layers = 0, binTex = 0, binConst = 0, binAnim = 0;
    for (const LayeredMtl & mtl : m.layered)
        layers += (unsigned) mtl.flags.size();
    for (const BinaryMtl & mtl : m.binary) {
        binTex += (unsigned) mtl.texFlags.size();
        binConst += (unsigned) mtl.constFirst.size();
        binAnim += (unsigned) mtl.animFirst.size();
    }
    unsigned emitters = 0, obstacles = 0;
    for (const Cloud & c : m.clouds) {
        emitters += (unsigned) c.emitters.size();
        obstacles += (unsigned) c.types.size();
    }
    uint32_t blockFlags = m.geomFlags;
    if (!m.cloths.empty())
        blockFlags |= 0x20;
    if (!m.lightning.empty())
        blockFlags |= 0x80;

    Bytes b;
    WorldPutU32(&b, 38);
    WorldPutU32(&b, 0);
    WorldPutU32(&b, blockFlags);
    WorldPutU32(&b, m.geomSkelSig);
    WorldPutU32(&b, m.geomVisSig);
    WorldPutU32(&b, 0);
    WorldPutU8(&b, (uint32_t) m.layered.size());
    WorldPutU8(&b, (uint32_t) m.binary.size());
    WorldPutU16(&b, binConst);
    WorldPutU8(&b, layers);
    WorldPutU8(&b, binTex);
    WorldPutU16(&b, binAnim);
    WorldPutU32(&b, m.uvSets);
    WorldPutU32(&b, m.geomClass);
    WorldPutU32(&b, 0);
    WorldPutU32(&b, 0);
    WorldPutU8(&b, (uint32_t) m.lights.size());
    WorldPutU8(&b, (uint32_t) m.streaks.size());
    WorldPutU8(&b, (uint32_t) m.streakEmitters.size());
    WorldPutU8(&b, 0);
    WorldPutU32(&b, m.clouds.empty() ? 0 : 88 * (uint32_t) m.clouds.size() + 80 * emitters + 24 * obstacles);
    WorldPutU32(&b, (uint32_t) m.clouds.size());
    WorldPutU32(&b, emitters);
    WorldPutU32(&b, obstacles);
    WorldPutU32(&b, (uint32_t) m.geosets.size());
    WorldPutU32(&b, (uint32_t) m.visTables.size());
    WorldPutU16(&b, (uint32_t) m.meshes.size());
    WorldPutU16(&b, 0);
    WorldPutU16(&b, (uint32_t) m.lightAnims.size());
    WorldPutU16(&b, (uint32_t) m.lightning.size());

    for (const Bytes & light : m.lights)
        Append(&b, light);
    for (const Bytes & anim : m.lightAnims)
        Append(&b, anim);
    if (!m.layered.empty()) {
        for (const LayeredMtl & mtl : m.layered) {
            Append(&b, mtl.record);
            WorldPutU8(&b, (uint32_t) mtl.flags.size());
        }
        for (const LayeredMtl & mtl : m.layered)
            for (uint32_t v : mtl.flags)
                WorldPutU16(&b, v);
        for (const LayeredMtl & mtl : m.layered)
            b.insert(b.end(), mtl.slots.begin(), mtl.slots.end());
        for (const LayeredMtl & mtl : m.layered)
            for (uint32_t v : mtl.hashes)
                WorldPutU32(&b, v);
        for (const LayeredMtl & mtl : m.layered)
            b.insert(b.end(), mtl.ops.begin(), mtl.ops.end());
        for (const LayeredMtl & mtl : m.layered)
            b.insert(b.end(), mtl.names.begin(), mtl.names.end());
        if (m.uvSets) {
            for (const LayeredMtl & mtl : m.layered)
                b.insert(b.end(), mtl.uvs.begin(), mtl.uvs.end());
        }
    }
    if (!m.binary.empty()) {
        for (const BinaryMtl & mtl : m.binary) {
            Append(&b, mtl.record);
            WorldPutU8(&b, (uint32_t) mtl.texFlags.size());
            WorldPutU8(&b, (uint32_t) mtl.constFirst.size());
            WorldPutU8(&b, (uint32_t) mtl.animFirst.size());
        }
        for (const BinaryMtl & mtl : m.binary)
            for (uint32_t v : mtl.texFlags)
                WorldPutU16(&b, v);
        for (const BinaryMtl & mtl : m.binary)
            b.insert(b.end(), mtl.texNames.begin(), mtl.texNames.end());
        if (m.uvSets) {
            for (const BinaryMtl & mtl : m.binary)
                b.insert(b.end(), mtl.texUvs.begin(), mtl.texUvs.end());
        }
        for (const BinaryMtl & mtl : m.binary)
            for (uint32_t v : mtl.constFirst)
                WorldPutU32(&b, v);
        for (const BinaryMtl & mtl : m.binary)
            for (uint32_t v : mtl.constSecond)
                WorldPutU32(&b, v);
        for (const BinaryMtl & mtl : m.binary) {
            for (const std::string & name : mtl.constNames) {
                b.insert(b.end(), name.begin(), name.end());
                WorldPutU8(&b, 0);
            }
        }
        for (const BinaryMtl & mtl : m.binary)
            for (uint32_t v : mtl.animFirst)
                WorldPutU32(&b, v);
        for (const BinaryMtl & mtl : m.binary)
            for (uint32_t v : mtl.animSecond)
                WorldPutU32(&b, v);
    }
    if (!m.cloths.empty()) {
        Bytes data;
        for (const Bytes & cloth : m.cloths)
            Append(&data, cloth);
        WorldPutU32(&b, (uint32_t) data.size());
        WorldPutU32(&b, (uint32_t) m.cloths.size());
        Append(&b, data);
    }
    if (!m.lightning.empty()) {
        uint32_t sources = 0, targets = 0;
        for (const Lightning & l : m.lightning) {
            Append(&b, l.record);
            sources += l.sources;
            targets += l.targets;
        }
        PutZeros(&b, 24 * sources + 16 * targets);
    }
    for (const Bytes & geoset : m.geosets)
        Append(&b, geoset);
    for (const Bytes & mesh : m.meshes)
        Append(&b, mesh);
    if (!m.streaks.empty()) {
        for (const Bytes & streak : m.streaks)
            Append(&b, streak);
        for (const Bytes & emitter : m.streakEmitters)
            Append(&b, emitter);
    }
    for (const Bytes & table : m.visTables)
        Append(&b, table);
    if (!m.clouds.empty()) {
        for (const Cloud & c : m.clouds) {
            uint32_t words[22];
            memcpy(words, c.words, sizeof(words));
            words[20] = (uint32_t) c.emitters.size();
            words[21] = (uint32_t) c.types.size();
            for (uint32_t w : words)
                WorldPutU32(&b, w);
        }
        for (const Cloud & c : m.clouds)
            for (const Bytes & e : c.emitters)
                Append(&b, e);
        for (const Cloud & c : m.clouds)
            for (const Bytes & p : c.planes)
                Append(&b, p);
        for (const Cloud & c : m.clouds)
            for (float d : c.drags)
                WorldPutF32(&b, d);
        for (const Cloud & c : m.clouds)
            for (uint32_t t : c.types)
                WorldPutU32(&b, t);
    }
    return b;
}

Bytes Skeleton (const Model & m) {
    Bytes b;
    WorldPutU32(&b, 38);
    WorldPutU32(&b, 0);
    WorldPutU32(&b, m.skelFlags);
    WorldPutU32(&b, m.skelSig);
    WorldPutU32(&b, m.skelVisSig);
    WorldPutU32(&b, (uint32_t) m.cylinders.size());
    WorldPutU32(&b, (uint32_t) m.seqs.size());
    WorldPutU32(&b, m.skelClass);
    WorldPutF32(&b, m.impostor);
    WorldPutU32(&b, m.idWord);
    WorldPutF32(&b, m.scale);
    WorldPutU32(&b, (uint32_t) m.bones.size());
    WorldPutU32(&b, m.restore);
    WorldPutU32(&b, (uint32_t) m.attach.size());
    WorldPutU32(&b, (uint32_t) m.visTracks.size());
    WorldPutU16(&b, (uint32_t) m.eventTimes.size());
    WorldPutU16(&b, (uint32_t) m.spawnTimes.size());
    WorldPutU32(&b, (uint32_t) m.soundKeys.size());
    WorldPutU32(&b, m.soundRecords + (uint32_t) m.soundFiles.size());
    WorldPutU32(&b, (uint32_t) m.texTracks.size());
    WorldPutU32(&b, 0);
    WorldPutU16(&b, (uint32_t) m.keyTracks[0].size());
    WorldPutU16(&b, (uint32_t) m.deformers.size());
    for (unsigned k = 1; k < 5; ++k)
        WorldPutU8(&b, (uint32_t) m.keyTracks[k].size());

    for (const Bytes & c : m.cylinders)
        Append(&b, c);
    for (const Bytes & a : m.attach)
        Append(&b, a);
    for (const Bytes & bone : m.bones)
        Append(&b, bone);
    for (const Bytes & track : m.boneTracks)
        Append(&b, track);
    for (const Bytes & track : m.visTracks)
        Append(&b, track);
    for (uint32_t t : m.eventTimes)
        WorldPutU32(&b, t);
    for (uint32_t k : m.eventKinds)
        WorldPutU8(&b, k);
    for (const Bytes & seq : m.seqs)
        Append(&b, seq);
    for (const Bytes & d : m.deformers)
        Append(&b, d);
    for (uint32_t key : m.soundKeys)
        WorldPutU32(&b, key);
    for (const Bytes & entry : m.soundEntries)
        Append(&b, entry);
    // The empty records have kind 0 and so come first; the loader looks the
    // others up by kind.
    PutZeros(&b, 12 * m.soundRecords);
    std::vector<std::pair<uint32_t, uint32_t>> files = m.soundFiles;
    std::stable_sort(files.begin(), files.end(), [](const auto & a, const auto & b) { return a.first < b.first; });
    for (const auto & file : files) {
        WorldPutU32(&b, file.second);
        WorldPutU32(&b, 0);
        WorldPutU32(&b, file.first);
    }
    for (const Bytes & t : m.texTracks)
        Append(&b, t);
    for (const Bytes & t : m.texTrackKeys)
        Append(&b, t);
    for (const std::vector<Bytes> & tracks : m.keyTracks)
        for (const Bytes & t : tracks)
            Append(&b, t);
    for (uint32_t t : m.spawnTimes)
        WorldPutU32(&b, t);
    for (uint32_t name : m.spawnNames) {
        WorldPutU32(&b, 0);
        WorldPutU32(&b, name);
    }
    return b;
}

// A list chunk {u32 version, u32 count, records}.
Bytes Listed (uint32_t version, const std::vector<Bytes> & records) {
    Bytes b;
    if (records.empty())
        return b;
    WorldPutU32(&b, version);
    WorldPutU32(&b, (uint32_t) records.size());
    for (const Bytes & r : records)
        Append(&b, r);
    return b;
}

// The container: signature, type byte, then {id, byte count, data} of
// every chunk that has data.
Bytes Container (uint32_t type, const std::vector<std::pair<uint32_t, Bytes>> & chunks) {
    Bytes b = { 'f', 'f', 'm', 'k' };
    WorldPutU8(&b, type);
    for (const auto & [id, data] : chunks) {
        if (data.empty())
            continue;
        WorldPutU32(&b, id);
        WorldPutU32(&b, (uint32_t) data.size());
        Append(&b, data);
    }
    return b;
}

} // namespace

bool WorldModelWrite (const std::string & text, std::vector<uint8_t> * model, std::vector<uint8_t> * collision,
                      std::string * error) {
    Model              m;
    std::istringstream in(text);
    std::string        line;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::string fault;
        if (!ReadLine(&m, line, &fault)) {
            *error = "line " + std::to_string(number) + ": " + fault;
            return false;
        }
    }
    *model = Container(m.type, {
        { 4005, NameList(m.names[0]) },
        { 4006, NameList(m.names[1]) },
        { 4008, NameList(m.names[2]) },
        { 4013, NameList(m.names[3]) },
        { 4014, NameList(m.names[4]) },
        { 4000, m.hasGeometry ? Geometry(m) : Bytes() },
        { 4001, m.hasSkeleton ? Skeleton(m) : Bytes() },
    });
    Bytes classFlags;
    WorldPutU32(&classFlags, 1);
    WorldPutU32(&classFlags, m.geomClass);
    WorldPutU32(&classFlags, m.skelClass);
    *collision = Container(m.type, {
        { 4004, Listed(2, m.outlines) },
        { 4007, Listed(1, m.cylinders) },
        { 4011, Listed(1, m.solids) },
        { 4012, classFlags },
    });
    return true;
}
