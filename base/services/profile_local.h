#pragma once
// The profile object behind HProfile, its parser and its writer.

#include "base/rtl/array.h"
#include "base/rtl/handle.h"
#include "base/rtl/hash.h"
#include "base/services/profile.h"

struct ProfileKey : THashKeyStrCopyI {
    explicit ProfileKey (const wchar_t name[]) : THashKeyStrCopyI(name), values(64) {}
    ~ProfileKey () override;

    // Owned texts; a slot may be null.
    TArray<wchar_t *> values;
    THashLink         link;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

struct ProfileSection : THashKeyStrCopyI {
    explicit ProfileSection (const wchar_t name[]) : THashKeyStrCopyI(name), keys(&ProfileKey::link) {}
    ~ProfileSection () override;

    THash<ProfileKey, THashKeyStrI> keys;
    THashLink                       link;

    static void * operator new (size_t bytes) { return MemAlloc(bytes, 0, __FILE__, __LINE__); }
    static void operator delete (void * block) { MemFree(block); }
};

class CProfile : public RefObject {
public:
    CProfile () : m_sections(&ProfileSection::link), m_pending(64) {}
    ~CProfile () override;

    ProfileSection * FindSection (const wchar_t name[]) const;
    ProfileSection * GetSection (const wchar_t name[]);
    static ProfileKey * GetKey (ProfileSection * section, const wchar_t name[]);
    // Replaces the value at index with a copy of text, growing the list with
    // empty slots.
    static void SetValue (ProfileKey * key, unsigned index, const wchar_t text[]);

    // Texts of loaded files, parsed on the next access.
    void AddPending (TArray<wchar_t> * text);
    void ParsePending ();

    THash<ProfileSection, THashKeyStrI> m_sections;

private:
    struct PendingText {
        wchar_t * text;
        unsigned  chars;
    };
    TArray<PendingText> m_pending;
};

CProfile * ProfileGetObject (HProfile profile);
// Parses UTF-16 text of chars characters, which must begin with U+FEFF; a
// text without it is logged and ignored.
void ProfileParseText (CProfile * profile, const wchar_t text[], unsigned chars);
// Appends the written form: U+FEFF, then every section and key in creation
// order. Not terminated.
void ProfileBuildText (CProfile * profile, TArray<wchar_t> * text);
