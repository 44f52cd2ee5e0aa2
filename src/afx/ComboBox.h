// Editable drop-down combo box with a sorted list that ignores case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <string>
#include <string_view>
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
    void Add(std::string_view text);
    int GetCount() const { return static_cast<int>(m_lines.size()); }
    void Clear();
    // Puts the lines in the order of their folded texts now rather than
    // when they join a list: a batch filled on another thread is sorted
    // there.
    void SortFolded();

private:
    friend class CComboBox;
    // A line's folded text, then its own text of the same length, stand
    // side by side in m_chars.
    struct Line {
        std::size_t offset;
        std::size_t size;
    };
    std::string_view Folded(const Line& line) const {
        return {m_chars.data() + line.offset, line.size};
    }
    std::string_view Text(const Line& line) const {
        return {m_chars.data() + line.offset + line.size, line.size};
    }
    void Grow();
    // The lines' indexes in the order of their folded texts.
    const std::vector<std::size_t>& FoldedOrder();

    std::string m_chars;
    std::vector<Line> m_lines;  // in the order first noted
    // Open addressing on the folded texts: the high half of the text's hash
    // over its line's index + 1, or 0 where the slot is free; the hash half
    // spares reading other lines' texts. Never more than half full.
    std::vector<std::uint64_t> m_slots;
    std::vector<std::size_t> m_order;  // see SortFolded; empty until then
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

    // Empties the list and the selection.
    void ResetContent();

    int GetCount() const { return static_cast<int>(m_base.size() + m_added.size()); }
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
    // libstdc++'s order-statistics tree holds the lines added one by one: a
    // sorted list whose lines are found by index as well as by text, both in
    // O(log n), which no standard container offers. It stands in this header
    // because it is a member; the program is built with GCC or clang on
    // libstdc++ only, and nothing outside this class names the type.
    using Tree = __gnu_pbds::tree<Key, std::string, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;
    // A line of the flat part: its folded text, then its own text of the
    // same length, stand side by side in m_baseChars.
    struct BaseLine {
        std::size_t offset;
        std::size_t size;
        std::uint64_t sequence;
    };
    // A line wherever it is kept, for merging.
    struct LineRef {
        std::string_view folded;
        std::string_view text;
        std::uint64_t sequence;
    };

    std::string_view BaseFolded(std::size_t i) const {
        return {m_baseChars.data() + m_base[i].offset, m_base[i].size};
    }
    std::string_view BaseText(std::size_t i) const {
        return {m_baseChars.data() + m_base[i].offset + m_base[i].size, m_base[i].size};
    }
    // How many lines of each part order before (folded, sequence).
    std::size_t BaseRank(std::string_view folded, std::uint64_t sequence) const;
    std::size_t AddedRank(std::string_view folded, std::uint64_t sequence) const;
    std::size_t Rank(std::string_view folded, std::uint64_t sequence) const {
        return BaseRank(folded, sequence) + AddedRank(folded, sequence);
    }
    // The line at an index of the whole list, as a view of its part.
    LineRef LineAt(std::size_t index) const;
    std::vector<LineRef> AllLines() const;
    // Makes lines, which are in order, the flat part; the tree is emptied.
    void Rebuild(const std::vector<LineRef>& lines);
    // Joins the tree to the flat part once it has grown beside it.
    void JoinAddedWhenGrown();
    bool HasFolded(std::string_view folded) const;

    // First index at or after start in [lo, hi), wrapping to lo.
    static int FirstFrom(int start, int lo, int hi);

    // The list is a flat sorted part, built in one step by AddMissingLines,
    // and a tree of the lines added one by one since; a line's index is its
    // rank in the one plus its rank in the other. The tree joins the flat
    // part once it has grown beside it, so that lookups stay cheap.
    std::string m_baseChars;
    std::vector<BaseLine> m_base;
    Tree m_added;
    std::uint64_t m_nNextSequence = 0;
    int m_nCurSel = CB_ERR;
    IComboObserver* m_observer = nullptr;
};
