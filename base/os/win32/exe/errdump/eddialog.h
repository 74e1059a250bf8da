#pragma once
// Private to the crash reporter: the dialog that offers to mail a report.

// Control ids, for the tests that drive the dialog.
enum : unsigned {
    ERR_DIALOG_SEND       = 1,
    ERR_DIALOG_DONT_SEND  = 2,
    ERR_DIALOG_PARAGRAPH1 = 1000,
    ERR_DIALOG_PARAGRAPH2 = 1001,
    ERR_DIALOG_NOTES_TEXT = 1002,
    ERR_DIALOG_REPORT     = 1003,
    ERR_DIALOG_NOTES      = 1004,
    ERR_DIALOG_REPLY      = 1005,
    ERR_DIALOG_DETAILS    = 1006,
};

// Shows the dialog over the report text (whose area of capacity bytes also
// holds the mail request) and returns when it has closed, or with
// endsProcess ends the process there; does nothing while the dialog is
// switched off.
void ErrDialogShow (const char title[], const char label[], const char sourceFile[], unsigned line,
                    unsigned capacity, char text[], bool endsProcess);
