#pragma once
// The download manager on the scratch archive that the download module
// opened, against the loopback file-server peer, with a clock the test
// drives (s_dnNow). Links net/filecli/tests/fctestenv.cpp.

#include "net/filecli/tests/fctestenv.h"

#include "base/rtl/exe/exefile.h"
#include "base/rtl/prop.h"
#include "client/download/download.h"
#include "client/download/win32/dnlocal.h"
#include "client/download/win32/dnmgrlocal.h"
#include "net/filecli/fcsrvlocal.h"
#include "net/filecli/fctasklocal.h"

#include <algorithm>
#include <functional>
#include <vector>

inline unsigned s_dnNow = 1000;

struct DnTaskView {
    unsigned              sequence;
    unsigned              priority;
    unsigned              options;
    std::vector<uint32_t> baseIds;
};

class DnMgrFixture : public FcTaskTest {
protected:
    void SetUp () override {
        FcTaskTest::SetUp();
        CloseArchive();
        m_saved                 = DnGetHooks();
        DnGetHooks().archivePath = m_path.c_str();
        DnGetHooks().now         = [] { return s_dnNow; };
        PropContextSet(nullptr);
        ASSERT_TRUE(DownloadArchiveOpen(true));
        PropContextSet(m_context);
        m_archive = DnGetArchive();
        DownloadSetEnabled(true);
        DownloadSetMode(0);
    }
    void TearDown () override {
        Stop();
        DnApiShutdown();
        DownloadSetEnabled(true);
        ExeArchiveWaitSaved(ExeFileBaseGetArchive(ArchiveGetInterface(m_archive)));
        m_archive = nullptr;
        PropContextSet(nullptr);
        DownloadArchiveRelease();
        PropContextSet(m_context);
        DnGetHooks() = m_saved;
        FcTaskTest::TearDown();
    }

    // The file client's tasks, in the order of their requests.
    static std::vector<DnTaskView> Tasks () {
        std::vector<DnTaskView> tasks;
        CLockGuard guard(s_fcTask.lock);
        for (FileCliTask * task = s_fcTask.tasks.Head(); task; task = s_fcTask.tasks.Next(task))
            tasks.push_back({ task->sequence, task->priority, task->options,
                              std::vector<uint32_t>(task->baseIds.begin(), task->baseIds.end()) });
        std::sort(tasks.begin(), tasks.end(),
                  [] (const DnTaskView & a, const DnTaskView & b) { return a.sequence < b.sequence; });
        return tasks;
    }

    // Polls the progress until pred holds.
    bool PollUntil (const std::function<bool ()> & pred) {
        return Wait([&] {
            FcSrvOnTimer(nullptr);
            unsigned change, percent, phase, bytes, rate;
            int      remaining;
            DownloadGetProgress(&change, &percent, &phase, &bytes, &rate, &remaining);
            return pred();
        });
    }

    DnHooks m_saved;
};
