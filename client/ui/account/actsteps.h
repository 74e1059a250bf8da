#pragma once
// The dialogs of the steps after a login and the message-of-the-day panel,
// opened by the login frame. Each answers the frame with its own
// notifications (see LoginFrameProc's routing).

#include "engine/frame/frame.h"

// Licence agreement; create parameter: the territory (pointer-sized value).
// Notify 6 accepted (value: the version), 7 declined.
int ActDlgEulaProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Matrix card; create parameter: const uint32_t[3], the challenge cells.
// Notify 7 answered (value: const wchar_t * answer), 6 cancelled.
int ActMatrixCardProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Change e-mail; notify 6 changed (param: const GcChangeEmailResult *), 7 cancelled.
int ActCtlChangeEmailProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// E-mail validation error; create parameter: const LoginDone *. Notify 6
// change the e-mail, 7 cancel, 8 go on, 9 the mail was sent again.
int ActDlgValidationErrorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Game account choice; notify 6 chosen (value: const wchar_t * name), 7 cancelled.
int ActDlgChooseAcctProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Second authentication code; create parameter: the portal's word. Notify 6 cancelled.
int ActDlgSecondFactorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The message-of-the-day panel.
int ActMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply);
