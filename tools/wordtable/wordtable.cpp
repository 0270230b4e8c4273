// Makes, at build time, the word list fresh grids draw from and the table of meanings
// the game shows (puzzle/words.h, puzzle/meanings.h):
//   wordtable SCOWL_DIR SCOWL_SIZE EXCLUDE OWN_MEANINGS WORDNET_DIR OUT_DIR
// writes OUT_DIR/words_data.cpp (the list), OUT_DIR/meanings.txt (the table, fetched
// by the browser) and OUT_DIR/meanings_data.cpp (the same table compiled into the
// desktop game), and prints what it left out of the list and why in
// OUT_DIR/left-out.txt.
//
// The list: scowl's English and American words of every size up to SCOWL_SIZE, 2 to 9
// letters a to z (scowl keeps names, abbreviations and contractions apart), less the
// words of EXCLUDE, less those a player would not know: a word stays when WordNet
// gives it a meaning in which it is written in lower case (not only a name), or when
// it is a plural, a verb form or a comparative of such a word that is in common use
// (see commonBase). So OVUM stays and OVA goes. OWN_MEANINGS gives the meanings
// WordNet lacks (it has no "the" or "of") or gets wrong; they count as WordNet's.
//
// The meaning: the gloss of the word's most frequent sense, its first definition,
// cut to one short line. A form that WordNet does not list itself reads as its base,
// "plural of okra: ...", found through WordNet's exception lists and its usual
// detachment rules (morphy's).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "puzzle/grid.h"
#include "puzzle/levels.h"
#include "puzzle/meanings.h"

namespace {

constexpr int shortest = 2, longest = 9;

enum Pos { Noun, Verb, Adj, Adv, posCount };
const char* const posFile[posCount] = {"noun", "verb", "adj", "adv"};

// How often WordNet's tagged texts must use a base, in the inflection's part of
// speech, for the inflected form to stay in the list. Comparatives ask more: every
// adjective has them in scowl, few are said (ASTUTER, HOMIER).
constexpr int inflectionFloor[posCount] = {1, 1, 4, 4};

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "wordtable: %s\n", message.c_str());
    std::exit(1);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path.string() + " (install the scowl and wordnet-base packages)");
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> all;
    std::istringstream in(line);
    for (std::string field; in >> field;) all.push_back(field);
    return all;
}

bool lowerWord(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string upper(std::string word) {
    for (char& c : word) c = static_cast<char>(c - 'a' + 'A');
    return word;
}

// The first definition of a gloss, without its examples, in plain ASCII.
std::string definition(std::string gloss) {
    for (const char* end : {"; \"", "\"", ";"}) gloss = gloss.substr(0, gloss.find(end));
    // "(usually followed by `to') able to...": the leading remark goes.
    if (gloss.starts_with('(') && gloss.find(") ") != std::string::npos) gloss = gloss.substr(gloss.find(") ") + 2);
    std::replace(gloss.begin(), gloss.end(), '`', '\'');
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == ',')) gloss.pop_back();
    std::string plain;
    for (char c : gloss)
        if (c >= ' ' && c <= '~') plain += c;
    return plain;
}

class WordNet {
public:
    explicit WordNet(const std::filesystem::path& dir) {
        for (int p = 0; p < posCount; ++p) {
            data[p] = readFile(dir / ("data." + std::string(posFile[p])));
            for (const std::string& line : lines(readFile(dir / ("index." + std::string(posFile[p]))))) {
                if (line.starts_with(' ')) continue;  // the licence
                const std::vector<std::string> f = fields(line);
                if (f.size() < 6 || !lowerWord(f[0])) continue;
                const size_t pointers = std::stoul(f[3]);
                std::vector<size_t>& offsets = senses[p][f[0]];
                for (size_t i = 6 + pointers; i < f.size(); ++i) offsets.push_back(std::stoul(f[i]));
            }
        }
        // sense key "lemma%type:..." with type 1 noun, 2 verb, 3 adjective, 4 adverb, 5 satellite adjective.
        for (const std::string& line : lines(readFile(dir / "cntlist.rev"))) {
            const std::vector<std::string> f = fields(line);
            const size_t mark = f.empty() ? std::string::npos : f[0].find('%');
            if (f.size() != 3 || mark == std::string::npos) continue;
            static const Pos byType[] = {Noun, Noun, Verb, Adj, Adv, Adj};
            const int type = f[0][mark + 1] - '0';
            if (type < 1 || type > 5) continue;
            tagged[byType[type]][f[0].substr(0, mark)] += std::stoi(f[2]);
        }
        for (int p = 0; p < posCount; ++p)
            for (const std::string& line : lines(readFile(dir / (std::string(posFile[p]) + ".exc")))) {
                const std::vector<std::string> f = fields(line);
                for (size_t i = 1; i < f.size(); ++i)
                    if (f[i] != f[0]) exceptions[p][f[0]].push_back(f[i]);
            }
    }

    // The gloss of the most frequent sense in which `lemma` is written as it is (a
    // common word, not a name), if any; with `names`, of a name too (ZEUS).
    std::optional<std::string> gloss(const std::string& lemma, Pos pos, bool names = false) const {
        const auto found = senses[pos].find(lemma);
        if (found == senses[pos].end()) return std::nullopt;
        for (size_t offset : found->second) {
            const std::string& file = data[pos];
            const std::string line = file.substr(offset, file.find('\n', offset) - offset);
            const std::vector<std::string> f = fields(line.substr(0, line.find(" | ")));
            if (f.size() < 4) fail("data." + std::string(posFile[pos]) + " has no synset at " + std::to_string(offset));
            const size_t words = std::stoul(f[3], nullptr, 16);
            for (size_t w = 0; w < words && 4 + 2 * w < f.size(); ++w) {
                std::string word = f[4 + 2 * w];
                word = word.substr(0, word.find('('));  // an adjective's place: "big(a)"
                const size_t bar = line.find(" | ");
                if (names)
                    std::transform(word.begin(), word.end(), word.begin(),
                                   [](unsigned char c) { return std::tolower(c); });
                if (word == lemma && bar != std::string::npos) return definition(line.substr(bar + 3));
            }
        }
        return std::nullopt;
    }

    bool exceptional(const std::string& word) const {
        return std::any_of(std::begin(exceptions), std::end(exceptions),
                           [&](const auto& e) { return e.contains(word); });
    }

    int uses(const std::string& lemma, Pos pos) const {
        const auto found = tagged[pos].find(lemma);
        return found == tagged[pos].end() ? 0 : found->second;
    }

    // The bases `word` may be an inflection of, in one part of speech: its exceptions
    // first, then the detachment rules.
    std::vector<std::string> bases(const std::string& word, Pos pos) const {
        static const std::vector<std::pair<std::string, std::string>> rules[posCount] = {
            {{"s", ""},
             {"ses", "s"},
             {"xes", "x"},
             {"zes", "z"},
             {"ches", "ch"},
             {"shes", "sh"},
             {"men", "man"},
             {"ies", "y"}},
            {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}},
            {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}},
            {}};
        std::vector<std::string> found;
        const auto listed = exceptions[pos].find(word);
        if (listed != exceptions[pos].end()) found = listed->second;
        for (const auto& [ending, replacement] : rules[pos])
            if (word.size() > ending.size() && word.ends_with(ending))
                found.push_back(word.substr(0, word.size() - ending.size()) + replacement);
        std::erase_if(found, [&](const std::string& base) { return base == word || !gloss(base, pos); });
        return found;
    }

private:
    std::string data[posCount];
    std::unordered_map<std::string, std::vector<size_t>> senses[posCount];  // most frequent first
    std::unordered_map<std::string, int> tagged[posCount];
    std::unordered_map<std::string, std::vector<std::string>> exceptions[posCount];
};

// What the table says of a word: its own meaning, or how it reads as a base's.
struct Reading {
    int uses = -1;
    bool own = false;  // WordNet lists the word itself
    Pos pos = Noun;
    std::string base;  // the word itself when own
    std::string how;   // "plural of" and the like; empty when own
    std::string meaning;
};

std::string inflection(const std::string& word, Pos pos) {
    switch (pos) {
        case Noun: return "plural of";
        case Verb: return word.ends_with("ing") ? "-ing form of" : word.ends_with('s') ? "form of" : "past of";
        default: return word.ends_with("st") ? "superlative of" : "comparative of";
    }
}

// The most used reading of the word (its own first among equals, then by part of
// speech); a meaning of our own before any.
std::optional<Reading> readingOf(const WordNet& wordnet, const std::map<std::string, std::string>& own,
                                 const std::string& word, bool names = false) {
    if (const auto found = own.find(word); found != own.end()) return Reading{0, true, Noun, word, "", found->second};
    std::optional<Reading> best;
    auto consider = [&](Reading reading) {
        if (!best || reading.uses > best->uses) best = std::move(reading);
    };
    for (int p = 0; p < posCount; ++p)
        if (std::optional<std::string> gloss = wordnet.gloss(word, Pos(p), names))
            consider({wordnet.uses(word, Pos(p)), true, Pos(p), word, "", *gloss});
    for (int p = 0; p < posCount; ++p)
        for (const std::string& base : wordnet.bases(word, Pos(p)))
            consider({wordnet.uses(base, Pos(p)), false, Pos(p), base, inflection(word, Pos(p)),
                      *wordnet.gloss(base, Pos(p))});
    return best;
}

// Whether an inflection of `base` is a word in common use.
bool commonBase(const WordNet& wordnet, const std::string& word, const std::string& base, Pos pos) {
    if (wordnet.uses(base, pos) >= inflectionFloor[pos]) return true;
    // WordNet's counts come from a small body of text: many a plain noun or verb
    // (ALMOND) was never counted. Such a word's forms stay unless it was counted as
    // another part of speech (OFF as an adverb: OFFS goes), it is itself a form of
    // another word (ARE of BE: ARES goes) or the form is irregular (OVA).
    if (pos == Adj || pos == Adv || wordnet.exceptional(base) || wordnet.exceptional(word)) return false;
    for (int p = 0; p < posCount; ++p)
        if (wordnet.uses(base, Pos(p)) > 0) return false;
    return true;
}

// Why a word of scowl's stays out of the list, or empty when it stays.
std::string leftOutBecause(const WordNet& wordnet, const std::string& word, const std::optional<Reading>& reading) {
    if (!reading) return "no meaning";
    if (reading->own) return "";
    for (int p = 0; p < posCount; ++p)
        if (wordnet.gloss(word, Pos(p))) return "";
    for (int p = 0; p < posCount; ++p)
        for (const std::string& base : wordnet.bases(word, Pos(p)))
            if (commonBase(wordnet, word, base, Pos(p))) return "";
    return "rare " + inflection(word, reading->pos) + " " + reading->base;
}

void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream was;
    if (old) was << old.rdbuf();
    if (old && was.str() == text) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) fail("cannot write " + path.string());
}

// A C++ string literal of `text`, in lines of about `width` characters.
std::string literal(const std::string& text, size_t width) {
    std::string out = "\"";
    size_t column = 0;
    for (char c : text) {
        if (column >= width) {
            out += "\"\n    \"";
            column = 0;
        }
        if (c == '\n') out += "\\n", column += 2;
        else if (c == '\t') out += "\\t", column += 2;
        else if (c == '"' || c == '\\') out += '\\', out += c, column += 2;
        else out += c, ++column;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) fail("usage: wordtable SCOWL_DIR SCOWL_SIZE EXCLUDE OWN_MEANINGS WORDNET_DIR OUT_DIR");
    const std::filesystem::path scowl = argv[1], excludeFile = argv[3], ownFile = argv[4], wordnetDir = argv[5],
                                out = argv[6];
    const int size = std::atoi(argv[2]);

    std::set<std::string> scowlWords;
    for (int listSize : {10, 20, 35, 40, 50, 55, 60, 70, 80, 95}) {
        if (listSize > size) break;
        for (const char* kind : {"english", "american"})
            for (const std::string& word :
                 lines(readFile(scowl / (std::string(kind) + "-words." + std::to_string(listSize)))))
                if (word.size() >= shortest && word.size() <= longest && lowerWord(word)) scowlWords.insert(word);
    }
    std::set<std::string> excluded;
    for (const std::string& line : lines(readFile(excludeFile)))
        if (lowerWord(line)) excluded.insert(line);
    std::set<std::string> levelWords;
    for (int level = 0; level < levelCount; ++level)
        for (std::string word : gridWords(levelGoal(level))) {
            for (char& c : word) c = static_cast<char>(c - 'A' + 'a');
            levelWords.insert(word);
        }
    std::map<std::string, std::string> own;
    for (const std::string& line : lines(readFile(ownFile))) {
        const size_t space = line.find(' ');
        if (line.empty() || line.starts_with('#')) continue;
        const std::string word = line.substr(0, space);
        if (space == std::string::npos || !(scowlWords.contains(word) || levelWords.contains(word)))
            fail(ownFile.string() + ": \"" + line + "\" is not a word of the list or the levels and its meaning");
        own[word] = line.substr(space + 1);
    }

    const WordNet wordnet(wordnetDir);
    std::map<std::string, std::optional<Reading>> readings;  // by upper-case word
    std::vector<std::string> kept[longest + 1];
    std::string leftOut;
    for (const std::string& word : scowlWords) {
        std::optional<Reading> reading = readingOf(wordnet, own, word);
        const std::string why = excluded.contains(word) ? "excluded" : leftOutBecause(wordnet, word, reading);
        if (!why.empty()) {
            leftOut += upper(word) + " " + why + "\n";
            continue;
        }
        kept[word.size()].push_back(upper(word));
        readings[upper(word)] = std::move(reading);
    }
    // The levels were made by hand, names and all (ZEUS, PERU).
    for (const std::string& word : levelWords) {
        if (!readings.contains(upper(word))) readings[upper(word)] = readingOf(wordnet, own, word, true);
        if (!readings[upper(word)])
            fail("WordNet has no meaning for " + upper(word) + " of the levels: give it one in " + ownFile.string());
    }

    // The table: a reading through a base refers to the base's line when that line
    // says the same, else carries the meaning itself.
    std::map<std::string, std::string> table;
    for (const auto& [word, reading] : readings) {
        if (!reading) continue;
        if (reading->own) {
            table[word] = shortenMeaning(reading->meaning);
            continue;
        }
        std::optional<Reading> base = readingOf(wordnet, own, reading->base);
        if (base && base->own && base->meaning == reading->meaning) {
            table[upper(reading->base)] = shortenMeaning(base->meaning);
            table[word] = "@" + reading->how + " " + upper(reading->base);
        } else {
            table[word] = shortenMeaning(reading->how + " " + reading->base + ": " + reading->meaning);
        }
    }
    std::string tableText;
    for (const auto& [word, meaning] : table) tableText += word + "\t" + meaning + "\n";
    if (!MeaningTable::parse(tableText)) fail("the table made does not read back");

    std::filesystem::create_directories(out);
    std::string list = "// Made by tools/wordtable from scowl's lists up to size " + std::to_string(size) +
                       " and WordNet; do not edit.\n#include \"puzzle/words.h\"\n\n"
                       "const std::string_view shippedWords[longestWord + 1] = {\n    {},\n    {},\n";
    for (int length = shortest; length <= longest; ++length) {
        std::string joined;
        for (const std::string& word : kept[length]) joined += word;
        list += "    " + literal(joined, 10 * length) + ",\n";
    }
    list += "};\n";
    writeIfChanged(out / "words_data.cpp", list);
    writeIfChanged(out / "meanings.txt", tableText);
    writeIfChanged(out / "meanings_data.cpp",
                   "// Made by tools/wordtable from WordNet; do not edit.\n#include \"puzzle/meanings.h\"\n\n"
                   "const std::string_view builtInMeanings =\n    " +
                       literal(tableText, 100) + ";\n");
    writeIfChanged(out / "left-out.txt", leftOut);
    size_t listed = 0;
    for (const auto& words : kept) listed += words.size();
    std::printf("wordtable: %zu words listed, %zu left out, %zu meanings\n", listed, scowlWords.size() - listed,
                table.size());
}
