#pragma once
// The dialogs of the steps after a login and the message-of-the-day panel,
// opened by the login frame. Each answers the frame with its own
// notifications (see LoginFrameProc's routing).

#include "engine/frame/frame.h"

// Licence agreement; create parameter: the territory (pointer-sized value).
int ActDlgEulaProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Matrix card; create parameter: const uint32_t[3], the challenge cells.
int ActMatrixCardProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Change e-mail.
int ActCtlChangeEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Change e-mail children; the form places them by name.
enum : FrameChildCode {
    ACT_EMAIL_CHILD_TITLE         = 0,
    ACT_EMAIL_CHILD_EMAIL         = 1,
    ACT_EMAIL_CHILD_CONFIRM       = 2,
    ACT_EMAIL_CHILD_PASSWORD      = 3,
    ACT_EMAIL_CHILD_EMAIL_TEXT    = 4,
    ACT_EMAIL_CHILD_CONFIRM_TEXT  = 5,
    ACT_EMAIL_CHILD_PASSWORD_TEXT = 6,
    ACT_EMAIL_CHILD_SUBMIT        = 7,
    ACT_EMAIL_CHILD_CANCEL        = 8,
    ACT_EMAIL_CHILD_WAIT          = 9,   // the network wait dialog
    ACT_EMAIL_CHILD_BOX           = 10,  // a refusal or the request's error
};

// E-mail validation error; create parameter: const LoginDone *.
int ActDlgValidationErrorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Game account choice.
int ActDlgChooseAcctProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Second authentication code; create parameter: the portal's word.
int ActDlgSecondFactorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The dialogs' notifications to the login frame.
enum : unsigned {
    ACT_EULA_NOTIFY_ACCEPTED         = 6,  // value: the accepted version
    ACT_EULA_NOTIFY_DECLINED         = 7,
    ACT_MATRIX_NOTIFY_CANCELLED      = 6,
    ACT_MATRIX_NOTIFY_ANSWERED       = 7,  // value: const wchar_t * answer
    ACT_EMAIL_NOTIFY_CHANGED         = 6,  // param: const GcChangeEmailResult *
    ACT_EMAIL_NOTIFY_CANCELLED       = 7,
    ACT_VALIDATION_NOTIFY_CHANGE     = 6,
    ACT_VALIDATION_NOTIFY_CANCELLED  = 7,
    ACT_VALIDATION_NOTIFY_CONTINUE   = 8,
    ACT_VALIDATION_NOTIFY_RESENT     = 9,
    ACT_CHOOSE_NOTIFY_CHOSEN         = 6,  // value: const wchar_t * game account name
    ACT_CHOOSE_NOTIFY_CANCELLED      = 7,
    ACT_SECOND_NOTIFY_CANCELLED      = 6,
};

// The message-of-the-day panel.
int ActMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply);
