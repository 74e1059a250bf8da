// The yardstick of the archive's bulk writes, built natively (Debian's SQLite
// has no Windows build): the same files as blobs of one table, inserted in
// one transaction with full sync, the median of a few runs. archivewrites.sh
// runs it beside archive_bench and prints the ratios.

#include "base/rtl/exe/bench/benchcontent.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr unsigned RUNS = 3;

bool Exec (sqlite3 * db, const char sql[]) {
    char * error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    return false;
}

// Milliseconds from BEGIN to the end of COMMIT, or a negative value.
double TimeInsert (const std::filesystem::path & file, const std::vector<std::string> & contents) {
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-journal");
    sqlite3 * db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return -1;
    double ms = -1;
    sqlite3_stmt * insert = nullptr;
    if (Exec(db, "PRAGMA synchronous=FULL") && Exec(db, "CREATE TABLE files (id INTEGER PRIMARY KEY, data BLOB)") &&
        sqlite3_prepare_v2(db, "INSERT INTO files VALUES (?, ?)", -1, &insert, nullptr) == SQLITE_OK) {
        auto start = std::chrono::steady_clock::now();
        bool ok    = Exec(db, "BEGIN");
        for (unsigned i = 0; ok && i < contents.size(); ++i) {
            sqlite3_bind_int(insert, 1, (int) (1000 + i));
            sqlite3_bind_blob(insert, 2, contents[i].data(), (int) contents[i].size(), SQLITE_STATIC);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        if (ok && Exec(db, "COMMIT"))
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ms;
}

} // namespace

int main () {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qvsqlitebench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::printf("SQLite %s, one transaction, synchronous=FULL, median of %u runs\n", sqlite3_libversion(), RUNS);
    int status = 0;
    for (const BenchBulkSet & set : BENCH_BULK_SETS) {
        std::vector<std::string> contents;
        for (unsigned i = 0; i < set.files; ++i)
            contents.push_back(BenchContent(set.bytes, 1000 + i));
        std::vector<double> runs;
        for (unsigned run = 0; run < RUNS; ++run)
            runs.push_back(TimeInsert(dir / "bench.db", contents));
        std::sort(runs.begin(), runs.end());
        if (runs.front() < 0)
            status = 1;
        std::printf("bulk %-20s %10.1f ms\n", set.name, runs[RUNS / 2]);
    }
    std::filesystem::remove_all(dir);
    return status;
}
