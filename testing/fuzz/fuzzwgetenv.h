#pragma once
// The C run-time's wide environment read, which the model code's art root
// reads on Windows: the sanitizer build's environment holds no such values.

inline const wchar_t * _wgetenv (const wchar_t *) {
    return nullptr;
}
