#pragma once
// The archive benchmarks' content, the same bytes in the Windows build and
// the native SQLite yardstick: text-like, compressing to about half.

#include <random>
#include <string>

inline std::string BenchContent (unsigned bytes, unsigned seed) {
    static const char * const WORDS[] = {"stone", "river", "guard", "ember", "north", "quest", "lantern", "moss",
                                         "shield", "harbor", "copper", "gale", "thistle", "vault", "ash", "drum"};
    std::mt19937 generator(seed);
    std::string  text;
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += WORDS[generator() % 16];
        text += (generator() % 7) ? ' ' : (char) ('0' + generator() % 10);
    }
    text.resize(bytes);
    return text;
}

// The bulk writes both sides time: many small files and a few large ones,
// each set written whole and made durable once.
struct BenchBulkSet {
    const char * name;
    unsigned     files;
    unsigned     bytes;
};
inline constexpr BenchBulkSet BENCH_BULK_SETS[] = {
    {"3000 x 4 KiB", 3000, 4096},
    {"4 x 16 MiB", 4, 16 << 20},
};
