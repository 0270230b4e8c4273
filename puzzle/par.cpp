/*
 * Turns the stored solution text of each level into moves and hands them out with their count as
 * the par. The text's form is checked during compilation, so readSlides decodes it without tests.
 * levelPar decodes all levels on its first call and answers later ones from that store.
 */
#include "puzzle/par.h"

#include <array>
#include <string_view>
#include <vector>

#include "puzzle/levels.h"

namespace {

// Each slide is written as its direction and its line: "R2" slides row 2 right,
// "U0" column 0 up; slides are separated by one space.
struct StoredPar {
    bool proven;
    std::string_view slides;
};

constexpr StoredPar storedPars[] = {
#include "puzzle/par_table.inc"
};
static_assert(std::size(storedPars) == levelCount, "one par for every level");

// The position of a letter is its Direction value, so the order must match Up, Down, Left, Right.
constexpr std::string_view directionLetters = "UDLR";

constexpr bool wellFormed(std::string_view text) {
    // A slide takes three characters with its space: "R2 U0" is read at 0 and 3. Empty text passes
    // as no slides.
    for (size_t i = 0; i < text.size(); i += 3) {
        if (i + 1 >= text.size() || directionLetters.find(text[i]) == std::string_view::npos) return false;
        if (text[i + 1] < '0' || text[i + 1] > '9') return false;
        if (i + 2 < text.size() && text[i + 2] != ' ') return false;
    }
    return true;
}

constexpr bool everyParWellFormed() {
    for (const StoredPar& par : storedPars)
        if (!wellFormed(par.slides)) return false;
    return true;
}
static_assert(everyParWellFormed(), "every stored solution reads as slides");

std::vector<Move> readSlides(std::string_view text) {
    std::vector<Move> moves;
    for (size_t i = 0; i < text.size(); i += 3) {
        const Direction direction = static_cast<Direction>(directionLetters.find(text[i]));
        const int line = text[i + 1] - '0';
        // Only the line counts for a slide, so the other coordinate is simply 0.
        moves.push_back(Move{movesRow(direction) ? ivec2(0, line) : ivec2(line, 0), direction});
    }
    return moves;
}

}  // namespace

LevelPar levelPar(int levelIndex) {
    // Static because the returned span points into these vectors.
    static const std::array<std::vector<Move>, levelCount> solutions = [] {
        std::array<std::vector<Move>, levelCount> all;
        for (int i = 0; i < levelCount; ++i) all[i] = readSlides(storedPars[i].slides);
        return all;
    }();
    const std::vector<Move>& solution = solutions[levelIndex];
    return LevelPar{static_cast<int>(solution.size()), storedPars[levelIndex].proven, solution};
}
