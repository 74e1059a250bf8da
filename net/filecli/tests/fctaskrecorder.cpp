#include "net/filecli/tests/fctaskrecorder.h"
#include "net/filecli/fclocal.h"

#include "base/rtl/mem.h"

#include <chrono>

TaskRecorder s_taskRecorder;

void TaskRecorder::Reset () {
    std::lock_guard<std::mutex> guard(lock);
    servers.clear();
    files.clear();
    cancels.clear();
    refused.clear();
    wanted = true;
    holdServers = false;
    serversHeld = 0;
}

void TaskRecorder::HoldServers (bool hold) {
    std::lock_guard<std::mutex> guard(lock);
    holdServers = hold;
    held.notify_all();
}

bool TaskRecorder::WaitServerHeld () {
    std::unique_lock<std::mutex> guard(lock);
    return held.wait_for(guard, std::chrono::seconds(10), [this] { return serversHeld > 0; });
}

std::vector<TaskRecorder::Server> TaskRecorder::Servers () {
    std::lock_guard<std::mutex> guard(lock);
    return servers;
}

std::vector<TaskRecorder::File> TaskRecorder::Files () {
    std::lock_guard<std::mutex> guard(lock);
    return files;
}

std::vector<uint32_t> TaskRecorder::Cancels () {
    std::lock_guard<std::mutex> guard(lock);
    return cancels;
}

std::vector<uint32_t> TaskRecorder::Refused () {
    std::lock_guard<std::mutex> guard(lock);
    return refused;
}

void FileCliSetServer (uint32_t executableFileId, uint32_t dependencyTableFileId, uint32_t wordA) {
    TaskRecorder &               r = s_taskRecorder;
    std::unique_lock<std::mutex> guard(r.lock);
    ++r.serversHeld;
    r.held.notify_all();
    r.held.wait(guard, [&] { return !r.holdServers; });
    --r.serversHeld;
    r.servers.push_back({ executableFileId, dependencyTableFileId, wordA });
}

bool FileCliFileReceived (uint32_t fileId, uint32_t crc, unsigned outputBytes, unsigned compressedBytes, void * data) {
    std::lock_guard<std::mutex> guard(s_taskRecorder.lock);
    const uint8_t * bytes = (const uint8_t *) data;
    s_taskRecorder.files.push_back({ fileId, crc, outputBytes, std::vector<uint8_t>(bytes, bytes + compressedBytes) });
    MemFree(data);
    return s_taskRecorder.wanted;
}

void FileCliCancelDone (uint32_t lastFileId) {
    std::lock_guard<std::mutex> guard(s_taskRecorder.lock);
    s_taskRecorder.cancels.push_back(lastFileId);
}

void FileCliFileRefused (uint32_t fileId) {
    std::lock_guard<std::mutex> guard(s_taskRecorder.lock);
    s_taskRecorder.refused.push_back(fileId);
}
