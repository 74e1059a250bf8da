// Writes the seed corpora: small valid inputs of every target, made by the
// modules' own writers. Usage: fuzzseed <folder>; target t gets <folder>/t/.

#include "base/compress/cmp.h"
#include "base/services/codesign.h"
#include "base/services/riff.h"
#include "testing/world/worldmap.h"
#include "testing/world/worldmapenv.h"
#include "client/account/accttemplate.h"
#include "client/char/chardata.h"
#include "base/rtl/exe/tests/memdisk.h"
#include "engine/event/evtlocal.h"
#include "engine/gr/dx9/tests/dx9shbinbuild.h"
#include "engine/gr/dx9/tests/dx9shdrecbuild.h"
#include "engine/gr/fnt/fnt.h"
#include "engine/gr/img/tests/imgfilefuzz.h"
#include "net/msg/tests/msgfixture.h"
#include "testing/fuzz/fuzzpref.h"
#include "testing/world/worldmodel.h"
#include "testing/world/worldpath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

std::string s_root;

void Put (const char target[], unsigned index, const Bytes & bytes) {
    std::string dir = s_root + "/" + target;
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/seed-" + std::to_string(index);
    FILE * f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        fprintf(stderr, "fuzzseed: cannot write %s\n", path.c_str());
        exit(1);
    }
    fclose(f);
}

void Append32 (Bytes * b, uint32_t v) {
    for (unsigned i = 0; i < 4; ++i)
        b->push_back(uint8_t(v >> (8 * i)));
}

void Append16 (Bytes * b, uint16_t v) {
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}

// Text that compresses: repeated words with a changing counter.
Bytes SampleText (unsigned bytes, unsigned salt) {
    Bytes b;
    static const char * const s_words[] = { "stone ", "river ", "lantern ", "gate ", "ember " };
    for (unsigned i = 0; b.size() < bytes; ++i) {
        const char * w = s_words[(i * 7 + salt) % 5];
        b.insert(b.end(), w, w + strlen(w));
        if (i % 9 == salt % 9)
            b.push_back(uint8_t('0' + i % 10));
    }
    b.resize(bytes);
    return b;
}

Bytes Compress (const Bytes & source, const Bytes * old) {
    Bytes out(source.size());
    unsigned outBytes = 0;
    CmpCompress(out.data(), &outBytes, source.data(), (unsigned) source.size(), old ? old->data() : nullptr,
                old ? (unsigned) old->size() : 0, 0);
    out.resize(outBytes);
    return out;
}

void CompressSeeds () {
    const unsigned sizes[] = { 1, 40, 700, 5000 };
    unsigned n = 0;
    for (unsigned size : sizes) {
        Bytes text = SampleText(size, size);
        Bytes seed;
        Append32(&seed, size);
        Bytes stream = Compress(text, nullptr);
        seed.insert(seed.end(), stream.begin(), stream.end());
        Put("fuzz_cmp", n, seed);

        Bytes old = SampleText(size < 600 ? size : 600, size + 1);
        Bytes delta;
        Append32(&delta, size);
        Append16(&delta, (uint16_t) old.size());
        delta.insert(delta.end(), old.begin(), old.end());
        stream = Compress(text, &old);
        delta.insert(delta.end(), stream.begin(), stream.end());
        Put("fuzz_cmpdelta", n, delta);

        // The compressor's inputs: the text alone, then against the old text.
        Bytes plain;
        Append16(&plain, 0);
        plain.insert(plain.end(), text.begin(), text.end());
        Put("fuzz_cmpcompress", 2 * n, plain);
        Bytes againstOld;
        Append16(&againstOld, (uint16_t) old.size());
        againstOld.insert(againstOld.end(), old.begin(), old.end());
        againstOld.insert(againstOld.end(), text.begin(), text.end());
        Put("fuzz_cmpcompress", 2 * n + 1, againstOld);
        ++n;
    }
}

// A stored stream as the archive keeps it: the payload, compressed when
// that is smaller with its uncompressed-size record.
void WriteStream (MemDisk * disk, uint32_t id, unsigned stream, const Bytes & data) {
    Bytes stored = Compress(data, nullptr);
    unsigned extra = 0;
    if (stored.size() < data.size()) {
        Append16(&stored, 8);
        Append16(&stored, EXTRA_TYPE_UNCOMPRESSED);
        Append32(&stored, (uint32_t) data.size());
        extra = 8;
    }
    else
        stored = data;
    disk->engine->Write(id, stream, stored.data(), (unsigned) stored.size(), extra);
}

void ArchiveSeeds () {
    for (unsigned variant = 0; variant < 3; ++variant) {
        MemDisk disk;
        disk.Open(true);
        disk.engine->SetAutoFlush(true);
        for (uint32_t id = 1; id <= 3 + variant * 2; ++id) {
            WriteStream(&disk, id, 0, SampleText(30 + id * 90 * (variant + 1), id));
            if (id % 2)
                WriteStream(&disk, id, 1, SampleText(7 * id, id + 3));
            disk.Pump();
        }
        disk.engine->Link(100, 2);
        if (variant)
            disk.engine->Delete(3);
        disk.Pump();
        disk.Close();
        Put("fuzz_archive", variant, disk.bytes);
        Put("fuzz_archiverepair", variant, disk.bytes);
    }
    // Programs of the write target: op, id, then the op's operands.
    const Bytes programs[] = {
        { 4, 0, 1, 0, 1, 5, 'h', 'e', 'l', 'l', 'o', 6, 3, 0 },
        { 0, 2, 0, 3, 'a', 'b', 'c', 'd', 2, 5, 2, 1, 2, 5, 0 },
        { 4, 0, 1, 0, 3, 1, 9, 'x', 'y', 'z', 'z', 'y', 'x', 'w', 'v', 'u', 'q', 3, 0, 1, 3, 5, 0, 0, 4, 1, 'n', 5, 0 },
    };
    unsigned n = 0;
    for (const Bytes & program : programs)
        Put("fuzz_archivewrite", n++, program);
}

Bytes Utf16 (const char text[], bool bom) {
    Bytes b;
    if (bom)
        Append16(&b, 0xFEFF);
    for (const char * p = text; *p; ++p)
        Append16(&b, (uint8_t) *p);
    return b;
}

void TextSeeds () {
    const char * const profiles[] = {
        "[Video]\r\nWidth=1024\r\nHeight=768,fullscreen\r\n\r\n[Sound]\r\nVolume=0.75\r\nMute=0x0\r\n",
        "; comment\n[Net]\nHost=example.net , 6112\nRetry=3,5,,9\n[net]\nhost=again\n",
        "[A]\nkey=\"quoted, value\"\nempty=\n=novalue\n[B\nbroken\n",
    };
    unsigned n = 0;
    for (const char * text : profiles) {
        Put("fuzz_profile", n++, Bytes(text, text + strlen(text)));
        Put("fuzz_profile", n++, Utf16(text, true));
    }
    // Flag byte, response-file size, the response file, the command line.
    const std::pair<const char *, const char *> lines[] = {
        { "", "name.dat -nosound -port=6112 /scale:1.5 -Path C:\\game" },
        { "-n 7\r\n-ui- \"quoted word\" 12\r\n", "first -nosoundnoui" },
        { "@nested.rsp -port:-4", "a b c d -unknown=1 x1" },
    };
    n = 0;
    for (const auto & [response, line] : lines) {
        Bytes seed = { uint8_t(*response ? 1 : 0) };
        Append16(&seed, (uint16_t) strlen(response));
        seed.insert(seed.end(), response, response + strlen(response));
        Bytes wide = Utf16(line, false);
        seed.insert(seed.end(), wide.begin(), wide.end());
        Put("fuzz_cmdline", n++, seed);
    }
    const char * const motdFlags[] = { "LangGerman LocEurope", " \tlangfrench\tLocCHN  ", "LangGermanic Lang" };
    n = 0;
    for (const char * flags : motdFlags)
        Put("fuzz_motdflags", n++, Utf16(flags, false));
    // Flag byte, layout width, the markup.
    const char * const markups[] = {
        "<c=@Quest>done</c> <b><u>x</b>y</u> <quote=5><b>abc<br>next<brx>more<p>end",
        "<a=7 text=hello color=#f0e000>Open</a><li size=(12,12)>item</li><indent>deep</indent>",
        "<img=0 size=(32,40) halign=right textFlow=1>beside the picture that floats<img fileId=5 size=(8,8)>",
    };
    n = 0;
    for (const char * markup : markups) {
        Bytes seed = { uint8_t(0xb), 60 };
        Bytes wide = Utf16(markup, false);
        seed.insert(seed.end(), wide.begin(), wide.end());
        Put("fuzz_textml", n++, seed);
    }
}

void RiffSeeds () {
    for (unsigned type = 1; type <= 3; ++type) {
        HRiff riff = RiffCreate(type);
        for (uint32_t id = 1; id <= type + 1; ++id) {
            TArray<uint8_t> * chunk = RiffChunkWriteLock(riff, 0x20202020 + id);
            Bytes text = SampleText(5 + id * 11, id);
            for (uint8_t c : text)
                chunk->Add(c);
            RiffChunkWriteUnlock(riff, 0x20202020 + id);
        }
        TArray<uint8_t> saved;
        RiffSave(riff, &saved);
        HandleClose(riff);
        Put("fuzz_riff", type, Bytes(saved.Ptr(), saved.Ptr() + saved.Count()));
    }
}

void PutU32 (Bytes * out, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        out->push_back((uint8_t) (value >> (8 * i)));
}

void PutF32 (Bytes * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

// A full Sight block: a root holding one placement of a box model.
Bytes SightBlock () {
    Bytes block;
    PutU32(&block, 0x53474854);
    PutU32(&block, 2);
    const uint32_t node[]      = { 0, 0, 0, 1, 0 };
    const float    rows[12]    = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };
    const float    planes[24]  = { 1, 0, 0, -50, -1, 0, 0, -50, 0, 1, 0, -50, 0, -1, 0, -50, 0, 0, 1, -50, 0, 0, -1, -50 };
    Bytes          bodies[3];
    for (uint32_t word : node)
        PutU32(&bodies[0], word);
    PutU32(&bodies[1], 0);
    for (float value : rows)
        PutF32(&bodies[1], value);
    PutU32(&bodies[1], 7);
    for (uint32_t word : { 1u, 8u, 8u, 6u })
        PutU32(&bodies[2], word);
    for (float value : planes)
        PutF32(&bodies[2], value);
    for (unsigned tag = 0; tag < 3; ++tag) {
        block.push_back((uint8_t) tag);
        PutU32(&block, (uint32_t) bodies[tag].size());
        block.insert(block.end(), bodies[tag].begin(), bodies[tag].end());
    }
    block.push_back(255);
    PutU32(&block, 0);
    return block;
}

// A stripped map as downloaded, and the same chunks at the stored stage with
// a Sight block.
void MapSeeds () {
    const std::string stripped = "header\nparams rect=-3072,-3072,3072,3072 flags=0x03000000 guid=1,2,3,4\n"
                                 "chunk kind=6 bytes=0102\ndeps kind=6 names=water.dds,@0x1234\n";
    Bytes       map;
    std::string error;
    if (!WorldMapWrite(stripped, &map, &error)) {
        fprintf(stderr, "fuzzseed: %s\n", error.c_str());
        exit(1);
    }
    Put("fuzz_mapfile", 0, map);
    HRiff riff = RiffOpenMemory(0, (unsigned) map.size(), map.data());
    HRiff stored = RiffCreate(3);
    TArray<uint8_t> * sight = RiffChunkWriteLock(stored, 0x20000011u);
    const Bytes       block = SightBlock();
    sight->SetCount((unsigned) block.size());
    memcpy(sight->Ptr(), block.data(), block.size());
    RiffChunkWriteUnlock(stored, 0x20000011u);
    for (uint32_t id : { 0x10000000u, 0x1000000cu, 0x10000006u, 0x11000006u }) {
        unsigned     bytes = 0;
        const void * data  = RiffChunkReadLock(riff, id, &bytes);
        TArray<uint8_t> * chunk = RiffChunkWriteLock(stored, id + 0x10000000u);
        chunk->SetCount(bytes);
        memcpy(chunk->Ptr(), data, bytes);
        RiffChunkWriteUnlock(stored, id + 0x10000000u);
        RiffChunkReadUnlock(riff, id);
    }
    TArray<uint8_t> saved;
    RiffSave(stored, &saved);
    HandleClose(stored);
    HandleClose(riff);
    Put("fuzz_mapfile", 1, Bytes(saved.Ptr(), saved.Ptr() + saved.Count()));
}

// An Environment block with a row in every table, two placed environments
// (one a polygon), tags on both and on the global one.
void EnvSeeds () {
    const std::string text = "envrow table=cloud opacity=128 height=1600 texture=Cloud.dds\n"
                             "envrow table=fog color=0x404060 start=100 end=9000 hazebottom=-200\n"
                             "envrow table=fog color=0x202020 start=50 end=4000\n"
                             "envrow table=sky layers=sky.dds,,sky.dds haze=64 hazebase=32\n"
                             "envrow table=water kind=2 mask=7 altitude=-5 textures=water.dds\n"
                             "envrow table=wind azimuth=64 elevation=192 gust=128 speed=4\n"
                             "envglobal angle=32\n"
                             "envplace rows=0,0,1,0,0,0,0,0 x=100 y=-50 inner=200 outer=800\n"
                             "envplace rows=0,0,2,0,0,0,0,0 x=0 y=0 inner=100 outer=10\n"
                             "envtag value=1 env=0\nenvtag value=2 env=1 inactive=1\nenvtag value=3 env=65535\n"
                             "envpolygon env=1 points=0,0,4000,0,4000,2000,0,2000\n";
    WorldMapEnv env;
    std::string error;
    const bool  written = WorldReadRecords(
        text, [&env](const std::string & keyword, WorldRecordFields & fields, std::string * fault) {
            env.Write(keyword, fields, fault);
        },
        &error);
    if (!written) {
        fprintf(stderr, "fuzzseed: %s\n", error.c_str());
        exit(1);
    }
    Put("fuzz_envdata", 0, env.Block());
}

// Findings kept as seeds so that every campaign replays them: a terrain
// chunk without its dependency list once stopped the import on an assert,
// and a map wider than a terrain can be once loaded without one.
void MapFindingSeeds () {
    const Bytes terrainWithoutDependencies = {
        0x66, 0x66, 0x6d, 0x6b, 0x03, 0x00, 0x00, 0x00, 0x20, 0x08, 0x00, 0x00,
        0x00, 0x24, 0x11, 0x87, 0x39, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
        0x20, 0x29, 0x00, 0x00, 0x00, 0xef, 0xee, 0x43, 0x59, 0x02, 0x00, 0x00,
        0x40, 0xc5, 0x00, 0x00, 0x40, 0xc5, 0x00, 0x00, 0x69, 0x66, 0x66, 0x6d,
        0x6b, 0x03, 0x44, 0x00, 0x00, 0x20, 0x08, 0x00, 0x00, 0x00, 0x24, 0x11,
        0x87, 0x32, 0x03, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x20, 0x29, 0x00,
        0x00, 0x00, 0xef, 0x3c,
    };
    Put("fuzz_mapfile", 2, terrainWithoutDependencies);
    const Bytes rectBeyondTheTerrain = {
        0x66, 0x66, 0x6d, 0x6b, 0x03, 0x00, 0x00, 0x00, 0x10, 0x08, 0x00, 0x00,
        0x00, 0x24, 0x11, 0x87, 0x39, 0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00,
        0x10, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x0c, 0x00, 0x00, 0x10, 0x29,
        0x00, 0x00, 0x00, 0xef, 0xee, 0x43, 0x59, 0x02, 0x00, 0x00, 0xe1, 0xc8,
        0x00, 0x00, 0x40, 0xc5, 0x00, 0x00, 0xa8, 0x45, 0x00, 0xc5, 0x00, 0x40,
        0xc5, 0x00, 0x00, 0x40, 0x45, 0x00, 0x00, 0x40, 0x45, 0x00, 0x00, 0x00,
        0x03, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x1c, 0xc5, 0x00,
    };
    Put("fuzz_mapfile", 3, rectBeyondTheTerrain);
}

// A VisData block of a 2 x 3-chunk map, an occluder block and a cube-map
// block with one sample of a 4 x 4 cube.
void MapChunkSeeds () {
    Bytes heights;
    for (uint32_t offset : { 24u, 0xffffffffu, 0xffffffffu, 24u, 0xffffffffu, 0xffffffffu })
        Append32(&heights, offset);
    Append32(&heights, 0xc47a0000);  // base -1000
    Append32(&heights, 0xc1200000);  // step -10
    for (uint8_t run : { 5, 5, 3, 7, 0, 0, 248 })
        heights.push_back(run);
    Bytes visData;
    Append32(&visData, 0x44534956);
    Append32(&visData, 0);
    Append32(&visData, 0x43700000);  // margin 240
    Append32(&visData, (uint32_t) heights.size());
    visData.insert(visData.end(), heights.begin(), heights.end());
    Put("fuzz_mapchunks", 0, visData);

    Bytes occluders;
    Append32(&occluders, 0x46554342);
    Append32(&occluders, 1);
    occluders.push_back(0);
    Append16(&occluders, 2);
    for (uint32_t id : { 1u, 2u }) {
        occluders.push_back(4);
        Append32(&occluders, id);
        for (unsigned corner = 0; corner < 4; ++corner)
            for (uint32_t coordinate : { id == 1 ? 0x447a0000u : 0x44fa0000u, corner & 1 ? 0x42c80000u : 0u, corner & 2 ? 0x42c80000u : 0u })
                Append32(&occluders, coordinate);
    }
    occluders.push_back(255);
    Put("fuzz_mapchunks", 1, occluders);

    Bytes dds = { 'D', 'D', 'S', ' ' };
    for (uint32_t word : { 124u, 0x100fu, 4u, 4u, 16u, 0u, 1u })
        Append32(&dds, word);
    for (unsigned i = 0; i < 11; ++i)
        Append32(&dds, 0);
    for (uint32_t word : { 32u, 0x41u, 0u, 32u, 0xff0000u, 0xff00u, 0xffu, 0xff000000u, 0x1008u, 0xfe00u, 0u, 0u, 0u })
        Append32(&dds, word);
    for (unsigned texel = 0; texel < 6 * 16; ++texel)
        Append32(&dds, 0xff202020 + texel);
    Bytes cubes;
    Append32(&cubes, 0x45425543);
    Append32(&cubes, 2);
    cubes.push_back(0);
    Append16(&cubes, 1);
    Append32(&cubes, (uint32_t) dds.size());
    for (uint32_t word : { 0x42c80000u, 0u, 0u, 1u })  // at (100, 0, 0), handed out
        Append32(&cubes, word);
    cubes.insert(cubes.end(), dds.begin(), dds.end());
    cubes.push_back(255);
    Put("fuzz_mapchunks", 2, cubes);
}

void ImageSeeds () {
    static const char * const s_targets[] = { "fuzz_imgktex", "fuzz_imgdds", "fuzz_imgbmp", "fuzz_imgpcx",
                                              "fuzz_imgdcx", "fuzz_imgpsd", "fuzz_imgtga", "fuzz_ktexexpand" };
    unsigned n = 0;
    for (const Bytes & seed : imgfuzz::Seeds()) {
        for (const char * target : s_targets)
            Put(target, n, seed);
        ++n;
    }
}

// Streams of the test protocol's server messages, with two split points.
void MessageSeeds () {
    CBytes nested = CBytes().U16(MSG_NESTED).U16(0xBEEF).U16(2).U16(0x1111).U16(0x2222).U8(2);
    nested.U32(0xA).U16(3).Fill(3, 'a', 1).U32(0xB).U16(1).U8(0x7F);
    const CBytes streams[] = {
        CBytes().U16(MSG_EMPTY).U16(MSG_INT1).U8(0xB4).U16(MSG_TEXT).U32(9).U16(3).Text("abc", 3),
        CBytes().U16(MSG_COUNTED).U16(3).Fill(12, 1, 1).U16(MSG_ITEMS).U16(7).U8(2).U32(0x11).U16(2).Text("ab", 2)
                .U32(0x22).U16(7).Text("1234567", 7),
        CBytes().U16(MSG_MIXED).U32(0xDEADBEEF).U32(1).U32(2).U32(3).U32(4).U32(5).Fill(5, 0xF0, 1).Int(0xABCDEF, 3)
                .Append(nested).U16(MSG_LONGTEXT).U16(40).Text("long text, but not that long, in fact.", 40),
    };
    unsigned n = 0;
    for (const CBytes & stream : streams) {
        CBytes seed = CBytes().U8(2).U16(5).U16(17).Append(stream);
        Put("fuzz_msg", n++, seed.data);
    }
}

// Recordings written by the event layer's recorder.
void EventSeeds () {
    for (unsigned n = 0; n < 2; ++n) {
        CEvtRecorder recorder;
        uint32_t ms = 16 + n;
        recorder.Record(EVENT_UPDATE, sizeof(ms), &ms, true);
        EventPostedData posted = { 7, 1, 3 };
        uint8_t postedRecord[sizeof(posted) + 3] = {};
        memcpy(postedRecord, &posted, sizeof(posted));
        memcpy(postedRecord + sizeof(posted), "abc", 3);
        recorder.Record(EVENT_POSTED, sizeof(postedRecord), postedRecord, false);
        if (n)
            recorder.Record(EVENT_RENDER, sizeof(ms), &ms, true);
        std::string path = s_root + "/recording.tmp";
        std::vector<wchar_t> wide(path.begin(), path.end());
        wide.push_back(0);
        if (!recorder.WriteFile(wide.data()))
            exit(1);
        FILE * f = fopen(path.c_str(), "rb");
        Bytes bytes;
        for (int c; (c = fgetc(f)) != EOF;)
            bytes.push_back((uint8_t) c);
        fclose(f);
        remove(path.c_str());
        Put("fuzz_evtplay", n, bytes);
    }
}

void CharSummarySeeds () {
    CharSummary summary = {};
    for (unsigned entries = 0; entries <= CHAR_SUMMARY_ENTRIES; ++entries) {
        summary.word[0] = 0x12345678u + entries;
        summary.word[6] = entries;
        for (unsigned i = 0; i < entries; ++i)
            summary.word[7 + i] = summary.word[12 + i] = summary.word[17 + i] = 0x40 + i;
        TArray<uint8_t> blob;
        CharSummaryEncode(summary, &blob);
        Put("fuzz_charsummary", entries, Bytes(blob.Ptr(), blob.Ptr() + blob.Count()));
    }
}

// Width in 32-cell columns, height, then bands of {u16 length, run bytes}.
void CharMapBandSeeds () {
    const Bytes seeds[] = {
        { 2, 32, 6, 0, 5, 3, 0xFF, 0xFF, 0xFF, 0xF9 },
        { 1, 48, 3, 0, 0xFF, 10, 4, 2, 0, 1, 2, 9, 0, 0 },
        { 4, 16, 0xFF, 0xFF, 7, 7, 7 },
    };
    for (unsigned i = 0; i < sizeof(seeds) / sizeof(seeds[0]); ++i)
        Put("fuzz_charmapband", i, seeds[i]);
}

void ShaderRecordSeeds () {
    const std::vector<Dx9TestShaderRecordSeed> seeds = {
        { Dx9TestVertexProgram(), { { "grWorldViewProj", 0x40000 }, { "fuzzTint", 0x10004 } } },
        { Dx9TestPixelProgram(), { { "grModelColor", 0x10000 } } },
        { { 0xFFFE0101, 0x00000051, 0xA00F0004, 0x3F800000, 0x0000FFFF, 0x3F000000, 0, 0x0000FFFF }, {} },
    };
    for (unsigned i = 0; i < seeds.size(); ++i)
        Put("fuzz_dx9shdrec", i, Dx9TestShaderRecord(seeds[i].tokens, seeds[i].constants));
}

// Codes of the synthetic rule tables in fuzzrules.cpp: attribute 4n belongs
// to profession n + 1 as its primary, skill s to profession s mod 11.
// The fields before the set: quality 3, versions 1.4 and 1.1, anisotropy 8,
// material flags 0x1000 and words 0x21, 0x22.
void ShaderSetSeeds () {
    Dx9TestPass plain;
    Dx9TestPass sampled;
    sampled.samplers      = { 0, 1 };
    sampled.vertexShader  = 1;
    sampled.texGen        = { 0x100, 0x1 };
    sampled.materialWords = { 0x101, 0xFFFFFFFF };
    sampled.renderStates  = { 1u << 27, 0, 1 };
    sampled.flags         = 0x181;
    Dx9TestShaderSet set;
    set.shaders    = { Dx9TestShaderRecord(Dx9TestPixelProgram(), { { "fuzzTint", 0x10000 } }),
                       Dx9TestShaderRecord(Dx9TestVertexProgram()) };
    set.samplers   = { { 0, { 1u << 1, 3 } }, { 1, { 1u << 7, 0 } } };
    set.techniques = { { "high", 0x0200, 0x0101, { sampled, plain } }, { "low", 0x0101, 0x0101, { plain } },
                       { "xtra", 0x0101, 0x0101, {} } };
    Bytes head = { 3, 0x04, 0x01, 0x01, 0x01, 2 };
    for (uint32_t word : { 0x1000u, 0x21u, 0x22u })
        Append32(&head, word);
    std::vector<uint8_t> chunk = Dx9TestSetWriter::Write(set);
    head.insert(head.end(), chunk.begin() + 8, chunk.end());
    Put("fuzz_dx9shbin", 0, head);
}

void TemplateSeeds () {
    std::vector<TArray<wchar_t>> codes(4);
    AccountTemplateDataSkill skill = {};
    skill.profPrimary = 1;
    skill.profSecondary = 2;
    skill.attribCount = 3;
    const uint32_t attribs[] = { 0, 1, 5 };
    for (unsigned i = 0; i < 3; ++i) {
        skill.attrib[i]      = attribs[i];
        skill.attribValue[i] = 12 - 3 * i;
    }
    const uint32_t skills[] = { 12, 0, 11, 2, 1000, 0, 23, 3004 };
    memcpy(skill.skill, skills, sizeof(skills));
    AccountTemplateEncodeSkill(skill, &codes[0]);
    AccountTemplateDataSkill lone = {};
    lone.profPrimary = 1;
    AccountTemplateEncodeSkill(lone, &codes[1]);

    AccountTemplateDataEquip equip = {};
    AccountTemplateEncodeEquip(equip, &codes[2]);
    equip.itemCount = 2;
    equip.item[0] = { 0, 17, 2, { 300, 12, 0 }, 0 };
    equip.item[1] = { 6, 339, 0, { 0, 0, 0 }, 5 };
    AccountTemplateEncodeEquip(equip, &codes[3]);

    unsigned n = 0;
    for (const TArray<wchar_t> & code : codes) {
        Bytes seed;
        for (unsigned i = 0; i + 1 < code.Count(); ++i)
            seed.push_back((uint8_t) code[i]);
        Put("fuzz_template", n++, seed);
    }

    n = 0;
    for (const wchar_t * name : { L"  ..name: more?  ", L"\\\\host\\share\\x", L"One\\Two\\Three", L"C:\\..\\up" }) {
        Bytes seed;
        for (; *name; ++name)
            seed.insert(seed.end(), { (uint8_t) (*name & 0xff), (uint8_t) (*name >> 8) });
        Put("fuzz_templatename", n++, seed);
    }
}

// Preference blobs: the location byte, then a blob of each version, the
// current ones by the module's writer, the older ones in their own layouts.
void SeedPrefBlobs () {
    unsigned n = 0;
    auto put = [&](unsigned location, const Bytes & blob) {
        Bytes input = { (uint8_t) location };
        input.insert(input.end(), blob.begin(), blob.end());
        Put("fuzz_prefblob", n++, input);
    };
    FuzzPrefReset();
    PrefFlagSet(0, 1, false);
    PrefFlagSet(11, 0, false);
    PrefValueSet(3, 0x12345, false);
    PrefStringSet(PREF_STRING_SLOT_ORDER, L"b,a", false);
    PrefWindowSet(34, { PREF_WINDOW_VISIBLE, { 10, 20, 30, 40 } }, false);
    PrefWindowSet(93, { PREF_WINDOW_VISIBLE | 0x24, { 300, -20, 10, 500 } }, false);
    PrefStateGet().keys[4] = 200;
    for (unsigned location : { PREF_LOCATION_ACCT, PREF_LOCATION_CHAR }) {
        TArray<uint8_t> blob;
        PrefDataBuild(location, &blob);
        Bytes current(blob.Ptr(), blob.Ptr() + blob.Count());
        put(location, current);
        // Account versions 4 to 7 share the current layout.
        for (uint8_t version = 4; location == PREF_LOCATION_ACCT && version < 8; ++version) {
            current[0] = version;
            put(location, current);
        }
    }
    put(PREF_LOCATION_ACCT, { 1, 0, 'f', 0x58, 0, 'k', 1, 7, 9 });
    put(PREF_LOCATION_ACCT, { 2, 0, 'f', 0x78, 0, 0x18, 0, 'k', 1, 7, 9 });
    put(PREF_LOCATION_ACCT, { 3, 0, 'f', 2, 0x78, 0, 0x18, 0, 'k', 1, 7, 9, 's', 2, 'a', 0, 0, 0, 'w', 4, 0x01, 0,
                              0, 0x80, 0x61, 1, 2, 3, 4, 0x01, 1, 0, 2, 0, 3, 0, 4, 0 });
    put(PREF_LOCATION_CHAR, { 2, 0, 0x05, 3, 9 });
    put(PREF_LOCATION_CHAR, { 3, 0, 'f', 0x28, 0, 'k', 1, 3, 9 });
    put(PREF_LOCATION_CHAR, { 4, 0, 'f', 0xC0, 0x24, 0x80, 0x04, 'k', 1, 3, 9, 'w', 1, 94, 0x61, 1, 2, 3, 4 });
}

// Signed files as the signing tool lays them out: content, a signature block
// (not a valid one: the private key is no part of the program), its length
// and the magic.
void CodeSignSeeds () {
    for (unsigned n = 0; n < 3; ++n) {
        Bytes bytes;
        for (unsigned i = 0; i < 100 * n; ++i)
            bytes.push_back(uint8_t(i * 31 + n));
        for (unsigned i = 0; i < CODESIGN_MODULUS_BYTES; ++i)
            bytes.push_back(uint8_t(n ? i : 0));
        Append32(&bytes, CODESIGN_MODULUS_BYTES);
        for (char c : { 'Q', 'S', 'I', 'G' })
            bytes.push_back((uint8_t) c);
        Put("fuzz_codesign", n, bytes);
    }
}

// Font ranges: the built-in font's range, whose glyphs the generator wrote
// from their text description, whole and cut after a few glyphs.
void FontRangeSeeds () {
    unsigned        first, bytes;
    const uint8_t * data;
    Coord2u         cell;
    FntGetDefaultRange(&first, &data, &bytes, &cell);
    Bytes whole = { uint8_t(cell.x - 1), uint8_t(cell.y - 1) };
    whole.insert(whole.end(), data, data + bytes);
    Put("fuzz_fntrange", 0, whole);
    Bytes part(whole.begin(), whole.begin() + 2 + std::min(bytes, 160u));
    Put("fuzz_fntrange", 1, part);
}

} // namespace

void FormatSeeds (void (*put)(const char target[], unsigned index, const Bytes & bytes));
void TerrainSeeds (void (*put)(const char target[], unsigned index, const Bytes & bytes));
void BlockSeeds (void (*put)(const char target[], unsigned index, const Bytes & bytes));

// Mission manifest lists: small and long deltas, an empty list, a cut one.
// Path chunks of the path tests' kinds: a room with a pillar, two planes
// joined by portals, obstacles.
void PathSeeds () {
    const char * texts[] = {
        "start 10 10\nmap\nvertex 0 200\nvertex 0 100\nvertex 100 100\nvertex 100 200\nvertex 200 100\n"
        "vertex 200 200\ntrap - - 1 2 - - 300 200 0 300 0 300\ntrap 0 - 3 - - - 200 100 0 100 0 100\n"
        "trap 0 - 3 - - - 200 100 200 300 200 300\ntrap 1 2 - - - - 100 0 0 300 0 300\nroot 1\n"
        "ynode 0 s0 y1\nynode 1 x0 s3\nxnode 2 3 x1 s1\nxnode 4 5 s2 -\nsink 0\nsink 1\nsink 2\nsink 3\n"
        "props 0\ngrid 3 2\ncell 1 0\ncell 0 1\ncell 0 1\ncell 0 1\ncell 0 1\ncell 0 1\nobstacle 150 150 40\n",
        "props 0 5 5\nmap\ntrap - - - - - - 100 0 0 100 0 100\nroot 2\nsink 0\n"
        "map\ntrap - - - - 0 - 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 2 9 4\n"
        "map\ntrap - - - - - 0 100 0 0 100 0 100\nroot 2\nsink 0\nref 0\nportal 1 0 1 9 0\ncheck 7 1\n",
    };
    for (unsigned i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        Bytes       chunk;
        std::string error;
        if (!WorldPathWrite(texts[i], &chunk, &error)) {
            fprintf(stderr, "fuzzseed: path seed %u: %s\n", i, error.c_str());
            exit(1);
        }
        Put("fuzz_pathimport", i, chunk);
    }
}

// A chunk of a tagged-chunk container, or nothing.
Bytes ChunkOf (const Bytes & file, uint32_t id) {
    for (size_t at = 5; at + 8 <= file.size();) {
        uint32_t chunk, bytes;
        memcpy(&chunk, &file[at], 4);
        memcpy(&bytes, &file[at + 4], 4);
        if (chunk == id)
            return Bytes(file.begin() + (long) at + 8, file.begin() + (long) (at + 8 + bytes));
        at += 8 + (size_t) bytes;
    }
    return {};
}

// Geometry and skeleton chunks of packed models: a geoset with texture
// coordinates and tangents, lights and meshes; bones with every kind of
// key, sequences with events and sounds.
void ModelSeeds () {
    const char * texts[] = {
        "geometry\nlight\nlayered\nlayer flags=0x10\ngeoset fvf=0x1015 vertices=4 lod1=0,1,2,0,2,3 "
        "positions=0,0,0,1,0,0,1,1,0,0,1,0 uvs=0,0,1,0,1,1,0,1 seams=2\nmesh indices=0,1,2 positions=0,0,0,1,0,0,0,1,0\n",
        "skeleton\ncylinder radius=2 top=3\nattach key=4\nbone positions=0,5 rotations=0,5,9 "
        "scales=1,2\nevent time=3 kind=1\nsequence id=7 end=10 first=0 last=1\nsequence id=7 end=20\n"
        "soundevent seq=1 time=4 sound=0\nsoundevent seq=65536 time=4 sound=0\ntextrack hash=3 translations=1,2\n"
        "colortrack hash=1 keys=1,2\nvistrack id=1 keys=0,4\nspawn time=3 model=0\n",
        // Three nearly coincident corners, welded into one group that shares sides.
        "geometry\ngeoset fvf=0x1015 vertices=4 lod1=0,1,2,0,2,3 "
        "positions=1,0,0,8.9e-16,0,2.6e-23,0,0,0,0,-6.1e-5,0\n",
    };
    unsigned n = 0, files = 0;
    for (const char * text : texts) {
        Bytes       model, collision, packed;
        std::string error;
        WorldModelPackOptions options;
        options.lodCosts[0] = 1;
        if (!WorldModelWrite(text, &model, &collision, &error) ||
            !WorldModelPack(model, collision, options, &packed, &error)) {
            fprintf(stderr, "fuzzseed: model seed: %s\n", error.c_str());
            exit(1);
        }
        Put("fuzz_mdlload", files, packed);
        Put("fuzz_mdlfile", files++, packed);
        Bytes geometry = { 0 };
        const Bytes geometryChunk = ChunkOf(packed, 3000);
        geometry.insert(geometry.end(), geometryChunk.begin(), geometryChunk.end());
        if (geometry.size() > 1)
            Put("fuzz_mdlbloat", n++, geometry);
        const Bytes skeletonChunk = ChunkOf(packed, 3001);
        if (skeletonChunk.empty())
            continue;
        Bytes skeleton = { 1 };
        skeleton.insert(skeleton.end(), skeletonChunk.begin(), skeletonChunk.end());
        Put("fuzz_mdlbloat", n++, skeleton);
    }
}

void ManifestSeeds () {
    const Bytes seeds[] = {
        { 3, 0, 100, 0, 0, 0, 0, 254, 1, 0 },
        { 0, 0 },
        { 2, 0, 1, 0, 0, 0, 255, 0x10, 0, 0, 0 },
        { 2, 0, 1, 0, 0, 0, 254, 1 },
    };
    unsigned n = 0;
    for (const Bytes & seed : seeds)
        Put("fuzz_msnmanifest", n++, seed);
}

int main (int argc, char ** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: fuzzseed <folder>\n");
        return 2;
    }
    s_root = argv[1];
    mkdir(s_root.c_str(), 0755);
    CompressSeeds();
    ArchiveSeeds();
    TextSeeds();
    RiffSeeds();
    MapSeeds();
    MapFindingSeeds();
    EnvSeeds();
    MapChunkSeeds();
    ImageSeeds();
    MessageSeeds();
    EventSeeds();
    CharSummarySeeds();
    CharMapBandSeeds();
    ShaderRecordSeeds();
    ShaderSetSeeds();
    TemplateSeeds();
    SeedPrefBlobs();
    CodeSignSeeds();
    FontRangeSeeds();
    ManifestSeeds();
    PathSeeds();
    ModelSeeds();
    FormatSeeds(Put);
    TerrainSeeds(Put);
    BlockSeeds(Put);
    return 0;
}
