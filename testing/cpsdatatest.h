#pragma once
// Composite data files for tests, built from lists and records as the
// download would deliver them.

#include "base/rtl/file.h"
#include "client/present/cps.h"

#include <vector>

class CpsTestDataFile {
public:
    explicit CpsTestDataFile (unsigned races) : m_lists(races * CPS_DATA_PROFESSIONS * CPS_DATA_TYPES) {
        m_records.push_back({});  // id 0 is never listed
    }

    void SetList (unsigned race, unsigned profession, unsigned type, std::vector<uint16_t> ids) {
        m_lists[(race * CPS_DATA_PROFESSIONS + profession) * CPS_DATA_TYPES + type] = std::move(ids);
    }
    // The files of the word's slot bits, lowest first; returns the new id.
    uint16_t AddRecord (uint32_t word, std::vector<uint32_t> files = {}) {
        m_records.push_back({ word, std::move(files) });
        return (uint16_t) (m_records.size() - 1);
    }

    // Every list a player body needs for the race and profession, both
    // sexes' files unless onlySex1; the body parts are records without
    // textures, the skeleton the archive file.
    void AddPlayerAssets (unsigned race, unsigned profession, uint32_t skeletonFile, bool onlySex1 = false) {
        const uint32_t word  = onlySex1 ? 0x20 : 0x21;
        auto           files = [&](uint32_t id) {
            return onlySex1 ? std::vector<uint32_t>{ id } : std::vector<uint32_t>{ id, id };
        };
        SetList(race, profession, 1, { AddRecord(word, files(skeletonFile)) });
        for (unsigned type : { 3u, 4u, 5u, 6u, 10u, 11u, 12u, 13u })
            SetList(race, profession, type, { AddRecord(word, files(1000 + type)) });
    }
    std::vector<uint8_t> Bytes () const {
        std::vector<uint8_t> out;
        out.push_back((uint8_t) (m_lists.size() / (CPS_DATA_PROFESSIONS * CPS_DATA_TYPES)));
        for (const std::vector<uint16_t> & list : m_lists) {
            Put(&out, list.size(), 2);
            for (uint16_t id : list)
                Put(&out, id, 2);
        }
        for (const Record & record : m_records) {
            Put(&out, record.word, 4);
            for (uint32_t file : record.files)
                Put(&out, file, 4);
        }
        return out;
    }

    // Written into the default archive.
    static void Write (const std::vector<uint8_t> & bytes) {
        HFile file = FileOpenById(CPS_DATA_FILE_ID, FILE_OPEN_WRITE, nullptr);
        if (file) {
            FileWrite(file, bytes.data(), (unsigned) bytes.size());
            HandleClose(file);
        }
    }
    void Write () const { Write(Bytes()); }
    // Empties the loaded data, so that later tests find no lists.
    static void Unload () {
        const uint8_t noRaces = 0;
        CpsDataParse(&noRaces, 1);
    }

private:
    struct Record {
        uint32_t              word;
        std::vector<uint32_t> files;
    };

    static void Put (std::vector<uint8_t> * out, uint64_t value, unsigned bytes) {
        for (unsigned i = 0; i < bytes; ++i)
            out->push_back((uint8_t) (value >> (8 * i)));
    }

    std::vector<std::vector<uint16_t>> m_lists;
    std::vector<Record>                m_records;
};
