/*
 * Keeps the progress made on fresh puzzles: it turns the record into text and back, updates it as
 * puzzles are left or solved, and works out statistics, streaks and the archive from it. The
 * functions that load, save, reset and note work on the one global record, while the others take
 * theirs from the caller. Noting a solve or an unfinished puzzle changes memory only, and reaches
 * the file at the next saveFresh. Bests and pars are keyed by the text of formatPuzzleId, so a
 * lookup must use that same text.
 */
#include "progress/freshrecord.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>

#include "progress/savefile.h"

const char* const freshFileName = "varnok.fresh";

FreshRecord freshRecord;

namespace {

constexpr const char* header = "varnok fresh puzzles";
constexpr int version = 1;
// No real file comes near this: ten unfinished histories of maxFreshMoves take about
// 6 MB, and a line a day for a lifetime is under 1 MB. (The game before kept one
// unfinished puzzle and read up to 4 MB.)
constexpr long maxFreshFileBytes = 16L << 20;
// One unfinished puzzle's line at its longest: a move is " C R D", one digit each.
constexpr long longestUnfinishedLine = 64 + 6 * static_cast<long>(maxFreshMoves);
// Ten lines of 600,064 bytes and 4 MiB for everything else come to about 10.2 million bytes, under
// the 16 MiB limit. Raising maxFreshMoves or maxUnfinished too far stops the build here, before a
// saved file could grow too big to load.
static_assert(static_cast<long>(maxUnfinished) * longestUnfinishedLine + (4L << 20) < maxFreshFileBytes,
              "the reader takes what the writer keeps");

bool readMoves(std::istringstream& in, MoveHistory& history) {
    size_t count = 0;
    // The count is tested before any move is read; "-1" wraps to a huge size_t and is refused by
    // the same test.
    if (!(in >> count) || count > maxFreshMoves) return false;
    for (size_t k = 0; k < count; ++k) {
        Move move;
        int direction = 0;
        // The direction must be in range before it is cast to the enum. The cell is not held
        // against the board here; fitUnfinished does that.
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
    // score.best must have been read already: after "best ... 20", an "unhelped 18" is refused, as
    // the fewest of all would then be 18.
    return word == "unhelped" && in >> score.bestUnhelped && score.bestUnhelped >= score.best;
}

// Takes a word from the stream to find out, so it has to be the last check on a line. With it,
// "par ID 12 7" is refused whole instead of being read as 12.
bool atEnd(std::istringstream& in) {
    std::string more;
    return !(in >> more);
}

}  // namespace

std::string serializeFresh(const FreshRecord& record) {
    // A record read from a version 3 file is written as 3 again, not lowered to 1, since lines of
    // that later game may still be in it.
    std::string out = std::string(header) + " " + std::to_string(std::max(record.version, version)) + "\n";
    // The newest first, as the game before wrote its only one: that game resumes it and
    // keeps the older ones' lines as a later game's.
    bool newest = true;
    for (const UnfinishedFresh& u : record.unfinished) {
        // The newest moves the reader takes, so that the puzzle is always read back.
        const size_t kept = std::min(u.history.size(), maxFreshMoves);
        out += std::string(newest ? "" : "older-") + (u.daily ? "daily-unfinished " : "unfinished ") +
               formatPuzzleId(u.id) + " " + u.letters + " " + std::to_string(kept);
        // With 100,003 moves `kept` is 100,000, so writing starts at index 3 and the three oldest
        // are left out.
        for (auto m = u.history.end() - static_cast<long>(kept); m != u.history.end(); ++m)
            out += " " + std::to_string(m->cell.x) + " " + std::to_string(m->cell.y) + " " +
                   std::to_string(static_cast<int>(m->direction));
        out += u.hinted ? " hinted\n" : "\n";
        newest = false;
    }
    for (const auto& [id, score] : record.best) {
        out += "best " + id + " " + std::to_string(score.best);
        // 0 stands for no known solve without a hint, and is left out so that the reader comes
        // back to the same 0.
        if (score.bestUnhelped > 0) out += " unhelped " + std::to_string(score.bestUnhelped);
        out += "\n";
    }
    for (const auto& [id, par] : record.par) out += "par " + id + " " + std::to_string(par) + "\n";
    for (const auto& [day, slides] : record.dailySolved)
        out += "daily " + formatDate(day) + " " + std::to_string(slides) + "\n";
    for (const auto& [day, slides] : record.lateSolved)
        out += "late-daily " + formatDate(day) + " " + std::to_string(slides) + "\n";
    for (const std::string& line : record.later) out += line + "\n";
    return out;
}

// Adds to what `record` holds without clearing it, which is why loadFresh empties the record
// first.
std::string parseFresh(const std::string& text, FreshRecord& record) {
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    std::string w1, w2, w3, number;
    first >> w1 >> w2 >> w3 >> number;
    // Seven digits at most keep std::stoi from overflowing, and the digit test keeps it from
    // throwing on a sign or a letter. A version above 1 passes, so a later game's file is still
    // read.
    if (w1 + " " + w2 + " " + w3 != header || number.empty() || number.size() > 7 ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) < 1 || !atEnd(first))
        return std::string("its first line is not \"") + header + "\" and a version, so nothing in it was taken";
    record.version = std::stoi(number);
    int dropped = 0;
    // An entry that reads whole ends in `continue`; a line that falls through its branch reaches
    // the count of dropped ones at the bottom.
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string kind, name;
        in >> kind >> name;
        int slides = 0;
        // "older-daily-unfinished" loses six characters and becomes "daily-unfinished". The prefix
        // is not used for the order: that comes from the lines' places in the file.
        const std::string_view unfinished = std::string_view(kind).substr(kind.starts_with("older-") ? 6 : 0);
        if (unfinished == "unfinished" || unfinished == "daily-unfinished") {
            // Newest first: a game before this one may have written a newer line for the
            // same ID ahead of the older ones it kept; the older is then stale.
            UnfinishedFresh u;
            std::optional<PuzzleId> id = parsePuzzleId(name);
            u.daily = unfinished == "daily-unfinished";
            // Each test reads the next field, so their order is that of the fields in
            // serializeFresh. `id` comes first because the letter count depends on it: a 5 x 4
            // puzzle needs 20 letters.
            if (id && in >> u.letters && u.letters.size() == static_cast<size_t>(id->size.x * id->size.y) &&
                readMoves(in, u.history) && optionalWord(in, "hinted", u.hinted) && atEnd(in)) {
                u.id = *id;
                // A stale duplicate still goes on to `continue`, so it is not counted as damage.
                if (!findUnfinished(record, u.id)) record.unfinished.push_back(std::move(u));
                continue;
            }
        } else if (kind == "par") {
            std::optional<PuzzleId> id = parsePuzzleId(name);
            if (id && in >> slides && slides > 0 && atEnd(in)) {
                // The ID is formatted again instead of using the file's own spelling, so that the
                // key is the one other functions look up.
                record.par[formatPuzzleId(*id)] = slides;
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
        } else if (kind == "daily" || kind == "late-daily") {
            std::optional<std::chrono::sys_days> day = parseDate(name);
            if (day && in >> slides && slides > 0 && atEnd(in)) {
                (kind == "daily" ? record.dailySolved : record.lateSolved)[*day] = slides;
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
    // The map runs from the earliest day to the latest, so one pass is enough: days 3, 4, 5 and 8
    // give runs of 1, 2, 3 and 1. If today is the 9th the streak is 1; on the 10th no day matches
    // and it stays 0.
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

void noteFreshSolved(const PuzzleId& id, int slides, int par, bool helped, std::optional<DailyDay> day) {
    const std::string name = formatPuzzleId(id);
    // The first solve of a puzzle creates its entry here, and recordSolve then fills it.
    recordSolve(freshRecord.best[name], slides, helped);
    // An unknown par comes as 0 and must not replace one already noted.
    if (par > 0) freshRecord.par[name] = par;
    if (day) {
        // Late solves have a map of their own, so dailyStats, which reads only dailySolved, does
        // not count them towards a streak.
        std::map<std::chrono::sys_days, int>& days = day->late ? freshRecord.lateSolved : freshRecord.dailySolved;
        auto solved = days.find(day->day);
        // Only a better result replaces the day's: after 30 slides, a second solve in 34 changes
        // nothing and one in 27 is stored.
        if (solved == days.end() || slides < solved->second) days[day->day] = slides;
    }
    std::erase_if(freshRecord.unfinished, [&](const UnfinishedFresh& u) { return u.id == id; });
}

// The pointer leads into record.unfinished, so adding or erasing an unfinished puzzle can leave it
// dangling; look it up again after keepUnfinished or noteFreshSolved.
const UnfinishedFresh* findUnfinished(const FreshRecord& record, const PuzzleId& id) {
    auto found = std::find_if(record.unfinished.begin(), record.unfinished.end(),
                              [&](const UnfinishedFresh& u) { return u.id == id; });
    return found == record.unfinished.end() ? nullptr : &*found;
}

UnfinishedFresh* findUnfinished(FreshRecord& record, const PuzzleId& id) {
    // std::as_const picks the overload above; without it this one would call itself for ever.
    // Casting the const away is allowed because `record` came in as non-const.
    return const_cast<UnfinishedFresh*>(findUnfinished(std::as_const(record), id));
}

std::vector<UnfinishedFresh> keepUnfinished(FreshRecord& record, UnfinishedFresh kept) {
    // Removing the same ID first keeps one entry per puzzle, and means that leaving a puzzle again
    // pushes no other out: ten become nine, then ten. It must come before `kept` is moved from.
    std::erase_if(record.unfinished, [&](const UnfinishedFresh& u) { return u.id == kept.id; });
    record.unfinished.insert(record.unfinished.begin(), std::move(kept));
    std::vector<UnfinishedFresh> dropped;
    while (record.unfinished.size() > maxUnfinished) {
        dropped.push_back(std::move(record.unfinished.back()));
        record.unfinished.pop_back();
    }
    return dropped;
}

void noteFreshUnfinished(UnfinishedFresh kept) {
    for (const UnfinishedFresh& u : keepUnfinished(freshRecord, std::move(kept)))
        std::fprintf(stderr,
                     "varnok: %zu unfinished fresh puzzles are kept; the oldest, %s (%zu moves), is no longer kept\n",
                     maxUnfinished, formatPuzzleId(u.id).c_str(), u.history.size());
}

FreshStats freshStats(const FreshRecord& record, std::chrono::sys_days today) {
    FreshStats stats;
    stats.daily = dailyStats(record, today);
    for (const auto& [name, score] : record.best) {
        const std::optional<PuzzleId> id = parsePuzzleId(name);
        if (!id || score.best <= 0) continue;
        ++stats.total;
        // The reader takes only IDs of the sizes offered.
        const auto size = std::find(std::begin(freshSizes), std::end(freshSizes), id->size);
        ++stats.solved[size - std::begin(freshSizes)][static_cast<int>(id->difficulty)];
        const auto par = record.par.find(name);
        if (par == record.par.end()) continue;
        // With a par of 20, 20 slides or fewer count as at par, 22 as over by few and 23 as over
        // by more. Puzzles without a known par were passed over above, so the three counts may add
        // up to less than the total.
        if (score.best <= par->second) ++stats.atPar;
        else if (score.best <= par->second + 2) ++stats.overByFew;
        else ++stats.overByMore;
    }
    return stats;
}

int bestOf(const FreshRecord& record, ivec2 size, Difficulty difficulty) {
    // 0 also means that nothing has matched yet, so the first match is taken whatever its count.
    int best = 0;
    for (const auto& [name, score] : record.best) {
        const std::optional<PuzzleId> id = parsePuzzleId(name);
        if (id && id->size == size && id->difficulty == difficulty && score.best > 0 &&
            (best == 0 || score.best < best))
            best = score.best;
    }
    return best;
}

std::vector<ArchiveDay> archive(const FreshRecord& record, std::chrono::sys_days today, int days) {
    std::vector<ArchiveDay> out;
    // Counting down to 0 puts the oldest day first: 3 days ending on the 10th give the 8th, 9th
    // and 10th.
    for (int back = days - 1; back >= 0; --back) {
        ArchiveDay a;
        a.day = today - std::chrono::days(back);
        a.id = dailyPuzzle(a.day);
        const std::string name = formatPuzzleId(a.id);
        if (auto par = record.par.find(name); par != record.par.end()) a.par = par->second;
        const auto onTheDay = record.dailySolved.find(a.day), later = record.lateSolved.find(a.day);
        if (onTheDay != record.dailySolved.end()) a.slides = onTheDay->second;
        // The fewer slides win whichever solve they came from: 30 on the day and 25 later show 25,
        // yet `late` stays false because the day was solved in time.
        if (later != record.lateSolved.end() && (a.slides == 0 || later->second < a.slides)) a.slides = later->second;
        a.late = onTheDay == record.dailySolved.end() && later != record.lateSolved.end();
        if (a.slides == 0) {
            a.state = back == 0 ? DayState::Open : DayState::Missed;
        } else {
            // The star is the puzzle's: its fewest slides without a hint, however it was opened.
            const auto best = record.best.find(name);
            // An unknown par is 0, which would make no sense to compare with, so such a day shows
            // as Solved until its par is learnt.
            a.state = a.par > 0 && best != record.best.end() && solvedAtPar(best->second, a.par) ? DayState::SolvedAtPar
                                                                                                 : DayState::Solved;
        }
        out.push_back(a);
    }
    return out;
}

bool learnMissingPars(FreshRecord& record) {
    bool learnt = false;
    for (const auto& [name, score] : record.best) {
        if (record.par.contains(name)) continue;
        if (const std::optional<PuzzleId> id = parsePuzzleId(name)) {
            // The par is the length of the solution that comes with the puzzle made from the ID.
            // That work is done once per puzzle, since the next call finds the par noted; saving
            // it is left to the caller.
            record.par[name] = static_cast<int>(makeFreshPuzzle(*id).solution.size());
            learnt = true;
        }
    }
    return learnt;
}

bool fitUnfinished(const FreshPuzzle& puzzle, UnfinishedFresh& kept, LetterGrid& letters) {
    const int columns = puzzle.goal.columnCount, rows = puzzle.goal.rowCount;
    if (kept.id != puzzle.id || kept.letters.size() != static_cast<size_t>(columns * rows)) return false;
    std::string goalLetters, keptLetters = kept.letters;
    // Only the first `columns` characters of a row belong to the board.
    for (int r = 0; r < rows; ++r) goalLetters.append(puzzle.goal.cells[r], columns);
    std::sort(goalLetters.begin(), goalLetters.end());
    std::sort(keptLetters.begin(), keptLetters.end());
    // Slides only move letters about, so the sorted letters must agree: "ABA" fits a goal of
    // "AAB", "ABB" does not.
    if (goalLetters != keptLetters) return false;
    // Written only after the checks above, so `letters` is untouched when the result is false.
    // Copying the goal sets the board's size before the kept letters overwrite its cells.
    letters = puzzle.goal;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) letters.cells[r][c] = kept.letters[r * columns + c];
    // Undone from the letters, the history leads back to the start; one as long as the
    // file keeps may have lost its oldest moves, so it need only lie on the board.
    LetterGrid undone = letters;
    for (auto move = kept.history.rbegin(); move != kept.history.rend(); ++move) {
        if (!undone.contains(move->cell)) {
            // A row count of 0 marks a history that leaves the board; `undone` is a local copy, so
            // the mark goes no further.
            undone.rowCount = 0;
            break;
        }
        applyMove(undone, inverse(*move));
    }
    // The mark is tested first, so a marked grid is not compared with the start. Clearing the
    // history does not turn the result to false: the letters fit and can be played on from.
    if (undone.rowCount == 0 || (kept.history.size() < maxFreshMoves && !sameLetters(undone, puzzle.start)))
        kept.history.clear();
    return true;
}

namespace {

// One object for the whole run, because what loadFresh tells it through leaveAlone and keepAside
// has to hold when saveFresh uses it later.
GameFile freshFile(freshFileName);
bool trimNoted = false;

}  // namespace

void loadFresh() {
    freshRecord = FreshRecord();
    trimNoted = false;
    std::vector<unsigned char> bytes;
    bool missing = false;
    const std::string failure = freshFile.read(maxFreshFileBytes, bytes, missing);
    // No file yet is no failure: the record stays empty and nothing is reported.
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
    // parseFresh worked on a copy, so the bytes as read can be moved out here. The entries that
    // did read stay in the record.
    const std::string aside = freshFile.keepAside(std::move(bytes));
    std::fprintf(stderr, "varnok: fresh-puzzle file \"%s\" was damaged: %s; the original will be kept as \"%s\"\n",
                 freshFileName, dropped.c_str(), aside.c_str());
}

void saveFresh() {
    if (!freshFile.writable()) return;
    // Only the note is made here, once per load: serializeFresh does the trimming, and the history
    // in memory stays whole. For 100,250 moves the note says 250.
    for (const UnfinishedFresh& u : freshRecord.unfinished)
        if (u.history.size() > maxFreshMoves && !trimNoted) {
            trimNoted = true;
            std::fprintf(stderr,
                         "varnok: the unfinished puzzle %s has a history too long to store whole; its oldest %zu "
                         "moves are left out\n",
                         formatPuzzleId(u.id).c_str(), u.history.size() - maxFreshMoves);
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
