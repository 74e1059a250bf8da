// The per-thread string cache: string files registered per language, read
// whole when a decode needs one of their strings, and the strings kept until
// they have been idle for a minute. String files are outside data: every
// record is bounds-checked before it is stored, and nothing here reads past
// the file or past a stored record.

#include "engine/text/textlocal.h"

#include "base/crypt/crypt.h"
#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <new>

namespace {

// Characters of the packed codes 1..31.
const wchar_t s_packedChars[32] = {
    0,    L'0', L'1', L'2', L'3', L'4', L'5', L'6', L's', L't', L'r', L'n', L'u', L'm', L'(', L')',
    L'[', L']', L'<', L'>', L'%', L'#', L'/', L':', L'-', L'\'', L'"', L' ', L',', L'.', L'!', L'\n',
};
constexpr unsigned PACKED_CODE_BASE = 32;
constexpr wchar_t  SCREENED_CHAR    = 0x1A;
// A record of no characters: raw UTF-16, as bits 16 and base 0 mean.
constexpr uint8_t  EMPTY_RECORD[TEXT_RECORD_HEADER_BYTES] = { TEXT_RECORD_HEADER_BYTES, 0, 0, 0, 16, 0 };

unsigned ReadU16 (const uint8_t * data) {
    return (unsigned) data[0] | (unsigned) data[1] << 8;
}

unsigned RecordBytes (const uint8_t record[]) {
    return ReadU16(record);
}

void DeleteEntry (TextContext * context, TextCacheEntry * entry) {
    context->cacheEntries.Remove(entry);
    MemFree(entry->data);
    entry->~TextCacheEntry();
    MemFree(entry);
}

// Every waiter, last first, receives the string. A waiter may ask for the
// same string again; it is served in the same loop.
void Deliver (TextCacheEntry * entry) {
    entry->readyLink.Unlink();
    while (entry->waiters.Count())
        TextDecodeReceive(entry->waiters.Pop(), entry->index, entry->data);
}

// The entry, just used.
TextCacheEntry * TouchEntry (TextContext * context, unsigned language, unsigned index, bool create) {
    TextCacheEntry * entry = context->cacheEntries.Find({ index, language });
    if (!entry) {
        if (!create)
            return nullptr;
        entry = new (MEM_ALLOC_ZERO(sizeof(TextCacheEntry))) TextCacheEntry();
        entry->index    = index;
        entry->language = language;
        context->cacheEntries.Add(entry);
    }
    entry->lastUse = context->cacheClock;
    context->cacheEntries.MoveToTail(entry);
    return entry;
}

void StoreRecord (TextContext * context, unsigned language, unsigned index, const uint8_t record[]) {
    unsigned         bytes = RecordBytes(record);
    TextCacheEntry * entry = TouchEntry(context, language, index, bytes > TEXT_RECORD_HEADER_BYTES);
    if (entry && !entry->data)
        entry->data = (uint8_t *) MEM_DUP(record, bytes);
}

} // namespace

bool TextCacheReadRecords (TextContext * context, const TextFileSet & set, const uint8_t data[], unsigned size) {
    // The empty string: {bytes 6, base 0, bits 16, no key}.
    static const uint8_t EMPTY_RECORD[TEXT_RECORD_HEADER_BYTES] = { TEXT_RECORD_HEADER_BYTES, 0, 0, 0, 16, 0 };
    unsigned offset = 0;
    for (unsigned index = set.firstString; index < set.endString; ++index) {
        // A file whose records end before its range holds empty strings
        // after them; it is not damaged.
        if (offset && offset == size) {
            StoreRecord(context, set.language, index, EMPTY_RECORD);
            continue;
        }
        bool valid = size - offset >= TEXT_RECORD_HEADER_BYTES;
        if (valid) {
            unsigned bytes = RecordBytes(data + offset);
            unsigned bits  = data[offset + 4];
            valid = bytes >= TEXT_RECORD_HEADER_BYTES && bytes <= size - offset && bits >= 1 && bits <= 16;
            if (valid) {
                StoreRecord(context, set.language, index, data + offset);
                offset += bytes;
            }
        }
        if (!valid) {
            LogPrintf(LOG_ERROR, "Invalid text string file data at language %u string %u", set.language, index);
            return false;
        }
    }
    return true;
}

namespace {

bool PollDue (unsigned old, unsigned waited) {
    if (!old)
        return true;
    if (old <= TEXT_POLL_FAST_MS)
        return (old >> 5) != (waited >> 5);
    return (old >> 7) != (waited >> 7);
}

void PollFile (TextContext * context, TextFileSet * set, unsigned elapsedMs) {
    unsigned old  = set->waitedMs;
    set->waitedMs = old + elapsedMs;
    if (!PollDue(old, set->waitedMs))
        return;

    if (uint32_t fileId = ExtractArchiveFileId(set->path, nullptr); fileId && !set->downloadRequested) {
        ASSERT(context->m_downloadFunc);
        set->downloadRequested = true;
        context->m_downloadFunc(fileId);
    }
    if (!set->file) {
        set->file = FileOpen(set->path, FILE_OPEN_READ, nullptr);
        if (!set->file)
            return;
    }
    if (!FileIsReady(set->file))
        return;

    unsigned     size;
    const void * data  = FileGetData(set->file, &size);
    bool         valid = TextCacheReadRecords(context, *set, (const uint8_t *) data, data ? size : 0);
    FileReleaseData(set->file, data);
    HandleClose(set->file);
    set->file     = nullptr;
    set->waitedMs = 0;
    set->pendingLink.Unlink();
    if (!valid)
        return;

    for (unsigned index = set->firstString; index < set->endString; ++index) {
        TextCacheEntry * entry = context->cacheEntries.Find({ index, set->language });
        if (entry && entry->data)
            Deliver(entry);
    }
}

void UnloadIdle (TextContext * context) {
    for (unsigned deleted = 0; deleted < TEXT_CACHE_UNLOAD_MAX; ++deleted) {
        TextCacheEntry * entry = context->cacheEntries.Head();
        if (!entry || !entry->data || entry->waiters.Count() ||
            context->cacheClock - entry->lastUse <= TEXT_CACHE_IDLE_MS)
            return;
        DeleteEntry(context, entry);
    }
}

} // namespace

void TextSetDownloadFunc (FTextDownload download, unsigned stringsPerFile) {
    ASSERT(stringsPerFile);
    TextContext * context      = TextGetContext();
    context->m_downloadFunc   = download;
    context->m_stringsPerFile = stringsPerFile;
}

void TextSetLanguageFiles (unsigned language, unsigned fileCount, const wchar_t * const paths[]) {
    ASSERT(language < LANGUAGES);
    TextContext * context = TextGetContext();
    ASSERT(context->m_stringsPerFile);
    TExactArray<TextFileSet> & files = context->m_fileArray[language];
    ASSERT(!files.Count());
    ASSERT(paths || !fileCount);
    files.SetAlloc(fileCount, fileCount);
    for (unsigned n = 0; n < fileCount; ++n) {
        TextFileSet & set = files[n];
        ASSERT(paths[n]);
        set.downloadRequested = false;
        set.waitedMs          = 0;
        set.path              = StrDup(paths[n]);
        set.file              = nullptr;
        set.language          = language;
        set.firstString       = n * context->m_stringsPerFile;
        set.endString         = (n + 1) * context->m_stringsPerFile;
    }
}

void TextCacheRequest (TextContext * context, unsigned language, unsigned index, TextDecodeRequest * request) {
    ASSERT(language < LANGUAGES);
    TExactArray<TextFileSet> & files = context->m_fileArray[language];
    ASSERT(context->m_stringsPerFile);
    unsigned file = index / context->m_stringsPerFile;

    TextCacheEntry * entry = TouchEntry(context, language, index, true);
    entry->waiters.Add(request);
    // A text from outside may name any id: one that no file holds reads as
    // the empty string.
    if (file >= files.Count() && !entry->data) {
        LogPrintf(LOG_ERROR, "Text: string %u is beyond the string files of language %u", index, language);
        entry->data = (uint8_t *) MEM_DUP(EMPTY_RECORD, sizeof(EMPTY_RECORD));
    }
    if (entry->data)
        context->cacheReady.LinkTail(entry);
    else
        context->awaitedFiles.LinkTail(&files[file]);
}

void TextUpdate (unsigned elapsedMs) {
    TextContext * context = TextGetContext();
    context->cacheClock += elapsedMs;
    UnloadIdle(context);

    // A poll unlinks the set it reads; a set unlinked by a nested update ends
    // the walk, and the rest are polled next time.
    for (TextFileSet * set = context->awaitedFiles.Head(); set;) {
        TextFileSet * next = context->awaitedFiles.Next(set);
        PollFile(context, set, elapsedMs);
        set = next;
    }

    while (TextCacheEntry * entry = context->cacheReady.Head())
        Deliver(entry);
}

const wchar_t * TextRecordToChars (TextContext * context, const uint8_t record[], uint64_t key) {
    unsigned        payloadBytes = RecordBytes(record) - TEXT_RECORD_HEADER_BYTES;
    unsigned        base         = ReadU16(record + 2);
    unsigned        bits         = record[4];
    const uint8_t * payload      = record + TEXT_RECORD_HEADER_BYTES;
    ASSERT(bits >= 1 && bits <= 16);

    TArray<uint8_t> & work = context->workBytes;
    if (key) {
        uint8_t material[8];
        for (unsigned i = 0; i < 8; ++i)
            material[i] = (uint8_t) (key >> (8 * i));
        TArray<uint8_t> derived;
        CryptDeriveKey(CRYPT_ALGORITHM_RC4, 0, sizeof(material), material, &derived);
        HCryptKey cipher = CryptKeyCreate(CRYPT_ALGORITHM_RC4, derived.Count(), derived.Ptr());
        CryptProcess(cipher, &work, payloadBytes, payload);
        HandleClose(cipher);
    } else {
        // An empty string has no payload, and its work array no storage yet.
        work.SetCount(payloadBytes);
        if (payloadBytes)
            MemCopy(work.Ptr(), payload, payloadBytes);
    }

    TArray<wchar_t> & out = context->decodedString;
    out.ShrinkCount(0);
    auto add = [&out] (unsigned ch) {
        out.Add(ch && ch < STRING_CHAR_FIRST ? SCREENED_CHAR : (wchar_t) ch);
    };
    if (!base && bits == 16 && !(payloadBytes % 2)) {
        out.Reserve(payloadBytes / 2 + 1);
        for (unsigned i = 0; i < payloadBytes; i += 2) {
            unsigned ch = ReadU16(work.Ptr() + i);
            if (!ch)
                break;
            add(ch);
        }
    } else {
        unsigned codes = payloadBytes * 8 / bits + 1;
        for (unsigned k = 0; k < codes; ++k) {
            unsigned code = 0;
            for (unsigned b = 0; b < bits; ++b) {
                unsigned bit = k * bits + b;
                if (bit / 8 < payloadBytes && (work[bit / 8] >> (bit % 8) & 1))
                    code |= 1u << b;
            }
            if (!code)
                break;
            add(code < PACKED_CODE_BASE ? s_packedChars[code] : (base + code - PACKED_CODE_BASE) & 0xFFFF);
        }
    }
    out.Add(0);
    return out.Ptr();
}

void TextCacheDestroy (TextContext * context) {
    while (TextCacheEntry * entry = context->cacheEntries.Head())
        DeleteEntry(context, entry);
    for (TExactArray<TextFileSet> & files : context->m_fileArray) {
        for (TextFileSet & set : files) {
            HandleCloseSafe(set.file);
            MemFree(set.path);
        }
        files.Destroy();
    }
}
