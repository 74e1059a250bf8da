#include "client/const/tests/ruletest.h"

#include "base/rtl/prop.h"
#include "base/rtl/time.h"

void RuleTest::SetUp () {
    m_previous = PropContextGet();
    m_context  = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    PropContextSet(m_context);
}

void RuleTest::TearDown () {
    TextReleaseBuffers();
    TimeUseOsClock();
    PropContextSet(m_previous);
    PropContextDestroy(m_context);
}

namespace {

class CReader {
public:
    explicit CReader (const wchar_t * p) : m_p(p) {}

    // A reference with its parameters, up to its end word.
    bool Text (std::string * out) {
        uint32_t id;
        if (!Value(&id))
            return false;
        *out += std::to_string(id);
        bool params = false;
        while (*m_p > 3) {
            unsigned kind = (unsigned) *m_p++ - 0x100;
            *out += params ? " " : "(";
            params = true;
            *out += std::to_string(kind) + ":";
            if (kind >= 7 && kind <= 9) {
                *out += "'";
                for (; *m_p != 1; ++m_p) {
                    if (!*m_p)
                        return false;
                    if (*m_p == '\\')
                        ++m_p;
                    *out += (char) *m_p;
                }
                ++m_p;
                *out += "'";
            } else if (kind >= 10 && kind <= 12) {
                if (!Text(out) || *m_p++ != 1)
                    return false;
            } else {
                uint32_t value;
                if (!Value(&value))
                    return false;
                *out += std::to_string(value);
            }
        }
        if (params)
            *out += ")";
        return true;
    }

    bool AtEnd () const { return *m_p == 0; }

private:
    bool Value (uint32_t * value) {
        *value = 0;
        for (;;) {
            unsigned word = *m_p++;
            if ((word & 0x7FFF) < 0x100)
                return false;
            *value = *value * 0x7F00 + ((word & 0x7FFF) - 0x100);
            if (!(word & 0x8000))
                return true;
        }
    }

    const wchar_t * m_p;
};

} // namespace

std::string Show (CodedText text) {
    if (!text)
        return "null";
    std::string out;
    CReader reader(text);
    if (!reader.Text(&out) || !reader.AtEnd())
        return out + "?";
    return out;
}
