#include "progress/freshrecord.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "progress/savefile.h"

const char* const freshFileName = "varnok.fresh";

FreshRecord freshRecord;

namespace {

constexpr const char* header = "varnok fresh puzzles";
constexpr int version = 1;
// No real file comes near this: a line a day for a lifetime is under 1 MB.
constexpr long maxFreshFileBytes = 4L << 20;

bool readMoves(std::istringstream& in, MoveHistory& history) {
    size_t count = 0;
    if (!(in >> count) || count > maxFreshMoves) return false;
    for (size_t k = 0; k < count; ++k) {
        Move move;
        int direction = 0;
        if (!(in >> move.cell.x >> move.cell.y >> direction) || direction < Up || direction > Right) return false;
        move.direction = static_cast<Direction>(direction);
        history.push_back(move);
    }
    return true;
}

// An optional last word: `seen` tells whether it was there; false when another word is.
bool optionalWord(std::istringstream& in, const char* word, bool& seen) {
    std::string next;
    if (!(in >> next)) return true;
    seen = next == word;
    return seen;
}

// " unhelped N", if there: fewest slides without a hint, never fewer than the best.
bool readUnhelped(std::istringstream& in, LevelScore& score) {
    std::string word;
    if (!(in >> word)) return true;
    return word == "unhelped" && in >> score.bestUnhelped && score.bestUnhelped >= score.best;
}

bool atEnd(std::istringstream& in) {
    std::string more;
    return !(in >> more);
}

}  // namespace

std::string serializeFresh(const FreshRecord& record) {
    std::string out = std::string(header) + " " + std::to_string(std::max(record.version, version)) + "\n";
    if (record.unfinished) {
        const UnfinishedFresh& u = *record.unfinished;
        // The newest moves the reader takes, so that the puzzle is always read back.
        const size_t kept = std::min(u.history.size(), maxFreshMoves);
        out += (u.daily ? "daily-unfinished " : "unfinished ") + formatPuzzleId(u.id) + " " + u.letters + " " +
               std::to_string(kept);
        for (auto m = u.history.end() - static_cast<long>(kept); m != u.history.end(); ++m)
            out += " " + std::to_string(m->cell.x) + " " + std::to_string(m->cell.y) + " " +
                   std::to_string(static_cast<int>(m->direction));
        out += u.hinted ? " hinted\n" : "\n";
    }
    for (const auto& [id, score] : record.best) {
        out += "best " + id + " " + std::to_string(score.best);
        if (score.bestUnhelped > 0) out += " unhelped " + std::to_string(score.bestUnhelped);
        out += "\n";
    }
    for (const auto& [day, slides] : record.dailySolved)
        out += "daily " + formatDate(day) + " " + std::to_string(slides) + "\n";
    for (const std::string& line : record.later) out += line + "\n";
    return out;
}

std::string parseFresh(const std::string& text, FreshRecord& record) {
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    std::string w1, w2, w3, number;
    first >> w1 >> w2 >> w3 >> number;
    if (w1 + " " + w2 + " " + w3 != header || number.empty() || number.size() > 7 ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) < 1 || !atEnd(first))
        return std::string("its first line is not \"") + header + "\" and a version, so nothing in it was taken";
    record.version = std::stoi(number);
    int dropped = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind >> name;
        int slides = 0;
        if (kind == "unfinished" || kind == "daily-unfinished") {
            UnfinishedFresh u;
            std::optional<PuzzleId> id = parsePuzzleId(name);
            u.daily = kind == "daily-unfinished";
            if (id && in >> u.letters && u.letters.size() == static_cast<size_t>(id->size.x * id->size.y) &&
                readMoves(in, u.history) && optionalWord(in, "hinted", u.hinted) && atEnd(in) && !record.unfinished) {
                u.id = *id;
                record.unfinished = std::move(u);
                continue;
            }
        } else if (kind == "best") {
            std::optional<PuzzleId> id = parsePuzzleId(name);
            // Without "unhelped", no solve without a hint is known (the first files kept none).
            LevelScore score;
            if (id && in >> score.best && score.best > 0 && readUnhelped(in, score) && atEnd(in)) {
                record.best[formatPuzzleId(*id)] = score;
                continue;
            }
        } else if (kind == "daily") {
            std::optional<std::chrono::sys_days> day = parseDate(name);
            if (day && in >> slides && slides > 0 && atEnd(in)) {
                record.dailySolved[*day] = slides;
                continue;
            }
        } else if (kind.empty()) {
            continue;
        } else {
            record.later.push_back(line);  // a later game's record, kept as it was
            continue;
        }
        ++dropped;
    }
    if (dropped == 0) return "";
    return std::to_string(dropped) + (dropped == 1 ? " line that did not read was" : " lines that did not read were") +
           " left out";
}

DailyStats dailyStats(const FreshRecord& record, std::chrono::sys_days today) {
    DailyStats stats;
    stats.solved = static_cast<int>(record.dailySolved.size());
    int run = 0;
    std::optional<std::chrono::sys_days> previous;
    for (const auto& [day, slides] : record.dailySolved) {
        run = previous && day - *previous == std::chrono::days(1) ? run + 1 : 1;
        stats.bestStreak = std::max(stats.bestStreak, run);
        previous = day;
        // The streak lives on through today until today's puzzle is solved. A day after
        // today was recorded by a clock set wrong: it does not end the streak.
        if (day == today || day == today - std::chrono::days(1)) stats.streak = run;
    }
    return stats;
}

void noteFreshSolved(const PuzzleId& id, int slides, bool helped, std::optional<std::chrono::sys_days> day) {
    recordSolve(freshRecord.best[formatPuzzleId(id)], slides, helped);
    if (day) {
        auto solved = freshRecord.dailySolved.find(*day);
        if (solved == freshRecord.dailySolved.end() || slides < solved->second) freshRecord.dailySolved[*day] = slides;
    }
    if (freshRecord.unfinished && freshRecord.unfinished->id == id) freshRecord.unfinished.reset();
}

bool fitUnfinished(const FreshPuzzle& puzzle, UnfinishedFresh& kept, LetterGrid& letters) {
    const int columns = puzzle.goal.columnCount, rows = puzzle.goal.rowCount;
    if (kept.id != puzzle.id || kept.letters.size() != static_cast<size_t>(columns * rows)) return false;
    std::string goalLetters, keptLetters = kept.letters;
    for (int r = 0; r < rows; ++r) goalLetters.append(puzzle.goal.cells[r], columns);
    std::sort(goalLetters.begin(), goalLetters.end());
    std::sort(keptLetters.begin(), keptLetters.end());
    if (goalLetters != keptLetters) return false;
    letters = puzzle.goal;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) letters.cells[r][c] = kept.letters[r * columns + c];
    // Undone from the letters, the history leads back to the start; one as long as the
    // file keeps may have lost its oldest moves, so it need only lie on the board.
    LetterGrid undone = letters;
    for (auto move = kept.history.rbegin(); move != kept.history.rend(); ++move) {
        if (!undone.contains(move->cell)) {
            undone.rowCount = 0;
            break;
        }
        applyMove(undone, inverse(*move));
    }
    if (undone.rowCount == 0 || (kept.history.size() < maxFreshMoves && !sameLetters(undone, puzzle.start)))
        kept.history.clear();
    return true;
}

namespace {

GameFile freshFile(freshFileName);
bool trimNoted = false;

}  // namespace

void loadFresh() {
    freshRecord = FreshRecord();
    trimNoted = false;
    std::vector<unsigned char> bytes;
    bool missing = false;
    const std::string failure = freshFile.read(maxFreshFileBytes, bytes, missing);
    if (missing) return;
    if (!failure.empty()) {
        freshFile.leaveAlone();
        std::fprintf(stderr,
                     "varnok: cannot read the fresh-puzzle file \"%s\": %s; this run keeps no fresh puzzles in it, "
                     "so that file stays as it is\n",
                     freshFileName, failure.c_str());
        return;
    }
    const std::string dropped = parseFresh(std::string(bytes.begin(), bytes.end()), freshRecord);
    if (dropped.empty()) return;
    const std::string aside = freshFile.keepAside(std::move(bytes));
    std::fprintf(stderr, "varnok: fresh-puzzle file \"%s\" was damaged: %s; the original will be kept as \"%s\"\n",
                 freshFileName, dropped.c_str(), aside.c_str());
}

void saveFresh() {
    if (!freshFile.writable()) return;
    if (freshRecord.unfinished && freshRecord.unfinished->history.size() > maxFreshMoves && !trimNoted) {
        trimNoted = true;
        std::fprintf(stderr,
                     "varnok: the unfinished puzzle's history is too long to store whole; its oldest %zu moves are "
                     "left out\n",
                     freshRecord.unfinished->history.size() - maxFreshMoves);
    }
    const std::string text = serializeFresh(freshRecord);
    freshFile.save(std::vector<unsigned char>(text.begin(), text.end()), "cannot keep fresh puzzles in");
}

void resetFresh() {
    // What a later game wrote is forgotten too, but not its version.
    const int kept = freshRecord.version;
    freshRecord = FreshRecord();
    freshRecord.version = kept;
    saveFresh();
}
