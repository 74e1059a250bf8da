#pragma once
// The login screen: the login frame ("ActFrLogin") that the pre-game scene
// puts over its background, its login dialog ("ActDlgLogin"), and the account
// name and password control ("ActCtlLogin") that the dialog hosts through
// its identity control. The frame runs the steps after a successful login
// (e-mail validation, licence, matrix card) and then hands the stored login
// result to its parent; every way back to the dialog after a login logs out.
//
// The password lives only in the edit box and in the credentials record
// while GcApiLogin takes it; the record is zeroed right after.

#include "client/net/cli/gcapi.h"
#include "engine/frame/frame.h"

#include <cstdint>

// The login frame, created by the pre-game scene as its child 0 (style 128);
// the create parameter goes on to the login dialog.
int LoginFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int LoginDialogProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The identity control ("Login"): a page control with the account control
// as its only page; create parameter: const LoginIdentity *.
int LoginIdentityProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The account name and password control; create parameter: const LoginIdentity *.
int LoginAccountCtlProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The account-name edit with its faded account-domain suffix.
int LoginAccountEditProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Notifications of the login frame to its parent.
enum : unsigned {
    LOGIN_FRAME_NOTIFY_DONE   = 6,  // param: const GcLoginResult * const * to the stored result
    LOGIN_FRAME_NOTIFY_CREATE = 7,  // param: const int32_t * effective territory
    LOGIN_FRAME_NOTIFY_PASSED = 8,  // passed on from the login dialog
};

// Login frame children.
enum : FrameChildCode {
    LOGIN_FRAME_CHILD_BOTTOM_BAR    = 0,
    LOGIN_FRAME_CHILD_HIDE_UI       = 1,
    LOGIN_FRAME_CHILD_RATING        = 2,
    LOGIN_FRAME_CHILD_RATING_REASON = 3,
    LOGIN_FRAME_CHILD_MOTD          = 4,
    LOGIN_FRAME_CHILD_OPTIONS       = 5,
    LOGIN_FRAME_CHILD_MATRIX_ERROR  = 7,
    LOGIN_FRAME_CHILD_RATING_TEXT   = 9,
    LOGIN_FRAME_CHILD_DIALOG_FIRST  = 10,  // + the dialog index
};

// The login frame's dialogs; dialog n is child n + 10.
enum : unsigned {
    DLG_EULA             = 0,
    DLG_LOGIN            = 1,
    DLG_MATRIX_CARD      = 2,
    DLG_CHANGE_EMAIL     = 3,
    DLG_VALIDATION_ERROR = 4,
    DLG_CHOOSE_ACCOUNT   = 5,
    DLG_SECOND_FACTOR    = 6,
    DIALOGS              = 7,
};

constexpr FrameChildCode LoginDialogChild (unsigned dialog) {
    return LOGIN_FRAME_CHILD_DIALOG_FIRST + (FrameChildCode) dialog;
}

// Login dialog messages.
enum : unsigned {
    LOGIN_DLG_MSG_LOGIN          = FRAME_MSG_EX,      // value: const wchar_t * password
    LOGIN_DLG_MSG_RESET          = FRAME_MSG_EX + 1,
    LOGIN_DLG_MSG_CLEAR_PASSWORD = FRAME_MSG_EX + 2,
    LOGIN_DLG_MSG_READ           = FRAME_MSG_EX + 3,  // reply: LoginCredentials
    LOGIN_DLG_MSG_AUTO_LOGIN     = FRAME_MSG_EX + 4,  // value: const LoginAutoStart *
};

// The start-up's automatic login: the texts stay valid during the message
// only. A null character name leaves the command line's.
struct LoginAutoStart {
    const wchar_t * accountName;
    const wchar_t * password;
    const wchar_t * characterName;
};

// Login dialog notifications to the frame.
enum : unsigned {
    LOGIN_DLG_NOTIFY_DONE           = 6,   // param: const LoginDone *
    LOGIN_DLG_NOTIFY_CREATE         = 7,
    LOGIN_DLG_NOTIFY_PASSED         = 8,
    LOGIN_DLG_NOTIFY_CHOOSE_ACCOUNT = 9,
    LOGIN_DLG_NOTIFY_SECOND_FACTOR  = 10,  // value: the portal's word
};

// Login dialog children.
enum : FrameChildCode {
    LOGIN_DLG_CHILD_IDENTITY  = 1,
    LOGIN_DLG_CHILD_LOGIN     = 2,
    LOGIN_DLG_CHILD_CREATE    = 3,
    LOGIN_DLG_CHILD_TERRITORY = 4,
    LOGIN_DLG_CHILD_TERRITORY_TEXT = 5,
    LOGIN_DLG_CHILD_FORGOT    = 6,
    LOGIN_DLG_CHILD_SUPPORT   = 8,
    LOGIN_DLG_CHILD_NET_DIAG  = 9,
    LOGIN_DLG_CHILD_WAIT      = 11,
    LOGIN_DLG_CHILD_BOX       = 12,
};

// Messages of the identity control, forwarded to its page.
enum : unsigned {
    LOGIN_MSG_READ_CREDENTIALS = 1070,  // reply: LoginCredentials, zeroed first
    LOGIN_MSG_RESET            = 1071,
    LOGIN_MSG_CLEAR_PASSWORD   = 1072,
    LOGIN_MSG_IS_COMPLETE      = 1073,  // reply: uint32_t
    LOGIN_MSG_FOCUS_ACCOUNT    = 1074,
    LOGIN_MSG_FOCUS            = 1075,
    LOGIN_MSG_SET_TERRITORY    = 1076,  // value: login territory < LOGIN_TERRITORIES
    LOGIN_MSG_SET_ACCOUNT      = 1077,  // value: const wchar_t * account name
};

// Messages of the account-name edit.
enum : unsigned {
    LOGIN_EDIT_MSG_GET_NAME      = FRAME_MSG_EX + 12,  // value: max characters; reply: buffer; with the suffix
    LOGIN_EDIT_MSG_SET_TERRITORY = FRAME_MSG_EX + 13,  // value: login territory
};

// Notification of the identity and account controls: value the complete flag.
constexpr unsigned LOGIN_NOTIFY_COMPLETE = 6;

// Account control children.
enum : FrameChildCode {
    LOGIN_CTL_CHILD_ACCOUNT_TEXT  = 0,
    LOGIN_CTL_CHILD_ACCOUNT       = 1,
    LOGIN_CTL_CHILD_REMEMBER      = 2,
    LOGIN_CTL_CHILD_PASSWORD_TEXT = 3,
    LOGIN_CTL_CHILD_PASSWORD      = 4,
};

// Account control styles.
enum : uint32_t {
    LOGIN_CTL_STYLE_ACCOUNT_FIXED = 0x1000,  // the account name stays disabled
    LOGIN_CTL_STYLE_NO_REMEMBER   = 0x4000,
};

// The account-name edit's suffix text.
constexpr FrameChildCode LOGIN_EDIT_CHILD_SUFFIX = 0;

// Login territories of the territory list; 3 at creation behaves as 0.
constexpr unsigned LOGIN_TERRITORIES = 3;

constexpr unsigned LOGIN_ACCOUNT_CHARS  = 64;
constexpr unsigned LOGIN_PASSWORD_CHARS = 101;

// The credentials record of message 1070: 532 bytes.
struct LoginCredentials {
    wchar_t accountName[LOGIN_ACCOUNT_CHARS];
    wchar_t password[LOGIN_PASSWORD_CHARS];
    wchar_t reserved[LOGIN_PASSWORD_CHARS];
};
#if defined(_M_IX86) || defined(__i386__)
static_assert(sizeof(LoginCredentials) == 532, "the credentials record is 532 bytes");
#endif

// Create parameter of the identity and account controls.
struct LoginIdentity {
    const wchar_t * email;
    const wchar_t * characterName;
};

// The login dialog's notify 6.
struct LoginDone {
    const GcLoginResult * result;
    int32_t               emailStatus;
};

// The suffix the account control appends for an account territory (1, 3, 4,
// 5 or 6); null for any other.
const wchar_t * LoginGetAccountSuffix (unsigned territory);
