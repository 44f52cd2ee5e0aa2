// The changes made to the entries in this run, to undo and redo them. Each
// step keeps only what its command changed: one entry, the entries an
// import brought, or the order the entries moved in; never a copy of the
// list.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "afx/ListCtrl.h"
#include "entries/EntryList.h"

// The header's sort arrow, which a change takes away or a sort sets.
struct SortState {
    int column = -1;
    SortArrow arrow = SortArrow::None;
    bool operator==(const SortState&) const = default;
};

struct TableChange {
    enum class Kind {
        Insert,  // an entry came in at index row, holding after
        Update,  // the entry at index row held before and now holds after
        Remove,  // the entry at index row, holding before, went
        Move,    // entries moved: index i took what index order[i] held
        // the entries turned upside down, which needs no order kept: at a
        // million entries a header's second click costs no 4 MB of history
        Reverse,
        // entries came in together at indexes row on, holding added in
        // order (an import)
        InsertMany,
    };
    Kind kind = Kind::Insert;
    int row = -1;
    Entry before;
    Entry after;
    std::vector<int> order;
    SortState sortBefore;
    SortState sortAfter;
    std::vector<Entry> added{};
};

class EntryHistory {
public:
    // A new change: the steps undone before it can no longer be redone.
    void Record(TableChange change);
    // The step to take back or to do again, or none; the history moves by
    // that step.
    const TableChange* StepToUndo();
    const TableChange* StepToRedo();
    // Forgets every step: what the table holds now is the floor.
    void Clear();

private:
    std::vector<TableChange> m_steps;
    std::size_t m_done = 0;  // the steps before this are in effect
};

// The order that takes moved entries back: inverse[order[i]] = i.
std::vector<int> InverseOrder(const std::vector<int>& order);

// Takes a change back (forward false) or does it again.
void ApplyChange(EntryList& entries, const TableChange& change, bool forward);
