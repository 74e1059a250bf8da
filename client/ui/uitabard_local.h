#pragma once
// The tabard registry, private to the tabard control and its tests.

#include "client/guild/guildcli.h"
#include "engine/gr/grmat.h"

#include <cstdint>

enum : uint32_t {
    UI_TABARD_KEY_NO_CAPE  = 0x1,
    UI_TABARD_KEY_FULL_RES = 0x2,
    UI_TABARD_KEY_OVERLAY  = 0x4,
};

// Everything that shapes the picture. Zero-filled before it is filled:
// equal pictures give byte-equal keys, which are hashed and compared as bytes.
struct UiTabardKey {
    uint32_t teamColorId;
    uint32_t flags;
    uint32_t tabard[GUILD_CAPE_VALUES];

    uint32_t GetHash () const;
    bool     operator== (const UiTabardKey & key) const;
};
static_assert(sizeof(UiTabardKey) == 36, "the key is hashed as its 36 bytes");

// The id of a new or shared record for the key, with one more reference.
unsigned    UiTabardAcquire (const UiTabardKey & key);
// One reference fewer; the record and its material go with the last.
void        UiTabardRelease (unsigned tabardId);
// A new handle to the record's material (the caller closes it), built on first use.
HGrMaterial UiTabardGetMaterial (unsigned tabardId);

// For tests: the live records, a record's key and reference count, and a
// fresh id table (ids from 1 again) once no record lives.
void                UiTabardRegistryReset ();
unsigned            UiTabardRecordCount ();
const UiTabardKey & UiTabardGetKey (unsigned tabardId);
unsigned            UiTabardGetRefCount (unsigned tabardId);
