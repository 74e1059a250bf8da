#pragma once
// The store account pages: the account link page (log in with a store
// account or make one), the new store account page and the login creation
// page, and the status line that marks a field of the last two. What the
// player types into them goes only into the account and login records: it
// is never logged.

#include "base/os/ostime.h"
#include "engine/frame/frame.h"

#include <cstdint>

// The pages' messages and notifications to the store frame.
enum : unsigned {
    STORE_ACCOUNT_MSG_FILL    = 70,  // StoreAccountRecord *; link page: reset
    STORE_LINK_MSG_FILL_LOGIN = 71,  // StoreLoginRecord *
    STORE_STATUS_MSG_FLAG     = 70,  // value: 0 met, otherwise missing
    STORE_ACCOUNT_NOTIFY_READY  = 6,  // value: every requirement met
    STORE_LINK_NOTIFY_CHOICE    = 7,  // value: 1 existing account, 0 new
};

// The status line's images: a met and a missing requirement.
constexpr unsigned STORE_STATUS_IMAGE_MET     = 1;
constexpr unsigned STORE_STATUS_IMAGE_MISSING = 3;

// The new account page's children the tests reach.
enum : FrameChildCode {
    STORE_NEW_COUNTRY     = 1,
    STORE_NEW_BIRTH_MONTH = 2,
    STORE_NEW_BIRTH_DAY   = 3,
    STORE_NEW_BIRTH_YEAR  = 4,
    STORE_NEW_STATE       = 5,
    STORE_NEW_RADIO_A     = 6,
    STORE_NEW_RADIO_B     = 7,
    STORE_NEW_NAME1       = 8,
    STORE_NEW_NAME2       = 9,
    STORE_NEW_ADDRESS1    = 10,
    STORE_NEW_ADDRESS2    = 11,
    STORE_NEW_CITY        = 12,
    STORE_NEW_POSTAL      = 13,
    STORE_NEW_REGION      = 14,
    STORE_NEW_PHONE       = 15,
    STORE_NEW_EMAIL       = 16,
    STORE_NEW_STATE_LABEL = 22,
    STORE_NEW_MARK_FIRST  = 23,  // one per requirement bit
};
// The login creation page's.
enum : FrameChildCode {
    STORE_LOGIN_CHECK      = 1,
    STORE_LOGIN_NAME       = 2,
    STORE_LOGIN_PASSWORD   = 3,
    STORE_LOGIN_CONFIRM    = 4,
    STORE_LOGIN_QUESTION   = 5,
    STORE_LOGIN_ANSWER     = 6,
    STORE_LOGIN_MARK_FIRST = 11,
};
// The link page's.
enum : FrameChildCode {
    STORE_LINK_RADIO_EXISTING = 1,
    STORE_LINK_RADIO_NEW      = 2,
    STORE_LINK_NAME           = 3,
    STORE_LINK_PASSWORD       = 4,
};

// The requirements. A login name of 5 or more characters starting with an
// ASCII letter; a password of 8 or more starting with one, with a
// non-letter among its characters 2 to 16, and a confirmation equal to it;
// a question of 3 or more characters with an answer.
bool StoreLoginNameMeets (const wchar_t name[]);
bool StorePasswordMeets (const wchar_t password[], const wchar_t confirmation[]);
bool StoreQuestionMeets (const wchar_t question[], const wchar_t answer[]);
// A birth date (month 1-12, day 1-31) that exists and lies at least 13 years
// before today; a birthday today counts.
bool StoreBirthDateMeets (const TimeDesc & today, unsigned year, unsigned month, unsigned day);
// Removes what a phone number may not hold (all but digits, space and
// "()+-/X\x"); true when it removed something. Counts its digits.
bool     StorePhoneClean (wchar_t text[]);
unsigned StorePhoneDigits (const wchar_t text[]);

// A form's status lines, one a requirement bit from first on: made with
// their texts; set from the bits met, then the form notifies the store frame
// whether all of them are.
void StoreStatusCreateLines (FrameId form, FrameChildCode first, const unsigned texts[], unsigned count);
void StoreStatusUpdate (FrameId form, FrameChildCode first, unsigned count, unsigned metBits);

// Procedures: the status line (create: the text id of the line), the new
// account page, the login creation page and the link page (create: none).
int StoreFieldStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreNewAccountProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreCreateLoginProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int StoreLinkProc (const FrameMsgHdr & hdr, void * msg, void * reply);
