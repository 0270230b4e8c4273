// The solver against a plain breadth-first search, the stored par of every level,
// and quick solutions from boards reached by random play. No window, no audio.
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "puzzle/board.h"
#include "puzzle/hint.h"
#include "puzzle/levels.h"
#include "puzzle/par.h"
#include "puzzle/path.h"
#include "puzzle/play.h"
#include "puzzle/solver.h"

namespace {

std::string text(const LetterGrid& grid) {
    std::string out;
    for (int r = 0; r < grid.rowCount; ++r) {
        if (r > 0) out += '-';
        out.append(grid.cells[r], grid.columnCount);
    }
    return out;
}

std::vector<Move> everyMove(const LetterGrid& grid) {
    std::vector<Move> moves;
    for (int r = 0; r < grid.rowCount; ++r)
        for (Direction d : {Left, Right}) moves.push_back(Move{ivec2(0, r), d});
    for (int c = 0; c < grid.columnCount; ++c)
        for (Direction d : {Up, Down}) moves.push_back(Move{ivec2(c, 0), d});
    return moves;
}

// Every board the goal can be reached from, with its fewest slides, the plain way.
std::map<std::string, int> distancesTo(const LetterGrid& goal) {
    std::map<std::string, int> distance{{text(goal), 0}};
    std::queue<LetterGrid> queue;
    queue.push(goal);
    while (!queue.empty()) {
        const LetterGrid grid = queue.front();
        queue.pop();
        const int d = distance[text(grid)];
        for (const Move& move : everyMove(grid)) {
            LetterGrid next = grid;
            applyMove(next, move);
            distance.emplace(text(next), d + 1).second ? queue.push(next) : void();
        }
    }
    return distance;
}

// Random play: `slides` random slides from `grid`.
LetterGrid played(LetterGrid grid, int slides, std::mt19937& random) {
    const std::vector<Move> moves = everyMove(grid);
    for (int i = 0; i < slides; ++i) applyMove(grid, moves[random() % moves.size()]);
    return grid;
}

LetterGrid replayed(LetterGrid grid, const std::vector<Move>& moves) {
    for (const Move& move : moves) applyMove(grid, move);
    return grid;
}

}  // namespace

TEST(Solver, FindsTheShortestSolutionsBreadthFirstSearchFinds) {
    // Small boards with repeated letters and blanks, and one of all different letters.
    // The small budget leaves the table round the goal a few slides deep, so the bound
    // and the depth-first search do most of the proving; the large one tables more.
    const struct {
        const char* goal;
        int64_t positions;
    } cases[] = {
        {"_F_-MOM-_R_", 3000},     {"RAW-ORE-BET", 3000},       {"ABC-DEF-GHI", 20000},    {"AB_-__A-B__-_C_", 4000},
        {"AB_-B_A-__C-C__", 4000}, {"AB_-B_A-__C-C__", 400000}, {"_AB_-B__A-A__B", 20000}, {"AB-CD", 100},
    };
    std::mt19937 random(21);
    for (const auto& c : cases) {
        const LetterGrid goal = *parseLevel(c.goal);
        const std::map<std::string, int> distance = distancesTo(goal);
        for (int walk : {1, 3, 6, 9, 14, 40}) {
            const LetterGrid start = played(goal, walk, random);
            SCOPED_TRACE(testing::Message() << c.goal << " from " << text(start) << ", budget " << c.positions);
            const Solution solution = solveBoard(goal, start, SolveBudget{.positions = c.positions});
            ASSERT_TRUE(solution.found);
            EXPECT_TRUE(solution.optimal) << "the budget is meant to be enough to prove it";
            EXPECT_EQ(static_cast<int>(solution.moves.size()), distance.at(text(start)));
            EXPECT_EQ(solution.atLeast, distance.at(text(start)));
            EXPECT_TRUE(sameLetters(replayed(start, solution.moves), goal));
            // With one more layer kept as keys alone and no quick answer (the proof
            // alone, which then leans on that layer), the same answer.
            const Solution outer = solveBoard(
                goal, start, SolveBudget{.positions = c.positions, .quickAnswer = false, .outerLayer = true});
            EXPECT_TRUE(outer.optimal);
            EXPECT_EQ(outer.moves.size(), solution.moves.size());
            EXPECT_TRUE(sameLetters(replayed(start, outer.moves), goal));
            // Cut short, the search claims no more than it knows.
            const Solution hurried = solveBoard(goal, start, SolveBudget{.positions = c.positions / 20});
            EXPECT_LE(hurried.atLeast, distance.at(text(start)));
            EXPECT_TRUE(!hurried.optimal || hurried.atLeast == distance.at(text(start)));
        }
    }
}

TEST(Solver, SaysSoWhenThereIsNothingToSolveOrNoWay) {
    const std::string wide = "ABCDEFGHIJ-ABCDEFGHIJ-ABCDEFGHIJ-ABCDEFGHIJ-ABCDEFGHIJ-ABCDEFGHIJ-ABCDEFGHIJ";
    const struct {
        const char* name;
        std::string goal, start;
        bool found;
    } cases[] = {
        {"already solved", "ABC-DEF-GHI", "ABC-DEF-GHI", true},
        // Every slide of a 3-cell line is an even permutation: one swap cannot be undone.
        {"an odd permutation of different letters", "ABC-DEF-GHI", "BAC-DEF-GHI", false},
        {"other letters", "ABC-DEF-GHI", "ABC-DEF-GHZ", false},
        {"another size", "ABC-DEF-GHI", "ABC-DEF", false},
        {"more cells than the solver keeps (70)", wide, wide, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Solution solution =
            solveBoard(*parseLevel(c.goal), *parseLevel(c.start), SolveBudget{.positions = 100000});
        EXPECT_EQ(solution.found, c.found);
        EXPECT_TRUE(!c.found || (solution.moves.empty() && solution.optimal));
    }
    // A budget too small for any answer reports none, rather than a wrong one.
    const LetterGrid goal = *parseLevel("ABC-DEF-GHI"), far = *parseLevel("IHG-FED-CBA");
    EXPECT_FALSE(solveBoard(goal, far, SolveBudget{.positions = 50}).found);
}

TEST(Solver, QuicklySolvesBoardsReachedByRandomPlayOnEveryShape) {
    // One level of each shape; from its start, 5 to 40 random slides on. Up to 6x4 the
    // search alone finds a solution within a hint's budget; every shape is given the
    // way back a hint has at hand (the slides undone, then the par), and never answers longer.
    std::mt19937 random(75);
    for (int level : {5, 15, 25, 35, 45, 55, 65}) {
        const LetterGrid goal = levelGoal(level);
        const std::vector<Move> moves = everyMove(goal);
        for (int walk : {5, 17, 40}) {
            LetterGrid start = levelStart(level);
            std::vector<Move> back;
            for (int i = 0; i < walk; ++i) {
                const Move move = moves[random() % moves.size()];
                applyMove(start, move);
                back.insert(back.begin(), inverse(move));
            }
            const LevelPar par = levelPar(level);
            back.insert(back.end(), par.solution.begin(), par.solution.end());
            SCOPED_TRACE(testing::Message() << "level " << level + 1 << " from " << text(start));
            for (bool withWayBack : {false, true}) {
                if (!withWayBack && level >= 50) continue;
                const Solution solution =
                    solveBoard(goal, start, SolveBudget{.positions = 200000},
                               withWayBack ? std::span<const Move>(back) : std::span<const Move>());
                ASSERT_TRUE(solution.found) << (withWayBack ? "with" : "without") << " the way back";
                EXPECT_TRUE(sameLetters(replayed(start, solution.moves), goal));
                EXPECT_LE(solution.positions, 200000);
                EXPECT_TRUE(!withWayBack || solution.moves.size() <= back.size());
            }
        }
    }
}

TEST(Solver, TablesKeptFromOneSearchToTheNextGiveTheSameAnswers) {
    // Shapes and budgets in turn, so each search finds the last one's tables larger or
    // smaller than its own, and holding other boards.
    std::mt19937 random(34);
    SolverMemory memory;
    for (int round = 0; round < 2; ++round)
        for (int level : {35, 5, 65, 15, 45}) {
            const LetterGrid goal = levelGoal(level);
            const LetterGrid start = played(levelStart(level), 3, random);
            const SolveBudget budget{.positions = round == 0 ? 400000 : 30000};
            const Solution alone = solveBoard(goal, start, budget);
            const Solution kept = solveBoard(goal, start, budget, {}, &memory);
            SCOPED_TRACE(testing::Message() << "level " << level + 1 << ", round " << round);
            EXPECT_EQ(kept.found, alone.found);
            EXPECT_EQ(kept.optimal, alone.optimal);
            EXPECT_EQ(kept.positions, alone.positions);
            ASSERT_EQ(kept.moves.size(), alone.moves.size());
            for (size_t i = 0; i < kept.moves.size(); ++i) {
                EXPECT_EQ(kept.moves[i].cell, alone.moves[i].cell);
                EXPECT_EQ(kept.moves[i].direction, alone.moves[i].direction);
            }
        }
}

TEST(Solver, CutsAKnownSolutionShortWhereItReturnsToABoardItLeft) {
    const LetterGrid goal = *parseLevel("ABCD-EFGH-IJKL-MNOP-QRST");
    LetterGrid start = goal;
    const Move there{ivec2(0, 1), Right}, across{ivec2(2, 0), Down};
    applyMove(start, there);
    applyMove(start, across);
    // Back the right way, but with a row turned round its whole length on the way.
    std::vector<Move> known{inverse(across)};
    for (int i = 0; i < 4; ++i) known.push_back(Move{ivec2(0, 3), Left});
    known.push_back(inverse(there));
    // A budget too small to find anything by itself: only the cut explains two slides.
    const Solution solution = solveBoard(goal, start, SolveBudget{.positions = 20}, known);
    ASSERT_TRUE(solution.found);
    EXPECT_EQ(solution.moves.size(), 2u);
    EXPECT_TRUE(sameLetters(replayed(start, solution.moves), goal));
}

TEST(Path, DetoursAreCutWhereverThePathComesBackToABoardItPassed) {
    const LetterGrid goal = *parseLevel("ABCD-EFGH-IJKL-AAAA-QRST");
    const Move a{ivec2(0, 1), Right}, b{ivec2(2, 0), Down}, c{ivec2(1, 0), Up};
    const Move same{ivec2(0, 3), Left};  // a row of equal letters: the board stays as it is
    std::vector<Move> backAndForth;
    for (int i = 0; i < 200'000; ++i) {
        backAndForth.push_back(i % 3 ? b : c);
        backAndForth.push_back(inverse(backAndForth.back()));
    }
    backAndForth.push_back(a);
    constexpr size_t any = std::numeric_limits<size_t>::max();
    const struct {
        const char* name;
        std::vector<Move> path, kept;
        size_t limit = any;
    } cases[] = {
        {"no detour", {a, b, c}, {a, b, c}},
        {"a column turned round its whole length", {a, b, b, b, b, b, c}, {a, c}},
        {"loops within loops", {a, b, c, inverse(c), b, inverse(b), inverse(b), c}, {a, c}},
        {"back where it began", {a, b, inverse(b), inverse(a)}, {}},
        {"a slide of equal letters", {a, same, b}, {a, b}},
        {"400 000 slides back and forth, then one", backAndForth, {a}},
        {"a slide off the board", {a, Move{ivec2(4, 0), Down}, b}, {}},
        {"no such direction", {a, Move{ivec2(0, 0), 7}}, {}},
        {"as long as its limit", {a, b, inverse(b), c}, {a, c}, 2},
        {"longer than its limit", {a, b, c}, {}, 2},
    };
    auto text = [](const std::vector<Move>& moves) {
        std::string out;
        for (const Move& m : moves) out += std::to_string(m.cell.x) + std::to_string(m.cell.y) + "UDLR"[m.direction];
        return out;
    };
    for (const auto& c : cases) EXPECT_EQ(text(withoutDetours(goal, c.path, c.limit)), text(c.kept)) << c.name;
}

// The hint reads no clock: the same board gets the same hint on a quiet machine and
// on one whose cores are all busy (a deadline would cut the busy run short, and on 4x3,
// where the search proves its answers, leave a longer one). Level 14 (4x3) and 61 (9x6).
TEST(Hint, TheAnswerDoesNotDependOnHowBusyTheMachineIs) {
    std::mt19937 random(61);
    auto found = [](const std::vector<Move>& moves) {
        std::string out;
        for (const Move& m : moves) out += std::to_string(m.cell.x) + std::to_string(m.cell.y) + "UDLR"[m.direction];
        return out;
    };
    for (int level : {13, 60}) {
        Play play;
        setUpLevel(play.board, level, nullptr);
        const LevelPar par = levelPar(level);
        play.begin(levelStart(level), {par.solution.begin(), par.solution.end()});
        const std::vector<Move> moves = everyMove(play.board.current);
        for (int walk = 0; walk < 3; ++walk) {
            for (int i = 0; i < 12; ++i) play.slide(moves[random() % moves.size()]);
            auto hinted = [&] {
                play.found.clear();
                EXPECT_EQ(planHint(play, hintBudget).kind, HintStep::Kind::Slide);
                return found(play.found);
            };
            const std::string quiet = hinted();
            std::atomic<bool> stop = false;
            std::vector<std::jthread> load;
            for (unsigned i = 0; i < 4 * std::max(2u, std::thread::hardware_concurrency()); ++i)
                load.emplace_back([&stop] {
                    while (!stop) {
                    }
                });
            const std::string busy = hinted();
            stop = true;
            EXPECT_EQ(busy, quiet) << "level " << level + 1 << ", walk " << walk;
        }
    }
}

TEST(Solver, ProofsOfLongSolutionsTakeALargerTableAndNoQuickAnswer) {
    // Level 21 (4x4, 11 slides): 800 000 positions do not prove it with the table they
    // give by default (50 000 boards), and do with 400 000 boards and no quick answer,
    // or with the default table, one more layer of keys and no quick answer.
    const int level = 20;
    const LetterGrid goal = levelGoal(level), start = levelStart(level);
    const Solution unproven = solveBoard(goal, start, SolveBudget{.positions = 800000});
    EXPECT_FALSE(unproven.optimal);
    // It did refute every run of 10 slides or fewer; it ran out before finding the 11.
    EXPECT_EQ(unproven.atLeast, levelPar(level).slides);
    const Solution proven =
        solveBoard(goal, start, SolveBudget{.positions = 800000, .goalTable = 400000, .quickAnswer = false});
    ASSERT_TRUE(proven.found);
    EXPECT_TRUE(proven.optimal);
    EXPECT_EQ(static_cast<int>(proven.moves.size()), levelPar(level).slides);
    EXPECT_TRUE(sameLetters(replayed(start, proven.moves), goal));
    // So it is with the default table and one more layer kept as keys alone.
    const Solution outer =
        solveBoard(goal, start, SolveBudget{.positions = 800000, .quickAnswer = false, .outerLayer = true});
    EXPECT_TRUE(outer.optimal);
    EXPECT_EQ(static_cast<int>(outer.moves.size()), levelPar(level).slides);
    EXPECT_TRUE(sameLetters(replayed(start, outer.moves), goal));
    // Without the quick answer, a proof the budget cuts short has nothing to give
    // (level 26, where the quick answer alone finds one).
    const SolveBudget quick{.positions = 200000}, proofOnly{.positions = 200000, .quickAnswer = false};
    EXPECT_TRUE(solveBoard(levelGoal(25), levelStart(25), quick).found);
    EXPECT_FALSE(solveBoard(levelGoal(25), levelStart(25), proofOnly).found);
}

TEST(Par, EveryStoredSolutionSolvesItsLevelInParSlides) {
    for (int i = 0; i < levelCount; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i + 1);
        const LevelPar par = levelPar(i);
        ASSERT_EQ(static_cast<int>(par.solution.size()), par.slides);
        // Solved after the last slide and not one slide sooner, and no board passed twice
        // (a slide of a line of equal letters changes nothing): either would set a par the
        // player beats by following the par's own solution.
        LetterGrid grid = levelStart(i);
        std::map<std::string, int> passed;
        for (int slide = 0; slide < par.slides; ++slide) {
            EXPECT_FALSE(sameLetters(grid, levelGoal(i))) << "solved after " << slide << " of " << par.slides;
            const auto [again, first] = passed.emplace(text(grid), slide);
            EXPECT_TRUE(first) << "the board after " << again->second << " slides comes back after " << slide;
            applyMove(grid, par.solution[slide]);
        }
        EXPECT_FALSE(passed.contains(text(grid))) << "the solved board was passed before";
        EXPECT_TRUE(sameLetters(grid, levelGoal(i)));
        // Never longer than the scramble undone: 1 slide on level 1, then 10 on 3x3,
        // 14 on 4x3, 20 on 4x4, 16 on 5x4, 20 on 6x4, 22 on 7x5 and 18 on 9x6.
        static constexpr int undone[] = {10, 14, 20, 16, 20, 22, 18, 18};
        EXPECT_LE(par.slides, i == 0 ? 1 : undone[i / 10]);
    }
}

TEST(Par, TheSmallShapesParsAreTheShortestTheSolverProves) {
    // 3x3 and 4x3: quick enough to prove again here.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(testing::Message() << "level " << i + 1);
        const Solution solution = solveBoard(levelGoal(i), levelStart(i), SolveBudget{.positions = 2000000});
        ASSERT_TRUE(solution.optimal);
        EXPECT_TRUE(levelPar(i).proven);
        EXPECT_EQ(levelPar(i).slides, static_cast<int>(solution.moves.size()));
    }
}

TEST(Par, ALevelsStartIsTheBoardAFreshVisitBuilds) {
    for (int i = 0; i < levelCount; ++i) {
        Board board;
        setUpLevel(board, i, nullptr);
        EXPECT_TRUE(sameLetters(levelStart(i), board.current)) << "level " << i + 1;
    }
}
