#include "afx/ComboBox.h"

#include <algorithm>
#include <limits>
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

constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ULL;
std::uint64_t HashTag(std::size_t hash) { return static_cast<std::uint64_t>(hash) & kTagMask; }

// Bytes [from, from + 8) of the text as a number that orders like them, the
// bytes past the end taken as zero; texts in order give numbers in order.
std::uint64_t OrderWord(const std::string& text, std::size_t from) {
    std::uint64_t word = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        word = (word << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
    return word;
}

}  // namespace

void CComboLineBatch::Add(const CString& text) {
    std::string folded = FoldCase(text);
    if (m_lines.size() * 2 >= m_slots.size()) Grow();
    const std::size_t hash = HashOf(folded);
    const std::uint64_t tag = HashTag(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) {
            m_lines.push_back({std::move(folded), text});
            m_slots[i] = tag | m_lines.size();
            return;
        }
        if ((slot & kTagMask) == tag && m_lines[(slot & ~kTagMask) - 1].folded == folded) return;
    }
}

void CComboLineBatch::Grow() {
    m_slots.assign(std::max<std::size_t>(16, m_slots.size() * 2), 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        const std::size_t hash = HashOf(m_lines[line].folded);
        std::size_t i = hash & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = HashTag(hash) | (line + 1);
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

int CComboBox::AddMissingLines(CComboLineBatch&& batch) {
    auto& candidates = batch.m_lines;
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
            m_lines.insert({Key{std::move(candidates[i].folded), firstSequence + i},
                            std::move(candidates[i].text)});
            ++added;
        }
    } else {
        // Sorted on their first sixteen bytes, which mostly decide, before
        // their whole texts.
        struct SortKey {
            std::uint64_t head0;
            std::uint64_t head1;
            std::size_t line;
        };
        std::vector<SortKey> keys;
        keys.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            keys.push_back(
                {OrderWord(candidates[i].folded, 0), OrderWord(candidates[i].folded, 8), i});
        std::sort(keys.begin(), keys.end(), [&candidates](const SortKey& a, const SortKey& b) {
            if (a.head0 != b.head0) return a.head0 < b.head0;
            if (a.head1 != b.head1) return a.head1 < b.head1;
            return candidates[a.line].folded < candidates[b.line].folded;
        });
        // The list and the sorted batch merged; a batch line is left out
        // where a line of the list folds alike.
        std::vector<Entry> merged;
        merged.reserve(m_lines.size() + candidates.size());
        auto line = m_lines.begin();
        for (const SortKey& key : keys) {
            const std::size_t c = key.line;
            std::string& folded = candidates[c].folded;
            for (; line != m_lines.end() && line->first.folded < folded; ++line)
                merged.emplace_back(line->first, line->second);
            if (line != m_lines.end() && line->first.folded == folded) continue;
            merged.emplace_back(Key{std::move(folded), firstSequence + c},
                                std::move(candidates[c].text));
            ++added;
        }
        for (; line != m_lines.end(); ++line) merged.emplace_back(line->first, line->second);
        if (added > 0) {
            m_lines.clear();
            BuildFromSorted(m_lines, merged, 0, merged.size());
        }
    }
    batch.Clear();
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

int CComboBox::FindString(int nStartAfter, const CString& text) const {
    const std::string folded = FoldCase(text);
    const int lo = IndexOf(folded);
    std::string successor;
    const int hi = PrefixSuccessor(folded, successor) ? IndexOf(successor) : GetCount();
    return FirstFrom(nStartAfter + 1, lo, hi);
}

int CComboBox::SelectString(int nStartAfter, const CString& text) {
    const int found = FindString(nStartAfter, text);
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
