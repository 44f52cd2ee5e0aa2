/*
 * Keeps the steps in a vector with a cursor, m_done, that splits the steps in effect from those
 * undone, and replays a step on an EntryList in either direction. StepToUndo and StepToRedo move
 * the cursor by one and return the step they crossed, which the caller hands to ApplyChange with
 * forward false or true. ApplyChange works only through EntryList's edits, so the list's observers
 * follow an undo like any other change.
 */
#include "entries/EntryHistory.h"

#include <numeric>
#include <utility>

void EntryHistory::Record(TableChange change) {
    // Drops the undone tail. With five steps and two undone, m_done is 3, so steps 4 and 5 go and
    // the new change becomes step 4.
    m_steps.resize(m_done);
    m_steps.push_back(std::move(change));
    m_done = m_steps.size();
}

const TableChange* EntryHistory::StepToUndo() {
    if (m_done == 0) return nullptr;
    return &m_steps[--m_done];
}

const TableChange* EntryHistory::StepToRedo() {
    if (m_done == m_steps.size()) return nullptr;
    return &m_steps[m_done++];
}

void EntryHistory::Clear() {
    m_steps.clear();
    m_steps.shrink_to_fit();
    m_done = 0;
}

// For order {2,0,1}, the inverse is {1,2,0}: A,B,C becomes C,A,B, and the inverse turns it back.
std::vector<int> InverseOrder(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return inverse;
}

void ApplyChange(EntryList& entries, const TableChange& change, bool forward) {
    using Kind = TableChange::Kind;
    switch (change.kind) {
        case Kind::Insert:
            if (forward)
                entries.Insert(change.row, change.after);
            else
                entries.Remove(change.row);
            break;
        case Kind::Remove:
            if (forward)
                entries.Remove(change.row);
            else
                entries.Insert(change.row, change.before);
            break;
        case Kind::Update:
            entries.Change(change.row, forward ? change.after : change.before);
            break;
        case Kind::Move:
            entries.Reorder(forward ? change.order : InverseOrder(change.order));
            break;
        case Kind::Reverse: {
            // A reversal is its own inverse, so forward is not read. For three entries the order
            // built here is {2,1,0}.
            std::vector<int> reversed(static_cast<std::size_t>(entries.Count()));
            std::iota(reversed.rbegin(), reversed.rend(), 0);
            entries.Reorder(reversed);
            break;
        }
        case Kind::InsertMany:
            // The last first, so that the first ends at row; taken back
            // from the last too, so that no entry below them moves twice.
            if (forward) {
                for (auto entry = change.added.rbegin(); entry != change.added.rend(); ++entry)
                    entries.Insert(change.row, *entry);
            } else {
                for (int i = static_cast<int>(change.added.size()) - 1; i >= 0; --i)
                    entries.Remove(change.row + i);
            }
            break;
    }
}
