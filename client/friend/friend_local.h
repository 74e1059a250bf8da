#pragma once
// The friend table, shared by the files of this folder.

#include "client/friend/friend.h"

#include "base/rtl/hash.h"

#include <cstring>

// The table's keys point into the record's own fields.
template <int TAG>
struct FrKeyText {
    const wchar_t * m_text = nullptr;
    uint32_t GetHash () const { return StrHash(m_text); }
    bool operator== (const FrKeyText & key) const { return !StrCmp(m_text, key.m_text); }
};

struct FrKeyGuid {
    const uint8_t * m_guid = nullptr;
    uint32_t GetHash () const { return Hash32Compute(m_guid, 16); }
    bool operator== (const FrKeyGuid & key) const { return !memcmp(m_guid, key.m_guid, 16); }
};

using FrKeyFriendName    = FrKeyText<0>;
using FrKeyCharacterName = FrKeyText<1>;

struct FrEntry : FriendRecord, FrKeyFriendName, FrKeyCharacterName, FrKeyGuid {
    THashLink friendLink;
    THashLink guidLink;
    THashLink characterLink;
};

class FriendTable {
public:
    FriendTable ();
    ~FriendTable ();

    // An entry with the friend name is replaced.
    FrEntry * Add (uint32_t category, uint32_t status, const uint8_t guid[16], const wchar_t friendName[],
                   const wchar_t characterName[]);
    void      Remove (uint32_t friendId);
    void      SetCategory (FrEntry * entry, uint32_t category);
    void      SetCharacterName (FrEntry * entry, const wchar_t characterName[]);
    void      SetGuid (FrEntry * entry, const uint8_t guid[16]);
    void      SetFriendName (FrEntry * entry, const wchar_t friendName[]);
    void      Empty ();

    FrEntry * Get (uint32_t friendId) const;
    FrEntry * Next (uint32_t * index) const;
    FrEntry * FindByFriendName (const wchar_t name[]) const;
    FrEntry * FindByCharacterName (const wchar_t name[]) const;
    FrEntry * FindByGuid (const uint8_t guid[16]) const;
    unsigned  GetCategoryCount (uint32_t category) const;

    uint32_t ownStatus = FRIEND_STATUS_UNKNOWN;

private:
    void CountCategory (uint32_t category, int delta);

    TArray<FrEntry *> m_array{ 64 };
    TArray<uint32_t>  m_freeId{ 64 };
    uint32_t          m_categoryCount[FRIEND_CATEGORIES] = {};
    THash<FrEntry, FrKeyCharacterName> m_characterTable{ &FrEntry::characterLink };
    THash<FrEntry, FrKeyFriendName>    m_friendTable{ &FrEntry::friendLink };
    THash<FrEntry, FrKeyGuid>          m_friendUserGuidTable{ &FrEntry::guidLink };
};

FriendTable & FriendGetTable ();
bool FrGuidIsZero (const uint8_t guid[16]);
