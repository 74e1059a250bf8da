// The profile text parser: a state machine over the characters of a text
// that begins with U+FEFF, and the writer of the same form.

#include "base/services/profile_local.h"

#include "base/rtl/log.h"
#include "base/rtl/str.h"

namespace {

constexpr wchar_t UNICODE_BOM = 0xFEFF;

bool IsBlank (wchar_t ch) {
    return ch == L' ' || ch == L'\t';
}

bool IsSpace (wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

bool IsLineEnd (wchar_t ch) {
    return ch == L'\r' || ch == L'\n';
}

class CProfileParser {
public:
    explicit CProfileParser (CProfile * profile) : m_profile(profile) {}

    void Parse (const wchar_t text[], unsigned chars);

private:
    enum State {
        STATE_START,
        STATE_LINE_START,
        STATE_COMMENT,
        STATE_SECTION,
        STATE_KEY,
        STATE_VALUE,
    };

    // The text collected in array without its trailing white space, terminated.
    const wchar_t * Trimmed (TArray<wchar_t> * array);
    void EndSection ();
    void EndKey ();
    // An item ends at an unquoted ',' (always stored) or at the end of the
    // line or a comment (stored when not empty).
    void EndItem (bool always);
    void StartItem ();

    CProfile *       m_profile;
    State            m_state = STATE_START;
    TArray<wchar_t>  m_sectionName{128};
    TArray<wchar_t>  m_keyName{128};
    TArray<wchar_t>  m_value{128};
    ProfileSection * m_section  = nullptr;
    ProfileKey *     m_key      = nullptr;
    unsigned         m_index    = 0;
    unsigned         m_trailing = 0;
    bool             m_quoted   = false;
    bool             m_started  = false;  // the item has a character or a quote
};

const wchar_t * CProfileParser::Trimmed (TArray<wchar_t> * array) {
    array->SetCount(array->Count() - m_trailing);
    array->Add(0);
    m_trailing = 0;
    return array->Ptr();
}

void CProfileParser::EndSection () {
    m_section = m_profile->GetSection(Trimmed(&m_sectionName));
    m_sectionName.SetCount(0);
}

void CProfileParser::EndKey () {
    if (!m_section)
        m_section = m_profile->GetSection(L"");
    m_key = CProfile::GetKey(m_section, Trimmed(&m_keyName));
    m_keyName.SetCount(0);
}

void CProfileParser::StartItem () {
    m_value.SetCount(0);
    m_trailing = 0;
    m_quoted   = false;
    m_started  = false;
}

void CProfileParser::EndItem (bool always) {
    const wchar_t * value = Trimmed(&m_value);
    if (always || value[0])
        CProfile::SetValue(m_key, m_index, value);
    ++m_index;
    StartItem();
}

void CProfileParser::Parse (const wchar_t text[], unsigned chars) {
    wchar_t previous = 0;
    for (unsigned i = 0; i < chars; previous = text[i++]) {
        wchar_t ch = text[i];
        // A ';' starts a comment only after the mark or white space, or where
        // a line's first key would start (right after a section's ']' too):
        // a key named ";..." would be saved as a comment line.
        bool comment = ch == L';' && (previous == UNICODE_BOM || IsSpace(previous) || m_state == STATE_LINE_START);

        switch (m_state) {
            case STATE_START:
                if (ch != UNICODE_BOM) {
                    LogPrintf(LOG_ERROR, "Profile: Invalid unicode file");
                    return;
                }
                m_state = STATE_LINE_START;
                break;

            case STATE_LINE_START:
                if (IsSpace(ch))
                    break;
                if (comment) {
                    m_state = STATE_COMMENT;
                } else if (ch == L'[') {
                    m_sectionName.SetCount(0);
                    m_trailing = 0;
                    m_state    = STATE_SECTION;
                } else if (ch == L'=') {
                    m_keyName.SetCount(0);
                    m_trailing = 0;
                    EndKey();
                    m_index = 0;
                    StartItem();
                    m_state = STATE_VALUE;
                } else {
                    m_keyName.SetCount(0);
                    m_keyName.Add(ch);
                    m_trailing = 0;
                    m_state    = STATE_KEY;
                }
                break;

            case STATE_COMMENT:
                if (IsLineEnd(ch))
                    m_state = STATE_LINE_START;
                break;

            case STATE_SECTION:
                if (ch == L']' || IsLineEnd(ch)) {
                    m_trailing = 0;
                    EndSection();
                    m_state = STATE_LINE_START;
                } else {
                    m_sectionName.Add(ch);
                }
                break;

            case STATE_KEY:
                if (ch == L'=') {
                    EndKey();
                    m_index = 0;
                    StartItem();
                    m_state = STATE_VALUE;
                } else if (IsLineEnd(ch)) {
                    EndKey();
                    m_state = STATE_LINE_START;
                } else if (comment) {
                    EndKey();
                    m_state = STATE_COMMENT;
                } else {
                    m_keyName.Add(ch);
                    m_trailing = IsSpace(ch) ? m_trailing + 1 : 0;
                }
                break;

            case STATE_VALUE:
                if (ch == L'"' && m_quoted && i + 1 < chars && text[i + 1] == L'"') {
                    // A doubled quote inside quotes is the quote itself.
                    m_value.Add(ch);
                    ++i;
                } else if (ch == L'"') {
                    m_quoted   = !m_quoted;
                    m_started  = true;
                    m_trailing = 0;
                } else if (m_quoted) {
                    if (ch != L'\r')
                        m_value.Add(ch);
                } else if (ch == L',') {
                    EndItem(true);
                } else if (IsLineEnd(ch)) {
                    EndItem(false);
                    m_state = STATE_LINE_START;
                } else if (comment) {
                    EndItem(false);
                    m_state = STATE_COMMENT;
                } else if (IsBlank(ch) && !m_started) {
                    // Leading white space of an item.
                } else {
                    m_value.Add(ch);
                    m_started  = true;
                    m_trailing = IsBlank(ch) ? m_trailing + 1 : 0;
                }
                break;
        }
    }

    switch (m_state) {
        case STATE_START:
            LogPrintf(LOG_ERROR, "Profile: Invalid unicode file");
            break;
        case STATE_SECTION:
            EndSection();
            break;
        case STATE_KEY:
            EndKey();
            break;
        case STATE_VALUE:
            EndItem(false);
            break;
        default:
            break;
    }
}

// Appends one formatted piece, cut to 4095 characters.
void AddPiece (TArray<wchar_t> * text, const wchar_t format[], const wchar_t value[], const wchar_t extra[] = L"") {
    wchar_t  piece[4096];
    unsigned chars = StrPrintf(piece, 4096, format, value, extra);
    text->Reserve(chars);
    for (unsigned i = 0; i < chars; ++i)
        text->Add(piece[i]);
}

// A value the parser would change unquoted: outer blanks are trimmed, a
// quote toggles quoting, a ';' may start a comment and a line break ends it.
bool NeedsQuotes (const wchar_t value[]) {
    if (!value[0])
        return false;
    if (IsBlank(value[0]) || IsBlank(value[StrLen(value) - 1]))
        return true;
    for (const wchar_t * ch = value; *ch; ++ch) {
        if (*ch == L'"' || *ch == L';' || IsLineEnd(*ch))
            return true;
    }
    return false;
}

// Appends a value so that it reads back unchanged. Its commas stay outside
// the quotes: a comma separates values, in a value set as one as well.
void AddValue (TArray<wchar_t> * text, const wchar_t value[]) {
    if (!NeedsQuotes(value)) {
        for (const wchar_t * ch = value; *ch; ++ch)
            text->Add(*ch);
        return;
    }
    text->Add(L'"');
    for (const wchar_t * ch = value; *ch; ++ch) {
        if (*ch == L',') {
            // Closes the quotes, separates, and opens them again.
            text->Add(L'"');
            text->Add(L',');
            text->Add(L'"');
            continue;
        }
        if (*ch == L'"')
            text->Add(L'"');
        text->Add(*ch);
    }
    text->Add(L'"');
}

} // namespace

void ProfileParseText (CProfile * profile, const wchar_t text[], unsigned chars) {
    CProfileParser parser(profile);
    parser.Parse(text, chars);
}

void ProfileBuildText (CProfile * profile, TArray<wchar_t> * text) {
    text->Add(UNICODE_BOM);
    for (ProfileSection * section = profile->m_sections.Head(); section; section = profile->m_sections.Next(section)) {
        AddPiece(text, L"[%s]%s", section->GetString(), L"\r\n");
        for (ProfileKey * key = section->keys.Head(); key; key = section->keys.Next(key)) {
            AddPiece(text, L"%s=", key->GetString());
            for (unsigned i = 0; i < key->values.Count(); ++i) {
                if (i)
                    text->Add(L',');
                AddValue(text, key->values[i] ? key->values[i] : L"");
            }
            text->Add(L'\r');
            text->Add(L'\n');
        }
        text->Add(L'\r');
        text->Add(L'\n');
    }
}
