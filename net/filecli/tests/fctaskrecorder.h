#pragma once
// A recording stand-in of the task layer's entry points that the
// file-server layer calls (net/filecli/fclocal.h). The file-server tests
// drive that layer alone, with requests no task made, and link it without
// the task layer; filecli_tests run both layers and the writer together.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct TaskRecorder {
    struct Server {
        uint32_t executableFileId;
        uint32_t dependencyTableFileId;
        uint32_t wordA;
        bool operator== (const Server &) const = default;
    };
    struct File {
        uint32_t             fileId;
        uint32_t             crc;
        unsigned             outputBytes;
        std::vector<uint8_t> data;  // as received
    };

    std::mutex            lock;
    std::vector<Server>   servers;
    std::vector<File>     files;
    std::vector<uint32_t> cancels;
    std::vector<uint32_t> refused;  // files announced out of bounds
    bool                  wanted = true;  // the result of FileCliFileReceived
    // While held, FileCliSetServer waits in the call, as a slow task layer would.
    std::condition_variable held;
    bool                  holdServers = false;
    unsigned              serversHeld = 0;  // calls waiting in the hold

    void Reset ();
    void HoldServers (bool hold);
    bool WaitServerHeld ();  // until a call waits in the hold; bounded
    std::vector<Server> Servers ();
    std::vector<File>   Files ();
    std::vector<uint32_t> Cancels ();
    std::vector<uint32_t> Refused ();
};

extern TaskRecorder s_taskRecorder;
