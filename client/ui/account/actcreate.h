#pragma once
// Account creation ("ActCreate-Base"): the game frame's child 1, opened with
// a pointer to the login screen's territory (may be null). A choice page,
// then the e-mail and password page, then the creation request. Notifies
// its parent ACT_CREATE_NOTIFY_CLOSED when it closes, logging out.

#include "engine/frame/frame.h"

#include <cstddef>
#include <cstdint>

int ActCreateProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    ACT_CREATE_NOTIFY_CLOSED = 6,
};

enum : FrameChildCode {
    ACT_CREATE_CHILD_BOTTOM_BAR = 0,
    ACT_CREATE_CHILD_EMAIL      = 4,
    ACT_CREATE_CHILD_CANCEL     = 6,
    ACT_CREATE_CHILD_CREATE     = 7,
    ACT_CREATE_CHILD_CHOICE     = 8,
    ACT_CREATE_CHILD_NEXT       = 10,
    ACT_CREATE_CHILD_PREV       = 12,
    ACT_CREATE_CHILD_TITLE      = 13,
    ACT_CREATE_CHILD_WAIT       = 15,
    ACT_CREATE_CHILD_ERROR      = 17,
    ACT_CREATE_CHILD_BOX        = 18,
};

// The choice page ("ActCreate-CreateLogin"): its button notifies
// ACT_CHOICE_NOTIFY_CHOSEN with value 1.
int ActCreateChoiceProc (const FrameMsgHdr & hdr, void * msg, void * reply);
enum : unsigned {
    ACT_CHOICE_NOTIFY_CHOSEN = 8,
};
enum : FrameChildCode {
    ACT_CHOICE_CHILD_BORDER = 1,
    ACT_CHOICE_CHILD_CREATE = 3,
    ACT_CHOICE_CHILD_BANNER = 4,
    ACT_CHOICE_CHILD_HEADER = 6,
};

// The e-mail and password page ("ActCrEmail"): two addresses and two
// passwords, each with a mark telling whether it is acceptable. After every
// change it notifies ACT_PAGE_NOTIFY_COMPLETE when all four are, else
// ACT_PAGE_NOTIFY_INCOMPLETE. ACT_PAGE_MSG_READ fills an ActCrEmailRecord.
int ActCrEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    ACT_PAGE_NOTIFY_COMPLETE   = 6,
    ACT_PAGE_NOTIFY_INCOMPLETE = 7,
    ACT_PAGE_MSG_READ          = FRAME_MSG_EX,
    ACT_PAGE_MSG_FILL          = FRAME_MSG_EX + 1,
};

enum : FrameChildCode {
    ACT_CREMAIL_CHILD_EMAIL           = 4,
    ACT_CREMAIL_CHILD_EMAIL_VERIFY    = 6,
    ACT_CREMAIL_CHILD_PASSWORD        = 8,
    ACT_CREMAIL_CHILD_PASSWORD_VERIFY = 10,
    ACT_CREMAIL_CHILD_BORDER          = 11,
    ACT_CREMAIL_CHILD_MARK_FIRST      = 12,  // one per field, in field order
    ACT_CREMAIL_CHILD_ERROR_FIRST     = 17,  // one per field: a click focuses it
};

constexpr unsigned ACT_EMAIL_CHARS    = 64;
constexpr unsigned ACT_PASSWORD_CHARS = 101;
// Status marks of the account pages' shared image list.
constexpr unsigned ACT_MARK_ACCEPTED  = 1;
constexpr unsigned ACT_MARK_REFUSED   = 3;

// The page's answer to ACT_PAGE_MSG_READ; the password is at byte 128.
struct ActCrEmailRecord {
    wchar_t email[ACT_EMAIL_CHARS];
    wchar_t password[ACT_PASSWORD_CHARS];
};
static_assert(offsetof(ActCrEmailRecord, password) == 128);

// The address page ("ActCrAddress", a page of account editing): name,
// address, city, postal code and country. ACT_PAGE_MSG_READ fills an
// ActAddressRecord, ACT_PAGE_MSG_FILL shows one. After the player's changes
// it notifies ACT_PAGE_NOTIFY_COMPLETE when the entries are complete with a
// country chosen, else ACT_PAGE_NOTIFY_INCOMPLETE.
int ActCrAddressProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The country list's order (a drop-list sort function): nonzero when entry A
// belongs after B. Values are country-table indexes plus 1, 0 for no country.
int ActCrAddressCompareCountries (const wchar_t textA[], uint32_t valueA, const wchar_t textB[], uint32_t valueB);

enum : FrameChildCode {
    ACT_ADDRESS_CHILD_FIRST_NAME = 1,
    ACT_ADDRESS_CHILD_LAST_NAME  = 3,
    ACT_ADDRESS_CHILD_LINE1      = 6,
    ACT_ADDRESS_CHILD_LINE2      = 8,
    ACT_ADDRESS_CHILD_CITY       = 10,
    ACT_ADDRESS_CHILD_POSTAL     = 12,
    ACT_ADDRESS_CHILD_COUNTRY    = 14,
    ACT_ADDRESS_CHILD_BORDER     = 15,
    ACT_ADDRESS_CHILD_MARK       = 16,
    ACT_ADDRESS_CHILD_ERROR      = 18,
};

// UTF-16 fields at fixed byte offsets; the country is the shown text of the
// chosen entry.
struct ActAddressRecord {
    uint32_t reserved;
    wchar_t  firstName[28];
    wchar_t  lastName[28];
    wchar_t  line1[32];
    wchar_t  line2[32];
    wchar_t  postalCode[12];
    wchar_t  city[28];
    wchar_t  country[28];
};
static_assert(sizeof(wchar_t) == 2);
static_assert(offsetof(ActAddressRecord, firstName) == 4 && offsetof(ActAddressRecord, lastName) == 60 &&
              offsetof(ActAddressRecord, line1) == 116 && offsetof(ActAddressRecord, line2) == 180 &&
              offsetof(ActAddressRecord, postalCode) == 244 && offsetof(ActAddressRecord, city) == 268 &&
              offsetof(ActAddressRecord, country) == 324);
