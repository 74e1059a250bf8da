#pragma once
// What the self-update tests and their child program agree on.

// The end of an image that has been handed over.
constexpr char PATCH_CHILD_MARKER[] = "qv self-update test image";

// Environment variables the child reads.
constexpr wchar_t PATCH_CHILD_IMAGE[]  = L"QV_PATCH_IMAGE";   // the image to hand over to
constexpr wchar_t PATCH_CHILD_RESULT[] = L"QV_PATCH_RESULT";  // where the new image writes its command line
constexpr wchar_t PATCH_CHILD_DONE[]   = L"QV_PATCH_DONE";    // the event it then sets
// The name of two events: the child sets NAME-ready and, doing nothing else,
// waits for NAME-release.
constexpr wchar_t PATCH_CHILD_HOLD[] = L"QV_PATCH_HOLD";
