#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table of meanings: one short line for every word fresh grids may use and every
// word of the levels, made at build time from WordNet (tools/wordtable). It is one
// text, a line a word sorted by the word in upper case:
//   WORD<tab>meaning
//   WORD<tab>@how BASE      an inflected form: "how" the base's meaning reads, e.g.
//                           "@plural of OKRA" reads "plural of okra: <OKRA's meaning>"
// The desktop game carries it compiled in; a browser fetches it when first needed.
extern const std::string_view builtInMeanings;  // the desktop's (varnok_meanings_data)

// A meaning is kept to one short line: longer text is cut at a word's end.
constexpr size_t meaningLength = 70;
std::string shortenMeaning(std::string_view text, size_t limit = meaningLength);

class MeaningTable {
public:
    // Takes the table's text; a text that is not such a table (a line without a tab,
    // lines out of order, a reference to a word it lacks) gives nothing, and why.
    static std::optional<MeaningTable> parse(std::string text, std::string* why = nullptr);

    // The word's meaning (upper case A-Z), or nothing when the table has none.
    std::optional<std::string> meaningOf(std::string_view word) const;
    size_t size() const { return lineStarts.size(); }

private:
    explicit MeaningTable(std::string text) : text(std::move(text)) {}
    std::string_view wordAt(size_t line) const;
    std::string_view textAt(size_t line) const;
    std::optional<size_t> find(std::string_view word) const;

    std::string text;
    std::vector<uint32_t> lineStarts;
};
