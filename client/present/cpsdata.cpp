// The composite data file: N races, then for every race, profession and type
// a 16-bit count and that many 16-bit composite ids, then records (a 32-bit
// word and a 32-bit file id per file slot bit) until fewer than 4 bytes
// remain. The file is downloaded, so every length and every listed id is
// checked before it is kept.

#include "client/present/cps.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "client/const/constchar.h"

#include <vector>

namespace {

struct CpsDataList {
    uint32_t start;  // into s_typeIds
    uint32_t count;
};

struct CpsDataRace {
    CpsDataList list[CPS_DATA_PROFESSIONS][CPS_DATA_TYPES];
};

std::vector<CpsDataRace>   s_type;
std::vector<uint32_t>      s_typeIds;
std::vector<CpsDataRecord> s_items;

// The texture slots 1-4 and 6-9.
constexpr uint16_t CPS_FILE_HALF_RES = 0b01111011110;

class CpsDataReader {
public:
    CpsDataReader (const uint8_t * data, unsigned bytes) : m_at(data), m_end(data + bytes) {}

    size_t Left () const { return (size_t) (m_end - m_at); }
    bool   Read16 (uint32_t * value) { return Read(2, value); }
    bool   Read32 (uint32_t * value) { return Read(4, value); }

private:
    bool Read (unsigned bytes, uint32_t * value) {
        if (Left() < bytes)
            return false;
        *value = 0;
        for (unsigned i = 0; i < bytes; ++i)
            *value |= (uint32_t) m_at[i] << (8 * i);
        m_at += bytes;
        return true;
    }

    const uint8_t * m_at;
    const uint8_t * m_end;
};

void CpsDataFree () {
    s_type.clear();
    s_typeIds.clear();
    s_items.clear();
}

bool CpsDataParseLists (CpsDataReader * reader) {
    for (CpsDataRace & race : s_type) {
        for (auto & profession : race.list) {
            for (CpsDataList & list : profession) {
                list.start = (uint32_t) s_typeIds.size();
                if (!reader->Read16(&list.count) || reader->Left() < 2 * (size_t) list.count)
                    return false;
                for (uint32_t i = 0; i < list.count; ++i) {
                    uint32_t id = 0;
                    reader->Read16(&id);
                    s_typeIds.push_back(id);
                }
            }
        }
    }
    return true;
}

bool CpsDataParseRecords (CpsDataReader * reader) {
    while (reader->Left() >= 4) {
        CpsDataRecord record = {};
        reader->Read32(&record.word);
        for (unsigned slot = 0; slot < CPS_FILE_SLOTS; ++slot) {
            if ((record.word & (1u << slot)) && !reader->Read32(&record.file[slot]))
                return false;
        }
        s_items.push_back(record);
    }
    return true;
}

// Callers index the records with listed ids unchecked.
bool CpsDataListedIdsValid () {
    for (uint32_t id : s_typeIds) {
        if (!id || id >= s_items.size())
            return false;
    }
    return true;
}

} // namespace

bool CpsDataParse (const void * data, unsigned bytes) {
    CpsDataFree();
    if (!data || !bytes)
        return false;
    const uint8_t * at = (const uint8_t *) data;
    CpsDataReader   reader(at + 1, bytes - 1);
    s_type.resize(at[0]);
    if (CpsDataParseLists(&reader) && CpsDataParseRecords(&reader) && CpsDataListedIdsValid())
        return true;
    CpsDataFree();
    return false;
}

bool CpsDataLoad () {
    CpsDataFree();
    // By path: without a default archive it fails instead of asserting.
    wchar_t path[FILE_ID_MAX_PATH];
    CpsDataGetFilePath(CPS_DATA_FILE_ID, path, FILE_ID_MAX_PATH);
    HFile file = FileOpen(path, FILE_OPEN_READ, nullptr);
    if (!file) {
        LogPrintf(LOG_ERROR, "Failed to open composite data file");
        return false;
    }
    unsigned     bytes  = 0;
    const void * data   = FileGetData(file, &bytes);
    const bool   parsed = CpsDataParse(data, bytes);
    if (data)
        FileReleaseData(file, data);
    HandleClose(file);
    if (!parsed) {
        // Deleted with its table written at once, so that the next start
        // downloads it again; the composites meanwhile find empty lists.
        ArchiveDeleteFile(nullptr, CPS_DATA_FILE_ID);
        ArchiveSetAutoFlush(nullptr, true);
        LogPrintf(LOG_ERROR, "Failed to parse composite data file (corrupt)");
    }
    return parsed;
}

const uint32_t * CpsDataGetFiles (unsigned type, unsigned race, unsigned profession, unsigned * count) {
    ASSERT(count);
    ASSERT(type < CPS_DATA_TYPES);
    ASSERT(profession < CPS_DATA_PROFESSIONS);
    *count = 0;
    if (race >= s_type.size())
        return nullptr;
    const CpsDataList * list = &s_type[race].list[profession][type];
    if (!list->count) {
        const unsigned chapter = ConstCharGetProfessionChapter(profession);
        unsigned       other   = chapter ? chapter - 1 : 0;
        if (other >= s_type.size())
            other = 0;
        list = &s_type[other].list[profession][type];
    }
    if (!list->count)
        return nullptr;
    *count = list->count;
    return &s_typeIds[list->start];
}

const CpsDataRecord & CpsDataGetRecord (unsigned id) {
    ASSERT(id != 0);
    ASSERT(id < s_items.size());
    return s_items[id];
}

const CpsDataRecord * CpsDataGetRecords (unsigned * count) {
    ASSERT(count);
    *count = (unsigned) s_items.size();
    return s_items.data();
}

void CpsDataGetFilePath (uint32_t fileId, wchar_t path[], unsigned pathLength) {
    ASSERT(fileId);
    ASSERT(!(fileId & FILE_ID_RESERVED_BIT));
    ASSERT(pathLength >= FILE_ID_MAX_PATH);
    MakeArchiveFilePath(path, fileId);
}

bool CpsDataFileHasHalfRes (unsigned fileSlot) {
    ASSERT(fileSlot < CPS_FILE_SLOTS);
    return (CPS_FILE_HALF_RES >> fileSlot) & 1;
}
