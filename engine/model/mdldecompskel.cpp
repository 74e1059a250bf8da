// The skeleton chunk of compressed model files: its blocks, read in the
// compressed order, are expanded into sections and written in the order the
// loader reads them; the sequences are merged with those of the animation
// files the model names before the sound events are bound to them.

#include "engine/model/mdldecomp.h"

#include "engine/model/mdldecompio.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr unsigned SKEL_COMPRESSED_HDR_BYTES = 44;
constexpr unsigned SKEL_COMPRESSED_SEQ_BYTES = 22;
constexpr unsigned SKEL_SEQ_ID               = 1;

enum : uint32_t {
    BLOCK_ATTACH      = 0x8,
    BLOCK_BONES       = 0x10,
    BLOCK_TEX_TRACKS  = 0x20,
    BLOCK_COLOR       = 0x40,
    BLOCK_VIS_TRACKS  = 0x80,
    BLOCK_EVENTS      = 0x100,
    BLOCK_SOUNDS      = 0x200,
    BLOCK_CLOUD_SCALE = 0x400,
    BLOCK_SCALAR      = 0x800,
    BLOCK_VECTOR      = 0x1000,
    BLOCK_BYTE        = 0x2000,
    BLOCK_DEFORMERS   = 0x4000,
    BLOCK_SPAWNS      = 0x8000,
};

// The sections of the expanded chunk, in the loader's order.
enum Section : unsigned {
    SEC_CYLINDERS, SEC_ATTACH, SEC_BONES, SEC_VIS_TRACKS, SEC_EVENT_TIMES, SEC_EVENT_KINDS, SEC_SEQUENCES, SEC_DEFORMERS, SEC_SOUNDS, SEC_TEX_TRACKS,
    SEC_COLOR, SEC_CLOUD_SCALE, SEC_SCALAR, SEC_BYTE, SEC_VECTOR, SEC_SPAWNS, SEC_SECTIONS
};

// Key tables {header with the key count, keys}: the compressed block is
// {u32 n}, then n tables as the loader reads them.
struct TableBlock {
    uint32_t flag;
    Section  section;
    unsigned headerBytes, countAt, entryBytes;
    unsigned hdrAt, hdrWidth;  // where the table count goes, in bytes
};

constexpr TableBlock TABLE_BLOCKS[] = {
    { BLOCK_COLOR, SEC_COLOR, 8, 4, 8, 80, 2 },
    { BLOCK_SCALAR, SEC_SCALAR, 8, 4, 8, 85, 1 },
    { BLOCK_BYTE, SEC_BYTE, 8, 4, 5, 86, 1 },
    { BLOCK_VECTOR, SEC_VECTOR, 8, 4, 20, 87, 1 },
};

class Expander {
public:
    Expander (const wchar_t name[], const uint8_t * in, unsigned bytes)
        : m_name(name), m_h(in), m_in(in + SKEL_COMPRESSED_HDR_BYTES, in + bytes) {
        DecompAppend(&m_hdr, in, SKEL_COMPRESSED_HDR_BYTES);
        for (unsigned b = SKEL_COMPRESSED_HDR_BYTES; b < MDL_SKELETON_HDR_BYTES; ++b)
            m_hdr.Add(0);
        m_flags = DecompReadU32(in + 8);
    }

    bool Run (const uint8_t * animList, unsigned animListBytes, TArray<uint8_t> * cylinders,
              std::vector<std::wstring> * lineage) {
        const uint32_t cylinderCount = DecompReadU32(m_h + 20);
        if (!Copy(SEC_CYLINDERS, (uint64_t) cylinderCount * DECOMP_CYLINDER_BYTES))
            return false;
        if (cylinderCount) {
            DecompAppendU32(cylinders, 1);
            DecompAppendU32(cylinders, cylinderCount);
            DecompAppend(cylinders, m_out[SEC_CYLINDERS].Ptr(), m_out[SEC_CYLINDERS].Count());
        }
        uint32_t n = 0;
        if ((m_flags & BLOCK_ATTACH) && !(Count(&n, 52, 4) && Copy(SEC_ATTACH, (uint64_t) n * DECOMP_ATTACH_BYTES)))
            return false;
        if ((m_flags & BLOCK_BONES) && !ExpandBones())
            return false;
        if ((m_flags & BLOCK_EVENTS) && !ReadEvents())
            return false;
        if (!MergeSequences(animList, animListBytes, lineage))
            return false;
        if ((m_flags & BLOCK_DEFORMERS) && !(Count(&n, 82, 2) && n && Tables(SEC_DEFORMERS, n, 16, 12, 4)))
            return false;
        if ((m_flags & BLOCK_SOUNDS) && !ExpandSounds())
            return false;
        if ((m_flags & BLOCK_COLOR) && !KeyTables(TABLE_BLOCKS[0]))
            return false;
        if ((m_flags & BLOCK_TEX_TRACKS) && !ExpandTexTracks())
            return false;
        for (unsigned t = 1; t < 4; ++t)
            if ((m_flags & TABLE_BLOCKS[t].flag) && !KeyTables(TABLE_BLOCKS[t]))
                return false;
        if ((m_flags & BLOCK_SPAWNS) && !ExpandSpawns())
            return false;
        if ((m_flags & BLOCK_VIS_TRACKS) && !(Count(&n, 56, 4) && Tables(SEC_VIS_TRACKS, n, 12, 4, 4)))
            return false;
        if ((m_flags & BLOCK_CLOUD_SCALE) && !(Count(&n, 84, 1) && Tables(SEC_CLOUD_SCALE, n, 8, 4, 8)))
            return false;
        return !m_in.Left();
    }

    void Write (TArray<uint8_t> * out) const {
        DecompAppend(out, m_hdr.Ptr(), m_hdr.Count());
        for (const TArray<uint8_t> & section : m_out)
            DecompAppend(out, section.Ptr(), section.Count());
    }

private:
    bool Copy (Section section, uint64_t bytes) {
        const uint8_t * data = m_in.Take(bytes);
        if (data)
            DecompAppend(&m_out[section], data, (size_t) bytes);
        return data != nullptr;
    }

    bool TakeU32 (uint32_t * value) {
        const uint8_t * p = m_in.Take(4);
        if (p)
            *value = DecompReadU32(p);
        return p != nullptr;
    }

    void PutHeader (unsigned at, unsigned width, uint32_t value) {
        for (unsigned b = 0; b < width; ++b)
            m_hdr[at + b] = (uint8_t) (value >> (8 * b));
    }

    // A block's count, put into a header field of width bytes when it fits.
    bool Count (uint32_t * n, unsigned at, unsigned width) {
        if (!TakeU32(n) || (width < 4 && *n >> (8 * width)))
            return false;
        PutHeader(at, width, *n);
        return true;
    }

    bool Tables (Section section, uint32_t count, unsigned headerBytes, unsigned countAt, unsigned entryBytes) {
        const uint8_t * at = m_in.Pos();
        if (!ModelCopyTables(&at, at + m_in.Left(), count, headerBytes, countAt, entryBytes, &m_out[section]))
            return false;
        m_in.Take((uint64_t) (at - m_in.Pos()));
        return true;
    }

    bool KeyTables (const TableBlock & t) {
        uint32_t n = 0;
        return Count(&n, t.hdrAt, t.hdrWidth) && Tables(t.section, n, t.headerBytes, t.countAt, t.entryBytes);
    }

    // Decoders that take a cursor pair: run on the bytes left.
    template <class F>
    bool Decode (F decode) {
        const uint8_t * at = m_in.Pos();
        if (!decode(&at, at + m_in.Left()))
            return false;
        m_in.Take((uint64_t) (at - m_in.Pos()));
        return true;
    }

    bool ExpandBones () {
        uint32_t n = 0, restore = 0;
        if (!TakeU32(&n) || !TakeU32(&restore))
            return false;
        PutHeader(44, 4, n);
        PutHeader(48, 4, restore);
        return Decode([&] (const uint8_t ** at, const uint8_t * end) {
            return ModelExpandBones(at, end, n, &m_out[SEC_BONES]);
        });
    }

    bool ExpandTexTracks () {
        uint32_t n = 0, word = 0;
        if (!TakeU32(&n) || !TakeU32(&word))
            return false;
        PutHeader(72, 4, n);
        PutHeader(76, 4, word);
        return Decode([&] (const uint8_t ** at, const uint8_t * end) {
            return ModelExpandTextureTracks(at, end, n, &m_out[SEC_TEX_TRACKS]);
        });
    }

    bool ReadEvents () {
        uint32_t n = 0;
        if (!TakeU32(&n) || n > 0xFFFF)
            return false;
        m_eventTimes = m_in.TakeArray(n, 4);
        m_eventKinds = m_in.TakeArray(n, 1);
        m_eventCount = n;
        return !m_in.Failed();
    }

    bool MergeSequences (const uint8_t * animList, unsigned animListBytes, std::vector<std::wstring> * lineage) {
        const uint32_t  count   = DecompReadU32(m_h + 24);
        const uint8_t * records = m_in.TakeArray(count, SKEL_COMPRESSED_SEQ_BYTES);
        if (!records)
            return false;
        std::vector<ModelAnimSource> sources(1);
        ModelAnimSource &            model = sources[0];
        model.skelSig   = DecompReadU32(m_h + 12);
        model.visSig    = DecompReadU32(m_h + 16);
        model.boneCount = DecompReadU32(m_hdr.Ptr() + 44);
        for (uint32_t s = 0; s < count; ++s) {
            model.seqs.push_back(0);
            model.seqs.insert(model.seqs.end(), records + SKEL_COMPRESSED_SEQ_BYTES * s,
                              records + SKEL_COMPRESSED_SEQ_BYTES * (s + 1));
        }
        if (m_eventCount) {
            model.times.assign(m_eventTimes, m_eventTimes + 4 * m_eventCount);
            model.kinds.assign(m_eventKinds, m_eventKinds + m_eventCount);
        }
        if (!ModelLoadAnimFiles(animList, animListBytes, &sources, lineage))
            return false;
        if (sources.size() == 1) {
            DecompAppend(&m_out[SEC_EVENT_TIMES], model.times.data(), model.times.size());
            DecompAppend(&m_out[SEC_EVENT_KINDS], model.kinds.data(), model.kinds.size());
            DecompAppend(&m_out[SEC_SEQUENCES], model.seqs.data(), model.seqs.size());
        }
        else {
            std::vector<ModelSeqSource> views;
            for (const ModelAnimSource & s : sources)
                views.push_back({ s.seqs.data(), (unsigned) (s.seqs.size() / DECOMP_SEQ_BYTES), s.times.data(),
                                  s.kinds.data(), (unsigned) s.kinds.size() });
            if (!ModelMergeSequences(views.data(), (unsigned) views.size(), &m_out[SEC_SEQUENCES], &m_out[SEC_EVENT_TIMES],
                                     &m_out[SEC_EVENT_KINDS]))
                return false;
        }
        PutHeader(24, 4, m_out[SEC_SEQUENCES].Count() / DECOMP_SEQ_BYTES);
        PutHeader(60, 2, m_out[SEC_EVENT_KINDS].Count());
        return true;
    }

    bool ExpandSounds () {
        const TArray<uint8_t> & seqs = m_out[SEC_SEQUENCES];
        std::vector<uint32_t>   ids;
        for (unsigned at = 0; at < seqs.Count(); at += DECOMP_SEQ_BYTES)
            ids.push_back(DecompReadU32(seqs.Ptr() + at + SKEL_SEQ_ID));
        uint32_t kept = 0, records = 0;
        if (!Decode([&] (const uint8_t ** at, const uint8_t * end) {
                return ModelExpandSoundEvents(m_name, ids.data(), (unsigned) ids.size(), at, end, &m_out[SEC_SOUNDS],
                                              &kept, &records);
            }))
            return false;
        PutHeader(64, 4, kept);
        PutHeader(68, 4, records);
        return true;
    }

    bool ExpandSpawns () {
        uint32_t n = 0;
        if (!Count(&n, 62, 2))
            return false;
        const uint8_t * times = m_in.TakeArray(n, 4);
        const uint8_t * done  = m_in.TakeArray(n, 1);
        const uint8_t * names = m_in.TakeArray(n, 1);
        if (m_in.Failed())
            return false;
        DecompAppend(&m_out[SEC_SPAWNS], times, 4ull * n);
        for (uint32_t i = 0; i < n; ++i) {
            DecompAppendU32(&m_out[SEC_SPAWNS], done[i]);
            DecompAppendU32(&m_out[SEC_SPAWNS], names[i]);
        }
        return true;
    }

    const wchar_t * m_name;
    const uint8_t * m_h;
    MdlCursor       m_in;
    uint32_t        m_flags = 0;
    TArray<uint8_t> m_hdr;
    TArray<uint8_t> m_out[SEC_SECTIONS];
    const uint8_t * m_eventTimes = nullptr;
    const uint8_t * m_eventKinds = nullptr;
    uint32_t        m_eventCount = 0;
};

} // namespace

bool ModelExpandSkeleton (const wchar_t name[], const uint8_t * in, unsigned bytes, const uint8_t * animList,
                          unsigned animListBytes, TArray<uint8_t> * out, TArray<uint8_t> * cylinders,
                          std::vector<std::wstring> * lineage) {
    if (bytes <= 4)
        return true;
    if (bytes < SKEL_COMPRESSED_HDR_BYTES)
        return false;
    Expander expander(name, in, bytes);
    if (!expander.Run(animList, animListBytes, cylinders, lineage))
        return false;
    expander.Write(out);
    return true;
}
