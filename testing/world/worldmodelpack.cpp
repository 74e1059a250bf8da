// The content tool's compressed model writer (worldmodel.h): the expanded
// file and collision container turned back into the downloaded form, its
// values coded by worldmodelcode.cpp.

#include "testing/world/worldmodel.h"
#include "testing/world/worldput.h"

#include <cstring>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t AMBIENT_SEQUENCE_ID = 0xD3BDF2C9;
constexpr uint32_t AMBIENT_KEY         = 0x10000;

uint32_t U32 (const uint8_t * p) {
    return (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}
uint32_t U16 (const uint8_t * p) {
    return (uint32_t) (p[0] | p[1] << 8);
}
float F32 (const uint8_t * p) {
    float f;
    memcpy(&f, p, 4);
    return f;
}

// A reader of the expanded chunks the writer made: any overrun is a fault
// of the text (or of this writer), reported once.
class Reader {
public:
    Reader (const Bytes & b) : m_p(b.data()), m_end(b.data() + b.size()) {}
    const uint8_t * Take (uint64_t bytes) {
        if (bytes > (uint64_t) (m_end - m_p)) {
            m_failed = true;
            static const uint8_t s_zeros[256] = {};
            return bytes <= sizeof(s_zeros) ? s_zeros : nullptr;
        }
        const uint8_t * at = m_p;
        m_p += bytes;
        return at;
    }
    void Copy (Bytes * out, uint64_t bytes) {
        if (const uint8_t * p = Take(bytes); p && !m_failed)
            out->insert(out->end(), p, p + bytes);
    }
    uint64_t Left () const { return (uint64_t) (m_end - m_p); }
    bool     Failed () const { return m_failed; }

private:
    const uint8_t * m_p;
    const uint8_t * m_end;
    bool            m_failed = false;
};

std::map<uint32_t, Bytes> Chunks (const Bytes & file) {
    std::map<uint32_t, Bytes> chunks;
    for (size_t at = 5; at + 8 <= file.size();) {
        const uint32_t id = U32(&file[at]), bytes = U32(&file[at + 4]);
        if (bytes > file.size() - at - 8)
            break;
        chunks[id].assign(file.begin() + (long) at + 8, file.begin() + (long) (at + 8 + bytes));
        at += 8 + bytes;
    }
    return chunks;
}

void PackAppend (Bytes * b, const Bytes & more) {
    b->insert(b->end(), more.begin(), more.end());
}

// The expanded geometry's vertex layout: graphics order, one bit each.
struct Layout {
    unsigned stride = 0, normal = 0, tangent = 0, bitangent = 0, uv = 0, group = 0, sets = 0;
    bool     hasGroup = false, hasNormal = false, hasTangent = false, hasBitangent = false;
};

bool MakeLayout (uint32_t fvf, Layout * l, std::string * error) {
    if (!(fvf & 0x1) || (fvf & 0x8) || (fvf & ~0x3FFFu)) {
        *error = "a packed geoset needs a position and no diffuse colour";
        return false;
    }
    unsigned at = 12;
    l->hasGroup = fvf & 0x2;
    l->group    = at;
    at += l->hasGroup ? 4 : 0;
    l->hasNormal = fvf & 0x4;
    l->normal    = at;
    at += l->hasNormal ? 12 : 0;
    l->hasTangent = fvf & 0x1000;
    l->tangent    = at;
    at += l->hasTangent ? 12 : 0;
    l->hasBitangent = fvf & 0x2000;
    l->bitangent    = at;
    at += l->hasBitangent ? 12 : 0;
    l->uv = at;
    for (uint32_t bits = (fvf >> 4) & 0xFF; bits & 1; bits >>= 1)
        ++l->sets;
    if (((fvf >> 4) & 0xFF) != (1u << l->sets) - 1) {
        *error = "a packed geoset's texture sets must start at set 0 without gaps";
        return false;
    }
    l->stride = at + 8 * l->sets;
    return true;
}

bool PackGeoset (Reader * in, uint32_t extraFlags, Bytes * out, std::string * error) {
    const uint8_t * h = in->Take(36);
    const uint32_t  material = U16(h), flags = U16(h + 2);
    const uint32_t  counts[3] = { U32(h + 4), U32(h + 8), U32(h + 12) };
    const uint32_t  vertices = U32(h + 16), fvf = U32(h + 20), groups = U32(h + 24), transforms = U32(h + 28);
    const uint32_t  seams = U32(h + 32);
    Layout          l;
    if (!MakeLayout(fvf, &l, error))
        return false;
    Bytes indices;
    in->Copy(&indices, 2ull * counts[0]);
    if (counts[1] != counts[0])
        in->Take(2ull * counts[1]);
    if (counts[2] != counts[1])
        in->Take(2ull * counts[2]);
    Bytes vertexBytes;
    in->Copy(&vertexBytes, (uint64_t) vertices * l.stride);
    Bytes groupWords, transformWords, seamRecords;
    in->Copy(&groupWords, 4ull * groups);
    in->Copy(&transformWords, 4ull * transforms);
    in->Copy(&seamRecords, 12ull * seams);
    if (in->Failed()) {
        *error = "a geoset runs past its chunk";
        return false;
    }
    WorldPutU32(out, ((flags & 1) ? 0x20 : 0) | (l.hasTangent ? 0x8 : 0) | (l.hasBitangent ? 0x10 : 0) | extraFlags);
    for (uint32_t word : { material, counts[0], vertices, l.sets, groups, transforms, seams })
        WorldPutU32(out, word);
    PackAppend(out, indices);
    for (uint32_t v = 0; v < vertices; ++v)
        out->insert(out->end(), vertexBytes.begin() + (long) v * l.stride,
                    vertexBytes.begin() + (long) v * l.stride + 12);
    const std::pair<bool, unsigned> packed[3] = { { true, l.normal }, { l.hasTangent, l.tangent },
                                                  { l.hasBitangent, l.bitangent } };
    for (unsigned p = 0; p < 3; ++p) {
        if (!packed[p].first)
            continue;
        for (uint32_t v = 0; v < vertices; ++v) {
            float vector[3] = {};
            if (p || l.hasNormal)
                memcpy(vector, &vertexBytes[(size_t) v * l.stride + packed[p].second], 12);
            WorldPackUnitVector(out, vector);
        }
    }
    std::vector<float> uv(2 * (size_t) vertices * l.sets);
    for (unsigned s = 0; s < l.sets; ++s)
        for (uint32_t v = 0; v < vertices; ++v)
            memcpy(&uv[2 * ((size_t) s * vertices + v)], &vertexBytes[(size_t) v * l.stride + l.uv + 8 * s], 8);
    WorldPackTexCoords(out, (const float (*)[2]) uv.data(), vertices * l.sets);
    // Group vertex counts: the runs of the vertices' group fields.
    std::vector<uint32_t> groupCounts(groups, 0);
    for (uint32_t v = 0; v < vertices && groups; ++v) {
        const uint32_t g = l.hasGroup ? U32(&vertexBytes[(size_t) v * l.stride + l.group]) : 0;
        ++groupCounts[g < groups ? g : groups - 1];
    }
    for (uint32_t count : groupCounts)
        WorldPutU16(out, count);
    for (uint32_t g = 0; g < groups; ++g)
        WorldPutU8(out, U32(&groupWords[4 * g]));
    for (uint32_t t = 0; t < transforms; ++t)
        WorldPutU8(out, U32(&transformWords[4 * t]));
    PackAppend(out, seamRecords);
    return true;
}

uint64_t LightAnimBytes (const uint8_t * rec) {
    return 24 + 7ull * U32(rec + 8) + 8ull * (U32(rec + 12) + U32(rec + 16) + U32(rec + 20));
}

bool PackGeometry (const Bytes & chunk, const WorldModelPackOptions & options, Bytes * out, std::string * error) {
    Reader          in(chunk);
    const uint8_t * h = in.Take(84);
    if (in.Failed()) {
        *error = "the geometry chunk is shorter than its header";
        return false;
    }
    const unsigned lights = h[48], streaks = h[49], streakEmitters = h[50], lightAnims = U16(h + 80);
    const unsigned lightning = U16(h + 82), meshes = U16(h + 76), meshes2 = U16(h + 78);
    const uint32_t cloudBytes = U32(h + 52), geosets = U32(h + 68), visTables = U32(h + 72);
    const uint32_t blockFlags = U32(h + 8);
    if (blockFlags & 0x20) {
        *error = "cloths are packed by the cloth writer";
        return false;
    }
    uint32_t flags = blockFlags & 0x1;
    Bytes    blocks;
    if (lights) {
        flags |= 0x2;
        WorldPutU32(&blocks, lights);
        in.Copy(&blocks, 28ull * lights);
    }
    if (lightAnims) {
        flags |= 0x40;
        WorldPutU32(&blocks, lightAnims);
        for (unsigned a = 0; a < lightAnims && !in.Failed(); ++a) {
            const uint8_t * rec = in.Take(24);
            const Bytes     record(rec, rec + 24);
            PackAppend(&blocks, record);
            in.Copy(&blocks, LightAnimBytes(rec) - 24);
        }
    }
    const unsigned layered = h[24], binary = h[25], layers = h[28], textures = h[29];
    const unsigned consts = U16(h + 26), uvAnims = U16(h + 30), uvBytes = U32(h + 32) ? 1 : 0;
    if (layered)
        in.Copy(&blocks, 8ull * layered + (9ull + uvBytes) * layers);
    if (binary) {
        in.Copy(&blocks, 9ull * binary + (3ull + uvBytes) * textures + 8ull * consts);
        for (unsigned c = 0; c < consts && !in.Failed(); ++c) {
            for (const uint8_t * p = in.Take(1); !in.Failed(); p = in.Take(1)) {
                blocks.push_back(*p);
                if (!*p)
                    break;
            }
        }
        in.Copy(&blocks, 8ull * uvAnims);
    }
    if (lightning) {
        flags |= 0x80;
        Bytes systems;
        in.Copy(&systems, 48ull * lightning);
        uint32_t sources = 0, targets = 0;
        for (unsigned s = 0; s < lightning && !in.Failed(); ++s) {
            sources += U32(&systems[48 * s + 40]);
            targets += U32(&systems[48 * s + 44]);
        }
        for (uint32_t word : { (uint32_t) lightning, sources, targets })
            WorldPutU32(&blocks, word);
        PackAppend(&blocks, systems);
        in.Copy(&blocks, 24ull * sources + 16ull * targets);
    }
    if (geosets) {
        flags |= 0x8;
        WorldPutU32(&blocks, geosets);
        for (uint32_t g = 0; g < geosets; ++g) {
            const uint32_t extra = g < options.geosetFlags.size() ? options.geosetFlags[g] : 0;
            if (!PackGeoset(&in, extra, &blocks, error))
                return false;
        }
    }
    if (meshes) {
        flags |= 0x10;
        WorldPutU32(&blocks, meshes);
        for (unsigned m = 0; m < meshes && !in.Failed(); ++m) {
            const uint8_t * rec = in.Take(8);
            const uint64_t  indices = U32(rec), positions = U32(rec + 4);
            blocks.insert(blocks.end(), rec, rec + 8);
            in.Copy(&blocks, 2 * indices + 12 * positions);
        }
    }
    if (meshes2) {
        *error = "the second mesh form has no text";
        return false;
    }
    if (streaks) {
        flags |= 0x200;
        WorldPutU32(&blocks, streaks);
        WorldPutU32(&blocks, streakEmitters);
        in.Copy(&blocks, 16ull * streaks + 84ull * streakEmitters);
    }
    if (visTables) {
        flags |= 0x100;
        WorldPutU32(&blocks, visTables);
        for (uint32_t t = 0; t < visTables && !in.Failed(); ++t) {
            const uint8_t * rec = in.Take(4);
            WorldPutU32(&blocks, U32(rec));
            in.Copy(&blocks, 8ull * U32(rec));
        }
    }
    if (cloudBytes) {
        flags |= 0x4;
        blocks.insert(blocks.end(), h + 52, h + 68);
        in.Copy(&blocks, cloudBytes);
    }
    if (in.Failed() || in.Left()) {
        *error = "the geometry chunk does not end after its blocks";
        return false;
    }
    out->assign(h, h + 48);
    for (unsigned b = 0; b < 4; ++b)
        (*out)[8 + b] = (uint8_t) (flags >> (8 * b));
    memcpy(out->data() + 40, &options.lodCosts[0], 4);
    memcpy(out->data() + 44, &options.lodCosts[1], 4);
    PackAppend(out, blocks);
    return true;
}

// Key times, delta-delta coded.
void PackTimes (Reader * in, unsigned count, Bytes * out) {
    std::vector<uint32_t> times(count);
    for (unsigned k = 0; k < count; ++k)
        times[k] = U32(in->Take(4));
    WorldPackDeltaDelta(out, times.data(), count);
}

void PackRotations (Reader * in, unsigned count, Bytes * out) {
    uint16_t last[3] = {};
    for (unsigned k = 0; k < count; ++k) {
        const uint8_t * p    = in->Take(16);
        const float     q[4] = { F32(p), F32(p + 4), F32(p + 8), F32(p + 12) };
        uint16_t        words[3];
        WorldPackAngles(q, words);
        for (unsigned a = 0; a < 3; ++a) {
            WorldPackSignedDelta(out, words[a], last[a]);
            last[a] = words[a];
        }
    }
}

// Records of recordBytes, each with tracks of kinds: times then keys, the
// records all first; packed as the record, the key counts, then each track.
void PackTracks (Reader * in, unsigned count, unsigned recordBytes, unsigned kinds, const bool rotation[], Bytes * out) {
    std::vector<Bytes> records(count);
    for (unsigned r = 0; r < count; ++r)
        in->Copy(&records[r], recordBytes);
    for (unsigned r = 0; r < count && !in->Failed(); ++r) {
        PackAppend(out, records[r]);
        unsigned keys[3];
        for (unsigned k = 0; k < kinds; ++k) {
            keys[k] = U16(in->Take(2));
            WorldPutU16(out, keys[k]);
        }
        for (unsigned k = 0; k < kinds; ++k) {
            PackTimes(in, keys[k], out);
            if (rotation[k])
                PackRotations(in, keys[k], out);
            else
                in->Copy(out, 12ull * keys[k]);
        }
    }
}

// n key tables {header with the key count at countAt, keys}.
void CopyTables (Reader * in, unsigned count, unsigned headerBytes, unsigned countAt, unsigned entryBytes, Bytes * out) {
    for (unsigned t = 0; t < count && !in->Failed(); ++t) {
        const uint8_t * h = in->Take(headerBytes);
        const uint32_t  n = U32(h + countAt);
        out->insert(out->end(), h, h + headerBytes);
        in->Copy(out, (uint64_t) n * entryBytes);
    }
}

bool PackSounds (Reader * in, const uint8_t * h, const Bytes & seqs, bool wide, Bytes * out, std::string * error) {
    const uint32_t events = U32(h + 64), records = U32(h + 68);
    std::vector<uint32_t> keys(events);
    for (uint32_t e = 0; e < events; ++e)
        keys[e] = U32(in->Take(4));
    const unsigned seqCount = (unsigned) (seqs.size() / 23);
    WorldPutU32(out, events | (wide ? 0x10000 : 0));
    WorldPutU32(out, records);
    for (uint32_t e = 0; e < events; ++e) {
        const uint8_t * entry = in->Take(18);
        uint32_t        id = AMBIENT_SEQUENCE_ID, variant = 0;
        if (keys[e] != AMBIENT_KEY) {
            if (keys[e] >= seqCount) {
                *error = "a sound event names no sequence";
                return false;
            }
            id = U32(&seqs[23 * keys[e] + 1]);
            for (unsigned s = keys[e]; s > 0 && U32(&seqs[23 * (s - 1) + 1]) == id; --s)
                ++variant;
        }
        WorldPutU32(out, U32(entry));
        WorldPutU32(out, id);
        if (wide)
            WorldPutU16(out, variant);
        else
            WorldPutU8(out, variant);
        WorldPutU8(out, U32(entry + 4));
        out->insert(out->end(), entry + 8, entry + 18);
    }
    in->Copy(out, 12ull * records);
    return true;
}

bool PackSkeleton (const Bytes & chunk, const WorldModelPackOptions & options, Bytes * out, std::string * error) {
    Reader          in(chunk);
    const uint8_t * h = in.Take(88);
    if (in.Failed()) {
        *error = "the skeleton chunk is shorter than its header";
        return false;
    }
    const uint32_t cylinders = U32(h + 20), seqCount = U32(h + 24), bones = U32(h + 44), attach = U32(h + 52);
    const uint32_t visTracks = U32(h + 56), events = U16(h + 60), spawns = U16(h + 62), sounds = U32(h + 64);
    const uint32_t soundRecords = U32(h + 68), texTracks = U32(h + 72), colors = U16(h + 80);
    const uint32_t deformers = U16(h + 82);
    const unsigned keyTables[4] = { h[84], h[85], h[86], h[87] };  // cloud scale, scalar, byte, vector
    uint32_t       flags = U32(h + 8) & 0x7;
    Bytes          blocks, body[7], seqs;
    in.Copy(&blocks, 16ull * cylinders);
    in.Copy(&body[0], 24ull * attach);
    static const bool boneKinds[3] = { false, true, false };
    PackTracks(&in, bones, 16, 3, boneKinds, &body[1]);
    Bytes vis;
    CopyTables(&in, visTracks, 12, 4, 4, &vis);
    in.Copy(&body[2], 5ull * events);
    in.Copy(&seqs, 23ull * seqCount);
    Bytes deform, sound, colorTables, texPacked, tables[4];
    CopyTables(&in, deformers, 16, 12, 4, &deform);
    if ((sounds || soundRecords) && !PackSounds(&in, h, seqs, options.wideSoundEvents, &sound, error))
        return false;
    static const bool texKinds[2] = { false, false };
    PackTracks(&in, texTracks, 20, 2, texKinds, &texPacked);
    CopyTables(&in, colors, 8, 4, 8, &colorTables);
    static const unsigned s_entryBytes[4] = { 8, 8, 5, 20 };
    for (unsigned k = 0; k < 4; ++k)
        CopyTables(&in, keyTables[k], 8, 4, s_entryBytes[k], &tables[k]);
    Bytes spawnTimes, spawnDone, spawnNames;
    in.Copy(&spawnTimes, 4ull * spawns);
    for (uint32_t s = 0; s < spawns && !in.Failed(); ++s) {
        const uint8_t * entry = in.Take(8);
        spawnDone.push_back((uint8_t) U32(entry));
        spawnNames.push_back((uint8_t) U32(entry + 4));
    }
    if (in.Failed() || in.Left()) {
        *error = "the skeleton chunk does not end after its blocks";
        return false;
    }
    // The blocks in the compressed order, each announced by its flag.
    const auto block = [&] (uint32_t flag, std::initializer_list<uint32_t> prefix, const Bytes & data) {
        flags |= flag;
        for (uint32_t word : prefix)
            WorldPutU32(&blocks, word);
        PackAppend(&blocks, data);
    };
    if (attach)
        block(0x8, { attach }, body[0]);
    if (bones)
        block(0x10, { bones, U32(h + 48) }, body[1]);
    if (events)
        block(0x100, { events }, body[2]);
    for (uint32_t s = 0; s < seqCount; ++s)
        blocks.insert(blocks.end(), seqs.begin() + 23 * s + 1, seqs.begin() + 23 * (s + 1));
    if (deformers)
        block(0x4000, { deformers }, deform);
    if (sounds || soundRecords)
        block(0x200, {}, sound);
    if (colors)
        block(0x40, { colors }, colorTables);
    if (texTracks)
        block(0x20, { texTracks, U32(h + 76) }, texPacked);
    static const uint32_t s_tableFlags[4] = { 0x400, 0x800, 0x2000, 0x1000 };
    for (unsigned k = 1; k < 4; ++k)
        if (keyTables[k])
            block(s_tableFlags[k], { keyTables[k] }, tables[k]);
    if (spawns) {
        Bytes data = spawnTimes;
        PackAppend(&data, spawnDone);
        PackAppend(&data, spawnNames);
        block(0x8000, { spawns }, data);
    }
    if (visTracks)
        block(0x80, { visTracks }, vis);
    if (keyTables[0])
        block(0x400, { keyTables[0] }, tables[0]);
    out->assign(h, h + 44);
    for (unsigned b = 0; b < 4; ++b)
        (*out)[8 + b] = (uint8_t) (flags >> (8 * b));
    PackAppend(out, blocks);
    return true;
}

Bytes Versioned (uint32_t version, const Bytes & data) {
    Bytes b;
    if (data.empty())
        return b;
    WorldPutU32(&b, version);
    PackAppend(&b, data);
    return b;
}

} // namespace

bool WorldModelPack (const std::vector<uint8_t> & model, const std::vector<uint8_t> & collision,
                     const WorldModelPackOptions & options, std::vector<uint8_t> * packed, std::string * error) {
    if (model.size() < 5) {
        *error = "not a model container";
        return false;
    }
    std::map<uint32_t, Bytes> m = Chunks(model), c = Chunks(collision);
    Bytes                     geometry, skeleton;
    if (m.count(4000) && !PackGeometry(m[4000], options, &geometry, error))
        return false;
    if (m.count(4001) && !PackSkeleton(m[4001], options, &skeleton, error))
        return false;
    const std::pair<uint32_t, Bytes> chunks[] = {
        { 3000, geometry },
        { 3001, skeleton },
        { 3002, c[4004] },
        { 3003, Versioned(1, m[4005]) },
        { 3004, Versioned(1, m[4006]) },
        { 3005, Versioned(1, m[4008]) },
        { 3006, m[4009] },
        { 3007, c[4011] },
        { 3008, Versioned(1, m[4013]) },
        { 3009, Versioned(1, m[4014]) },
        { 4003, options.pictures[0] },
        { 4010, options.pictures[1] },
    };
    packed->assign(model.begin(), model.begin() + 5);
    for (const auto & [id, data] : chunks) {
        if (data.empty())
            continue;
        WorldPutU32(packed, id);
        WorldPutU32(packed, (uint32_t) data.size());
        PackAppend(packed, data);
    }
    return true;
}
