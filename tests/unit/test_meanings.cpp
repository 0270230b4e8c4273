// The words and what they mean: the graded word list, the table of meanings made
// from WordNet, and its lookup. No window, no device.
#include <gtest/gtest.h>

#include <string>

#include "math/random.h"
#include "puzzle/fresh.h"
#include "puzzle/generator.h"
#include "puzzle/levels.h"
#include "puzzle/meanings.h"
#include "puzzle/words.h"

namespace {

// Parses the built-in text on the first call and hands the same table to later callers. A parse
// that fails throws out of the initializer, so the static stays unset and the next test that asks
// tries again and reports the same reason.
const MeaningTable& table() {
    static const MeaningTable made = [] {
        std::string why;
        std::optional<MeaningTable> parsed = MeaningTable::parse(std::string(builtInMeanings), &why);
        if (!parsed) throw std::runtime_error("the built-in table does not read: " + why);
        return std::move(*parsed);
    }();
    return made;
}

}  // namespace

// The two lists pull against each other: the first fails when the graded list grows too wide, the
// second when it is cut too far. Forms are judged apart from their base, so OVA is refused while
// OVUM stays, and ASTUTER goes while BIGGER stays.
TEST(WordList, KeepsWordsPlayersKnowAndDropsRareFormsAndSlang) {
    for (const char* word :
         {"OFFS", "OKRAS", "ARES", "BETCHA", "ASHCAN", "ASTUTER", "HOMIER", "OVA", "MU", "AYES", "HO"})
        EXPECT_FALSE(isWord(word)) << word;
    // Base forms, plurals, verb forms and comparatives in use, and the little words
    // WordNet leaves out.
    for (const char* word : {"OKRA", "OVUM", "ASTUTE", "NAPKINS", "DOGS", "RAN", "RUNNING", "BIGGER", "BEST", "THE",
                             "OF", "AND", "SHE", "EXULT", "ARK", "OVERALL"})
        EXPECT_TRUE(isWord(word)) << word;
}

TEST(Meanings, EveryWordOfTheListAndOfTheLevelsHasOneShortLine) {
    for (int length = shortestWord; length <= longestWord; ++length)
        for (int i = 0; i < wordCount(length); ++i) {
            const std::string word(wordAt(length, i));
            const std::optional<std::string> meaning = table().meaningOf(word);
            // Must stop the test here, because the lines below dereference the meaning.
            ASSERT_TRUE(meaning) << word;
            EXPECT_LE(meaning->size(), meaningLength) << word;
            EXPECT_GE(meaning->size(), 2u) << word << ": " << *meaning;
        }
    // Goal words are looked up on their own, so a level word that the graded list lacks is still
    // caught. The message adds 1 because level index 0 is the player's level 1.
    for (int level = 0; level < levelCount; ++level)
        for (const std::string& word : gridWords(levelGoal(level)))
            EXPECT_TRUE(table().meaningOf(word)) << "level " << level + 1 << ": " << word;
}

// What a player meets: every word of 50 fresh grids of every size has a meaning.
TEST(Meanings, CoverEveryWordOfFiftyFreshGridsOfEverySize) {
    // A fixed seed draws the same puzzles in each run, and the failure message names size and
    // seed, so a failing grid can be made again.
    SplitMix64 seeds(20261214);
    int words = 0;
    for (ivec2 size : freshSizes)
        for (int grid = 0; grid < 50; ++grid) {
            const uint32_t seed = seeds.below(maxSeed + 1);
            for (const std::string& word : gridWords(generateGrid(size.x, size.y, seed))) {
                EXPECT_TRUE(table().meaningOf(word)) << size.x << "x" << size.y << " seed " << seed << ": " << word;
                ++words;
            }
        }
    // Guards against a pass on nothing, as when gridWords returns no words. For seven sizes the
    // bound is 700, so the grids must hold more than two words each on average.
    EXPECT_GT(words, 7 * 50 * 2);
}

// An inflected word reads as a label, the base word and the base word's meaning. The last three
// rows pin the misses: an unknown word, the empty word, and a word in lower case, since lookup
// takes capitals.
TEST(Meanings, ReadBaseFormsAndTheirInflections) {
    const struct {
        const char* word;
        const char* starts;  // what the meaning begins with; nullptr: no meaning
        const char* holds;
    } cases[] = {
        {"OKRA", "long green edible", "okra"},
        {"NAPKINS", "plural of napkin: ", "napkin: a small piece of table linen"},
        {"DOGS", "plural of dog: ", "genus Canis"},
        {"MICE", "plural of mouse: ", "rodent"},
        {"RAN", "past of run: ", "move fast"},
        {"RUNNING", "-ing form of run: ", "move fast"},
        {"GOES", "form of go: ", "change location"},
        {"BIGGER", "comparative of big: ", "above average"},
        {"BEST", "superlative of good: ", ""},
        {"THE", "the one already known", ""},
        {"EXULT", "feel extreme happiness", ""},
        {"XYZZY", nullptr, ""},
        {"", nullptr, ""},
        {"dog", nullptr, ""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> meaning = table().meaningOf(c.word);
        // Rows without a meaning must leave the loop here, because starts_with cannot take a null
        // pointer.
        if (!c.starts) {
            EXPECT_FALSE(meaning) << c.word << ": " << meaning.value_or("");
            continue;
        }
        ASSERT_TRUE(meaning) << c.word;
        EXPECT_TRUE(meaning->starts_with(c.starts)) << c.word << ": " << *meaning;
        // An empty string is found at position 0 of any text, so rows with an empty third column
        // test the beginning alone.
        EXPECT_NE(meaning->find(c.holds), std::string::npos) << c.word << ": " << *meaning;
        EXPECT_LE(meaning->size(), meaningLength) << c.word << ": " << *meaning;
    }
}

TEST(Meanings, ShortenAtAWordsEnd) {
    EXPECT_EQ(shortenMeaning("a short one"), "a short one");
    const std::string seventy(70, 'x');
    EXPECT_EQ(shortenMeaning(seventy), seventy);
    // The kept part is 66 characters, 69 with the dots. Taking in the next word, "given", would
    // make 75, which is over the limit.
    EXPECT_EQ(shortenMeaning("move fast by using one's feet, with one foot off the ground at any given time"),
              "move fast by using one's feet, with one foot off the ground at any...");
    // The limit counts the three dots, so 12 leaves room for nine characters, "one two, ". The cut
    // falls back to a word's end and drops the comma, which gives ten characters.
    EXPECT_EQ(shortenMeaning("one two, three", 12), "one two...");
    // A single long word is cut where it must be.
    EXPECT_EQ(shortenMeaning(std::string(80, 'y'), 10), "yyyyyyy...");
}

// A table fetched in a browser may be anything: what stands in its place says why.
TEST(Meanings, AreRefusedWhenTheTableIsNotOne) {
    // Lines must hold a word in capitals, a tab and a meaning, in strictly rising order, so a
    // repeated word counts as out of order. A reference must lead straight to a plain meaning; one
    // that leads to another reference is refused, which rules out circles.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "the table is empty"},
        {"<!doctype html><title>404 Not Found</title>\n", "line 1 is not a word and its meaning"},
        {"CAT\ta small animal\nDOG a dog\n", "line 2 is not a word and its meaning"},
        {"cat\ta small animal\n", "line 1 is not a word and its meaning"},
        {"DOG\ta dog\nCAT\ta cat\n", "line 2 is out of order"},
        {"CAT\ta cat\nCAT\ta cat\n", "line 2 is out of order"},
        {"DOGS\t@plural of DOG\n", "the meaning of DOGS refers to no plain meaning"},
        {"CATS\t@plural of DOGS\nDOGS\t@plural of CATS\n", "the meaning of CATS refers to no plain meaning"},
        {"CATS\t@plural\n", "the meaning of CATS refers to no plain meaning"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(MeaningTable::parse(c.text, &why)) << c.text;
        EXPECT_EQ(why, c.why) << c.text;
    }
    // The last line has no newline and is still read. The reference names CAT in capitals, while
    // the player sees it in lower case, and size() counts the reference as an entry of its own.
    const std::optional<MeaningTable> good = MeaningTable::parse("CAT\ta small animal\nCATS\t@plural of CAT");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->meaningOf("CATS"), "plural of cat: a small animal");
    EXPECT_EQ(good->meaningOf("CAT"), "a small animal");
    EXPECT_EQ(good->size(), 2u);
}
