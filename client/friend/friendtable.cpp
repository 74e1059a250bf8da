// The friend table: records by friend id with a stack of freed ids, counts
// per category and three hashes (friend name, character name, account id).
// Id 0 is never given out, so a record's id is never mistaken for "none".

#include "client/friend/friend_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

namespace {

FriendTable s_friendTable;

} // namespace

FriendTable & FriendGetTable () {
    return s_friendTable;
}

bool FrGuidIsZero (const uint8_t guid[16]) {
    for (unsigned i = 0; i < 16; ++i)
        if (guid[i])
            return false;
    return true;
}

FriendTable::FriendTable () {
    m_array.Add(nullptr);
}

FriendTable::~FriendTable () {
    ASSERT(m_array.Count() == (1 + m_freeId.Count()));
    ASSERT(!m_characterTable.Head());
    ASSERT(!m_friendTable.Head());
    ASSERT(!m_friendUserGuidTable.Head());
    for (unsigned index = 0; index < FRIEND_CATEGORIES; ++index)
        ASSERT(!m_categoryCount[index]);
}

void FriendTable::CountCategory (uint32_t category, int delta) {
    // Lists the client does not know are kept but never counted.
    if (category < FRIEND_CATEGORIES)
        m_categoryCount[category] += (uint32_t) delta;
}

FrEntry * FriendTable::Add (uint32_t category, uint32_t status, const uint8_t guid[16], const wchar_t friendName[],
                            const wchar_t characterName[]) {
    ASSERT(category <= FRIEND_CATEGORY_OTHER);
    ASSERT(friendName && *friendName);
    if (FrEntry * old = FindByFriendName(friendName))
        Remove(old->friendId);

    FrEntry * entry = new (MEM_ALLOC_ZERO(sizeof(FrEntry))) FrEntry();
    entry->friendId = m_freeId.Count() ? m_freeId.Pop() : m_array.Add(nullptr);
    m_array[entry->friendId] = entry;
    entry->category = category;
    entry->status   = status;
    if (guid)
        memcpy(entry->userGuid, guid, sizeof(entry->userGuid));
    StrCopy(entry->friendName, friendName, FRIEND_NAME_CHARS);
    StrCopy(entry->characterName, characterName && *characterName ? characterName : friendName, FRIEND_NAME_CHARS);
    entry->FrKeyFriendName::m_text    = entry->friendName;
    entry->FrKeyCharacterName::m_text = entry->characterName;
    entry->m_guid                     = entry->userGuid;
    CountCategory(category, 1);
    m_friendTable.Add(entry);
    m_characterTable.Add(entry);
    if (!FrGuidIsZero(entry->userGuid))
        m_friendUserGuidTable.Add(entry);
    return entry;
}

void FriendTable::Remove (uint32_t friendId) {
    FrEntry * entry = Get(friendId);
    m_freeId.Add(friendId);
    m_array[friendId] = nullptr;
    CountCategory(entry->category, -1);
    m_friendTable.Remove(entry);
    m_characterTable.Remove(entry);
    if (!FrGuidIsZero(entry->userGuid))
        m_friendUserGuidTable.Remove(entry);
    entry->~FrEntry();
    MemFree(entry);
}

void FriendTable::SetCategory (FrEntry * entry, uint32_t category) {
    ASSERT(category <= FRIEND_CATEGORY_OTHER);
    CountCategory(entry->category, -1);
    entry->category = category;
    CountCategory(category, 1);
}

void FriendTable::SetCharacterName (FrEntry * entry, const wchar_t characterName[]) {
    ASSERT(characterName);
    wchar_t name[FRIEND_NAME_CHARS];
    StrCopy(name, characterName, FRIEND_NAME_CHARS);
    if (!*name || !StrCmp(name, entry->characterName))
        return;
    m_characterTable.Remove(entry);
    StrCopy(entry->characterName, name, FRIEND_NAME_CHARS);
    m_characterTable.Add(entry);
}

void FriendTable::SetGuid (FrEntry * entry, const uint8_t guid[16]) {
    ASSERT(!FrGuidIsZero(guid));
    if (!memcmp(guid, entry->userGuid, sizeof(entry->userGuid)))
        return;
    if (!FrGuidIsZero(entry->userGuid))
        m_friendUserGuidTable.Remove(entry);
    memcpy(entry->userGuid, guid, sizeof(entry->userGuid));
    m_friendUserGuidTable.Add(entry);
}

void FriendTable::SetFriendName (FrEntry * entry, const wchar_t friendName[]) {
    ASSERT(friendName);
    wchar_t name[FRIEND_NAME_CHARS];
    StrCopy(name, friendName, FRIEND_NAME_CHARS);
    if (!StrCmp(name, entry->friendName))
        return;
    m_friendTable.Remove(entry);
    StrCopy(entry->friendName, name, FRIEND_NAME_CHARS);
    m_friendTable.Add(entry);
}

void FriendTable::Empty () {
    while (FrEntry * entry = m_friendTable.Head())
        Remove(entry->friendId);
}

FrEntry * FriendTable::Get (uint32_t friendId) const {
    ASSERT(friendId < m_array.Count());
    FrEntry * data = m_array[friendId];
    ASSERT(data);
    return data;
}

FrEntry * FriendTable::Next (uint32_t * index) const {
    while (*index < m_array.Count()) {
        FrEntry * entry = m_array[(*index)++];
        if (entry)
            return entry;
    }
    return nullptr;
}

FrEntry * FriendTable::FindByFriendName (const wchar_t name[]) const {
    FrKeyFriendName key;
    key.m_text = name;
    return name ? m_friendTable.Find(key) : nullptr;
}

FrEntry * FriendTable::FindByCharacterName (const wchar_t name[]) const {
    FrKeyCharacterName key;
    key.m_text = name;
    return name ? m_characterTable.Find(key) : nullptr;
}

FrEntry * FriendTable::FindByGuid (const uint8_t guid[16]) const {
    FrKeyGuid key;
    key.m_guid = guid;
    return guid ? m_friendUserGuidTable.Find(key) : nullptr;
}

unsigned FriendTable::GetCategoryCount (uint32_t category) const {
    ASSERT(category < FRIEND_CATEGORIES);
    return m_categoryCount[category];
}
