#pragma once
// Shared by the rule-table tests: a property context of the test's own (the
// coded-text encoder keeps its buffers there) and coded texts shown in a
// readable form.

#include "testing/qvtest.h"
#include "engine/text/text.h"

#include <string>

struct PropContext;

class RuleTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

private:
    PropContext * m_previous = nullptr;
    PropContext * m_context  = nullptr;
};

// A coded text read word by word, independently of the encoder: the string
// id, then each parameter as "kind:value" in parentheses; literals in
// quotes, nested texts in the same form. "31896(8:'00' 9:'59')"; "?" marks
// a malformed text.
std::string Show (CodedText text);
