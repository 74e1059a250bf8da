#pragma once
// Message boxes and the texts of server errors. A screen reports a failure
// by creating a box as one of its children; the box answers its parent with
// notify 6 (accepted) or 7 (the other answer) and destroys itself.
//
// An error's text comes from its code; the kind of the failed request (its
// posted result code) decides which fields of the error record carry extra
// data for the text, and where a server address is worth showing. The texts
// are coded texts in the calling thread's encoder buffers (engine/text).

#include "base/os/exeaddr.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// Built by the caller from its request's answer; fields a kind does not
// read may stay zero.
struct UiErrorRecord {
    uint32_t        code;
    const wchar_t * string;     // the request's name or address argument
    const wchar_t * string2;    // kinds 13 and 16: the second string
    NetAddress      address;    // all zero: none
    int32_t         territory;  // kind 14
    int16_t         diag0;      // kind 14: the diagnostic values
    uint16_t        diag1;
    uint16_t        diag2;
    int16_t         diag3;
    uint32_t        banMinutes; // kind 14
    uint32_t        banType;
    uint32_t        flags;      // kind 29
    uint32_t        subCode;    // store kinds 55, 59 and 60
};

// Codes with a behaviour of their own.
enum : unsigned {
    UI_ERROR_CODE_RELOGIN = 14,   // the box is the account re-login dialog
    UI_ERROR_CODE_YES_NO  = 104,  // the box asks yes or no
    UI_ERROR_CODE_STYLED  = 227,  // the box takes UI_ERROR_BOX_STYLE_227
};

enum : uint32_t {
    UI_MSG_BOX_STYLE          = 0xa0,
    UI_MSG_BOX_STYLE_VARIANT  = 0x1000,  // no icon on the inner dialog
    UI_MSG_BOX_STYLE_OPTION   = 0x2000,  // a wide inner dialog
    UI_ERROR_BOX_STYLE        = 160,
    UI_ERROR_BOX_STYLE_227    = 8352,
    UI_ERROR_BOX_STYLE_TYPED  = 128,
    UI_RELOGIN_BOX_STYLE      = 128,
};

// Answers of the boxes to their parent.
enum : unsigned {
    UI_BOX_NOTIFY_ACCEPT = FRAME_NOTIFY_EX,
    UI_BOX_NOTIFY_OTHER  = FRAME_NOTIFY_EX + 1,
};

// The box procedures; the inner dialog is child 0 of the box.
int UiMsgBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiYesNoBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int UiReloginBoxProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A one-button box showing codedText.
FrameId UiMsgBoxCreate (FrameId parent, FrameChildCode childCode, CodedText codedText, unsigned variant,
                        unsigned option);
// The box for an error text and its shown code.
FrameId UiErrorBoxShow (FrameId parent, FrameChildCode childCode, CodedText codedText, unsigned code);
FrameId UiErrorBoxCreate (FrameId parent, FrameChildCode childCode, unsigned kind, const UiErrorRecord & record);
FrameId UiErrorBoxCreateCode (FrameId parent, FrameChildCode childCode, unsigned code);
FrameId UiErrorBoxCreateTyped (FrameId parent, FrameChildCode childCode, unsigned code, const wchar_t string[]);
FrameId UiReloginBoxCreate (FrameId parent, FrameChildCode childCode);

// The text of an error record of that kind; errorCode receives the code to
// show (the store kinds fold their sub-code into it).
CodedText UiErrorGetText (unsigned kind, const UiErrorRecord & record, unsigned * errorCode);
CodedText UiErrorGetCodeText (unsigned code);
// Codes 25, 29 and 31 name the string, any other gives the code's text.
CodedText UiErrorGetTypedText (unsigned code, const wchar_t string[]);
// The region of a territory, with the address when it is present
// (addressShown then becomes true).
CodedText UiErrorGetRegionText (int32_t territory, const NetAddress * address, bool * addressShown);
CodedText UiErrorGetBanText (uint32_t minutes, uint32_t type);
// The store kinds' text; a listed sub-code changes *code to code x 10000 + sub-code.
CodedText UiErrorGetStoreText (unsigned * code, uint32_t subCode);
// The text with the addresses worth showing: the record's (address, may be
// null) and, for code 7, the stored reconnect record's.
CodedText UiErrorDecorate (unsigned code, const NetAddress * address, CodedText text);
