/*
 * Splits count rows into pieces of rowsPerPiece rows and hands them to write in order, on one
 * thread or two. With two, OddPieces starts a side thread that makes the odd pieces 1, 3, 5 and so
 * on into two slots. Meanwhile the calling thread makes and writes the even pieces, writing after
 * each one the odd piece that follows it. One mutex and one condition variable guard the slots'
 * full flags, the stop flag and the side thread's exception. The destructor stops the side thread
 * and joins it.
 */
#include "ui/RowPieces.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>

#include "afx/SideThread.h"

namespace {

// The pieces the second thread makes, two at a time: one waits to be
// written while it makes the next.
class OddPieces {
public:
    OddPieces(int count, int rowsPerPiece, const MakeRows& make)
        : m_count(count), m_rows(rowsPerPiece), m_make(make), m_thread([this] { MakeAll(); }) {}
    OddPieces(const OddPieces&) = delete;
    OddPieces& operator=(const OddPieces&) = delete;
    // This stops the maker even while pieces are still unwritten, as when write threw, and joins
    // it. m_make is only a reference, so the thread must end here, before the caller's make can
    // go.
    ~OddPieces() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // Waits for the k-th odd piece and hands it to write, then gives its
    // room back; rethrows what stopped the thread.
    void Write(int k, const WritePiece& write) {
        // Odd piece k lives in slot k % 2, the slot MakeAll filled for the same k. The maker can
        // have pieces k and k + 1 ready, but must wait for k's slot to empty before making k + 2.
        const auto slot = static_cast<std::size_t>(k % 2);
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_full[slot] || m_error; });
            // Woken by an error while this slot is still empty: the piece will never come, so the
            // side thread's exception is thrown on this thread.
            if (!m_full[slot]) std::rethrow_exception(m_error);
        }
        // This is written outside the lock, so the maker can fill the other slot meanwhile; it
        // leaves this slot alone until the slot is marked empty.
        write(m_texts[slot]);
        m_texts[slot].clear();
        {
            const std::lock_guard lock(m_mutex);
            m_full[slot] = false;
        }
        m_changed.notify_all();
    }

private:
    void MakeAll() {
        try {
            for (int k = 0;; ++k) {
                // Odd piece k starts at row (2k + 1) times the piece size. With 100 rows per
                // piece, k = 0 covers rows 100 to 199 and k = 1 covers rows 300 to 399.
                const long from = (2L * k + 1) * m_rows;
                if (from >= m_count) return;
                const auto slot = static_cast<std::size_t>(k % 2);
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return !m_full[slot] || m_stop; });
                    // The stop flag wins over a free slot: once the destructor asks, no further
                    // piece is made.
                    if (m_stop) return;
                }
                // The piece's room is this thread's until it is marked full.
                m_make(static_cast<int>(from),
                       static_cast<int>(std::min<long>(from + m_rows, m_count)), m_texts[slot]);
                {
                    const std::lock_guard lock(m_mutex);
                    m_full[slot] = true;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                m_error = std::current_exception();
            }
            m_changed.notify_all();
        }
    }

    const int m_count;
    const int m_rows;
    // This refers to the caller's make, which must outlive this object and its thread.
    const MakeRows& m_make;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<std::string, 2> m_texts;
    std::array<bool, 2> m_full{};
    bool m_stop = false;
    std::exception_ptr m_error;
    SideThread m_thread;  // last: it starts once the rest is made
};

}  // namespace

void WriteRowsInPieces(int count, int rowsPerPiece, const MakeRows& make, const WritePiece& write,
                       bool twoThreads) {
    // A piece size of zero or less becomes 1, so every loop moves forward.
    rowsPerPiece = std::max(rowsPerPiece, 1);
    std::string own;
    // With one thread, or with a single piece, there is nothing to share; a count of zero or less
    // writes nothing.
    if (!twoThreads || count <= rowsPerPiece) {
        for (long from = 0; from < count; from += rowsPerPiece) {
            make(static_cast<int>(from),
                 static_cast<int>(std::min<long>(from + rowsPerPiece, count)), own);
            write(own);
            own.clear();
        }
        return;
    }
    OddPieces odd(count, rowsPerPiece, make);
    for (int k = 0;; ++k) {
        // Even piece k starts at 2k times the piece size. For 250 rows in pieces of 100, k = 0
        // writes rows 0 to 99 and then odd rows 100 to 199. k = 1 writes rows 200 to 249 and no
        // odd piece, since 300 >= 250. k = 2 stops.
        const long from = 2L * k * rowsPerPiece;
        if (from >= count) break;
        make(static_cast<int>(from), static_cast<int>(std::min<long>(from + rowsPerPiece, count)),
             own);
        write(own);
        own.clear();
        // An odd piece exists for k only when rows follow this piece; MakeAll skips the same
        // pieces through its own test against m_count.
        if (from + rowsPerPiece < count) odd.Write(k, write);
    }
}

int RowsPerPiece(std::size_t pieceBytes, std::size_t rowBytes) {
    // Divides the piece size by the row size, taking 0 row bytes as 1. For example, 65536 / 300
    // gives 218, and a row larger than a piece still gives 1.
    const std::size_t rows = pieceBytes / std::max<std::size_t>(rowBytes, 1);
    return static_cast<int>(std::clamp<std::size_t>(
        rows, 1, static_cast<std::size_t>(std::numeric_limits<int>::max())));
}
