/*
 * Looks up the short meaning of a word in one sorted text. parse records where each line starts
 * and checks the order and the references; find then halves its way through those starts, and
 * meaningOf follows a reference to its base word. The lookups test none of this again, so they
 * depend on parse being the one way to get a table.
 */
#include "puzzle/meanings.h"

#include <algorithm>
#include <cctype>

std::string shortenMeaning(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    const std::string_view ellipsis = "...";
    // One character more than fits is examined, so a word ending exactly at the cut survives: with
    // limit 70, a space at index 67 keeps 67 characters, and the dots make 70.
    std::string_view kept = text.substr(0, limit - ellipsis.size() + 1);
    const size_t space = kept.rfind(' ');
    // Without a usable space the cut falls inside the word.
    kept = kept.substr(0, space == std::string_view::npos || space == 0 ? limit - ellipsis.size() : space);
    while (!kept.empty() && (kept.back() == ' ' || kept.back() == ',' || kept.back() == ';' || kept.back() == ':'))
        kept.remove_suffix(1);
    return std::string(kept) + std::string(ellipsis);
}

std::optional<MeaningTable> MeaningTable::parse(std::string text, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<MeaningTable> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // Line starts are kept as 32-bit offsets. Being offsets and not pointers, they stay right when
    // the table is moved.
    if (text.size() > UINT32_MAX) return fail("the table is too large");
    MeaningTable table(std::move(text));
    const std::string_view all = table.text;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view line = all.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 ||
            !std::all_of(line.begin(), line.begin() + tab, [](char c) { return c >= 'A' && c <= 'Z'; }))
            return fail("line " + std::to_string(table.lineStarts.size() + 1) + " is not a word and its meaning");
        // Strictly ascending, so a repeated word is refused too; the binary search in find relies
        // on this order.
        if (!table.lineStarts.empty() && table.wordAt(table.lineStarts.size() - 1) >= line.substr(0, tab))
            return fail("line " + std::to_string(table.lineStarts.size() + 1) + " is out of order");
        table.lineStarts.push_back(static_cast<uint32_t>(start));
        // A last line without a newline has its end at the text's size, so this steps past it and
        // ends the loop.
        start = end + 1;
    }
    if (table.lineStarts.empty()) return fail("the table is empty");
    // A reference leads to a plain meaning, so a lookup never goes round.
    for (size_t line = 0; line < table.size(); ++line) {
        const std::string_view meaning = table.textAt(line);
        if (meaning.empty() || meaning[0] != '@') continue;
        // Runs after all lines are recorded, since a base may stand later than the word referring
        // to it. A reference without a space yields its whole text, "@" included, which matches no
        // word and is refused.
        const std::optional<size_t> base = table.find(meaning.substr(meaning.rfind(' ') + 1));
        if (!base || table.textAt(*base).starts_with('@'))
            return fail("the meaning of " + std::string(table.wordAt(line)) + " refers to no plain meaning");
    }
    return table;
}

std::string_view MeaningTable::wordAt(size_t line) const {
    const std::string_view rest = std::string_view(text).substr(lineStarts[line]);
    return rest.substr(0, rest.find('\t'));
}

std::string_view MeaningTable::textAt(size_t line) const {
    std::string_view rest = std::string_view(text).substr(lineStarts[line]);
    rest = rest.substr(rest.find('\t') + 1);
    return rest.substr(0, rest.find('\n'));
}

std::optional<size_t> MeaningTable::find(std::string_view word) const {
    size_t low = 0, high = size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        // Narrows to the first line whose word is not less than the one sought; that may be one
        // past the end.
        if (wordAt(middle) < word) low = middle + 1;
        else high = middle;
    }
    if (low < size() && wordAt(low) == word) return low;
    return std::nullopt;
}

std::optional<std::string> MeaningTable::meaningOf(std::string_view word) const {
    const std::optional<size_t> line = find(word);
    if (!line) return std::nullopt;
    const std::string_view meaning = textAt(*line);
    if (!meaning.starts_with('@')) return std::string(meaning);
    // "@plural of OKRA": the base in lower case, then its meaning.
    const size_t space = meaning.rfind(' ');
    const std::string_view baseWord = meaning.substr(space + 1);
    std::string base(baseWord);
    std::transform(base.begin(), base.end(), base.begin(), [](unsigned char c) { return std::tolower(c); });
    // For "@plural of OKRA" the last space is at 10, so 9 characters from index 1 give "plural
    // of". The base is certain to be found, as parse checked it.
    return shortenMeaning(std::string(meaning.substr(1, space - 1)) + " " + base + ": " +
                          std::string(textAt(*find(baseWord))));
}
