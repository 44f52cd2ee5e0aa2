/*
 * Runs ReadDataFile on a side thread and passes its entries to the calling thread in batches
 * through a Handover queue, which one mutex and one condition variable guard. The reader puts each
 * full batch, then the last partial one, then calls Finish with any failure; the caller takes
 * batches until the reader has finished and the queue is empty. If the caller's onEntry throws,
 * the abandoned flag makes the reader throw ReadAbandoned at its next entry. The reader is always
 * joined before the function returns or throws, so its failure is rethrown only after the join.
 */
#include "storage/DataFileLoad.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "afx/SideThread.h"

namespace {

// Entries go from the reading thread to the caller in batches, so that the
// two meet on the lock once per batch rather than once per entry.
constexpr std::size_t kBatchSize = 2048;

class Handover {
public:
    void Put(std::vector<PackedEntry>&& batch) {
        {
            const std::lock_guard lock(m_mutex);
            m_ready.push_back(std::move(batch));
        }
        // The deque has no bound, so Put never waits on the caller; only Take blocks.
        m_changed.notify_one();
    }
    void Finish(std::exception_ptr failure) {
        {
            const std::lock_guard lock(m_mutex);
            m_finished = true;
            m_failure = std::move(failure);
        }
        m_changed.notify_one();
    }
    // The next batch; false once the reader has finished and every batch
    // was taken.
    bool Take(std::vector<PackedEntry>& batch) {
        std::unique_lock lock(m_mutex);
        // Batches put before Finish are still handed out, since the wait ends only on an empty
        // queue once the reader has finished.
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty()) return false;
        batch = std::move(m_ready.front());
        m_ready.pop_front();
        return true;
    }
    std::exception_ptr Failure() {
        const std::lock_guard lock(m_mutex);
        return m_failure;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<PackedEntry>> m_ready;
    bool m_finished = false;
    std::exception_ptr m_failure;
};

// Thrown on the reading thread to end a read the caller gave up.
struct ReadAbandoned {};

}  // namespace

DataFileRead ReadDataFilePacked(const std::string& path,
                                const std::function<void(PackedEntry)>& onEntry,
                                const AlongsideRead& alongside) {
    Handover handover;
    // Relaxed order is enough: the reader only has to see the flag at some later entry, and the
    // join orders everything else.
    std::atomic<bool> abandoned = false;
    // Written on the reading thread and read only after the join, which makes the write visible
    // here.
    DataFileRead read;
    SideThread reader([&] {
        std::exception_ptr failure;
        try {
            std::vector<PackedEntry> batch;
            batch.reserve(kBatchSize);
            read = ReadDataFile(path, [&](const Entry& entry) {
                // Throwing from inside ReadDataFile's callback is how the reader stops reading
                // partway through the file.
                if (abandoned.load(std::memory_order_relaxed)) throw ReadAbandoned();
                if (alongside.onEntry) alongside.onEntry(entry);
                batch.emplace_back(entry);
                if (batch.size() < kBatchSize) return;
                // std::exchange leaves batch empty with no capacity, so the next line reserves
                // again.
                handover.Put(std::exchange(batch, {}));
                batch.reserve(kBatchSize);
            });
            // This can be an empty batch; the caller's loop then simply does nothing with it.
            handover.Put(std::move(batch));
            if (alongside.onFinished) alongside.onFinished();
        } catch (const ReadAbandoned&) {
        } catch (...) {
            failure = std::current_exception();
        }
        // Reached on every path, so the caller's Take always wakes at the end.
        handover.Finish(std::move(failure));
    });
    try {
        std::vector<PackedEntry> batch;
        while (handover.Take(batch))
            for (PackedEntry& entry : batch) onEntry(std::move(entry));
    } catch (...) {
        abandoned = true;
        // The reader uses handover and read by reference, so it must stop before they go out of
        // scope.
        reader.join();
        throw;
    }
    reader.join();
    if (std::exception_ptr failure = handover.Failure()) std::rethrow_exception(failure);
    return read;
}
