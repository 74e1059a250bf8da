// The material-effects table file: load, check and in-place conversion, and
// the readers over checked data.

#include "engine/model/mdleffecttable.h"

#include <cstring>

#include "base/os/ospath.h"
#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "engine/model/mdlloadlocal.h"

namespace {

constexpr unsigned KMET_RECORD_BYTES = 28;
constexpr unsigned KMET_BINARY_BYTES = 32;
constexpr unsigned KMET_VALUE_BYTES  = 16;
constexpr int32_t  KMET_LOWEST_SLOT  = -3;

// Header fields.
enum : unsigned {
    H_SIZE = 8, H_FLAGS = 12, H_EFFECTS = 16, H_KEYS = 20, H_RECORDS = 28, H_BINARIES = 32, H_BINARY_KEYS = 36,
    H_BINARY_ENTRIES = 40, H_NAME_COUNT = 44, H_NAMES = 48, H_TEXTURES = 52, H_TEXTURE_ARRAY = 56,
    H_COLORS = 60, H_COLOR_ARRAY = 64, H_VALUE_COUNT = 68, H_VALUES = 72,
};
// Layered effect record fields.
enum : unsigned { R_FLAGS = 0, R_LAYERS = 4, R_OPS = 8, R_TYPES = 12, R_INDEXES = 16, R_TEXFLAGS = 20, R_SLOTS = 24 };

// The place a self-relative offset at `at` designates.
const uint8_t * Target (const uint8_t * at) {
    return at + (int32_t) KmetU32(at);
}

// Bounds over the loaded bytes; every check is done in 64 bits, so no count
// the file gives can wrap.
class Checker {
public:
    Checker (const uint8_t * data, uint64_t bytes) : m_data(data), m_bytes(bytes) {}

    uint32_t U32 (uint64_t at) const { return KmetU32(m_data + at); }
    // The start of count elements of elemBytes at the offset stored at `at`.
    bool Array (uint64_t at, uint64_t count, uint64_t elemBytes, uint64_t * start) const {
        if (at + 4 > m_bytes)
            return false;
        const int64_t target = (int64_t) at + (int32_t) U32(at);
        if (target < 0 || (uint64_t) target > m_bytes || count * elemBytes > m_bytes - (uint64_t) target)
            return false;
        *start = (uint64_t) target;
        return true;
    }
    // A zero-terminated string of unitBytes units, at most maxUnits long.
    bool String (uint64_t at, unsigned unitBytes, uint64_t maxUnits) const {
        uint64_t start;
        if (!Array(at, 0, 0, &start))
            return false;
        for (uint64_t i = 0; i < maxUnits && start + (i + 1) * unitBytes <= m_bytes; ++i) {
            uint16_t unit = 0;
            memcpy(&unit, m_data + start + i * unitBytes, unitBytes);
            if (!unit)
                return true;
        }
        return false;
    }
    bool Wide (uint64_t at) const { return String(at, 2, OS_MAX_PATH); }
    // count u32 values at the offset at `at`, each below limit.
    bool Indexes (uint64_t at, uint64_t count, uint64_t limit) const {
        uint64_t start;
        if (!Array(at, count, 4, &start))
            return false;
        for (uint64_t i = 0; i < count; ++i) {
            if (U32(start + 4 * i) >= limit)
                return false;
        }
        return true;
    }

private:
    const uint8_t * m_data;
    uint64_t        m_bytes;
};

bool CheckLayered (const Checker & c, uint64_t record, uint32_t texCount, uint32_t colorCount) {
    const uint64_t layers = c.U32(record + R_LAYERS);
    uint64_t       types, indexes, slots, at;
    if (!c.Array(record + R_OPS, layers, 4, &at) || !c.Array(record + R_TEXFLAGS, layers, 4, &at)
        || !c.Array(record + R_TYPES, layers, 4, &types) || !c.Array(record + R_INDEXES, layers, 4, &indexes)
        || !c.Array(record + R_SLOTS, layers, 4, &slots))
        return false;
    for (uint64_t j = 0; j < layers; ++j) {
        const uint32_t type  = c.U32(types + 4 * j);
        const uint32_t index = c.U32(indexes + 4 * j);
        if (type > KMET_TEX_NONE || (type == KMET_TEX_COLOR && index >= colorCount)
            || (type == KMET_TEX_FILE && index >= texCount) || (int32_t) c.U32(slots + 4 * j) < KMET_LOWEST_SLOT)
            return false;
    }
    return true;
}

bool CheckBinary (const Checker & c, uint64_t entry, bool fileIds, uint32_t texCount, uint32_t nameCount,
                  uint32_t valueCount) {
    if (!fileIds && !c.Wide(entry))
        return false;
    const uint64_t texs = c.U32(entry + 4), consts = c.U32(entry + 16);
    uint64_t       types, indexes, constTypes, values;
    if (!c.Array(entry + 8, texs, 4, &types) || !c.Array(entry + 12, texs, 4, &indexes)
        || !c.Indexes(entry + 20, consts, nameCount) || !c.Array(entry + 24, consts, 4, &constTypes)
        || !c.Array(entry + 28, consts, 4, &values))
        return false;
    for (uint64_t i = 0; i < texs; ++i) {
        const uint32_t type = c.U32(types + 4 * i);
        if ((type != KMET_BINARY_TEX_EFFECT && type != KMET_BINARY_TEX_MODEL)
            || (type == KMET_BINARY_TEX_EFFECT && c.U32(indexes + 4 * i) >= texCount))
            return false;
    }
    // An animated constant's value counts from the material's own first
    // animated constant, checked where it is used.
    for (uint64_t i = 0; i < consts; ++i) {
        const uint32_t type = c.U32(constTypes + 4 * i);
        if ((type != KMET_CONST_MATERIAL && type != KMET_CONST_ANIMATED)
            || (type == KMET_CONST_MATERIAL && c.U32(values + 4 * i) >= valueCount))
            return false;
    }
    return true;
}

// Every offset, count and index the readers follow.
bool Check (const uint8_t * data, uint64_t bytes) {
    if (bytes < KMET_HEADER_BYTES)
        return false;
    const Checker  c(data, bytes);
    const bool     fileIds    = (c.U32(H_FLAGS) & KMET_FLAG_FILE_IDS) != 0;
    const uint64_t effects    = c.U32(H_EFFECTS), binaries = c.U32(H_BINARIES);
    const uint32_t texCount   = c.U32(H_TEXTURES), colorCount = c.U32(H_COLORS);
    const uint32_t nameCount  = c.U32(H_NAME_COUNT), valueCount = c.U32(H_VALUE_COUNT);
    uint64_t       records, keys, entries, names, textures, at;
    if (!c.Array(H_KEYS, effects, 4, &at) || !c.Array(H_RECORDS, effects, 4, &records)
        || !c.Array(H_BINARY_KEYS, binaries, 4, &keys) || !c.Array(H_BINARY_ENTRIES, effects, 4, &entries)
        || !c.Array(H_NAMES, nameCount, 4, &names) || !c.Array(H_TEXTURE_ARRAY, texCount, 4, &textures)
        || !c.Array(H_COLOR_ARRAY, colorCount, 4, &at) || !c.Array(H_VALUES, valueCount, KMET_VALUE_BYTES, &at))
        return false;
    for (uint64_t i = 0; i < nameCount; ++i) {
        if (!c.String(names + 4 * i, 1, bytes))
            return false;
    }
    for (uint64_t i = 0; !fileIds && i < texCount; ++i) {
        if (!c.Wide(textures + 4 * i))
            return false;
    }
    for (uint64_t i = 0; !fileIds && i < binaries; ++i) {
        if (!c.Wide(keys + 4 * i))
            return false;
    }
    for (uint64_t i = 0; i < effects; ++i) {
        uint64_t record, entry;
        if (!c.Array(records + 4 * i, 1, KMET_RECORD_BYTES, &record)
            || !CheckLayered(c, record, texCount, colorCount)
            || !c.Array(entries + 4 * i, binaries, KMET_BINARY_BYTES, &entry))
            return false;
        for (uint64_t j = 0; j < binaries; ++j) {
            if (!CheckBinary(c, entry + KMET_BINARY_BYTES * j, fileIds, texCount, nameCount, valueCount))
                return false;
        }
    }
    return true;
}

void PutU32 (uint8_t * at, uint32_t value) {
    memcpy(at, &value, 4);
}

const uint8_t * Record (const uint8_t * data, unsigned effect) {
    return Target(Target(data + H_RECORDS) + 4 * effect);
}

int CompareNoCase (const uint8_t * at, const wchar_t path[]) {
    for (unsigned i = 0;; ++i) {
        uint16_t unit;
        memcpy(&unit, at + 2 * i, 2);
        const wchar_t a = unit >= 'A' && unit <= 'Z' ? (wchar_t) (unit + 32) : (wchar_t) unit;
        const wchar_t b = path[i] >= 'A' && path[i] <= 'Z' ? (wchar_t) (path[i] + 32) : path[i];
        if (a != b || !a)
            return (int) a - (int) b;
    }
}

} // namespace

int KmetLoad (const wchar_t fileName[], TArray<uint8_t> * dataBuffer, uint8_t ** data) {
    if (!fileName)
        ErrorAssert("filename", __FILE__, __LINE__);
    if (!dataBuffer)
        ErrorAssert("dataBuffer", __FILE__, __LINE__);
    if (!data)
        ErrorAssert("data", __FILE__, __LINE__);
    *data      = nullptr;
    HFile file = FileOpen(fileName, FILE_OPEN_READ | FILE_OPEN_SHARED, nullptr);
    if (!file)
        return 0;
    unsigned     bytes = 0;
    const void * read  = FileGetData(file, &bytes);
    const unsigned old = dataBuffer->Count();
    if (read && bytes) {
        dataBuffer->SetCount(old + bytes);
        memcpy(dataBuffer->Ptr() + old, read, bytes);
    }
    FileReleaseData(file, read);
    HandleClose(file);
    const uint8_t * at    = dataBuffer->Ptr();
    const unsigned  total = dataBuffer->Count();
    if (total <= 12 || KmetU32(at) != KMET_TAG || KmetU32(at + 4) != KMET_VERSION || KmetU32(at + H_SIZE) >= total
        || !Check(at, total))
        return 0;
    *data = dataBuffer->Ptr();
    return 1;
}

void KmetConvert (uint8_t * data) {
    const unsigned effects = KmetU32(data + H_EFFECTS);
    for (unsigned i = 0; i < effects; ++i) {
        uint8_t *       record = (uint8_t *) Record(data, i);
        const unsigned  layers = KmetU32(record + R_LAYERS);
        uint8_t *       ops    = (uint8_t *) Target(record + R_OPS);
        uint8_t *       flags  = (uint8_t *) Target(record + R_TEXFLAGS);
        const uint8_t * slots  = Target(record + R_SLOTS);
        for (unsigned j = 0; j < layers; ++j) {
            PutU32(ops + 4 * j, MdlConvertTexOp(KmetU32(ops + 4 * j)));
            PutU32(flags + 4 * j, MdlConvertTexFlags(KmetU32(flags + 4 * j)));
            // The graphics core numbers its special slots -1 to -3 as the
            // file does, so slots keep their values.
            if ((int32_t) KmetU32(slots + 4 * j) < KMET_LOWEST_SLOT)
                ErrorAssert("texArray < arrsize(s_convert)", __FILE__, __LINE__);
        }
    }
}

uint32_t KmetU32 (const uint8_t * at) {
    uint32_t value;
    memcpy(&value, at, 4);
    return value;
}

uint32_t KmetFlags (const uint8_t * data) {
    return KmetU32(data + H_FLAGS);
}

int KmetFindEffect (const uint8_t * data, uint32_t key) {
    const uint8_t * keys  = Target(data + H_KEYS);
    unsigned        first = 0, count = KmetU32(data + H_EFFECTS);
    while (count) {
        const unsigned half = count / 2;
        if (KmetU32(keys + 4 * (first + half)) < key) {
            first += half + 1;
            count -= half + 1;
        }
        else {
            count = half;
        }
    }
    return first < KmetU32(data + H_EFFECTS) && KmetU32(keys + 4 * first) == key ? (int) first : -1;
}

uint32_t KmetEffectFlags (const uint8_t * data, unsigned effect) {
    return KmetU32(Record(data, effect) + R_FLAGS);
}

unsigned KmetLayerCount (const uint8_t * data, unsigned effect) {
    return KmetU32(Record(data, effect) + R_LAYERS);
}

KmetLayer KmetGetLayer (const uint8_t * data, unsigned effect, unsigned layer) {
    const uint8_t * record = Record(data, effect);
    const auto      word   = [&](unsigned field) { return KmetU32(Target(record + field) + 4 * layer); };
    return { word(R_OPS), word(R_TYPES), word(R_INDEXES), word(R_TEXFLAGS), (int32_t) word(R_SLOTS) };
}

unsigned KmetTextureCount (const uint8_t * data) {
    return KmetU32(data + H_TEXTURES);
}

unsigned KmetColorCount (const uint8_t * data) {
    return KmetU32(data + H_COLORS);
}

uint32_t KmetColor (const uint8_t * data, unsigned index) {
    return KmetU32(Target(data + H_COLOR_ARRAY) + 4 * index);
}

void KmetCopyPath (const uint8_t * at, wchar_t path[], unsigned chars) {
    const uint8_t * text = Target(at);
    for (unsigned i = 0; i < chars; ++i) {
        uint16_t unit;
        memcpy(&unit, text + 2 * i, 2);
        path[i] = (wchar_t) unit;
        if (!unit)
            return;
    }
    path[chars - 1] = 0;
}

uint32_t KmetTexture (const uint8_t * data, unsigned index, wchar_t path[], unsigned chars) {
    const uint8_t * entry = Target(data + H_TEXTURE_ARRAY) + 4 * index;
    if (KmetFlags(data) & KMET_FLAG_FILE_IDS)
        return KmetU32(entry);
    KmetCopyPath(entry, path, chars);
    return 0;
}

int KmetFindBinaryById (const uint8_t * data, uint32_t fileId) {
    const uint8_t * keys = Target(data + H_BINARY_KEYS);
    int             low = 0, high = (int) KmetU32(data + H_BINARIES) - 1;
    while (low <= high) {
        const int      mid = low + (high - low) / 2;
        const uint32_t key = KmetU32(keys + 4 * mid);
        if (key == fileId)
            return mid;
        if (key < fileId)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

int KmetFindBinaryByPath (const uint8_t * data, const wchar_t path[]) {
    const uint8_t * keys = Target(data + H_BINARY_KEYS);
    int             low = 0, high = (int) KmetU32(data + H_BINARIES) - 1;
    while (low <= high) {
        const int mid   = low + (high - low) / 2;
        const int order = CompareNoCase(Target(keys + 4 * mid), path);
        if (!order) {
            // Found without regard to case; it must match exactly as well.
            wchar_t key[OS_MAX_PATH];
            KmetCopyPath(keys + 4 * mid, key, OS_MAX_PATH);
            return wcscmp(key, path) ? -1 : mid;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

KmetBinaryEntry KmetGetBinary (const uint8_t * data, unsigned effect, unsigned binary) {
    const uint8_t * entry = Target(Target(data + H_BINARY_ENTRIES) + 4 * effect) + KMET_BINARY_BYTES * binary;
    const bool      ids   = (KmetFlags(data) & KMET_FLAG_FILE_IDS) != 0;
    return { ids ? KmetU32(entry) : 0, ids ? nullptr : entry, KmetU32(entry + 4), Target(entry + 8),
             Target(entry + 12), KmetU32(entry + 16), Target(entry + 20), Target(entry + 24), Target(entry + 28) };
}

const char * KmetConstName (const uint8_t * data, unsigned index) {
    return (const char *) Target(Target(data + H_NAMES) + 4 * index);
}

const uint8_t * KmetConstValue (const uint8_t * data, unsigned index) {
    return Target(data + H_VALUES) + KMET_VALUE_BYTES * index;
}
