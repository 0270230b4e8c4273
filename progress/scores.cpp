/*
 * Keeps the best solves and the last level in the shared `scores` object and carries them to and
 * from a text file. loadScores reads the bytes and has parseScores turn them into records;
 * recordSolve changes one record in memory; saveScores formats the whole object again and writes
 * it only if the text differs from `inFile`. loadScores has to run before the first saveScores,
 * because until then `inFile` is empty and says nothing about a file already there.
 */
#include "progress/scores.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "progress/savefile.h"

const char* const scoresFileName = "varnok.scores";

Scores scores;

namespace {

constexpr const char* header = "varnok scores";
constexpr int version = 1;
// Far more than any solve takes; a larger figure is not one the game wrote.
constexpr int mostMoves = 1'000'000;

GameFile scoresFile(scoresFileName);
std::string inFile;  // what the file holds, as last read or written

// A whole number from `least` to `most` written in digits alone; 0 if not.
int parseNumber(const std::string& word, int least, int most) {
    // Seven digits are enough for mostMoves and keep std::stoi from overflowing. Callers pass a
    // `least` of 1 or more, which leaves 0 free to mean failure.
    if (word.empty() || word.size() > 7 || word.find_first_not_of("0123456789") != std::string::npos) return 0;
    int n = std::stoi(word);
    return n >= least && n <= most ? n : 0;
}

// The rest of a line, each word after one space, as a later game's fields are kept.
std::string restOf(std::istringstream& words) {
    std::string rest;
    for (std::string word; words >> word;) rest += " " + word;
    return rest;
}

// One "level" record's fields after the level number; false if any is damaged.
// Words this game does not know belong to a later game: they go to `later`.
bool parseLevelFields(std::istringstream& words, LevelScore& score, std::string& later) {
    // Filled apart from `score`, so a record found damaged half-way leaves the caller's figures as
    // they were.
    LevelScore read;
    std::string unknown;
    for (std::string key; words >> key;) {
        if (key == "hinted") {
            read.hinted = true;
        } else if (key == "best" || key == "unhelped") {
            std::string value;
            words >> value;
            int n = parseNumber(value, 1, mostMoves);
            if (n == 0) return false;
            (key == "best" ? read.best : read.bestUnhelped) = n;
        } else {
            // An unknown field's value comes round as the next key and is kept as well, in order.
            unknown += " " + key;
        }
    }
    // An unhelped solve counts in both figures, so `best` cannot be missing or higher: "best 14
    // unhelped 16" passes, "best 16 unhelped 14" does not.
    if (read.bestUnhelped != 0 && (read.best == 0 || read.best > read.bestUnhelped)) return false;
    score = read;
    later = unknown;
    return true;
}

}  // namespace

// From best 14 and unhelped 16, a helped solve in 12 gives 12 and 16. An unhelped one in 15 then
// changes only the second figure and still returns true.
bool recordSolve(LevelScore& score, int moves, bool helped) {
    bool better = false;
    if (score.best == 0 || moves < score.best) score.best = moves, better = true;
    if (!helped && (score.bestUnhelped == 0 || moves < score.bestUnhelped)) score.bestUnhelped = moves, better = true;
    score.hinted = false;
    return better;
}

bool solvedAtPar(const LevelScore& score, int par) { return score.bestUnhelped != 0 && score.bestUnhelped <= par; }

std::string formatScores(const Scores& s) {
    // A higher version read from the file is written back, so 3 stays 3.
    std::string text = std::string(header) + " " + std::to_string(std::max(s.version, version)) + "\n";
    if (s.lastLevel >= 0) text += "last " + std::to_string(s.lastLevel + 1) + s.laterLastFields + "\n";
    for (int i = 0; i < levelCount; ++i) {
        const LevelScore& score = s.levels[i];
        // No line is needed here: parsing starts from empty scores, so an absent level reads back
        // the same.
        if (score.best == 0 && !score.hinted && s.laterFields[i].empty()) continue;
        text += "level " + std::to_string(i + 1);
        if (score.best) text += " best " + std::to_string(score.best);
        if (score.bestUnhelped) text += " unhelped " + std::to_string(score.bestUnhelped);
        if (score.hinted) text += " hinted";
        text += s.laterFields[i] + "\n";
    }
    for (const std::string& line : s.later) text += line + "\n";
    return text;
}

bool parseScores(const std::string& text, Scores& s, std::vector<std::string>& notes) {
    s = Scores();
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    std::string w1, w2, v;
    first >> w1 >> w2 >> v;
    s.version = parseNumber(v, 1, mostMoves);
    if (w1 + " " + w2 != header || s.version == 0) return false;
    for (int number = 2; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string keyword, field;
        // Blank lines get no note but still count in the line numbers of later notes.
        if (!(words >> keyword)) continue;
        std::string where = "line " + std::to_string(number) + ": ";
        if (keyword == "last") {
            words >> field;
            if (int n = parseNumber(field, 1, levelCount)) s.lastLevel = n - 1, s.laterLastFields = restOf(words);
            else notes.push_back(where + "no level number after \"last\"");
        } else if (keyword == "level") {
            words >> field;
            int n = parseNumber(field, 1, levelCount);
            // The test for 0 comes first, or n - 1 would index before the arrays. If a level
            // appears twice, the later sound record replaces the earlier one.
            if (n == 0 || !parseLevelFields(words, s.levels[n - 1], s.laterFields[n - 1]))
                notes.push_back(where + "a damaged level record");
        } else {
            s.later.push_back(line);  // a later game's record, kept as it was
        }
    }
    return true;
}

void loadScores() {
    scores = Scores();
    // With no file, saveScores compares against this header-only text, so a run that changes
    // nothing creates no file.
    inFile = formatScores(scores);
    std::vector<unsigned char> bytes;
    bool missing = false;
    std::string failure = scoresFile.read(maxScoresFileBytes, bytes, missing);
    if (missing) return;
    // Raw bytes, so a file that formatScores would word differently, such as one with a damaged
    // line, counts as changed at the next save.
    inFile = std::string(bytes.begin(), bytes.end());
    std::vector<std::string> notes;
    if (failure.empty()) {
        try {
            if (!parseScores(std::string(bytes.begin(), bytes.end()), scores, notes))
                failure = "it does not begin with \"" + std::string(header) + "\" and a version";
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        scoresFile.leaveAlone();
        // parseScores may have filled part of it before it failed or threw.
        scores = Scores();
        std::fprintf(stderr,
                     "varnok: cannot read the scores file \"%s\": %s; no scores are shown and it is left as it is\n",
                     scoresFileName, failure.c_str());
    } else if (!notes.empty()) {
        // The bytes are given up only here, after `inFile` and the parser have had their copies.
        const std::string aside = scoresFile.keepAside(std::move(bytes));
        std::fprintf(stderr,
                     "varnok: scores file \"%s\" was damaged (%s%s); the rest is kept, and the original as \"%s\"\n",
                     scoresFileName, notes[0].c_str(), notes.size() > 1 ? ", and more" : "", aside.c_str());
    }
}

void saveScores() {
    std::string text = formatScores(scores);
    if (text == inFile) return;
    // After a failed save `inFile` keeps the old text, so the next call tries again.
    if (scoresFile.save(std::vector<unsigned char>(text.begin(), text.end()), "cannot save scores to")) inFile = text;
}

void resetScores() {
    const int kept = scores.version;
    scores = Scores();
    scores.version = kept;
    saveScores();
}
