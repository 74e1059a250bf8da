#pragma once
// Shared by the path files of this folder.

inline bool IsSlash (wchar_t ch) {
    return ch == L'\\' || ch == L'/';
}
