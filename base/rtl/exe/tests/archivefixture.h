#pragma once
// Builds archive files byte by byte: a header block, stream data, and any
// number of directories and entry tables (several tables model the stale
// ones a crashed or repaired archive holds). A hook may damage the entries
// or directory records before they are written.

#include "base/rtl/crc.h"
#include "base/rtl/exe/exearchive.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct FixtureFile {
    std::vector<uint32_t>                        ids;
    std::vector<std::pair<unsigned, std::string>> streams;  // stream number, stored bytes
};

struct FixtureRecord {
    uint32_t fileId;
    uint32_t entry;
};

using FFixtureDamage = std::function<void(std::vector<ArchiveEntry> & entries, std::vector<FixtureRecord> & records)>;

class ArchiveFixture {
public:
    std::vector<uint8_t> bytes;
    unsigned             blockSize = 512;

    ArchiveFixture () {
        bytes.assign(blockSize, 0);
        SetHeader(0, 0, 0);
    }

    void SetHeader (uint64_t tableOffset, uint32_t tableSize, uint32_t flags) {
        uint8_t * h = bytes.data();
        ArchivePut32(h, 0x1A4D4B33);
        ArchivePut32(h + 4, 32);
        ArchivePut32(h + 8, blockSize);
        ArchivePut32(h + 12, CrcCompute(0, h, 12));
        ArchivePut64(h + 16, tableOffset);
        ArchivePut32(h + 24, tableSize);
        ArchivePut32(h + 28, flags);
    }

    uint64_t Append (const void * data, size_t count) {
        uint64_t offset = bytes.size();
        bytes.insert(bytes.end(), (const uint8_t *) data, (const uint8_t *) data + count);
        bytes.resize((bytes.size() + blockSize - 1) / blockSize * blockSize);
        return offset;
    }

    // Appends the files' data, a directory and a table; returns the table's
    // {offset, size}.
    std::pair<uint64_t, uint32_t> AddTable (uint32_t generation, const std::vector<FixtureFile> & files,
                                            const FFixtureDamage & damage = nullptr) {
        std::vector<ArchiveEntry>  entries(INDEX_FIRST_FILE, ArchiveEntry{});
        std::vector<FixtureRecord> records;
        for (const FixtureFile & file : files) {
            unsigned first = (unsigned) entries.size();
            for (size_t s = 0; s < file.streams.size(); ++s) {
                const std::string & data = file.streams[s].second;
                ArchiveEntry entry = {};
                entry.flags  = s ? FLAG_ENTRY_USED : FLAG_ENTRY_USED | FLAG_FIRST_STREAM;
                entry.stream = (uint8_t) file.streams[s].first;
                entry.size   = (uint32_t) data.size();
                if (!data.empty()) {
                    entry.offset = Append(data.data(), data.size());
                    entry.crc    = CrcCompute(0, data.data(), data.size());
                }
                entry.nextStream = s + 1 < file.streams.size() ? (uint32_t) entries.size() + 1 : 0;
                entries.push_back(entry);
            }
            for (uint32_t id : file.ids)
                records.push_back({id, first});
        }
        for (unsigned i : {INDEX_HEADER, INDEX_DIRECTORY, INDEX_MFT})
            entries[i].flags = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;
        entries[INDEX_HEADER].size = 32;
        if (damage)
            damage(entries, records);

        std::vector<uint8_t> directory(records.size() * 8);
        for (size_t i = 0; i < records.size(); ++i) {
            ArchivePut32(directory.data() + i * 8, records[i].fileId);
            ArchivePut32(directory.data() + i * 8 + 4, records[i].entry);
        }
        if (!directory.empty()) {
            entries[INDEX_DIRECTORY].offset = Append(directory.data(), directory.size());
            entries[INDEX_DIRECTORY].size   = (uint32_t) directory.size();
            entries[INDEX_DIRECTORY].crc    = CrcCompute(0, directory.data(), directory.size());
        }

        std::vector<uint8_t> table(entries.size() * 24);
        uint64_t tableOffset = bytes.size();
        entries[INDEX_MFT].offset = tableOffset;
        entries[INDEX_MFT].size   = (uint32_t) table.size();
        ArchivePut32(table.data(), SIGNATURE);
        ArchivePut32(table.data() + 4, generation);
        ArchivePut32(table.data() + 12, (uint32_t) entries.size());
        for (size_t i = 1; i < entries.size(); ++i)
            ArchiveEntryFormat(table.data() + i * 24, entries[i]);
        uint32_t checksum = CrcCompute(CrcCompute(0, table.data(), 72), table.data() + 96, table.size() - 96);
        ArchivePut32(table.data() + 3 * 24 + 20, checksum);
        Append(table.data(), table.size());
        return {tableOffset, (uint32_t) table.size()};
    }
};
