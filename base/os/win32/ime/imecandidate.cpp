// IMM32 candidate lists and reading strings.
//
// The candidate list comes from the IME and is checked like any outside
// data: every offset and string must lie inside the list it came with.
// Readings of IMEs without a GetReadingString export are read from the
// IME's private block at places only its known versions use; those layouts
// are the 32-bit IMEs' own, so a 64-bit build reads none of them.

#include "base/os/win32/ime/imeinputlocal.h"
#include "base/os/win32/osreg.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"

#include <algorithm>
#include <cstddef>

namespace {

// A candidate list larger than this is no list an IME builds.
constexpr DWORD    CANDIDATE_LIST_BYTES_MAX = 1u << 20;
constexpr unsigned READING_CHARS_MAX        = 255;
// Pages of simplified-Chinese IMEs are cut by the characters they show.
constexpr unsigned CHS_PAGE_CHARS           = 9;

struct CandidateList {
    const CANDIDATELIST * list;
    DWORD                 bytes;

    const wchar_t * String (unsigned index, unsigned * length) const {
        DWORD offset = list->dwOffset[index];
        const wchar_t * text = (const wchar_t *) ((const uint8_t *) list + offset);
        unsigned limit = (bytes - offset) / sizeof(wchar_t);
        unsigned chars = 0;
        while (chars < limit && text[chars])
            ++chars;
        *length = chars;
        return text;
    }
};

bool CheckList (const CANDIDATELIST * list, DWORD bytes) {
    size_t headerBytes = offsetof(CANDIDATELIST, dwOffset);
    if (bytes < headerBytes || list->dwSize > bytes)
        return false;
    if (list->dwCount > (bytes - headerBytes) / sizeof(DWORD))
        return false;
    for (DWORD i = 0; i < list->dwCount; ++i) {
        DWORD offset = list->dwOffset[i];
        if (offset < headerBytes + list->dwCount * sizeof(DWORD) || offset >= bytes || (offset & 1))
            return false;
    }
    return true;
}

void * BuildCandidates (const CandidateList & candidates) {
    const ImeState &      state = ImeGetState();
    const ImeIdCache &    id    = ImeGetId(state.layout);
    const CANDIDATELIST & list  = *candidates.list;
    unsigned count     = list.dwCount;
    unsigned selection = list.dwSelection;
    // A list without a page size shows full pages.
    unsigned pageSize  = std::min(list.dwPageSize ? (unsigned) list.dwPageSize : IME_CANDIDATE_PAGE_MAX,
                                  IME_CANDIDATE_PAGE_MAX);
    unsigned pageStart = list.dwPageStart;
    if (state.language == IME_LANG_JPN && (selection < pageStart || selection >= pageStart + pageSize))
        pageStart = selection - selection % pageSize;
    unsigned pageEnd = std::min(pageStart + pageSize, count);

    if (state.language == IME_LANG_CHS && (id.identified || id.subId == 4)) {
        unsigned total = 0, start = 0, index = 0;
        for (; index < count; ++index) {
            unsigned        length;
            const wchar_t * text = candidates.String(index, &length);
            length               = ImeCandidateChars(text, length);
            total += length;
            if (total > CHS_PAGE_CHARS) {
                if (index > selection)
                    break;
                start = index;
                total = length;
            }
        }
        pageStart = start;
        pageEnd   = std::min(index, start + IME_CANDIDATE_PAGE_MAX);
        pageSize  = pageEnd - pageStart;
    }

    int selected = (int) selection;
    if (state.language == IME_LANG_KOR ||
        ((state.language == IME_LANG_CHT || state.language == IME_LANG_CHS) && !id.identified))
        selected = -1;

    const wchar_t * strings[IME_CANDIDATE_PAGE_MAX];
    unsigned        lengths[IME_CANDIDATE_PAGE_MAX];
    unsigned        shown = 0;
    for (unsigned index = pageStart; index < pageEnd && shown < IME_CANDIDATE_PAGE_MAX; ++index, ++shown)
        strings[shown] = candidates.String(index, &lengths[shown]);
    ImeCandidateHead head = { state.vertical, count, state.layoutFlag, selected, pageStart, pageSize };
    return ImeBuildCandidateList(head, strings, lengths, shown);
}

// ---------------------------------------------------------------------------
// Reading strings
// ---------------------------------------------------------------------------

struct Reading {
    wchar_t  text[READING_CHARS_MAX];
    unsigned chars = 0;
    int      error = -1;
};

#ifdef __i386__
// The input context as 32-bit IMEs lay it out.
STATIC_ASSERT(offsetof(ImeInputContext, hPrivate) == 292);
STATIC_ASSERT(sizeof(ImeInputContext) == 320);

void ReadNarrow (const char text[], unsigned bytes, Reading * reading) {
    const ImeState & state = ImeGetState();
    for (unsigned i = 0; i < bytes && reading->chars < READING_CHARS_MAX; ++i) {
        unsigned width = (state.leadBytes[(uint8_t) text[i]] && i + 1 < bytes) ? 2 : 1;
        wchar_t  ch    = 0;
        if (!MultiByteToWideChar(state.codePage, 0, text + i, (int) width, &ch, 1))
            ch = (uint8_t) text[i];
        reading->text[reading->chars++] = ch;
        i += width - 1;
    }
}

struct PrivateLayout {
    uint32_t id;
    DWORD    sizeAbove;
    unsigned pointerAt;
    int      innerPointerAt;  // -1: the first pointer leads to the data itself
    unsigned stringAt;
    unsigned lengthAt;
    unsigned errorAt;
    bool     narrow;
};

constexpr PrivateLayout s_layouts[] = {
    { 0x4010804, 28, 32, -1, 56, 156, 160, false },
    { 0x4020804, 32, 32, -1, 64, 96, 100, false },
    { 0x4020404, 24, 24, -1, 56, 156, 160, false },
    { 0x4030404, 24, 24, -1, 56, 156, 160, false },
    { 0x4040404, 24, 24, -1, 56, 156, 160, false },
    { 0x5000404, 12, 12, 32, 64, 80, 84, true },
    { 0x5010404, 4, 4, 24, 64, 96, 100, false },
    { 0x5020404, 4, 4, 24, 64, 96, 100, false },
    { 0x5030804, 4, 4, 24, 64, 96, 100, false },
    { 0x6000804, 4, 4, 24, 64, 96, 100, false },
};

uint32_t ReadU32 (const uint8_t * at) {
    return *(const uint32_t *) at;
}

void ReadPrivateBlock (const ImeImmApi & imm, HIMC context, const ImeIdCache & id, Reading * reading) {
    const PrivateLayout * layout = nullptr;
    for (const PrivateLayout & entry : s_layouts) {
        if (entry.id == id.id)
            layout = &entry;
    }
    if (!layout || !imm.lockIMC || !imm.unlockIMC || !imm.lockIMCC || !imm.unlockIMCC || !imm.getIMCCSize)
        return;
    ImeInputContext * input = imm.lockIMC(context);
    if (!input)
        return;
    HIMCC privateBlock = input->hPrivate;
    const uint8_t * block = privateBlock ? (const uint8_t *) imm.lockIMCC(privateBlock) : nullptr;
    if (block) {
        if (imm.getIMCCSize(privateBlock) > layout->sizeAbove) {
            PrivateLayout entry = *layout;
            if (entry.id == 0x4010804 && id.versionLow < 2)
                entry.pointerAt = 28;
            bool w9x = (GetVersion() & 0x80000000) != 0;
            if (entry.id == 0x4020804 && w9x) {
                entry.lengthAt = 80;
                entry.errorAt  = 84;
                entry.narrow   = true;
            }
            const uint8_t * data = (const uint8_t *) (uintptr_t) ReadU32(block + entry.pointerAt);
            if (data && entry.innerPointerAt >= 0)
                data = (const uint8_t *) (uintptr_t) ReadU32(data + entry.innerPointerAt);
            if (data) {
                unsigned length = ReadU32(data + entry.lengthAt);
                int      error  = (int) ReadU32(data + entry.errorAt);
                if (entry.id == 0x4010804)
                    error = (int) std::min((unsigned) error, length);
                if (entry.narrow) {
                    ReadNarrow((const char *) (data + entry.stringAt), std::min(length, READING_CHARS_MAX * 2), reading);
                } else {
                    reading->chars = std::min(length, READING_CHARS_MAX);
                    memcpy(reading->text, data + entry.stringAt, reading->chars * sizeof(wchar_t));
                }
                reading->error = error;
            }
        }
        imm.unlockIMCC(privateBlock);
    }
    imm.unlockIMC(context);
}
#else
void ReadPrivateBlock (const ImeImmApi &, HIMC, const ImeIdCache &, Reading *) {}
#endif

unsigned Horizontal (HKL layout, uint32_t id) {
    uint32_t handle = (uint32_t) (uintptr_t) layout;
    if (handle == 0xE0040804 || handle == 0xE0090404 || handle == 0xE00E0804)
        return 1;
    if (LOWORD(id) != 0x404)
        return 0;
    if (ImeGetState().language != IME_LANG_CHT)
        ErrorAssert("s_imeCurLang == IME_LANG_CHT", __FILE__, __LINE__);
    unsigned version = HIWORD(id);
    wchar_t  keyName[MAX_PATH];
    StrPrintf(keyName, arrsize(keyName), L"software\\microsoft\\windows\\currentversion\\%s",
              version < 0x0501 ? L"TINTLGNT" : L"MSTCIPH");
    HKEY     key     = RegKeyOpen(HKEY_CURRENT_USER, keyName, KEY_READ);
    uint32_t mapping = 0;
    bool     read    = RegValueReadNumber(key, L"keyboard mapping", &mapping);
    RegKeyClose(key);
    if (!read)
        return 0;
    unsigned low = mapping & 0xFF;
    if (version <= 0x0500)
        return low == 0x22 || low == 0x23;
    if (version == 0x0501 || version == 0x0502)
        return low >= 0x22 && low <= 0x24;
    return 0;
}

} // namespace

void * ImeCandidateRecord (HWND window) {
    const ImeImmApi & imm = *ImeImm();
    if (!imm.getContext || !imm.getCandidateListW)
        return nullptr;
    HIMC context = imm.getContext(window);
    if (!context)
        return nullptr;
    void * record = nullptr;
    DWORD  bytes  = imm.getCandidateListW(context, 0, nullptr, 0);
    if (bytes && bytes <= CANDIDATE_LIST_BYTES_MAX) {
        auto * list = (CANDIDATELIST *) MEM_ALLOC_ZERO(bytes);
        DWORD  got  = imm.getCandidateListW(context, 0, list, bytes);
        if (got && got <= bytes && CheckList(list, got))
            record = BuildCandidates({ list, got });
        MemFree(list);
    }
    imm.releaseContext(window, context);
    return record;
}

void * ImeReadingRecord (HWND window) {
    const ImeImmApi &  imm   = *ImeImm();
    const ImeState &   state = ImeGetState();
    const ImeIdCache & id    = ImeGetId(state.layout);
    if (!id.identified || !imm.getContext)
        return nullptr;
    HIMC context = imm.getContext(window);
    if (!context)
        return nullptr;
    Reading  reading;
    unsigned horizontal;
    if (imm.getReadingString) {
        INT  error = -1;
        BOOL vertical = FALSE;
        UINT maxChars = 0;
        UINT chars    = imm.getReadingString(context, 0, nullptr, &error, &vertical, &maxChars);
        if (chars) {
            TArray<wchar_t> buffer;
            buffer.SetCount(std::min(chars, 4096u));
            chars         = imm.getReadingString(context, buffer.Count(), buffer.Ptr(), &error, &vertical, &maxChars);
            reading.chars = std::min({ chars, buffer.Count(), READING_CHARS_MAX });
            memcpy(reading.text, buffer.Ptr(), reading.chars * sizeof(wchar_t));
        }
        reading.error = error;
        horizontal    = !vertical;
    } else {
        ReadPrivateBlock(imm, context, id, &reading);
        horizontal = Horizontal(state.layout, id.id);
    }
    int cursor = (reading.error >= 0 && (unsigned) reading.error < reading.chars) ? reading.error : -1;
    void * record = ImeBuildReading(horizontal, reading.text, reading.chars, cursor);
    imm.releaseContext(window, context);
    return record;
}
