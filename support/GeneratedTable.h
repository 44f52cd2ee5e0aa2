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

namespace halvenor_support {

// How many different Item and Status texts the rows draw on; zero leaves
// that column as varied as it comes (every Item distinct, all Statuses).
struct Variety {
    std::size_t items = 0;
    std::size_t statuses = 0;
};

inline std::vector<Entry> GenerateRows(std::size_t count, std::uint32_t seed,
                                       Variety variety = {}) {
    static const std::array<const char*, 24> things{
        "Flowers",   "Cake",       "Photographer", "Band",        "Chairs",   "Tables",
        "Marquee",   "Lighting",   "Invitations",  "Place cards", "Catering", "Wine",
        "Champagne", "Coach hire", "Hotel rooms",  "Rings",       "Dress",    "Suits",
        "Florist",   "DJ",         "Crèche",       "Décor",       "Favours",  "Fireworks"};
    static const std::array<const char*, 8> statuses{
        "Ordered", "Paid", "Booked", "To do", "Confirmed", "Cancelled", "Deposit paid", ""};
    static const std::array<const char*, 16> suppliers{
        "Rose Garden",  "Town Bakery",     "Café Müller",   "Blumen Größe",
        "Żabka Events", "Smith & Sons",    "Hall Hire Ltd", "Crémerie Noël",
        "Sound Works",  "Ørsted Catering", "Bright Lights", "Paper & Ink",
        "Coach Lines",  "The Grand Hotel", "Jewellers 42",  "Atelier Señora"};
    static const std::array<const char*, 10> contacts{
        "Shop manager", "Front desk", "Anna", "Mr Jones", "Zoë",
        "Bookings",     "Chef",       "",     "Owner",    "Événements"};
    static const std::array<const char*, 20> words{
        "deliver", "by",     "ten",     "confirm", "numbers", "with",    "venue",
        "before",  "Friday", "deposit", "of",      "20%",     "balance", "due",
        "on",      "the",    "day",     "vegan",   "option",  "–"};

    std::mt19937 random(seed);
    auto pick = [&random](const auto& list) {
        return std::string(
            list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)]);
    };
    auto number = [&random](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    auto twoDigits = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };

    std::vector<Entry> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Entry row;
        FieldText(row, EntryColumn::Item) = pick(things) + " " + std::to_string(number(1, 999999));
        FieldText(row, EntryColumn::Status) = pick(statuses);
        switch (number(0, 3)) {
            case 0: FieldText(row, EntryColumn::Cost) = std::to_string(number(0, 9999)); break;
            case 1:
                FieldText(row, EntryColumn::Cost) =
                    "$" + std::to_string(number(1, 9)) + "," + std::to_string(number(100, 999));
                break;
            case 2:
                FieldText(row, EntryColumn::Cost) =
                    std::to_string(number(1, 999)) + "." + twoDigits(number(0, 99));
                break;
            default: break;
        }
        FieldText(row, EntryColumn::Date) = std::to_string(number(2024, 2027)) + "-" +
                                            twoDigits(number(1, 12)) + "-" +
                                            twoDigits(number(1, 28));
        FieldText(row, EntryColumn::Supplier) = pick(suppliers);
        FieldText(row, EntryColumn::SupplierContact) = pick(contacts);
        FieldText(row, EntryColumn::SupplierDetail) =
            std::string("555 ") + std::to_string(number(1000, 9999));
        const int noteWords = number(0, 14);
        for (int w = 0; w < noteWords; ++w)
            FieldText(row, EntryColumn::Notes) += (w ? " " : "") + pick(words);
        rows.push_back(std::move(row));
    }
    // A narrower choice is drawn apart, so that the other columns stay what
    // the seed gives them.
    std::mt19937 narrow(seed ^ 0x5eedU);
    auto narrowPick = [&narrow](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(narrow);
    };
    for (Entry& row : rows) {
        if (variety.items > 0) {
            const std::size_t k = narrowPick(variety.items);
            FieldText(row, EntryColumn::Item) = things[k % things.size()];
            if (k >= things.size()) {
                FieldText(row, EntryColumn::Item) += ' ';
                FieldText(row, EntryColumn::Item) += std::to_string(k / things.size());
            }
        }
        if (variety.statuses > 0)
            FieldText(row, EntryColumn::Status) =
                statuses[narrowPick(std::min(variety.statuses, statuses.size()))];
    }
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
