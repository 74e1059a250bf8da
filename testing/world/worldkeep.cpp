#include "testing/world/worldkeep.h"

#include "testing/world/world.h"
#include "testing/world/worldput.h"

#include "base/rtl/crc.h"
#include "base/rtl/handle.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

const uint8_t      WORLD_KEEP_MAGIC[4] = { 'Q', 'V', 'W', 'K' };
constexpr uint32_t WORLD_KEEP_VERSION  = 1;
const wchar_t      WORLD_KEEP_FILE[]   = L"world.kept";

void WorldKeepPutText (std::vector<uint8_t> * out, const std::wstring & text) {
    WorldPutU16(out, (uint32_t) text.size());
    for (wchar_t unit : text)
        WorldPutU16(out, (uint32_t) unit);
}

void WorldKeepPutBytes (std::vector<uint8_t> * out, const std::vector<uint8_t> & bytes) {
    WorldPutU32(out, (uint32_t) bytes.size());
    out->insert(out->end(), bytes.begin(), bytes.end());
}

// Reads fields off the front of a buffer; every read after a failed one fails.
class WorldKeepReader {
public:
    WorldKeepReader (const uint8_t * data, size_t bytes) : m_data(data), m_left(bytes) {}

    bool Bytes (void * out, size_t bytes) {
        if (!m_ok || bytes > m_left)
            return m_ok = false;
        memcpy(out, m_data, bytes);
        m_data += bytes;
        m_left -= bytes;
        return true;
    }
    uint32_t U32 () {
        uint8_t b[4] = {};
        Bytes(b, sizeof(b));
        return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t) b[3] << 24;
    }
    uint32_t U16 () {
        uint8_t b[2] = {};
        Bytes(b, sizeof(b));
        return b[0] | b[1] << 8;
    }
    // A count above max fails the reader.
    uint32_t Count (uint32_t count, uint32_t max) {
        if (count > max)
            m_ok = false;
        return m_ok ? count : 0;
    }
    std::wstring Text (uint32_t max) {
        std::wstring text(Count(U16(), max), L'\0');
        for (wchar_t & unit : text)
            unit = (wchar_t) U16();
        return text;
    }
    std::vector<uint8_t> Block (uint32_t max) {
        std::vector<uint8_t> block(Count(U32(), max));
        if (!block.empty())
            Bytes(block.data(), block.size());
        return block;
    }
    bool Ok () const { return m_ok; }
    bool Done () const { return m_ok && !m_left; }

private:
    const uint8_t * m_data;
    size_t          m_left;
    bool            m_ok = true;
};

} // namespace

std::vector<uint8_t> WorldKeepEncode (const std::vector<WorldKeptAccount> & accounts) {
    std::vector<uint8_t> out(WORLD_KEEP_MAGIC, WORLD_KEEP_MAGIC + sizeof(WORLD_KEEP_MAGIC));
    WorldPutU32(&out, WORLD_KEEP_VERSION);
    WorldPutU32(&out, (uint32_t) accounts.size());
    for (const WorldKeptAccount & account : accounts) {
        WorldKeepPutText(&out, account.email);
        WorldPutU32(&out, account.licenceVersion);
        WorldPutU32(&out, (uint32_t) account.characters.size());
        for (const WorldCharacter & character : account.characters) {
            WorldKeepPutText(&out, character.name);
            out.insert(out.end(), character.id, character.id + sizeof(character.id));
            WorldKeepPutBytes(&out, character.summary);
        }
        WorldKeepPutBytes(&out, account.accountData);
    }
    WorldPutU32(&out, CrcCompute(0, out.data(), out.size()));
    return out;
}

bool WorldKeepDecode (const std::vector<uint8_t> & bytes, std::vector<WorldKeptAccount> * accounts) {
    // The checksum first: the counts below are then the writer's own.
    if (bytes.size() < sizeof(WORLD_KEEP_MAGIC) + 12)
        return false;
    const size_t    body = bytes.size() - 4;
    WorldKeepReader tail(bytes.data() + body, 4);
    if (tail.U32() != CrcCompute(0, bytes.data(), body) || memcmp(bytes.data(), WORLD_KEEP_MAGIC, 4))
        return false;
    WorldKeepReader in(bytes.data() + 4, body - 4);
    if (in.U32() != WORLD_KEEP_VERSION)
        return false;
    std::vector<WorldKeptAccount> read(in.Count(in.U32(), WORLD_KEEP_ACCOUNTS_MAX));
    for (WorldKeptAccount & account : read) {
        account.email          = in.Text(WORLD_KEEP_TEXT_MAX);
        account.licenceVersion = in.U32();
        account.characters.resize(in.Count(in.U32(), WORLD_KEEP_CHARACTERS_MAX));
        for (WorldCharacter & character : account.characters) {
            character.name = in.Text(WORLD_KEEP_TEXT_MAX);
            in.Bytes(character.id, sizeof(character.id));
            character.summary = in.Block(WORLD_KEEP_SUMMARY_MAX);
        }
        account.accountData = in.Block(WORLD_KEEP_DATA_MAX);
    }
    if (!in.Done())
        return false;
    *accounts = std::move(read);
    return true;
}

std::wstring WorldBesideConfig (const std::wstring & configPath, const std::wstring & name) {
    const size_t slash = configPath.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : configPath.substr(0, slash + 1)) + name;
}

std::wstring WorldKeepPath (const std::wstring & configPath) {
    return WorldBesideConfig(configPath, WORLD_KEEP_FILE);
}

bool WorldKeepLoad (const std::wstring & path, std::vector<WorldKeptAccount> * accounts) {
    HFile file = FileOpen(path.c_str(), FILE_OPEN_READ, nullptr);
    if (!file)
        return false;
    unsigned             size = 0;
    const void *         data = FileGetData(file, &size);
    std::vector<uint8_t> bytes((const uint8_t *) data, (const uint8_t *) data + (data ? size : 0));
    FileReleaseData(file, data);
    HandleClose(file);
    if (WorldKeepDecode(bytes, accounts))
        return true;
    WorldPrint(L"world: the kept accounts %s are damaged; the defaults replace them", path.c_str());
    return false;
}

// Whole and at once: the file is written beside its place and renamed over
// it, so that a reader, or a world ended in between, finds the old file or
// the new one, never a part.
bool WorldKeepSave (const std::wstring & path, const std::vector<WorldKeptAccount> & accounts) {
    const std::vector<uint8_t> bytes = WorldKeepEncode(accounts);
    const std::filesystem::path target(path), written(path + L".new");
    std::error_code             error;
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write((const char *) bytes.data(), (std::streamsize) bytes.size());
        if (!out.flush())
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        std::filesystem::rename(written, target, error);
    if (error) {
        WorldPrint(L"world: the kept accounts %s cannot be written", path.c_str());
        return false;
    }
    return true;
}

void WorldKeepRestore (const std::wstring & keepPath, std::vector<WorldAccount> * accounts) {
    std::vector<WorldKeptAccount> kept;
    if (!WorldKeepLoad(keepPath, &kept))
        kept.clear();
    // An account the file does not hold yet starts from the configuration.
    bool whole = !kept.empty();
    for (WorldAccount & account : *accounts) {
        auto saved = std::find_if(kept.begin(), kept.end(),
                                  [&] (const WorldKeptAccount & k) { return k.email == account.email; });
        if (saved == kept.end()) {
            whole = false;
            continue;
        }
        account.licenceVersion = saved->licenceVersion;
        account.characters     = std::move(saved->characters);
        account.accountData    = std::move(saved->accountData);
        WorldPrint(L"world: %u characters of %s kept from an earlier run", (unsigned) account.characters.size(),
                   account.email.c_str());
    }
    if (!whole)
        WorldKeepAccounts(keepPath, *accounts);
}

void WorldKeepAccounts (const std::wstring & keepPath, const std::vector<WorldAccount> & accounts) {
    std::vector<WorldKeptAccount> kept;
    for (const WorldAccount & account : accounts)
        kept.push_back({ account.email, account.licenceVersion, account.characters, account.accountData });
    WorldKeepSave(keepPath, kept);
}
