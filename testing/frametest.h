#pragma once
// Shared by the UI tests: recording frame procedures and a fixture that gives
// every test a fresh root frame.
//
// Every message that reaches a recording class is appended to the active
// FrameTestLog as "<frame> <msgId>[payload]": the frame by the name the test
// gave it ("*" for the class-wide messages 4 to 6, which carry no frame), its
// class tag after a dot for FrameTestProcA to C, and a payload summary for
// the messages whose records it knows:
//   2 12 31 35 50 "=<value>"      9 " p<create param>"      47 " n<notify id>"
//   46 " <child>:n<notify id>"    55 " c<code> e<elapsed, 1 decimal>"
// e.g. "F 47 n3", "P 46 F:n3", "F.A 9 p7", "T 55 c4 e1.2".

#include "testing/qvtest.h"
#include "engine/frame/frame.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

int FrameTestProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int FrameTestProcA (const FrameMsgHdr & hdr, void * msg, void * reply);
int FrameTestProcB (const FrameMsgHdr & hdr, void * msg, void * reply);
int FrameTestProcC (const FrameMsgHdr & hdr, void * msg, void * reply);

struct FrameTestBase {
    FrameProc proc;
    uint32_t  flags;
    void *    createParam;
};

// The active log: constructing one makes it active until it is destroyed.
class FrameTestLog {
public:
    FrameTestLog ();
    ~FrameTestLog ();
    FrameTestLog (const FrameTestLog &) = delete;
    FrameTestLog & operator= (const FrameTestLog &) = delete;

    void        Name (FrameId frameId, const std::string & name) { m_names[frameId] = name; }
    // The next frame the log meets without a name takes this one, so a frame
    // is named in the entries of its own creation.
    void        NameNext (const std::string & name) { m_next = name; }
    std::string NameOf (FrameId frameId);
    // The entries joined with ", ", then forgotten.
    std::string Take ();

    std::vector<std::string> entries;
    // Message ids left out of the log; when only is not empty, just its ids
    // are logged.
    std::set<unsigned>       skip;
    std::set<unsigned>       only;
    // The base each recording procedure names when asked with message 4.
    std::map<FrameProc, FrameTestBase> bases;
    // Runs after recording; returning true answers with *result instead of
    // passing the message to FrameDefProc.
    std::function<bool (const FrameMsgHdr & hdr, void * msg, void * reply, int * result)> handler;

private:
    std::map<FrameId, std::string> m_names;
    std::string                    m_next;
    FrameTestLog *                 m_previous;
};

// A root frame for every test, torn down with every frame and its ids
// released afterwards, so the next test's root is id 1 again.
class FrameTestFixture : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // Creates a recording frame named in the log from its first message on.
    FrameId Make (const std::string & name, FrameId parentId = 0, uint32_t styles = 0, FrameChildCode code = 0,
                  FrameProc proc = FrameTestProc, void * createParam = nullptr);

    FrameTestLog log;
    FrameId      root = 0;
};
