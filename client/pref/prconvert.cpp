// Conversion of older preference blobs, one stage per version step. Each
// stage reads the whole previous blob and writes the next version's; a blob
// it cannot read fails the stage.
#include "client/pref/pref_local.h"

#include "base/rtl/error.h"
#include "base/services/convert.h"

namespace {

// Starts the output with the next version word; the reader is left past the
// input's version.
bool StartStage (unsigned bytes, const void * data, TArray<uint8_t> * output, PrefBlobReader * reader) {
    *reader = { (const uint8_t *) data, (const uint8_t *) data + bytes };
    uint16_t version;
    if (!reader->Word(&version))
        return false;
    PrefBlobAddWord(output, version + 1u);
    return true;
}

bool CopyBytes (PrefBlobReader * reader, unsigned bytes, TArray<uint8_t> * output) {
    const uint8_t * from = reader->pos;
    if (!reader->Skip(bytes))
        return false;
    PrefBlobAddBytes(output, from, bytes);
    return true;
}

// 'k' {byte count, count x 2 bytes}, copied behind what the output holds.
bool CopyOldKeys (PrefBlobReader * reader, TArray<uint8_t> * output) {
    uint8_t count;
    if (!reader->Byte(&count))
        return false;
    PrefBlobAddByte(output, count);
    return CopyBytes(reader, 2u * count, output);
}

// A blob of 'f' and 'k' chunks; flags converts the body of each 'f' chunk.
template <typename Flags>
bool ConvertFlagChunks (unsigned bytes, const void * data, TArray<uint8_t> * output, Flags flags) {
    PrefBlobReader reader;
    if (!StartStage(bytes, data, output, &reader))
        return false;
    while (reader.Left()) {
        uint8_t tag;
        reader.Byte(&tag);
        PrefBlobAddByte(output, tag);
        if (tag == 'f') {
            if (!flags(&reader))
                return false;
        } else if (tag == 'k') {
            if (!CopyOldKeys(&reader, output))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

bool Acct1To2 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    return ConvertFlagChunks(bytes, data, output, [output](PrefBlobReader * reader) {
        uint16_t a;
        if (!reader->Word(&a))
            return false;
        PrefBlobAddWord(output, 0x0078);
        PrefBlobAddWord(output, (a & 0x38u) | (~a & 0x40u));
        return true;
    });
}

bool Acct2To3 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    return ConvertFlagChunks(bytes, data, output, [output](PrefBlobReader * reader) {
        PrefBlobAddByte(output, 2);
        return CopyBytes(reader, 4, output);
    });
}

bool HidesAtVersion4 (uint32_t key) {
    for (unsigned id = 44; id <= 72; ++id) {
        if (s_windowInfo[id].key == key)
            return true;
    }
    return false;
}

bool CopyWindows (PrefBlobReader * reader, TArray<uint8_t> * output) {
    uint8_t n;
    if (!reader->Byte(&n))
        return false;
    PrefBlobAddByte(output, n);
    const uint8_t * presence = reader->pos;
    if (!CopyBytes(reader, n, output))
        return false;
    for (uint32_t key = 0; key < 8u * n; ++key) {
        if (!(presence[key / 8] >> (key % 8) & 1))
            continue;
        uint8_t flagByte;
        if (!reader->Byte(&flagByte))
            return false;
        if (HidesAtVersion4(key))
            flagByte &= (uint8_t) ~PREF_WINDOW_VISIBLE;
        PrefBlobAddByte(output, flagByte);
        if (!CopyBytes(reader, PrefBlobWindowPairBytes(flagByte), output))
            return false;
    }
    return true;
}

bool Acct3To4 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    PrefBlobReader reader;
    if (!StartStage(bytes, data, output, &reader))
        return false;
    while (reader.Left()) {
        uint8_t tag, count = 0;
        reader.Byte(&tag);
        PrefBlobAddByte(output, tag);
        unsigned lengthAt = output->Count();
        PrefBlobAddWord(output, 0);
        bool good;
        switch (tag) {
            case 'f':
            case 'k':
            case 's':
                good = reader.Byte(&count);
                PrefBlobAddByte(output, count);
                good = good && CopyBytes(&reader, 2u * count, output);
                break;
            case 'w': good = CopyWindows(&reader, output); break;
            default:  good = false; break;
        }
        unsigned length = output->Count() - lengthAt - 2;
        if (!good || length > 0xFFFF)
            return false;
        (*output)[lengthAt]     = (uint8_t) length;
        (*output)[lengthAt + 1] = (uint8_t) (length >> 8);
    }
    return true;
}

bool RaiseVersion (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    PrefBlobReader reader;
    return StartStage(bytes, data, output, &reader) && CopyBytes(&reader, reader.Left(), output);
}

bool Char2To3 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    PrefBlobReader reader;
    uint8_t        flags;
    if (!StartStage(bytes, data, output, &reader) || !reader.Byte(&flags))
        return false;
    unsigned pairs = reader.Left() / 2;
    if (reader.Left() % 2 || pairs > 0xFF)
        return false;
    PrefBlobAddByte(output, 'f');
    PrefBlobAddWord(output, (flags & 1 ? 0x08u : 0) | (flags & 2 ? 0x10u : 0) | (flags & 4 ? 0x20u : 0));
    if (pairs) {
        PrefBlobAddByte(output, 'k');
        PrefBlobAddByte(output, pairs);
        CopyBytes(&reader, 2 * pairs, output);
    }
    return true;
}

bool Char3To4 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    return ConvertFlagChunks(bytes, data, output, [output](PrefBlobReader * reader) {
        uint16_t w;
        if (!reader->Word(&w))
            return false;
        PrefBlobAddWord(output, w);
        PrefBlobAddWord(output, w);
        return true;
    });
}

bool Char4To5 (unsigned bytes, const void * data, void *, TArray<uint8_t> * output) {
    PrefBlobReader reader;
    if (!StartStage(bytes, data, output, &reader))
        return false;
    while (reader.Left()) {
        uint8_t tag, count = 0;
        reader.Byte(&tag);
        if (tag == 'f') {
            PrefBlobAddByte(output, 'f');
            PrefBlobAddWord(output, 5);
            PrefBlobAddByte(output, 2);
            if (!CopyBytes(&reader, 4, output))
                return false;
        } else if (tag == 'k') {
            if (!reader.Byte(&count) || !reader.Skip(2u * count))
                return false;
        } else if (tag == 'w') {
            if (!reader.Byte(&count))
                return false;
            for (unsigned i = 0; i < count; ++i) {
                uint8_t key, flagByte;
                if (!reader.Byte(&key) || !reader.Byte(&flagByte) || !reader.Skip(PrefBlobWindowPairBytes(flagByte)))
                    return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// By the version a stage starts from; null where no stage exists.
constexpr FConvertStage s_acctStages[PREF_ACCT_VERSION] = {
    nullptr, Acct1To2, Acct2To3, Acct3To4, RaiseVersion, RaiseVersion, RaiseVersion, RaiseVersion,
};
constexpr FConvertStage s_charStages[PREF_CHAR_VERSION] = { nullptr, nullptr, Char2To3, Char3To4, Char4To5 };

} // namespace

bool PrefDataConvert (unsigned location, unsigned bytes, const void * data, TArray<uint8_t> * output) {
    ASSERT(bytes >= 2 && data);
    unsigned version = ((const uint8_t *) data)[0] | ((const uint8_t *) data)[1] << 8;
    unsigned current;
    const FConvertStage * stages;
    switch (location) {
        case PREF_LOCATION_ACCT:
            current = PREF_ACCT_VERSION;
            stages  = s_acctStages;
            break;
        case PREF_LOCATION_CHAR:
            current = PREF_CHAR_VERSION;
            stages  = s_charStages;
            break;
        default:
            ASSERT_SWITCH(location);
            return false;
    }
    ASSERT(version < current);
    output->SetCount(0);
    if (ConvertRunStages(bytes, data, version, current, stages, nullptr, output) != current)
        return false;
    const uint8_t * filteredVersionPtr = output->Ptr();
    ASSERT(filteredVersionPtr);
    ASSERT((unsigned) (filteredVersionPtr[0] | filteredVersionPtr[1] << 8) == current);
    return true;
}
