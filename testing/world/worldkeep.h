#pragma once
// What the world remembers of its accounts across runs: each account's
// characters (name, id, summary), its accepted licence agreement and its
// account data, in a small file beside the configuration. The file is the
// world's own: read field by field, little-endian, closed by a CRC-32 of
// everything before it, so that a damaged file is told from a good one.

#include "testing/world/world.h"

struct WorldKeptAccount {
    std::wstring                email;
    uint32_t                    licenceVersion = 0;
    std::vector<WorldCharacter> characters;
    std::vector<uint8_t>        accountData;
};

// Bounds of a kept file's fields: a larger count is a damaged file.
constexpr unsigned WORLD_KEEP_ACCOUNTS_MAX   = 8;
constexpr unsigned WORLD_KEEP_CHARACTERS_MAX = 64;
constexpr unsigned WORLD_KEEP_TEXT_MAX       = 256;
constexpr unsigned WORLD_KEEP_SUMMARY_MAX    = 64;
constexpr unsigned WORLD_KEEP_DATA_MAX       = 2048;

std::vector<uint8_t> WorldKeepEncode (const std::vector<WorldKeptAccount> & accounts);
// False for bytes that are not a whole, unchanged kept file.
bool                 WorldKeepDecode (const std::vector<uint8_t> & bytes, std::vector<WorldKeptAccount> * accounts);

// The kept file beside the configuration file.
std::wstring WorldKeepPath (const std::wstring & configPath);
// False when the file is missing (quietly) or damaged (with a transcript line).
bool WorldKeepLoad (const std::wstring & path, std::vector<WorldKeptAccount> * accounts);
bool WorldKeepSave (const std::wstring & path, const std::vector<WorldKeptAccount> & accounts);
