// Writes queued while auto-flush is off: a download or a copy writes many
// streams and saves once, and compressing them one after another on the
// writer's thread used one core of many. Streams are compressed on worker
// threads, small ones several to a job; the engine still receives every
// write, close, link and delete in the order they were made, so the file's
// bytes are those of writing at once.

#include "base/rtl/exe/exefile_local.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

enum class ArchivePendingKind { WRITE, CLOSE, LINK, REMOVE };

struct ArchivePendingOp {
    ArchivePendingKind kind = ArchivePendingKind::WRITE;
    uint32_t           fileId = 0;         // a link's new id
    uint32_t           existingId = 0;     // a link's existing id
    unsigned           stream = 0;
    bool               wasOpened = false;  // the writer's opened flag before the write
    unsigned           flags = 0;
    unsigned           bytes = 0;
    void *             source = nullptr;   // a copy of the writer's bytes until compressed
    ExeFileBuffer *    stored = nullptr;
    bool               taken = false;      // under the pool's lock: a thread runs its job
    std::atomic<bool>  done{ false };
};

namespace {

using PendingJob = std::vector<std::shared_ptr<ArchivePendingOp>>;

// The queue waits for its oldest write beyond these, so that a writer far
// ahead of the workers holds a bounded copy of its data; many small writes
// may wait, so that every worker has several jobs ahead.
constexpr size_t   PENDING_MAX_OPS   = 1024;
constexpr uint64_t PENDING_MAX_BYTES = sizeof(void *) >= 8 ? 64u << 20 : 24u << 20;

// Writes are handed to the workers in jobs of about this many source bytes:
// every job takes the pool's lock and may wake a worker, which under Wine
// can cost more than compressing a small file.
constexpr uint64_t JOB_BYTES = 32 << 10;
constexpr size_t   JOB_OPS   = 32;

void CompressPending (ArchivePendingOp * op) {
    op->stored = ExeStoredBufferCreate(op->source, op->bytes, op->flags);
    MemFree(op->source);
    op->source = nullptr;
}

// A thread put to sleep on a condition variable takes a few hundred
// microseconds to wake under Wine, more than compressing a small file: a
// worker that runs out of jobs, and a writer that waits for one, look again
// for this long before they sleep.
constexpr auto POOL_WORKER_SPIN = std::chrono::microseconds(300);
constexpr auto POOL_WRITER_SPIN = std::chrono::milliseconds(2);

// Yields until done() or the time is up; what done() said last.
template <typename Done>
bool SpinUntil (std::chrono::steady_clock::duration time, Done done) {
    auto end = std::chrono::steady_clock::now() + time;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Worker threads started as jobs need them, one fewer than the processors
// (the writer compresses too while it waits), kept for the process's life.
// A job's writes are compressed in order, each marked done as it is.
// The jobs are under the system's critical section: the runtime's mutex and
// condition variable go through the Wine server, both when contended and
// when they wake a thread. So a writer wakes a sleeping worker only when no
// worker looks for a job; a worker that takes a job with more queued behind
// it wakes the next.
class CompressPool {
public:
    void Submit (PendingJob && job) {
        bool start = false;
        m_lock.Enter();
        m_jobs.push_back(std::move(job));
        m_queued = m_jobs.size();
        if (!m_asleep && m_threads < MaxThreads()) {
            ++m_threads;
            ++m_looking;
            start = true;
        }
        m_lock.Leave();
        if (start)
            std::thread(&CompressPool::Work, this).detach();
        else if (!m_looking.load() && m_asleep.load())
            WakeOne();
    }

    // Returns once op, submitted, is compressed: by this thread with the
    // rest of its job unless a worker took it; while a worker compresses
    // it, this thread takes the latest queued jobs, as one more worker.
    void Finish (const std::shared_ptr<ArchivePendingOp> & op) {
        m_lock.Enter();
        if (!op->taken) {
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (std::find(it->begin(), it->end(), op) != it->end()) {
                    Run(Take(it));
                    break;
                }
            }
            m_lock.Leave();
            ASSERT(op->done);
            return;
        }
        while (!op->done && !m_jobs.empty())
            Run(Take(m_jobs.end() - 1));
        m_lock.Leave();
        if (SpinUntil(POOL_WRITER_SPIN, [&] { return op->done.load(); }))
            return;
        std::unique_lock<std::mutex> lock(m_doneLock);
        ++m_waiters;
        m_done.wait(lock, [&] { return op->done.load(); });
        --m_waiters;
    }

private:
    // Asking the system costs a round trip under Wine: once.
    static unsigned MaxThreads () {
        static const unsigned s_processors = std::thread::hardware_concurrency();
        return s_processors > 1 ? (s_processors < 16 ? s_processors - 1 : 15) : 1;
    }

    // Starts counted as looking.
    void Work () {
        for (;;) {
            if (!m_queued.load() && !SpinUntil(POOL_WORKER_SPIN, [this] { return m_queued.load() != 0; }))
                Sleep();
            m_lock.Enter();
            if (m_jobs.empty()) {
                m_lock.Leave();
                continue;
            }
            --m_looking;
            PendingJob job = Take(m_jobs.begin());
            if (!m_jobs.empty() && m_asleep.load()) {
                m_lock.Leave();
                WakeOne();
                m_lock.Enter();
            }
            Run(job);
            ++m_looking;
            m_lock.Leave();
        }
    }

    // A sleeper stops counting as looking before it looks at the jobs, and
    // a writer counts those looking after it queues, so one of the two sees
    // the other.
    void Sleep () {
        std::unique_lock<std::mutex> lock(m_sleepLock);
        --m_looking;
        ++m_asleep;
        while (!m_queued.load())
            m_wake.wait(lock);
        --m_asleep;
        ++m_looking;
    }

    void WakeOne () {
        std::lock_guard<std::mutex> guard(m_sleepLock);
        m_wake.notify_one();
    }

    // Under m_lock.
    PendingJob Take (std::deque<PendingJob>::iterator it) {
        PendingJob job = std::move(*it);
        m_jobs.erase(it);
        m_queued = m_jobs.size();
        for (const std::shared_ptr<ArchivePendingOp> & op : job)
            op->taken = true;
        return job;
    }

    // Compresses the writes of a taken job, entered and left with m_lock held.
    void Run (const PendingJob & job) {
        m_lock.Leave();
        for (const std::shared_ptr<ArchivePendingOp> & op : job) {
            CompressPending(op.get());
            Done(op.get());
        }
        m_lock.Enter();
    }

    // Another writer may wait for the op. A waiter counts itself before it
    // looks at done, so one of the two sees the other.
    void Done (ArchivePendingOp * op) {
        op->done = true;
        if (m_waiters.load()) {
            std::lock_guard<std::mutex> guard(m_doneLock);
            m_done.notify_all();
        }
    }

    CCritSect               m_lock;  // the jobs and the taken flags
    std::deque<PendingJob>  m_jobs;
    std::atomic<size_t>     m_queued{ 0 };  // m_jobs.size(), read without the lock
    unsigned                m_threads = 0;
    std::atomic<unsigned>   m_looking{ 0 };  // workers awake and out of jobs
    std::atomic<unsigned>   m_asleep{ 0 };
    std::mutex              m_sleepLock;
    std::condition_variable m_wake;
    std::mutex              m_doneLock;
    std::condition_variable m_done;
    std::atomic<unsigned>   m_waiters{ 0 };
};

// Never destroyed: its workers may still wait on it while the process ends.
CompressPool & Compressors () {
    static CompressPool * s_pool = new CompressPool;
    return *s_pool;
}

} // namespace

void ExeArchive::QueueWrite (uint32_t fileId, unsigned stream, const void * data, unsigned bytes, unsigned flags,
                             bool * opened) {
    auto op = std::make_shared<ArchivePendingOp>();
    op->fileId    = fileId;
    op->stream    = stream;
    op->wasOpened = *opened;
    op->flags     = flags;
    op->bytes     = bytes;
    if (!(flags & ARCHIVE_WRITE_RAW) && bytes > 8) {
        op->source = MEM_ALLOC(bytes);
        memcpy(op->source, data, bytes);
        m_gathered.push_back(op);
        m_gatheredBytes += bytes;
    }
    else {
        op->stored = ExeStoredBufferCreate(data, bytes, flags);
        op->taken  = true;
        op->done   = true;
    }
    *opened = true;
    m_pendingBytes += bytes;
    m_pendingExists[fileId] = true;
    Queue(op);
    if (m_gatheredBytes >= JOB_BYTES || m_gathered.size() >= JOB_OPS)
        SubmitGathered();
    while (m_pending.size() > PENDING_MAX_OPS || m_pendingBytes > PENDING_MAX_BYTES)
        ApplyFront();
}

void ExeArchive::QueueClose (uint32_t fileId, unsigned stream) {
    auto op = std::make_shared<ArchivePendingOp>();
    op->kind   = ArchivePendingKind::CLOSE;
    op->fileId = fileId;
    op->stream = stream;
    Queue(op);
}

bool ExeArchive::QueueLink (uint32_t linkId, uint32_t existingId) {
    if (!ExistsAfterPending(existingId))
        return false;
    auto op = std::make_shared<ArchivePendingOp>();
    op->kind       = ArchivePendingKind::LINK;
    op->fileId     = linkId;
    op->existingId = existingId;
    m_pendingExists[linkId] = true;
    Queue(op);
    return true;
}

bool ExeArchive::QueueDelete (uint32_t fileId) {
    if (!ExistsAfterPending(fileId))
        return false;
    auto op = std::make_shared<ArchivePendingOp>();
    op->kind   = ArchivePendingKind::REMOVE;
    op->fileId = fileId;
    m_pendingExists[fileId] = false;
    Queue(op);
    return true;
}

// Operations without a compression are done at once, and applied at once
// when nothing waits before them.
void ExeArchive::Queue (const std::shared_ptr<ArchivePendingOp> & op) {
    if (op->kind != ArchivePendingKind::WRITE) {
        op->taken = true;
        op->done  = true;
    }
    ++m_pendingNames[op->fileId];
    if (op->existingId)
        ++m_pendingNames[op->existingId];
    m_pending.push_back(op);
    ApplyReady();
}

bool ExeArchive::ExistsAfterPending (uint32_t fileId) const {
    auto known = m_pendingExists.find(fileId);
    if (known != m_pendingExists.end())
        return known->second;
    uint32_t lowest, highest;
    return m_engine->GetLinkedIds(fileId, &lowest, &highest);
}

// The first queued operation to change which ids name fileId's file, or the
// file's streams, names one of them as the engine knows them now.
void ExeArchive::ApplyPendingFor (uint32_t fileId) {
    if (m_pending.empty())
        return;
    TArray<uint32_t> ids;
    m_engine->GetSameIds(fileId, &ids);
    ids.Add(fileId);
    for (uint32_t id : ids) {
        if (m_pendingNames.count(id)) {
            ApplyPending();
            return;
        }
    }
}

void ExeArchive::ApplyPending () {
    while (!m_pending.empty())
        ApplyFront();
}

void ExeArchive::ApplyReady () {
    while (!m_pending.empty() && m_pending.front()->done) {
        std::shared_ptr<ArchivePendingOp> op = std::move(m_pending.front());
        m_pending.pop_front();
        Apply(*op);
    }
}

void ExeArchive::SubmitGathered () {
    if (m_gathered.empty())
        return;
    Compressors().Submit(std::move(m_gathered));
    m_gathered.clear();
    m_gatheredBytes = 0;
}

// Another thread may apply the oldest write while this one waits for it
// without the lock; only the oldest is ever applied.
void ExeArchive::ApplyFront () {
    std::shared_ptr<ArchivePendingOp> op = m_pending.front();
    if (!op->done) {
        SubmitGathered();
        ExeFileLock().Leave();
        Compressors().Finish(op);
        ExeFileLock().Enter();
    }
    ApplyReady();
}

void ExeArchive::Apply (const ArchivePendingOp & op) {
    for (uint32_t id : { op.fileId, op.existingId }) {
        auto name = id ? m_pendingNames.find(id) : m_pendingNames.end();
        if (name != m_pendingNames.end() && !--name->second) {
            m_pendingNames.erase(name);
            m_pendingExists.erase(id);
        }
    }
    switch (op.kind) {
        case ArchivePendingKind::WRITE: {
            m_pendingBytes -= op.bytes;
            bool opened = op.wasOpened;
            WriteBuffer(op.fileId, op.stream, op.stored, &opened);
            break;
        }
        case ArchivePendingKind::CLOSE:
            CloseStream(op.fileId, op.stream);
            break;
        case ArchivePendingKind::LINK:
            LinkNow(op.fileId, op.existingId);
            break;
        case ArchivePendingKind::REMOVE:
            DeleteNow(op.fileId);
            break;
    }
}
