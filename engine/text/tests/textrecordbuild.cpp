#include "engine/text/tests/textrecordbuild.h"

#include "base/crypt/crypt.h"

#include <algorithm>

namespace {

const wchar_t s_table[] = L"\0" L"0123456strnum()[]<>%#/:-'\" ,.!\n";

} // namespace

TextBytes TextRecordBuild (unsigned base, unsigned bits, const TextBytes & payload, uint64_t key) {
    unsigned  bytes = (unsigned) payload.size() + 6;
    TextBytes record(bytes);
    record[0] = (uint8_t) bytes;
    record[1] = (uint8_t) (bytes >> 8);
    record[2] = (uint8_t) base;
    record[3] = (uint8_t) (base >> 8);
    record[4] = (uint8_t) bits;
    if (!key) {
        std::copy(payload.begin(), payload.end(), record.begin() + 6);
        return record;
    }
    uint8_t material[8];
    for (unsigned i = 0; i < 8; ++i)
        material[i] = (uint8_t) (key >> (8 * i));
    TArray<uint8_t> derived;
    TArray<uint8_t> enciphered;
    CryptDeriveKey(CRYPT_ALGORITHM_RC4, 0, sizeof(material), material, &derived);
    HCryptKey cipher = CryptKeyCreate(CRYPT_ALGORITHM_RC4, derived.Count(), derived.Ptr());
    CryptProcess(cipher, &enciphered, (unsigned) payload.size(), payload.data());
    HandleClose(cipher);
    std::copy(enciphered.begin(), enciphered.end(), record.begin() + 6);
    return record;
}

TextBytes TextRecordRaw (const std::wstring & text, uint64_t key) {
    TextBytes payload;
    for (wchar_t ch : text) {
        payload.push_back((uint8_t) ch);
        payload.push_back((uint8_t) (ch >> 8));
    }
    return TextRecordBuild(0, 16, payload, key);
}

TextBytes TextRecordPacked (unsigned base, unsigned bits, const std::vector<unsigned> & codes, uint64_t key) {
    TextBytes payload((codes.size() * bits + 7) / 8);
    for (size_t k = 0; k < codes.size(); ++k) {
        for (unsigned b = 0; b < bits; ++b) {
            size_t bit = k * bits + b;
            if (codes[k] >> b & 1)
                payload[bit / 8] |= (uint8_t) (1 << (bit % 8));
        }
    }
    return TextRecordBuild(base, bits, payload, key);
}

TextBytes TextRecordPackText (unsigned base, unsigned bits, const std::wstring & text) {
    std::vector<unsigned> codes;
    for (wchar_t ch : text) {
        unsigned code = 1;
        while (code < 32 && s_table[code] != ch)
            ++code;
        codes.push_back(code < 32 ? code : (unsigned) (ch - base + 32) & 0xFFFF);
    }
    return TextRecordPacked(base, bits, codes);
}

TextBytes TextFileBuild (const std::vector<TextBytes> & records) {
    TextBytes file;
    for (const TextBytes & record : records)
        file.insert(file.end(), record.begin(), record.end());
    return file;
}
