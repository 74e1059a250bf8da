#pragma once
// The local world's tests run its programs as processes of their own, in a
// folder of their own under the test data folder.

#include <windows.h>

#include <string>
#include <vector>

// A program of the run; ended by its process handle when it is destroyed.
class CWorldTestProcess {
public:
    CWorldTestProcess () = default;
    ~CWorldTestProcess () { End(); }
    CWorldTestProcess (const CWorldTestProcess &) = delete;
    CWorldTestProcess & operator= (const CWorldTestProcess &) = delete;

    // Standard output (and error) go to outputFile, or nowhere when it is empty.
    bool  Start (const std::wstring & folder, const std::wstring & commandLine, const std::wstring & outputFile = {});
    // The exit code, or STILL_ACTIVE when it did not end within ms.
    DWORD Wait (DWORD ms);
    bool  Running () { return m_process.hProcess && Wait(0) == STILL_ACTIVE; }
    void  End ();

private:
    PROCESS_INFORMATION m_process = {};
};

// The folder of the test executable, ending in a separator.
std::wstring WorldTestExeFolder ();
// The test's own empty folder, with the world's programs and sources in it.
std::wstring WorldTestMakeFolder (const char name[]);
// Runs the content tool there and waits; its exit code. Its output goes to
// QvContent.log there, and on failure to the test's output as well.
DWORD WorldTestContent (const std::wstring & folder, const std::wstring & args);
// The content archive content.dat from the sources in the folder.
DWORD WorldTestBuildContent (const std::wstring & folder);
// Starts the world there with its transcript in log; true once it named
// its ports. With samePorts it listens on the ports given, as a world
// started again for clients that know them.
bool  WorldTestStartWorld (CWorldTestProcess & world, const std::wstring & folder, const wchar_t log[],
                           unsigned * port, unsigned * portalPort, bool samePorts = false);
// The lines of a UTF-8 text file.
std::vector<std::string> WorldTestLines (const std::wstring & path);
std::vector<uint8_t>     WorldTestReadFile (const std::wstring & path);
// The files of an archive (stream 0); empty when missing.
std::vector<uint8_t>     WorldTestArchiveFile (const std::wstring & archivePath, uint32_t fileId);
