#include "testing/world/world.h"
#include "testing/world/worldbursts.h"

#include "base/rtl/handle.h"
#include "base/services/profile.h"

#include <cwchar>

namespace {

const wchar_t WORLD_ACCOUNT[] = L"Account";
const wchar_t WORLD_ACCOUNT_2[] = L"Account2";
const wchar_t WORLD_HOSTILE[] = L"Hostile";
const wchar_t WORLD_SHOP[]    = L"Shop";
const wchar_t WORLD_GAME[]    = L"Game";
constexpr unsigned WORLD_CHARACTERS_MAX = 8;
constexpr unsigned WORLD_FLOODS_MAX     = 8;
constexpr unsigned WORLD_NAME_CHARS     = 20;  // the character name field, terminator included
constexpr unsigned WORLD_MATRIX_CELLS   = 81;

// A card of 81 digits and three challenge cells on it, or no card at all.
bool WorldMatrixValid (const WorldAccount & account) {
    if (account.matrixCard.empty())
        return true;
    if (account.matrixCard.size() != WORLD_MATRIX_CELLS
        || account.matrixCard.find_first_not_of(L"0123456789") != std::wstring::npos)
        return false;
    for (uint32_t cell : account.matrixChallenge)
        if (cell >= WORLD_MATRIX_CELLS)
            return false;
    return true;
}

// The account of that section; synthetic character ids distinct per
// character and per account, never all zero.
WorldAccount WorldAccountLoad (HProfile profile, const wchar_t section[], unsigned index) {
    WorldAccount account;
    account.email          = ProfileGetString(profile, section, L"Email", L"", 0);
    account.password       = ProfileGetString(profile, section, L"Password", L"", 0);
    account.gameAccount    = ProfileGetString(profile, section, L"GameAccount", L"qv-demo", 0);
    account.licenceVersion = ProfileGetUnsigned(profile, section, L"LicenceVersion", 0, 0);
    account.matrixCard     = ProfileGetString(profile, section, L"MatrixCard", L"", 0);
    for (unsigned i = 0; i < 3; ++i)
        account.matrixChallenge[i] = ProfileGetUnsigned(profile, section, L"MatrixChallenge", 0, i);
    for (unsigned i = 0; i < WORLD_CHARACTERS_MAX; ++i) {
        std::wstring name = ProfileGetString(profile, section, L"Characters", L"", i);
        if (name.empty())
            break;
        if (name.size() >= WORLD_NAME_CHARS) {
            WorldPrint(L"world: character name %s is longer than %u units", name.c_str(), WORLD_NAME_CHARS - 1);
            continue;
        }
        WorldCharacter character = { name, {} };
        for (unsigned b = 0; b < 16; ++b)
            character.id[b] = (uint8_t) (0xC0 + 16 * i + b + 0x80 * index);
        // A look of its own: the short summary of its appearance word and a
        // zero word.
        const std::wstring lookText = ProfileGetString(profile, section, L"Looks", L"", i);
        const uint32_t     look     = (uint32_t) wcstoul(lookText.c_str(), nullptr, 0);
        for (unsigned b = 0; look && b < 8; ++b)
            character.summary.push_back(b < 4 ? (uint8_t) (look >> 8 * b) : 0);
        // An outfit in one dye: the summary the client writes, with its items.
        const uint32_t dye = ProfileGetUnsigned(profile, section, L"Dyes", 0, i);
        if (dye && dye < WORLD_OUTFIT_COLORS) {
            WorldLook dressed = WorldCharacterLook(character);
            const uint32_t dyes[WORLD_OUTFIT_PIECES] = { dye, dye, dye, dye, dye };
            dressed.outfit    = WorldOutfitDyed(dressed.appearance, dyes);
            character.summary = WorldOutfitSummary(dressed);
        }
        account.characters.push_back(character);
    }
    return account;
}

bool WorldAccountValid (const WorldAccount & account, const wchar_t path[]) {
    if (account.email.empty() || account.password.empty() || account.characters.empty()) {
        WorldPrint(L"world: configuration %s needs an account with an e-mail, a password and a character", path);
        return false;
    }
    if (!WorldMatrixValid(account)) {
        WorldPrint(L"world: configuration %s needs a matrix card of %u digits and three cells on it", path,
                   WORLD_MATRIX_CELLS);
        return false;
    }
    return true;
}

} // namespace

bool WorldConfigLoad (const wchar_t path[], WorldConfig * config) {
    HProfile profile = ProfileCreate();
    if (!ProfileLoad(profile, path)) {
        HandleClose(profile);
        WorldPrint(L"world: configuration %s cannot be read", path);
        return false;
    }
    config->accounts.push_back(WorldAccountLoad(profile, WORLD_ACCOUNT, 0));
    if (*ProfileGetString(profile, WORLD_ACCOUNT_2, L"Email", L"", 0))
        config->accounts.push_back(WorldAccountLoad(profile, WORLD_ACCOUNT_2, 1));
    WorldAccount & account = config->accounts[0];
    for (unsigned i = 0; i < WORLD_FLOODS_MAX; ++i) {
        std::wstring count = ProfileGetString(profile, WORLD_HOSTILE, L"ExtraCharacters", L"", i);
        if (count.empty())
            break;
        account.floodCharacters.push_back((unsigned) wcstoul(count.c_str(), nullptr, 10));
    }
    account.floodSlots     = (uint16_t) ProfileGetUnsigned(profile, WORLD_HOSTILE, L"ExtraSlots", 0, 0);
    account.floodPlayers   = ProfileGetUnsigned(profile, WORLD_HOSTILE, L"Players", 0, 0);
    account.floodFileBytes = ProfileGetUnsigned(profile, WORLD_HOSTILE, L"ServerFileBytes", 0, 0);
    for (unsigned i = 0; i < WORLD_FLOODS_MAX; ++i) {
        std::wstring id = ProfileGetString(profile, WORLD_HOSTILE, L"SpoiltFiles", L"", i);
        if (id.empty())
            break;
        config->spoiltFiles.push_back((uint32_t) wcstoul(id.c_str(), nullptr, 0));
    }
    config->cineBindings       = ProfileGetUnsigned(profile, WORLD_HOSTILE, L"CineBindings", 0, 0);
    const std::wstring texts   = ProfileGetString(profile, WORLD_HOSTILE, L"Texts", L"", 0);
    if (!texts.empty() && !WorldTextsParse(texts, &config->texts)) {
        HandleClose(profile);
        WorldPrint(L"world: configuration %s names no set of texts %s", path, texts.c_str());
        return false;
    }
    if (!WorldBurstsLoad(profile, WORLD_HOSTILE)) {
        HandleClose(profile);
        return false;
    }
    account.shop.openError     = ProfileGetUnsigned(profile, WORLD_SHOP, L"OpenError", 0, 0);
    account.shop.catalogError  = ProfileGetUnsigned(profile, WORLD_SHOP, L"CatalogError", 0, 0);
    account.shop.purchaseError = ProfileGetUnsigned(profile, WORLD_SHOP, L"PurchaseError", 0, 0);
    account.shop.offer         = ProfileGetUnsigned(profile, WORLD_SHOP, L"Offer", 0, 0);
    const std::wstring hold    = ProfileGetString(profile, WORLD_GAME, L"HoldMapUntil", L"", 0);
    if (!hold.empty())
        config->holdMapPath = WorldBesideConfig(path, hold);
    config->outpostMission     = ProfileGetUnsigned(profile, WORLD_GAME, L"Outpost", 0, 0);
    HandleClose(profile);
    for (const WorldAccount & each : config->accounts)
        if (!WorldAccountValid(each, path))
            return false;
    // The portal's token and the kept file tell the accounts apart by these.
    if (config->accounts.size() > 1
        && (config->accounts[0].email == config->accounts[1].email
            || config->accounts[0].gameAccount == config->accounts[1].gameAccount)) {
        WorldPrint(L"world: configuration %s needs accounts of different e-mails and game accounts", path);
        return false;
    }
    return true;
}
