#include "afx/ComboBox.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "afx/CaseFold.h"
#include "afx/SideThread.h"

namespace {

constexpr std::uint64_t kLastSequence = std::numeric_limits<std::uint64_t>::max();

// From this many lines on, a batch is sorted on two threads: below it, a
// thread costs more than it saves.
constexpr std::size_t kLinesForTwoThreads = 65536;

// Up to this many texts, a batch looks each new one up among them (see
// CComboLineBatch).
constexpr std::size_t kLinesLookedUp = 65536;

// The smallest text greater than every text that begins with prefix, or
// nothing when no such text exists (prefix empty or all 0xFF bytes).
bool PrefixSuccessor(std::string prefix, std::string& successor) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
    if (prefix.empty()) return false;
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    successor = std::move(prefix);
    return true;
}

std::size_t HashOf(std::string_view folded) { return std::hash<std::string_view>{}(folded); }

constexpr std::uint64_t kTagMask = 0xFFFFFFFF00000000ULL;
std::uint64_t HashTag(std::size_t hash) { return static_cast<std::uint64_t>(hash) & kTagMask; }

// Bytes [from, from + 8) of the text as a number that orders like them, the
// bytes past the end taken as zero; texts in order give numbers in order.
std::uint64_t OrderWord(std::string_view text, std::size_t from) {
    std::uint64_t word = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        word = (word << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0U);
    return word;
}

// (folded, sequence) before (otherFolded, otherSequence).
bool KeyBefore(std::string_view folded, std::uint64_t sequence, std::string_view otherFolded,
               std::uint64_t otherSequence) {
    const int c = folded.compare(otherFolded);
    return c != 0 ? c < 0 : sequence < otherSequence;
}

}  // namespace

void CComboLineBatch::Add(std::string_view text) {
    m_sorted = false;
    // The folded text is written where the line would go; a text already
    // noted takes it back.
    const std::size_t offset = m_chars.size();
    m_chars += text;
    FoldCaseInPlace(m_chars, offset);
    if (m_lookingUp && LookUp(offset, text.size())) {
        m_chars.resize(offset);
        return;
    }
    m_lines.push_back({offset, text.size()});
    m_chars += text;
    if (m_lookingUp && m_lines.size() > kLinesLookedUp) {
        m_lookingUp = false;
        std::vector<std::uint64_t>().swap(m_slots);
    }
}

bool CComboLineBatch::LookUp(std::size_t offset, std::size_t size) {
    const std::string_view folded(m_chars.data() + offset, size);
    if (m_lines.size() * 2 >= m_slots.size()) Grow();
    const std::size_t hash = HashOf(folded);
    const std::uint64_t tag = HashTag(hash);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = m_slots[i];
        if (slot == 0) {
            // The line this text is about to become.
            m_slots[i] = tag | (m_lines.size() + 1);
            return false;
        }
        if ((slot & kTagMask) == tag && Folded(m_lines[(slot & ~kTagMask) - 1]) == folded)
            return true;
    }
}

int CComboLineBatch::GetCount() {
    return static_cast<int>(MayHoldCopies() ? FoldedOrder().size() : m_lines.size());
}

void CComboLineBatch::Grow() {
    // Room for twice the lines there are, and at least twice the room
    // there was (none after SortFolded).
    std::size_t slots = std::max<std::size_t>(16, m_slots.size() * 2);
    while (slots <= 2 * m_lines.size()) slots *= 2;
    m_slots.assign(slots, 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        const std::size_t hash = HashOf(Folded(m_lines[line]));
        std::size_t i = hash & mask;
        while (m_slots[i] != 0) i = (i + 1) & mask;
        m_slots[i] = HashTag(hash) | (line + 1);
    }
}

void CComboLineBatch::Clear() {
    m_chars.clear();
    m_lines.clear();
    m_slots.clear();
    m_order.clear();
    m_sorted = false;
    m_lookingUp = true;
}

namespace {

// A line to sort by its folded text, which mostly its first sixteen bytes
// decide.
struct FoldedKey {
    std::uint64_t head0;
    std::uint64_t head1;
    std::size_t line;
};

// Whether a goes before b, given their folded texts. Texts that fold alike
// keep the order they were noted in.
bool FoldedBefore(const FoldedKey& a, const FoldedKey& b, std::string_view aText,
                  std::string_view bText) {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    // The first sixteen bytes agree, zero padding included: a text of at
    // most sixteen bytes then begins the other.
    if ((aText.size() <= 16 || bText.size() <= 16) && aText.size() != bText.size())
        return aText.size() < bText.size();
    const int c = aText.size() <= 16 ? 0 : aText.compare(bText);
    return c != 0 ? c < 0 : a.line < b.line;
}

// Sorts the keys and hands each to take in order. Many keys (a large
// file's distinct Items) are sorted in two halves at once, then merged.
template <class Before, class Take>
void SortAndTake(std::vector<FoldedKey>& keys, const Before& before, const Take& take) {
    if (keys.size() < kLinesForTwoThreads) {
        std::sort(keys.begin(), keys.end(), before);
        std::for_each(keys.begin(), keys.end(), take);
        return;
    }
    const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2);
    SideThread firstHalf([&] { std::sort(keys.begin(), middle, before); });
    std::sort(middle, keys.end(), before);
    firstHalf.join();
    auto first = keys.begin();
    auto second = middle;
    while (first != middle && second != keys.end())
        take(before(*second, *first) ? *second++ : *first++);
    std::for_each(first, middle, take);
    std::for_each(second, keys.end(), take);
}

}  // namespace

void CComboLineBatch::SortFolded() {
    std::vector<FoldedKey> keys;
    keys.reserve(m_lines.size());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view folded = Folded(m_lines[i]);
        keys.push_back({OrderWord(folded, 0), OrderWord(folded, 8), i});
    }
    // The lookup table is not needed to join the lines to a list; a line
    // added after all makes it again (see Grow).
    std::vector<std::uint64_t>().swap(m_slots);
    m_order.clear();
    m_order.reserve(keys.size());
    m_sorted = true;
    const bool mayHoldCopies = MayHoldCopies();
    const FoldedKey* kept = nullptr;
    // Texts that fold alike stand together: each but the first is a copy.
    SortAndTake(
        keys,
        [this](const FoldedKey& a, const FoldedKey& b) {
            return FoldedBefore(a, b, Folded(m_lines[a.line]), Folded(m_lines[b.line]));
        },
        [&](const FoldedKey& key) {
            if (mayHoldCopies && kept != nullptr && kept->head0 == key.head0 &&
                kept->head1 == key.head1 &&
                Folded(m_lines[kept->line]) == Folded(m_lines[key.line]))
                return;
            kept = &key;
            m_order.push_back(key.line);
        });
}

const std::vector<std::size_t>& CComboLineBatch::FoldedOrder() {
    if (!m_sorted) SortFolded();
    return m_order;
}

std::size_t CComboBox::BaseRank(std::string_view folded, std::uint64_t sequence) const {
    std::size_t lo = 0;
    std::size_t hi = m_base.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (KeyBefore(BaseFolded(mid), m_base[mid].sequence, folded, sequence))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The tree's own order_of_key would want a Key, that is a copy of the text;
// the walk down its nodes compares views instead.
std::size_t CComboBox::AddedRank(std::string_view folded, std::uint64_t sequence) const {
    std::size_t rank = 0;
    const auto end = m_added.node_end();
    for (auto node = m_added.node_begin(); node != end;) {
        const Key& key = (*node)->first;
        const auto left = node.get_l_child();
        if (KeyBefore(key.folded, key.sequence, folded, sequence)) {
            rank += 1 + (left == end ? 0 : left.get_metadata());
            node = node.get_r_child();
        } else {
            node = left;
        }
    }
    return rank;
}

CComboBox::LineRef CComboBox::LineAt(std::size_t index) const {
    if (m_added.empty()) return {BaseFolded(index), BaseText(index), m_base[index].sequence};
    // The flat lines before the index: the flat line at p stands at
    // p + (tree lines before it), which grows with p.
    std::size_t lo = 0;
    std::size_t hi = std::min(index, m_base.size());
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (mid + AddedRank(BaseFolded(mid), m_base[mid].sequence) < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < m_base.size() && lo + AddedRank(BaseFolded(lo), m_base[lo].sequence) == index)
        return {BaseFolded(lo), BaseText(lo), m_base[lo].sequence};
    const auto line = m_added.find_by_order(index - lo);
    return {line->first.folded, line->second, line->first.sequence};
}

std::vector<CComboBox::LineRef> CComboBox::AllLines() const {
    std::vector<LineRef> lines;
    lines.reserve(static_cast<std::size_t>(GetCount()));
    auto added = m_added.begin();
    for (std::size_t i = 0; i < m_base.size(); ++i) {
        for (; added != m_added.end() && KeyBefore(added->first.folded, added->first.sequence,
                                                   BaseFolded(i), m_base[i].sequence);
             ++added)
            lines.push_back({added->first.folded, added->second, added->first.sequence});
        lines.push_back({BaseFolded(i), BaseText(i), m_base[i].sequence});
    }
    for (; added != m_added.end(); ++added)
        lines.push_back({added->first.folded, added->second, added->first.sequence});
    return lines;
}

void CComboBox::Rebuild(const std::vector<LineRef>& lines) {
    std::string chars;
    std::size_t total = 0;
    for (const LineRef& line : lines) total += 2 * line.folded.size();
    chars.reserve(total);
    std::vector<BaseLine> base;
    base.reserve(lines.size());
    for (const LineRef& line : lines) {
        base.push_back({chars.size(), line.folded.size(), line.sequence});
        chars += line.folded;
        chars += line.text;
    }
    // The views point into the old parts: they go only now.
    m_baseChars = std::move(chars);
    m_base = std::move(base);
    m_added.clear();
}

void CComboBox::JoinAddedWhenGrown() {
    // Merging costs the whole list, so it waits until the tree is a good
    // part of it: each line added pays for a few lines copied.
    if (m_added.size() >= 64 && m_added.size() * 8 >= m_base.size()) Rebuild(AllLines());
}

int CComboBox::AddString(const CString& text) {
    Key key{FoldCase(text), m_nNextSequence++};
    const std::size_t index = Rank(key.folded, key.sequence);
    m_added.insert({std::move(key), text});
    JoinAddedWhenGrown();
    Touch();
    if (m_observer) m_observer->OnLineInserted(static_cast<int>(index));
    return static_cast<int>(index);
}

bool CComboBox::HasFolded(std::string_view folded) const {
    const std::size_t inBase = BaseRank(folded, 0);
    if (inBase < m_base.size() && BaseFolded(inBase) == folded) return true;
    const std::size_t inAdded = AddedRank(folded, 0);
    return inAdded < m_added.size() && m_added.find_by_order(inAdded)->first.folded == folded;
}

int CComboBox::AddMissingLines(CComboLineBatch&& batch) {
    const auto& candidates = batch.m_lines;
    if (candidates.empty()) return 0;
    // A line takes the sequence it would have had if added on its own; the
    // batch's lines are all unequal ignoring case, so they never meet among
    // themselves in a search.
    const std::uint64_t firstSequence = m_nNextSequence;
    m_nNextSequence += candidates.size();
    int added = 0;
    if (candidates.size() * 4 < static_cast<std::size_t>(GetCount())) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const std::string_view folded = batch.Folded(candidates[i]);
            if (HasFolded(folded)) continue;
            m_added.insert({Key{std::string(folded), firstSequence + i},
                            std::string(batch.Text(candidates[i]))});
            ++added;
        }
        JoinAddedWhenGrown();
    } else if (GetCount() == 0 && batch.FoldedOrder().size() == candidates.size()) {
        // An empty list (the load's case) takes the batch's texts as they
        // stand, in the batch's order of them, when it keeps every one:
        // nothing is copied.
        const std::vector<std::size_t>& order = batch.FoldedOrder();
        std::vector<BaseLine> base;
        base.reserve(order.size());
        for (const std::size_t index : order)
            base.push_back(
                {candidates[index].offset, candidates[index].size, firstSequence + index});
        m_baseChars = std::move(batch.m_chars);
        m_base = std::move(base);
        added = static_cast<int>(m_base.size());
    } else {
        const std::vector<std::size_t>& order = batch.FoldedOrder();
        // The list and the sorted batch merged; a batch line is left out
        // where a line of the list folds alike.
        const std::vector<LineRef> lines = AllLines();
        std::vector<LineRef> merged;
        merged.reserve(lines.size() + candidates.size());
        auto line = lines.begin();
        for (const std::size_t index : order) {
            const CComboLineBatch::Line& candidate = candidates[index];
            const std::string_view folded = batch.Folded(candidate);
            for (; line != lines.end() && line->folded < folded; ++line) merged.push_back(*line);
            if (line != lines.end() && line->folded == folded) continue;
            merged.push_back({folded, batch.Text(candidate), firstSequence + index});
            ++added;
        }
        merged.insert(merged.end(), line, lines.end());
        if (added > 0) Rebuild(merged);
    }
    batch.Clear();
    if (added > 0) {
        Touch();
        if (m_observer) m_observer->OnLinesReset();
    }
    return added;
}

int CComboBox::FirstFrom(int start, int lo, int hi) {
    if (lo >= hi) return CB_ERR;
    return (start > lo && start < hi) ? start : lo;
}

int CComboBox::FindStringExact(int nIndexStart, const CString& text) const {
    const std::string folded = FoldCase(text);
    // Most searches find nothing; they cost one search of each part.
    if (!HasFolded(folded)) return CB_ERR;
    const int lo = static_cast<int>(Rank(folded, 0));
    if (nIndexStart + 1 <= lo) return lo;
    const int hi = static_cast<int>(Rank(folded, kLastSequence));
    return FirstFrom(nIndexStart + 1, lo, hi);
}

int CComboBox::FindString(int nStartAfter, const CString& text) const {
    const std::string folded = FoldCase(text);
    const int lo = static_cast<int>(Rank(folded, 0));
    std::string successor;
    const int hi =
        PrefixSuccessor(folded, successor) ? static_cast<int>(Rank(successor, 0)) : GetCount();
    return FirstFrom(nStartAfter + 1, lo, hi);
}

int CComboBox::SelectString(int nStartAfter, const CString& text) {
    const int found = FindString(nStartAfter, text);
    if (found != CB_ERR) SetCurSel(found);
    return found;
}

CString CComboBox::GetLBText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return CString(LineAt(static_cast<std::size_t>(index)).text);
}

void CComboBox::SetCurSel(int index) {
    m_nCurSel = (index >= 0 && index < GetCount()) ? index : CB_ERR;
    SetWindowText(m_nCurSel != CB_ERR ? GetLBText(m_nCurSel) : CString());
    Touch();
}

void CComboBox::ResetContent() {
    m_baseChars.clear();
    m_base.clear();
    m_added.clear();
    m_nCurSel = CB_ERR;
    Touch();
    if (m_observer) m_observer->OnLinesReset();
}

void CComboBox::DestroyWindow() {
    ResetContent();
    CWnd::DestroyWindow();
}
