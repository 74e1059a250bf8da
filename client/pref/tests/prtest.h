#pragma once
// The preference tests' fixture: an application context that the test steps
// itself on a manual clock, with every UI notice of the preferences recorded.

#include "client/pref/pref_local.h"
#include "engine/event/tests/evttest.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct PrefNotice {
    unsigned msgId;
    unsigned id;
    uint32_t value;  // the window's flags for a window notice

    bool operator== (const PrefNotice &) const = default;
};

inline std::ostream & operator<< (std::ostream & out, const PrefNotice & n) {
    return out << std::hex << n.msgId << std::dec << " {" << n.id << ", " << n.value << "}";
}

class PrefTest : public EvtManual {
protected:
    void SetUp () override;
    void TearDown () override;

    // Runs action inside the context in the step ms after the start.
    void In (unsigned ms, const std::function<void()> & action);
    // A fresh start of the preferences: state forgotten, PrefInit run.
    void Init (bool resetLocal = true);

    std::vector<PrefNotice> TakeNotices ();
};

// Opens a new archive as the default one, for the local file.
void PrefTestOpenArchive (const char name[]);
void PrefTestCloseArchive ();
