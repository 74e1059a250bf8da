// Measures CmpCompress and CmpDecompress next to zlib (raw deflate, level 6)
// and, in the native build, libdeflate (same level), on a mixed corpus built here: text, game-like records, this executable's
// own machine code, already-compressed data, small files, and an old/new
// pair of records for delta mode. Throughput is in MB (10^6 bytes) of
// uncompressed data per second; ratio is compressed / uncompressed size.
// The decoders of an item are timed in turns, each keeping its fastest run,
// so that load from elsewhere on the machine weighs on all of them alike.

#include "base/compress/cmp.h"

#include <zlib.h>
#if defined(QV_BENCH_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr double MIN_SECONDS = 0.3;
constexpr int    ZLIB_LEVEL = 6;

// Runs fn until MIN_SECONDS have passed (at least twice); seconds per run.
template <typename F>
double TimeIt (F fn) {
    int runs = 0;
    Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
        fn();
        ++runs;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < MIN_SECONDS || runs < 2);
    return elapsed / runs;
}

// Runs the decoders in turns until each has run at least twice and MIN_SECONDS
// have passed for each; the fastest run of each, in seconds.
std::vector<double> TimeInTurns (const std::vector<std::function<void()>> & decoders) {
    std::vector<double> best(decoders.size(), 1e30);
    Clock::time_point start = Clock::now();
    for (int round = 0; round < 2 || std::chrono::duration<double>(Clock::now() - start).count() < MIN_SECONDS * double(decoders.size()); ++round) {
        for (size_t i = 0; i < decoders.size(); ++i) {
            Clock::time_point runStart = Clock::now();
            decoders[i]();
            best[i] = std::min(best[i], std::chrono::duration<double>(Clock::now() - runStart).count());
        }
    }
    return best;
}

// ---- Corpus ----

std::vector<std::string> MakeVocabulary (std::mt19937 & rng, unsigned count) {
    static const char * const s_syllables[] = {
        "an", "ar", "be", "ca", "de", "el", "en", "er", "es", "fo", "ga", "he", "in", "is",
        "ka", "la", "le", "lo", "ma", "mi", "ne", "no", "or", "ou", "ra", "re", "ri", "sa",
        "se", "st", "ta", "te", "th", "to", "un", "ur", "va", "ve", "wa", "yo", "qu", "sh",
    };
    std::vector<std::string> words;
    for (unsigned i = 0; i < count; ++i) {
        std::string word;
        unsigned syllables = 1 + rng() % 4;
        for (unsigned s = 0; s < syllables; ++s)
            word += s_syllables[rng() % std::size(s_syllables)];
        words.push_back(word);
    }
    return words;
}

// Zipf-like choice: low indexes are far more frequent.
unsigned PickWord (std::mt19937 & rng, unsigned count) {
    double u = std::uniform_real_distribution<double>(0, 1)(rng);
    return std::min(count - 1, unsigned(count * u * u * u));
}

Bytes MakeText (unsigned bytes) {
    std::mt19937 rng(11);
    std::vector<std::string> words = MakeVocabulary(rng, 3000);
    std::string text;
    bool capital = true;
    while (text.size() < bytes) {
        std::string word = words[PickWord(rng, unsigned(words.size()))];
        if (capital)
            word[0] = char(word[0] - 'a' + 'A');
        capital = false;
        text += word;
        unsigned r = rng() % 100;
        if (r < 8) {
            text += ". ";
            capital = true;
        }
        else if (r < 12) {
            text += ", ";
        }
        else if (r < 13) {
            text += ".\r\n\r\n";
            capital = true;
        }
        else if (r < 15) {
            text += " " + std::to_string(rng() % 1000) + " ";
        }
        else {
            text += " ";
        }
    }
    text.resize(bytes);
    return Bytes(text.begin(), text.end());
}

void PutU32 (Bytes * out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out->push_back(uint8_t(value >> (8 * i)));
}

void PutF32 (Bytes * out, float value) {
    uint32_t bits;
    memcpy(&bits, &value, 4);
    PutU32(out, bits);
}

// Records of a game table: ids, smoothly varying coordinates, small enums,
// names, flags and padding.
Bytes MakeRecords (unsigned count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> names = MakeVocabulary(rng, 400);
    Bytes out;
    float x = 0, y = 0, z = 0;
    for (unsigned i = 0; i < count; ++i) {
        PutU32(&out, 100000 + i * 3);
        x += std::normal_distribution<float>(0, 4)(rng);
        y += std::normal_distribution<float>(0, 4)(rng);
        z = float(int(z + std::normal_distribution<float>(0, 1)(rng)));
        PutF32(&out, x);
        PutF32(&out, y);
        PutF32(&out, z);
        out.push_back(uint8_t(rng() % 12));
        out.push_back(uint8_t(rng() % 3 ? 0 : rng() % 256));
        out.push_back(uint8_t(PickWord(rng, 40)));
        out.push_back(0);
        PutU32(&out, rng() % 4 ? 0x00010000u : rng());
        std::string name = names[PickWord(rng, unsigned(names.size()))];
        name.resize(16, '\0');
        out.insert(out.end(), name.begin(), name.end());
    }
    return out;
}

Bytes ReadFile (const char * path, size_t maxBytes) {
    Bytes out;
    FILE * file = fopen(path, "rb");
    if (!file)
        return out;
    out.resize(maxBytes);
    out.resize(fread(out.data(), 1, maxBytes, file));
    fclose(file);
    return out;
}

Bytes ZlibDeflate (const Bytes & source, int level) {
    Bytes out(deflateBound(nullptr, uLong(source.size())) + 64);
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = const_cast<Bytef *>(source.data());
    zs.avail_in = uInt(source.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

bool ZlibInflate (const Bytes & packed, Bytes * output) {
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = const_cast<Bytef *>(packed.data());
    zs.avail_in = uInt(packed.size());
    zs.next_out = output->data();
    zs.avail_out = uInt(output->size());
    int result = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return result == Z_STREAM_END;
}

#if defined(QV_BENCH_LIBDEFLATE)
Bytes LibdeflateDeflate (const Bytes & source, int level) {
    libdeflate_compressor * compressor = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(compressor, source.size()));
    out.resize(libdeflate_deflate_compress(compressor, source.data(), source.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

// One decompressor for all runs, as a reader of many files would keep it.
bool LibdeflateInflate (const Bytes & packed, Bytes * output) {
    static libdeflate_decompressor * s_decompressor = libdeflate_alloc_decompressor();
    return libdeflate_deflate_decompress(s_decompressor, packed.data(), packed.size(), output->data(), output->size(), nullptr) == LIBDEFLATE_SUCCESS;
}
#endif

// Old version with scattered edits: changed fields, inserted and deleted
// records, and one moved run of records.
Bytes MakeNewVersion (const Bytes & old, unsigned recordBytes) {
    std::mt19937 rng(77);
    Bytes records = old;
    unsigned count = unsigned(records.size() / recordBytes);
    for (unsigned edit = 0; edit < count / 50; ++edit) {
        size_t at = size_t(rng() % count) * recordBytes;
        records[at + 4 + rng() % 12] ^= uint8_t(1 + rng() % 255);
    }
    for (unsigned edit = 0; edit < 40; ++edit) {
        size_t at = size_t(rng() % (records.size() / recordBytes)) * recordBytes;
        if (edit % 2) {
            Bytes fresh = MakeRecords(1 + rng() % 4, rng());
            records.insert(records.begin() + at, fresh.begin(), fresh.end());
        }
        else {
            size_t end = std::min(records.size(), at + recordBytes * (1 + rng() % 3));
            records.erase(records.begin() + at, records.begin() + end);
        }
    }
    size_t moveAt = records.size() / 3 / recordBytes * recordBytes;
    Bytes moved(records.begin() + moveAt, records.begin() + moveAt + 200 * recordBytes);
    records.erase(records.begin() + moveAt, records.begin() + moveAt + 200 * recordBytes);
    records.insert(records.end() - 100 * recordBytes, moved.begin(), moved.end());
    return records;
}

// ---- Measurement ----

struct Result {
    double bytes = 0;
    double packed = 0;
    double compressSeconds = 0;
    double decompressSeconds = 0;

    void Add (const Result & other) {
        bytes += other.bytes;
        packed += other.packed;
        compressSeconds += other.compressSeconds;
        decompressSeconds += other.decompressSeconds;
    }
};

// One codec's item, each file compressed on its own: its sizes, its timings
// and the decoder that fills output, timed in turns with the other codecs'.
struct Trial {
    const char *          name = nullptr;
    Result                result;
    std::vector<Bytes>    output;
    std::function<void()> decode;

    // Sizes the outputs and counts the item's bytes.
    void Start (const char * codec, const std::vector<Bytes> & files) {
        name = codec;
        output.resize(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            output[i].resize(files[i].size());
            result.bytes += double(files[i].size());
        }
    }

    void Check (const std::vector<Bytes> & files) const {
        for (size_t i = 0; i < files.size(); ++i) {
            if (output[i] != files[i])
                printf("!! %s did not reproduce file %zu\n", name, i);
        }
    }
};

// The trial keeps the compressed files for its decoder.
void MeasureCmp (const std::vector<Bytes> & files, const Bytes * oldData, Trial * trial) {
    auto packed = std::make_shared<std::vector<Bytes>>(files.size());
    auto packedBytes = std::make_shared<std::vector<unsigned>>(files.size());
    const void * old = oldData ? oldData->data() : nullptr;
    unsigned oldBytes = oldData ? unsigned(oldData->size()) : 0;
    trial->Start("CmpDecompress", files);
    for (size_t i = 0; i < files.size(); ++i)
        (*packed)[i].resize(files[i].size());
    trial->result.compressSeconds = TimeIt([&] {
        for (size_t i = 0; i < files.size(); ++i)
            CmpCompress((*packed)[i].data(), &(*packedBytes)[i], files[i].data(), unsigned(files[i].size()), old, oldBytes, 0);
    });
    for (unsigned bytes : *packedBytes)
        trial->result.packed += bytes;
    trial->decode = [trial, packed, packedBytes, old, oldBytes] {
        for (size_t i = 0; i < packed->size(); ++i)
            CmpDecompress(trial->output[i].data(), unsigned(trial->output[i].size()), (*packed)[i].data(), (*packedBytes)[i], old, oldBytes);
    };
}

// A deflate codec measured beside CmpCompress/CmpDecompress.
struct Deflater {
    const char * name;
    Bytes (*deflate) (const Bytes & source, int level);
    bool (*inflate) (const Bytes & packed, Bytes * output);
};

// Stored data costs the deflater nothing to decide, like the archive's
// stored files: a result not 4 bytes shorter counts as stored here too.
void MeasureDeflater (const Deflater & codec, const std::vector<Bytes> & files, Trial * trial) {
    auto packed = std::make_shared<std::vector<Bytes>>(files.size());
    trial->Start(codec.name, files);
    trial->result.compressSeconds = TimeIt([&] {
        for (size_t i = 0; i < files.size(); ++i)
            (*packed)[i] = codec.deflate(files[i], ZLIB_LEVEL);
    });
    // A stored file is the codec's own copy, as CmpDecompress's is.
    for (size_t i = 0; i < files.size(); ++i) {
        if ((*packed)[i].size() + 4 > files[i].size())
            (*packed)[i] = files[i];
        trial->result.packed += double((*packed)[i].size());
    }
    trial->decode = [trial, packed, &files, inflate = codec.inflate] {
        for (size_t i = 0; i < files.size(); ++i) {
            if ((*packed)[i].size() == files[i].size())
                memcpy(trial->output[i].data(), (*packed)[i].data(), files[i].size());
            else
                inflate((*packed)[i], &trial->output[i]);
        }
    };
}

const Deflater s_deflaters[] = {
    { "zlib", ZlibDeflate, ZlibInflate },
#if defined(QV_BENCH_LIBDEFLATE)
    { "libdeflate", LibdeflateDeflate, LibdeflateInflate },
#endif
};
constexpr size_t DEFLATERS = std::size(s_deflaters);

struct Row {
    Result cmp;
    Result other[DEFLATERS];

    void Add (const Row & row) {
        cmp.Add(row.cmp);
        for (size_t i = 0; i < DEFLATERS; ++i)
            other[i].Add(row.other[i]);
    }
};

Row MeasureRow (const std::vector<Bytes> & files, const Bytes * oldData) {
    Trial trials[1 + DEFLATERS];
    MeasureCmp(files, oldData, &trials[0]);
    for (size_t i = 0; i < DEFLATERS; ++i)
        MeasureDeflater(s_deflaters[i], files, &trials[1 + i]);
    std::vector<std::function<void()>> decoders;
    for (const Trial & trial : trials)
        decoders.push_back(trial.decode);
    std::vector<double> seconds = TimeInTurns(decoders);
    Row row;
    for (size_t i = 0; i < std::size(trials); ++i) {
        trials[i].result.decompressSeconds = seconds[i];
        trials[i].Check(files);
    }
    row.cmp = trials[0].result;
    for (size_t i = 0; i < DEFLATERS; ++i)
        row.other[i] = trials[1 + i].result;
    return row;
}

void PrintResult (const Result & result) {
    printf(" | %6.4f %8.1f %9.1f", result.packed / result.bytes, result.bytes / 1e6 / result.compressSeconds,
        result.bytes / 1e6 / result.decompressSeconds);
}

// The decoder's speed as a multiple of each deflater's.
void PrintRow (const char * name, const Row & row) {
    printf("%-22s %9.0f", name, row.cmp.bytes);
    PrintResult(row.cmp);
    for (const Result & other : row.other)
        PrintResult(other);
    for (const Result & other : row.other)
        printf(" | %5.2fx", other.decompressSeconds / row.cmp.decompressSeconds);
    printf("\n");
}

void PrintHeader () {
    printf("%-22s %9s | %6s %8s %9s", "corpus", "bytes", "ratio", "comp", "decomp");
    for (const Deflater & codec : s_deflaters)
        printf(" | %-24s", codec.name);
    for (const Deflater & codec : s_deflaters)
        printf(" | %-6.6s", codec.name);
    printf("\n");
}

std::vector<Bytes> Split (const Bytes & data, size_t pieceBytes) {
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < data.size(); at += pieceBytes)
        pieces.emplace_back(data.begin() + at, data.begin() + std::min(data.size(), at + pieceBytes));
    return pieces;
}

// Arguments, if any, name the items to run by the start of their names.
bool Chosen (const char * name, int argc, char ** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!strncmp(name, argv[i], strlen(argv[i])))
            return true;
    }
    return argc <= 1;
}

} // namespace

int main (int argc, char ** argv) {
    constexpr unsigned RECORD_BYTES = 40;
    Bytes text = MakeText(3000000);
    Bytes records = MakeRecords(60000, 5);
    Bytes code = ReadFile(argv[0], 3000000);
    Bytes compressed = ZlibDeflate(MakeText(1500000), 9);
    Bytes recordsNew = MakeNewVersion(records, RECORD_BYTES);

    struct Item {
        const char *       name;
        std::vector<Bytes> files;
    };
    std::vector<Item> items = {
        { "text", { text } },
        { "game records", { records } },
        { "machine code (self)", { code } },
        { "already compressed", { compressed } },
        { "small files (4 KB)", Split(text, 4096) },
    };

    printf("CmpCompress/CmpDecompress against zlib %s", zlibVersion());
#if defined(QV_BENCH_LIBDEFLATE)
    printf(" and libdeflate %s", LIBDEFLATE_VERSION_STRING);
#endif
    printf(", raw deflate level %d; MB/s of uncompressed data;\n"
           "each deflater's columns: ratio, comp, decomp; last: CmpDecompress's speed as a multiple of each\n", ZLIB_LEVEL);
    PrintHeader();
    Row total;
    for (const Item & item : items) {
        if (item.files.empty() || item.files[0].empty() || !Chosen(item.name, argc, argv))
            continue;
        Row row = MeasureRow(item.files, nullptr);
        PrintRow(item.name, row);
        total.Add(row);
    }
    if (argc > 1)
        return 0;
    PrintRow("mixed corpus total", total);

    printf("\nold/new records: old %zu bytes, new %zu bytes\n", records.size(), recordsNew.size());
    PrintRow("new, plain", MeasureRow({ recordsNew }, nullptr));
    PrintRow("new against old, delta", MeasureRow({ recordsNew }, &records));
    return 0;
}
