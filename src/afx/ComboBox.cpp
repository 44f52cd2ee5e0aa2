#include "afx/ComboBox.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>

#include "afx/CaseFold.h"

namespace {

// The smallest text greater than every text that begins with prefix, or
// nothing when no such text exists (prefix empty or all 0xFF bytes).
bool PrefixSuccessor(std::string prefix, std::string& successor) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
    if (prefix.empty()) return false;
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    successor = std::move(prefix);
    return true;
}

std::size_t HashOf(const std::string& folded) { return std::hash<std::string_view>{}(folded); }

}  // namespace

void CComboLineBatch::Add(const CString& text) {
    std::string folded = FoldCase(text);
    if (m_lines.size() * 2 >= m_slots.size()) Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = HashOf(folded) & mask;; i = (i + 1) & mask) {
        const std::uint32_t slot = m_slots[i];
        if (slot == 0) {
            m_lines.push_back({std::move(folded), text});
            m_slots[i] = static_cast<std::uint32_t>(m_lines.size());
            return;
        }
        if (m_lines[slot - 1].folded == folded) return;
    }
}

void CComboLineBatch::Grow() {
    m_slots.assign(std::max<std::size_t>(16, m_slots.size() * 2), 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        std::size_t i = HashOf(m_lines[line].folded) & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = static_cast<std::uint32_t>(line + 1);
    }
}

void CComboLineBatch::Clear() {
    m_lines.clear();
    m_slots.clear();
}

int CComboBox::AddString(const CString& text) {
    Key key{FoldCase(text), m_nNextSequence++};
    m_lines.insert({key, text});
    const int index = static_cast<int>(m_lines.order_of_key(key));
    Touch();
    if (m_observer) m_observer->OnLineInserted(index);
    return index;
}

bool CComboBox::HasFolded(const std::string& folded) const {
    const auto first = m_lines.lower_bound(Key{folded, 0});
    return first != m_lines.end() && first->first.folded == folded;
}

// Each subtree is built on its own and joined to the left part through its
// middle entry; a join costs the height of the trees, so the whole build
// costs about one key comparison per entry instead of a descent per entry.
void CComboBox::BuildFromSorted(Lines& tree, std::vector<Entry>& entries, std::size_t lo,
                                std::size_t hi) {
    if (lo >= hi) return;
    const std::size_t mid = lo + (hi - lo) / 2;
    BuildFromSorted(tree, entries, lo, mid);
    tree.insert(std::move(entries[mid]));
    Lines right;
    BuildFromSorted(right, entries, mid + 1, hi);
    tree.join(right);
}

int CComboBox::AddMissingLines(const CComboLineBatch& batch) {
    const auto& candidates = batch.m_lines;
    if (candidates.empty()) return 0;
    // A line takes the sequence it would have had if added on its own; the
    // batch's lines are all unequal ignoring case, so they never meet among
    // themselves in a search.
    const std::uint64_t firstSequence = m_nNextSequence;
    m_nNextSequence += candidates.size();
    int added = 0;
    if (candidates.size() * 4 < m_lines.size()) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (HasFolded(candidates[i].folded)) continue;
            m_lines.insert({Key{candidates[i].folded, firstSequence + i}, candidates[i].text});
            ++added;
        }
    } else {
        std::vector<std::uint32_t> order(candidates.size());
        std::iota(order.begin(), order.end(), 0U);
        std::sort(order.begin(), order.end(), [&candidates](std::uint32_t a, std::uint32_t b) {
            return candidates[a].folded < candidates[b].folded;
        });
        // The list and the sorted batch merged; a batch line is left out
        // where a line of the list folds alike.
        std::vector<Entry> merged;
        merged.reserve(m_lines.size() + candidates.size());
        auto line = m_lines.begin();
        for (const std::uint32_t c : order) {
            const std::string& folded = candidates[c].folded;
            for (; line != m_lines.end() && line->first.folded < folded; ++line)
                merged.emplace_back(line->first, line->second);
            if (line != m_lines.end() && line->first.folded == folded) continue;
            merged.emplace_back(Key{folded, firstSequence + c}, candidates[c].text);
            ++added;
        }
        for (; line != m_lines.end(); ++line) merged.emplace_back(line->first, line->second);
        if (added > 0) {
            m_lines.clear();
            BuildFromSorted(m_lines, merged, 0, merged.size());
        }
    }
    if (added > 0) {
        Touch();
        if (m_observer) m_observer->OnLinesReset();
    }
    return added;
}

int CComboBox::IndexOf(const std::string& folded) const {
    return static_cast<int>(m_lines.order_of_key(Key{folded, 0}));
}

int CComboBox::FirstFrom(int start, int lo, int hi) {
    if (lo >= hi) return CB_ERR;
    return (start > lo && start < hi) ? start : lo;
}

int CComboBox::FindStringExact(int nIndexStart, const CString& text) const {
    std::string folded = FoldCase(text);
    // Most searches find nothing; they cost one descent of the tree.
    const auto first = m_lines.lower_bound(Key{folded, 0});
    if (first == m_lines.end() || first->first.folded != folded) return CB_ERR;
    const int lo = static_cast<int>(m_lines.order_of_key(first->first));
    if (nIndexStart + 1 <= lo) return lo;
    const int hi = static_cast<int>(
        m_lines.order_of_key(Key{std::move(folded), std::numeric_limits<std::uint64_t>::max()}));
    return FirstFrom(nIndexStart + 1, lo, hi);
}

int CComboBox::SelectString(int nStartAfter, const CString& text) {
    const std::string folded = FoldCase(text);
    const int lo = IndexOf(folded);
    std::string successor;
    const int hi = PrefixSuccessor(folded, successor) ? IndexOf(successor) : GetCount();
    const int found = FirstFrom(nStartAfter + 1, lo, hi);
    if (found != CB_ERR) SetCurSel(found);
    return found;
}

CString CComboBox::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return m_lines.find_by_order(static_cast<std::size_t>(index))->second;
}

void CComboBox::SetCurSel(int index) {
    m_nCurSel = (index >= 0 && index < GetCount()) ? index : CB_ERR;
    SetWindowText(m_nCurSel != CB_ERR ? GetLBText(m_nCurSel) : CString());
    Touch();
}

void CComboBox::DestroyWindow() {
    m_lines.clear();
    m_nCurSel = CB_ERR;
    if (m_observer) m_observer->OnLinesReset();
    CWnd::DestroyWindow();
}
