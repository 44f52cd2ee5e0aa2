// Large, varied Entry tables for the heavy-duty tests, the fuzz seeds and
// the benchmark: the same seed always gives the same rows.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "entries/Entry.h"
#include "entries/EntryFields.h"
#include "entries/EntryList.h"

namespace halvenor_support {

// How many different Item and Status texts the rows draw on; zero leaves
// that column as varied as it comes (every Item distinct, all Statuses).
struct Variety {
    std::size_t items = 0;
    std::size_t statuses = 0;
};

namespace generated_detail {

inline constexpr std::array<const char*, 24> kThings{
    "Flowers",   "Cake",       "Photographer", "Band",        "Chairs",   "Tables",
    "Marquee",   "Lighting",   "Invitations",  "Place cards", "Catering", "Wine",
    "Champagne", "Coach hire", "Hotel rooms",  "Rings",       "Dress",    "Suits",
    "Florist",   "DJ",         "Crèche",       "Décor",       "Favours",  "Fireworks"};
inline constexpr std::array<const char*, 8> kStatuses{
    "Ordered", "Paid", "Booked", "To do", "Confirmed", "Cancelled", "Deposit paid", ""};
inline constexpr std::array<const char*, 16> kSuppliers{
    "Rose Garden",  "Town Bakery",     "Café Müller",   "Blumen Größe",
    "Żabka Events", "Smith & Sons",    "Hall Hire Ltd", "Crémerie Noël",
    "Sound Works",  "Ørsted Catering", "Bright Lights", "Paper & Ink",
    "Coach Lines",  "The Grand Hotel", "Jewellers 42",  "Atelier Señora"};
inline constexpr std::array<const char*, 10> kContacts{
    "Shop manager", "Front desk", "Anna", "Mr Jones", "Zoë",
    "Bookings",     "Chef",       "",     "Owner",    "Événements"};
inline constexpr std::array<const char*, 20> kWords{
    "deliver", "by",     "ten",     "confirm", "numbers", "with",    "venue",
    "before",  "Friday", "deposit", "of",      "20%",     "balance", "due",
    "on",      "the",    "day",     "vegan",   "option",  "–"};

inline std::string TwoDigits(int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); }

// Draws the rows' texts from one seeded generator, a row at a time, always
// in the same order, so that a seed gives the same table on every run.
class RowDrawer {
public:
    explicit RowDrawer(std::uint32_t seed) : m_random(seed) {}

    Entry Row() {
        Entry row;
        FieldText(row, EntryColumn::Item) = Pick(kThings) + " " + std::to_string(Number(1, 999999));
        FieldText(row, EntryColumn::Status) = Pick(kStatuses);
        FieldText(row, EntryColumn::Cost) = Cost();
        FieldText(row, EntryColumn::Date) = std::to_string(Number(2024, 2027)) + "-" +
                                            TwoDigits(Number(1, 12)) + "-" +
                                            TwoDigits(Number(1, 28));
        FieldText(row, EntryColumn::Supplier) = Pick(kSuppliers);
        FieldText(row, EntryColumn::SupplierContact) = Pick(kContacts);
        FieldText(row, EntryColumn::SupplierDetail) =
            std::string("555 ") + std::to_string(Number(1000, 9999));
        const int noteWords = Number(0, 14);
        for (int w = 0; w < noteWords; ++w)
            FieldText(row, EntryColumn::Notes) += (w ? " " : "") + Pick(kWords);
        return row;
    }

private:
    template <class List>
    std::string Pick(const List& list) {
        return std::string(
            list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(m_random)]);
    }
    int Number(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }

    // A whole amount, one with a thousands separator, one with cents, or none.
    std::string Cost() {
        switch (Number(0, 3)) {
            case 0: return std::to_string(Number(0, 9999));
            case 1:
                return "$" + std::to_string(Number(1, 9)) + "," + std::to_string(Number(100, 999));
            case 2: return std::to_string(Number(1, 999)) + "." + TwoDigits(Number(0, 99));
            default: return {};
        }
    }

    std::mt19937 m_random;
};

// A narrower choice is drawn apart, so that the other columns stay what
// the seed gives them.
inline void NarrowVariety(std::vector<Entry>& rows, std::uint32_t seed, Variety variety) {
    std::mt19937 narrow(seed ^ 0x5eedU);
    auto narrowPick = [&narrow](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(narrow);
    };
    for (Entry& row : rows) {
        if (variety.items > 0) {
            const std::size_t k = narrowPick(variety.items);
            FieldText(row, EntryColumn::Item) = kThings[k % kThings.size()];
            if (k >= kThings.size()) {
                FieldText(row, EntryColumn::Item) += ' ';
                FieldText(row, EntryColumn::Item) += std::to_string(k / kThings.size());
            }
        }
        if (variety.statuses > 0)
            FieldText(row, EntryColumn::Status) =
                kStatuses[narrowPick(std::min(variety.statuses, kStatuses.size()))];
    }
}

}  // namespace generated_detail

inline std::vector<Entry> GenerateRows(std::size_t count, std::uint32_t seed,
                                       Variety variety = {}) {
    generated_detail::RowDrawer drawer(seed);
    std::vector<Entry> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) rows.push_back(drawer.Row());
    generated_detail::NarrowVariety(rows, seed, variety);
    return rows;
}

// The list's entries, top to bottom, as rows to compare.
inline std::vector<Entry> RowsOf(const EntryList& entries) {
    std::vector<Entry> rows;
    rows.reserve(static_cast<std::size_t>(entries.Count()));
    for (int i = 0; i < entries.Count(); ++i) rows.push_back(entries.At(i));
    return rows;
}

// The rows as the data file holds them when the table shows them top to
// bottom in the given order: header, then one block of eight lines per
// entry, the bottom row first, CR LF line ends.
inline std::string DataFileText(const std::vector<Entry>& rows) {
    std::string text;
    if (rows.empty()) return text;
    text = "CREATOR=HV 1.0";
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        for (const EntryField& field : kEntryFields) {
            text += "\r\n";
            text += field.fileKey;
            text += '=';
            text += (*row)[static_cast<std::size_t>(field.column)];
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace halvenor_support
