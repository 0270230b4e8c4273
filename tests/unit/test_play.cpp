// The level in play as rules: restart, undo, redo and hint, the move count, and the
// scores kept beside the save file. No window, no audio, no pictures.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "progress/scores.h"
#include "puzzle/board.h"
#include "puzzle/fresh.h"
#include "puzzle/hint.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "puzzle/path.h"
#include "puzzle/play.h"

namespace {

// The board in play for these cases.
Play play;
Board& board = play.board;

void startLevel(int index) {
    setUpLevel(play.board, index, nullptr);
    LevelPar par = levelPar(index);
    play.begin(levelStart(index), {par.solution.begin(), par.solution.end()});
}

std::string moves(const MoveHistory& history) {
    std::string out;
    for (const Move& m : history)
        out += std::to_string(m.cell.x) + "," + std::to_string(m.cell.y) + "," + std::to_string(m.direction) + " ";
    return out;
}

// Takes the hint planned with a budget of positions alone, so every run gives the same.
BoardChange takeHint(int64_t positions) {
    HintStep step = planHint(play, SolveBudget{.positions = positions});
    if (step.kind == HintStep::Kind::Slide) return play.slide(step.move);
    if (step.kind == HintStep::Kind::Undo) return play.undo();
    return {};
}

// One level of each shape: 3x3, 3x4, 4x4, 4x5, 4x6, 5x7, 6x9.
constexpr int oneLevelPerShape[] = {0, 10, 20, 30, 40, 50, 60};

}  // namespace

TEST(Play, RestartThenUndoReturnsTheExactBoardAndHistory) {
    startLevel(20);
    play.slide(Move{ivec2(1, 1), Right});
    play.slide(Move{ivec2(2, 3), Up});
    play.slide(Move{ivec2(0, 2), Left});
    const LetterGrid before = board.current;
    const std::string history = moves(board.history);

    BoardChange restart = play.restart();
    EXPECT_EQ(restart.kind, BoardChange::Kind::Jump);
    EXPECT_TRUE(sameLetters(restart.before, before));
    EXPECT_TRUE(sameLetters(board.current, levelStart(20)));
    EXPECT_TRUE(board.history.empty());
    EXPECT_EQ(play.restart().kind, BoardChange::Kind::None) << "nothing to restart at the start";

    // Slides after the restart are undone first, then the restart itself.
    play.slide(Move{ivec2(3, 0), Down});
    EXPECT_EQ(play.undo().kind, BoardChange::Kind::Back);
    EXPECT_EQ(play.undo().kind, BoardChange::Kind::Jump);
    EXPECT_TRUE(sameLetters(board.current, before));
    EXPECT_EQ(moves(board.history), history);

    // Redo does the restart again; a second restart stacks on the first.
    EXPECT_EQ(play.redo().kind, BoardChange::Kind::Jump);
    EXPECT_TRUE(sameLetters(board.current, levelStart(20)));
    play.slide(Move{ivec2(0, 0), Right});
    const LetterGrid second = board.current;
    play.restart();
    play.undo();
    EXPECT_TRUE(sameLetters(board.current, second));
    play.undo();
    play.undo();
    EXPECT_TRUE(sameLetters(board.current, before));
    EXPECT_EQ(moves(board.history), history);
    // Undo of each slide still brings back the start, and then there is nothing more.
    for (int k = 0; k < 3; ++k) play.undo();
    EXPECT_TRUE(sameLetters(board.current, levelStart(20)));
    EXPECT_FALSE(play.canUndo());
}

TEST(Play, TheMoveCountFollowsEveryChange) {
    startLevel(1);
    struct Step {
        const char* what;
        std::function<BoardChange()> act;
        BoardChange::Kind kind;
        int moves;
    };
    const Step steps[] = {
        {"slide",
         [] {
             return play.slide(Move{ivec2(0, 1), Right});
         },
         BoardChange::Kind::Forward, 1},
        {"slide",
         [] {
             return play.slide(Move{ivec2(2, 0), Down});
         },
         BoardChange::Kind::Forward, 2},
        {"slide off the grid",
         [] {
             return play.slide(Move{ivec2(3, 0), Down});
         },
         BoardChange::Kind::None, 2},
        {"undo", [] { return play.undo(); }, BoardChange::Kind::Back, 1},
        {"redo", [] { return play.redo(); }, BoardChange::Kind::Forward, 2},
        {"nothing left to redo", [] { return play.redo(); }, BoardChange::Kind::None, 2},
        {"restart", [] { return play.restart(); }, BoardChange::Kind::Jump, 0},
        {"slide",
         [] {
             return play.slide(Move{ivec2(1, 1), Left});
         },
         BoardChange::Kind::Forward, 1},
        {"undo", [] { return play.undo(); }, BoardChange::Kind::Back, 0},
        {"undo the restart", [] { return play.undo(); }, BoardChange::Kind::Jump, 2},
        {"redo the restart", [] { return play.redo(); }, BoardChange::Kind::Jump, 0},
        {"hint", [] { return takeHint(0); }, BoardChange::Kind::Forward, 1},
        {"hint", [] { return takeHint(0); }, BoardChange::Kind::Forward, 2},
        {"undo", [] { return play.undo(); }, BoardChange::Kind::Back, 1},
    };
    for (const Step& s : steps) {
        BoardChange change = s.act();
        EXPECT_EQ(change.kind, s.kind) << s.what << " at " << s.moves;
        EXPECT_EQ(play.moveCount(), s.moves) << s.what;
        if (change.kind == BoardChange::Kind::Forward || change.kind == BoardChange::Kind::Back) {
            LetterGrid replay = change.before;
            applyMove(replay, change.line);
            EXPECT_TRUE(sameLetters(replay, board.current)) << s.what << ": the line shown is the one turned";
        }
    }
}

TEST(Play, TheTrailGivesTheWayBackThatCuttingTheWholeHistoryGives) {
    // What the trail must match: the history undone, newest first, then the known
    // solution, cut by withoutDetours over all of it.
    auto cutWholeHistory = [](size_t limit) {
        std::vector<Move> path;
        for (auto move = board.history.rbegin(); move != board.history.rend(); ++move) path.push_back(inverse(*move));
        path.insert(path.end(), play.solution.begin(), play.solution.end());
        return withoutDetours(board.current, path, limit);
    };
    auto text = [](const std::vector<Move>& path) {
        MoveHistory h(path.begin(), path.end());
        return moves(h);
    };
    for (int level : {0, 20, 60}) {
        std::mt19937 random(static_cast<unsigned>(level) + 5);
        startLevel(level);
        // Slides on two lines mostly, so the history comes back to boards it passed,
        // and on any line, so it passes many boards that undo then takes off again.
        const Move lines[] = {{{0, 0}, Left}, {{0, 0}, Right}, {{1, 1}, Up}, {{1, 1}, Down}};
        for (int step = 0; step < 6000; ++step) {
            const unsigned roll = random() % 100;
            const Move anyLine{{static_cast<int>(random() % static_cast<unsigned>(board.current.columnCount)),
                                static_cast<int>(random() % static_cast<unsigned>(board.current.rowCount))},
                               static_cast<Direction>(random() % 4)};
            if (roll < 40) play.slide(lines[random() % 4]);
            else if (roll < 70) play.slide(anyLine);
            else if (roll < 88) play.undo();
            else if (roll < 97) play.redo();
            else play.restart();
            ASSERT_TRUE(play.trail.follows(board.current, board.history)) << "level " << level << " step " << step;
            if (step % 7 != 0) continue;
            for (size_t limit : {size_t{12}, size_t{4096}})
                ASSERT_EQ(text(play.trail.wayBack(board.history, play.solution, limit)), text(cutWholeHistory(limit)))
                    << "level " << level << " step " << step << " limit " << limit;
        }
        // A history set from outside, which need not lead from the start (a kept one
        // that lost its oldest slides): the trail no longer follows it until reset.
        if (board.history.size() > 4) board.history.erase(board.history.begin(), board.history.begin() + 3);
        else board.history.push_front(lines[0]);
        EXPECT_FALSE(play.trail.follows(board.current, board.history));
        play.trail.reset(board.current, board.history);
        EXPECT_EQ(text(play.trail.wayBack(board.history, play.solution, 4096)), text(cutWholeHistory(4096)));
    }
}

TEST(Hint, FromTheStartOfEveryShapeSolvesInPar) {
    for (int level : oneLevelPerShape) {
        startLevel(level);
        const int par = levelPar(level).slides;
        ASSERT_GT(par, 0) << "level index " << level;
        // No search at all: from the start the hints are the par solution.
        for (int k = 0; k < par && !sameLetters(board.current, board.goal); ++k)
            ASSERT_EQ(takeHint(0).kind, BoardChange::Kind::Forward);
        EXPECT_TRUE(sameLetters(board.current, board.goal)) << "level index " << level;
        // A stored solution that is not proven shortest may pass a solved board before its end.
        EXPECT_LE(play.moveCount(), par) << "level index " << level;
        if (levelPar(level).proven) {
            EXPECT_EQ(play.moveCount(), par) << "level index " << level;
        }
    }
}

TEST(Hint, FromRandomPositionsHintsAloneSolve) {
    std::mt19937 random(2024);
    for (int level : oneLevelPerShape) {
        for (int trial = 0; trial < 2; ++trial) {
            startLevel(level);
            const int scramble = 1 + static_cast<int>(random() % 12);
            for (int k = 0; k < scramble; ++k) {
                Move m{ivec2(static_cast<int>(random() % board.current.columnCount),
                             static_cast<int>(random() % board.current.rowCount)),
                       static_cast<Direction>(random() % 4)};
                play.slide(m);
            }
            if (trial == 1) play.restart();  // hints also lead on from a restart
            // Either the search finds a way, or hints walk back to the start and take par.
            const int most = scramble + levelPar(level).slides + 1;
            int taken = 0;
            while (!sameLetters(board.current, board.goal) && taken <= most) {
                ASSERT_NE(takeHint(2'000).kind, BoardChange::Kind::None);
                ++taken;
            }
            EXPECT_TRUE(sameLetters(board.current, board.goal))
                << "level index " << level << " after " << scramble << " random slides";
        }
    }
}

// A graded fresh puzzle from its start: hints take exactly its par, along the solution
// it was graded with and, with that forgotten, along what the search finds alone.
TEST(Hint, FromTheStartOfGradedFreshPuzzlesSolveInPar) {
    for (const char* name : {"3x3-E-5", "3x3-H-12", "3x4-M-17", "3x4-H-640", "4x4-H-8231", "4x5-E-404", "4x6-M-77",
                             "5x7-H-42", "6x9-E-3", "6x9-H-2026"}) {
        const FreshPuzzle puzzle = makeFreshPuzzle(*parsePuzzleId(name));
        const int par = static_cast<int>(puzzle.solution.size());
        for (bool known : {true, false}) {
            SCOPED_TRACE(std::string(name) + (known ? ", graded solution" : ", search alone"));
            board.goal = puzzle.goal;
            board.current = puzzle.start;
            board.history.clear();
            play.begin(puzzle.start, known ? puzzle.solution : std::vector<Move>{});
            for (int k = 0; k < par; ++k) {
                ASSERT_FALSE(sameLetters(board.current, board.goal)) << "solved after " << k << " of par " << par;
                ASSERT_EQ(takeHint(known ? 0 : 4'000'000).kind, BoardChange::Kind::Forward);
            }
            EXPECT_TRUE(sameLetters(board.current, board.goal));
            EXPECT_EQ(play.moveCount(), par);
        }
    }
}

TEST(Hint, IsAnOrdinarySlideAndMarksTheLevelHelped) {
    startLevel(0);
    EXPECT_FALSE(play.helped);
    BoardChange change = hintBoard(play);
    EXPECT_EQ(change.kind, BoardChange::Kind::Forward);
    EXPECT_TRUE(play.helped);
    EXPECT_TRUE(sameLetters(board.current, board.goal)) << "level 1's par is one slide";
    EXPECT_EQ(play.moveCount(), 1);
    startLevel(0);
    EXPECT_FALSE(play.helped) << "a new start is not helped";
}

TEST(Scores, ASolveUpdatesBestOnlyWhenBetter) {
    struct Case {
        LevelScore before;
        int moves;
        bool helped;
        int best, unhelped;
        bool improved;
    };
    const Case cases[] = {
        {{}, 12, false, 12, 12, true},         // the first solve
        {{10, 10}, 12, false, 10, 10, false},  // worse
        {{10, 10}, 10, false, 10, 10, false},  // as good
        {{10, 10}, 8, false, 8, 8, true},      // better
        {{10, 10}, 7, true, 7, 10, true},      // better, with a hint: not a better unhelped best
        {{7, 10}, 9, false, 7, 9, true},       // better without a hint only
        {{}, 5, true, 5, 0, true},             // a helped first solve earns no unhelped best
    };
    for (const Case& c : cases) {
        LevelScore score = c.before;
        score.hinted = true;
        EXPECT_EQ(recordSolve(score, c.moves, c.helped), c.improved) << c.moves;
        EXPECT_EQ(score.best, c.best) << c.moves;
        EXPECT_EQ(score.bestUnhelped, c.unhelped) << c.moves;
        EXPECT_FALSE(score.hinted) << "a solve ends the attempt";
    }
    EXPECT_TRUE(solvedAtPar(LevelScore{7, 10}, 10));
    EXPECT_FALSE(solvedAtPar(LevelScore{7, 11}, 10)) << "under par only with a hint";
    EXPECT_FALSE(solvedAtPar(LevelScore{}, 10));
}

TEST(Scores, TextKeepsWhatIsSoundAndNotesEachDamagedLine) {
    Scores s;
    s.lastLevel = 74;
    s.levels[0] = {3, 4, false};
    s.levels[9] = {0, 0, true};
    const std::string text = formatScores(s);
    EXPECT_EQ(text, "varnok scores 1\nlast 75\nlevel 1 best 3 unhelped 4\nlevel 10 hinted\n");
    Scores read;
    std::vector<std::string> notes;
    ASSERT_TRUE(parseScores(text, read, notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(formatScores(read), text);

    // Later games' records, fields and version are kept as they were, without a note;
    // damaged lines are noted and left out.
    notes.clear();
    ASSERT_TRUE(
        parseScores("varnok scores 2\nfresh 1 2 3\nlevel 2 best 5 stars 3\nlast 0\nlevel 76 best 3\n"
                    "level 3 best x\nlevel 4 best 9 unhelped 8\nlevel 5 best 99999999\n\nlast 3 at 12:00\n"
                    "level 6 gold\n",
                    read, notes));
    EXPECT_EQ(formatScores(read),
              "varnok scores 2\nlast 3 at 12:00\nlevel 2 best 5 stars 3\nlevel 6 gold\nfresh 1 2 3\n");
    EXPECT_EQ(read.levels[1].best, 5);
    EXPECT_EQ(read.lastLevel, 2);
    for (int i : {2, 3, 4, 75 - 1}) EXPECT_EQ(read.levels[i].best, 0) << i;
    EXPECT_EQ(notes, (std::vector<std::string>{"line 4: no level number after \"last\"",
                                               "line 5: a damaged level record", "line 6: a damaged level record",
                                               "line 7: a damaged level record", "line 8: a damaged level record"}));
    for (const char* foreign : {"", "varnok.dat\n", "varnok scores\nlast 3\n", "VARNOK SCORES 1\n", "\x01\x02\x03"}) {
        EXPECT_FALSE(parseScores(foreign, read, notes)) << foreign;
        EXPECT_EQ(read.lastLevel, -1);
    }
}
