// Editable drop-down combo box with a sorted list that ignores case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <string>
#include <vector>

#include "afx/Wnd.h"

inline constexpr int CB_ERR = -1;

// A viewer of the drop list (the desktop front end) hears of every line
// that joins it, so that it never has to read the whole list again.
class IComboObserver {
public:
    virtual ~IComboObserver() = default;
    virtual void OnLineInserted(int index) = 0;
    // The list was emptied, or many lines joined at once (see
    // CComboBox::AddMissingLines): read the whole list again.
    virtual void OnLinesReset() = 0;
};

// Texts gathered to join a drop list in one step (CComboBox::AddMissingLines).
// Of texts that are equal ignoring case only the first spelling is kept, so
// that gathering many copies of few texts costs little.
class CComboLineBatch {
public:
    // Notes the text unless one equal to it ignoring case was noted before.
    void Add(const CString& text);
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    void Clear();

private:
    friend class CComboBox;
    struct Line {
        std::string folded;
        CString text;
    };
    void Grow();

    std::vector<Line> m_lines;  // in the order first noted
    // Open addressing on the folded texts: the high half of the text's hash
    // over its line's index + 1, or 0 where the slot is free; the hash half
    // spares reading other lines' texts. Never more than half full.
    std::vector<std::uint64_t> m_slots;
};

class CComboBox : public CWnd {
public:
    // Adds a line in its sorted place; returns its index.
    int AddString(const CString& text);
    // Index of the first line equal to text, case ignored, searching from
    // the line after nIndexStart to the end and then from the top; CB_ERR
    // when there is none.
    int FindStringExact(int nIndexStart, const CString& text) const;
    // Like FindStringExact, but for the first line that begins with text.
    int FindString(int nStartAfter, const CString& text) const;
    // FindString whose match becomes the selection; the box then shows the
    // line's own text.
    int SelectString(int nStartAfter, const CString& text);
    // Adds each line of the batch that no line of the list equals ignoring
    // case: the same lines in the same places as FindStringExact followed by
    // AddString for each text in the batch's order. Instead of one
    // OnLineInserted per line, the observer hears OnLinesReset once
    // afterwards when any line joined. Returns how many lines joined.
    // O(n + k log k) for a list of n lines and a batch of k, or O(k log n)
    // when the batch is small beside the list. The batch's texts move into
    // the list; it is left empty.
    int AddMissingLines(CComboLineBatch&& batch);

    int GetCount() const { return static_cast<int>(m_lines.size()); }
    CString GetLBText(int index) const;
    int GetCurSel() const { return m_nCurSel; }
    void SetCurSel(int index);

    void SetObserver(IComboObserver* observer) { m_observer = observer; }

    void DestroyWindow() override;

private:
    // Lines are ordered by their folded text; lines that fold alike keep the
    // order in which they were added.
    struct Key {
        std::string folded;
        std::uint64_t sequence = 0;
        bool operator<(const Key& other) const {
            const int c = folded.compare(other.folded);
            return c != 0 ? c < 0 : sequence < other.sequence;
        }
    };
    // libstdc++'s order-statistics tree: a sorted list whose lines are
    // found by index as well as by text, both in O(log n), which no
    // standard container offers. It stands in this header because the
    // lines are a member; the program is built with GCC or clang on
    // libstdc++ only, and nothing outside this class names the type.
    using Lines = __gnu_pbds::tree<Key, std::string, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;
    using Entry = std::pair<Key, std::string>;

    // Builds a tree of the entries [lo, hi), which are in order, without
    // comparing keys beyond a few per entry.
    static void BuildFromSorted(Lines& tree, std::vector<Entry>& entries, std::size_t lo,
                                std::size_t hi);
    bool HasFolded(const std::string& folded) const;

    // First index at or after start in [lo, hi), wrapping to lo.
    static int FirstFrom(int start, int lo, int hi);
    int IndexOf(const std::string& folded) const;  // of the first key >= folded

    Lines m_lines;
    std::uint64_t m_nNextSequence = 0;
    int m_nCurSel = CB_ERR;
    IComboObserver* m_observer = nullptr;
};
