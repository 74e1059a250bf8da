// The queue of online and offline notices: a record per character and kind,
// dropped two seconds after its first report.

#include "client/ui/game/gmperson.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/gmsubcontext.h"

#include <new>

namespace Person {

struct Context {
    TList<PersonNotification> records{ &PersonNotification::link };
};

Context * s_context;

void Free (PersonNotification * record) {
    record->~PersonNotification();
    MemFree(record);
}

void FreeAll () {
    while (PersonNotification * record = s_context->records.Head()) {
        s_context->records.Unlink(record);
        Free(record);
    }
}

void CopyName (TArray<wchar_t> * dest, const wchar_t name[]) {
    const unsigned chars = StrLen(name) + 1;
    dest->SetCount(chars);
    StrCopy(dest->Ptr(), name, chars);
}

PersonNotification * FindOrAdd (uint32_t type, const wchar_t characterName[]) {
    UI_ASSERT_NAMED(s_context, "Person::s_context");
    UI_ASSERT_NAMED(characterName, "characterName");
    for (PersonNotification * record = s_context->records.Head(); record; record = s_context->records.Next(record)) {
        if (record->type == type && !StrCmpI(record->characterName.Ptr(), characterName))
            return record;
    }
    auto * record                 = new (MEM_ALLOC(sizeof(PersonNotification))) PersonNotification();
    record->type                  = type;
    record->secondsUntilDispatch  = PERSON_NOTIFY_DELAY;
    CopyName(&record->characterName, characterName);
    s_context->records.LinkTail(record);
    return record;
}

void NotifyFriend (uint32_t type, const wchar_t friendName[], const wchar_t characterName[]) {
    UI_ASSERT_NAMED(friendName, "friendName");
    CopyName(&FindOrAdd(type, characterName)->friendName, friendName);
}

void NotifyGuildMember (uint32_t type, const wchar_t guildMemberName[], const wchar_t characterName[]) {
    UI_ASSERT_NAMED(guildMemberName, "guildMemberName");
    CopyName(&FindOrAdd(type, characterName)->guildMemberName, guildMemberName);
}

// Neither kind shows a notice: the record has only coalesced its reports.
void Dispatch (const PersonNotification & notification) {
    UI_ASSERT_NAMED(notification.type < NOTIFICATION_TYPES, "notification.type < NOTIFICATION_TYPES");
    UI_ASSERT_NAMED(notification.secondsUntilDispatch <= 0, "notification.secondsUntilDispatch <= 0");
    UI_ASSERT_NAMED(notification.characterName.Count(), "notification.characterName.Count()");
}

} // namespace Person

void PersonContextCreate () {
    UI_ASSERT_NAMED(!Person::s_context, "!Person::s_context");
    Person::s_context = new (MEM_ALLOC(sizeof(Person::Context))) Person::Context();
}

void PersonContextReset () {
    UI_ASSERT_NAMED(Person::s_context, "Person::s_context");
    Person::FreeAll();
}

void PersonContextDestroy () {
    UI_ASSERT_NAMED(Person::s_context, "Person::s_context");
    Person::FreeAll();
    Person::s_context->~Context();
    MemFree(Person::s_context);
    Person::s_context = nullptr;
}

void PersonNotifyFriendOnline (const wchar_t friendName[], const wchar_t characterName[]) {
    Person::NotifyFriend(PERSON_NOTIFY_ONLINE, friendName, characterName);
}

void PersonNotifyFriendOffline (const wchar_t friendName[], const wchar_t characterName[]) {
    Person::NotifyFriend(PERSON_NOTIFY_OFFLINE, friendName, characterName);
}

void PersonNotifyGuildMemberOnline (const wchar_t guildMemberName[], const wchar_t characterName[]) {
    Person::NotifyGuildMember(PERSON_NOTIFY_ONLINE, guildMemberName, characterName);
}

void PersonNotifyGuildMemberOffline (const wchar_t guildMemberName[], const wchar_t characterName[]) {
    Person::NotifyGuildMember(PERSON_NOTIFY_OFFLINE, guildMemberName, characterName);
}

void PersonContextUpdate (float elapsed) {
    UI_ASSERT_NAMED(Person::s_context, "Person::s_context");
    TList<PersonNotification> & records = Person::s_context->records;
    for (PersonNotification * record = records.Head(); record;) {
        PersonNotification * next = records.Next(record);
        record->secondsUntilDispatch -= elapsed;
        if (record->secondsUntilDispatch <= 0) {
            Person::Dispatch(*record);
            records.Unlink(record);
            Person::Free(record);
        }
        record = next;
    }
}

const PersonNotification * PersonEnumPending (const PersonNotification * previous) {
    UI_ASSERT_NAMED(Person::s_context, "Person::s_context");
    return previous ? Person::s_context->records.Next(previous) : Person::s_context->records.Head();
}
