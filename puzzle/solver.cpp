#include "puzzle/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "puzzle/path.h"

// How the search works, and why, is told in docs/solver.md. In short: a table of
// every board within a few slides of the goal (built breadth first from it), a
// beam search that finds a short solution quickly, and IDA* with an admissible
// bound that proves one shortest or finds a shorter one.

namespace {

constexpr int cellLimit = 64;
constexpr int letterLimit = 27;  // A-Z and the blank
constexpr int lineLimit = 2 * gridLimit;
constexpr int tallyLimit = 640;  // lines x letters, for the letter counts of every line

using Cells = std::array<uint8_t, cellLimit>;

// A slide as the search sees it: line * 2 + toward, where lines 0..rows-1 are the
// rows and the columns follow; toward is 1 for Right and Down.
using Slide = int;

struct Keys {
    uint64_t a = 0, b = 0;
    bool operator==(const Keys&) const = default;
};

// What stays fixed during one search: the shape, the goal and the random keys of
// every letter in every cell (two independent 64-bit keys: a wrong match is as
// unlikely as 2^-100, and a solution is checked letter by letter all the same).
struct Shape {
    int rows = 0, columns = 0, cells = 0, lines = 0;
    int letters = 0;
    Cells goal{};
    std::array<uint8_t, tallyLimit> goalCount{};  // [line * letters + letter]
    std::array<std::array<uint8_t, gridLimit>, lineLimit> lineCells{};
    std::array<uint8_t, lineLimit> lineLength{};
    std::array<std::array<uint8_t, 2>, cellLimit> linesOf{};  // its row's line, its column's line
    std::array<std::array<Keys, letterLimit>, cellLimit> key{};
    // Slides a letter in the cell needs at least, were its own the only cells to move:
    // rows and columns apart, round the edges, from the nearest goal cell of that letter.
    std::array<std::array<uint8_t, letterLimit>, cellLimit> reach{};

    bool isRow(int line) const { return line < rows; }
    int slideCount() const { return 2 * lines; }
};

Keys keysOf(const Shape& shape, const Cells& cells) {
    Keys k;
    for (int i = 0; i < shape.cells; ++i) {
        k.a ^= shape.key[i][cells[i]].a;
        k.b ^= shape.key[i][cells[i]].b;
    }
    return k;
}

// A board being searched, with what the bounds need kept up to date slide by slide.
struct Position {
    Cells cells{};
    Keys keys;
    std::array<uint8_t, tallyLimit> count{};   // [line * letters + letter]
    std::array<uint8_t, lineLimit> missing{};  // goal letters the line lacks
    int misplaced = 0;
    int spread = 0;  // reach of every cell's letter, summed

    void setUp(const Shape& shape, const Cells& from) {
        *this = Position();
        cells = from;
        keys = keysOf(shape, cells);
        for (int i = 0; i < shape.cells; ++i) {
            for (int line : shape.linesOf[i]) ++count[line * shape.letters + cells[i]];
            misplaced += cells[i] != shape.goal[i];
            spread += shape.reach[i][cells[i]];
        }
        for (int line = 0; line < shape.lines; ++line)
            for (int l = 0; l < shape.letters; ++l)
                missing[line] += static_cast<uint8_t>(
                    std::max(0, shape.goalCount[line * shape.letters + l] - count[line * shape.letters + l]));
    }

    // `tally`: keep the counts the bound needs; without, only the letters and keys.
    template <bool tally = true>
    void put(const Shape& shape, int cell, uint8_t letter) {
        const uint8_t old = cells[cell];
        if (old == letter) return;
        keys.a ^= shape.key[cell][old].a ^ shape.key[cell][letter].a;
        keys.b ^= shape.key[cell][old].b ^ shape.key[cell][letter].b;
        cells[cell] = letter;
        if (!tally) return;
        misplaced += (letter != shape.goal[cell]) - (old != shape.goal[cell]);
        spread += shape.reach[cell][letter] - shape.reach[cell][old];
        for (int line : shape.linesOf[cell]) {
            // A letter leaving makes the line lack it if it had no more than the goal's.
            const int from = line * shape.letters + old, to = line * shape.letters + letter;
            if (count[from]-- <= shape.goalCount[from]) ++missing[line];
            if (++count[to] <= shape.goalCount[to]) --missing[line];
        }
    }

    // The keys the board would have after the slide, without making it.
    Keys keysAfter(const Shape& shape, Slide s) const {
        const int line = s >> 1, length = shape.lineLength[line];
        const auto& at = shape.lineCells[line];
        const int from = (s & 1) ? length - 1 : 1;
        Keys k = keys;
        for (int i = 0; i < length; ++i) {
            const int cell = at[i];
            const uint8_t old = cells[cell], letter = cells[at[(i + from) % length]];
            k.a ^= shape.key[cell][old].a ^ shape.key[cell][letter].a;
            k.b ^= shape.key[cell][old].b ^ shape.key[cell][letter].b;
        }
        return k;
    }

    template <bool tally = true>
    void slide(const Shape& shape, Slide s) {
        const int line = s >> 1, length = shape.lineLength[line];
        const auto& at = shape.lineCells[line];
        uint8_t before[gridLimit];
        for (int k = 0; k < length; ++k) before[k] = cells[at[k]];
        const int from = (s & 1) ? length - 1 : 1;  // new[k] = old[k - 1] toward, old[k + 1] back
        for (int k = 0; k < length; ++k) put<tally>(shape, at[k], before[(k + from) % length]);
    }

    // A lower bound on the slides left. A row's letters change only by column slides,
    // one letter each, so the columns must slide at least as often as any row lacks
    // letters; the same holds the other way, and the two counts add. A slide also
    // puts at most one line's length of cells right.
    int bound(const Shape& shape) const {
        int rowNeed = 0, columnNeed = 0;
        for (int line = 0; line < shape.lines; ++line) {
            if (shape.isRow(line)) columnNeed = std::max<int>(columnNeed, missing[line]);
            else rowNeed = std::max<int>(rowNeed, missing[line]);
        }
        const int longest = std::max(shape.rows, shape.columns);
        return std::max(rowNeed + columnNeed, (misplaced + longest - 1) / longest);
    }

    // How far from the goal the beam takes it to be: not a bound, a guide. Of the
    // measures tried on the large levels, this one led the beam to the shortest paths.
    int guess(const Shape& shape) const {
        int lacking = 0;
        for (int line = 0; line < shape.lines; ++line) lacking += missing[line];
        return 4 * bound(shape) + 2 * spread;
    }
};

// A set of boards, each with a small number (a distance), kept by their keys.
class KeyTable {
public:
    // The number kept with `k`, or -1 when `k` is not in the table.
    int find(const Keys& k) const {
        if (slots.empty()) return -1;
        for (size_t i = k.a & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.tagged == 0) return -1;
            if (slot.a == k.a && (slot.tagged >> 5) == (k.b >> 5)) return static_cast<int>(slot.tagged & 31) - 1;
        }
    }

    // Brings the slot a lookup of `k` starts at toward the cache.
    void prefetch(const Keys& k) const {
        if (!slots.empty()) __builtin_prefetch(&slots[k.a & mask]);
    }

    // Adds `k` with `value` (0..30) unless it is there already; says whether it was added.
    bool insert(const Keys& k, int value) {
        if (2 * (used + 1) > slots.size()) grow();
        const uint64_t tagged = (k.b >> 5 << 5) | static_cast<uint64_t>(value + 1);
        for (size_t i = k.a & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.tagged == 0) {
                slot = Slot{k.a, tagged};
                ++used;
                return true;
            }
            if (slot.a == k.a && (slot.tagged >> 5) == (k.b >> 5)) return false;
        }
    }

    size_t size() const { return used; }

private:
    struct Slot {
        uint64_t a = 0;
        uint64_t tagged = 0;  // the second key without its low five bits, then the value + 1; 0 is empty
    };
    std::vector<Slot> slots;
    size_t mask = 0;
    size_t used = 0;

    void grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<size_t>(1024, old.size() * 2), Slot{});
        mask = slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.tagged == 0) continue;
            size_t i = slot.a & mask;
            while (slots[i].tagged != 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
    }
};

// A large set of boards kept as one 64-bit key each, sorted in parts by their top
// bits with an index of where each run of the next bits begins (about four keys a
// run): 8 bytes a board and two cache misses a lookup. Two boards can share a key,
// so a match may be false: whoever asks must check it.
class KeySet {
public:
    static constexpr int partCount = 8;
    static int partOf(uint64_t k) { return static_cast<int>(k >> 61); }

    // `keysOf(part, add)` calls `add` with every key of that part (partOf); one part
    // is held unsorted at a time.
    template <typename Producer>
    void build(Producer&& keysOf) {
        for (int p = 0; p < partCount; ++p) {
            Part& part = parts[p];
            keysOf(p, [&](uint64_t k) { part.keys.push_back(k); });
            std::sort(part.keys.begin(), part.keys.end());
            part.keys.erase(std::unique(part.keys.begin(), part.keys.end()), part.keys.end());
            part.keys.shrink_to_fit();
            part.shift = 64 - std::clamp(static_cast<int>(std::bit_width(part.keys.size() / 4)), 1, 28);
            part.starts.assign((size_t(1) << (64 - part.shift)) + 1, 0);
            for (uint64_t k : part.keys) ++part.starts[part.run(k) + 1];
            for (size_t r = 1; r < part.starts.size(); ++r) part.starts[r] += part.starts[r - 1];
        }
    }

    bool contains(uint64_t k) const {
        const Part& part = parts[partOf(k)];
        if (part.keys.empty()) return false;
        const size_t r = part.run(k);
        const auto begin = part.keys.begin() + part.starts[r], end = part.keys.begin() + part.starts[r + 1];
        return std::find(begin, end, k) != end;
    }

    void clear() { *this = KeySet(); }

private:
    struct Part {
        std::vector<uint64_t> keys;
        std::vector<uint32_t> starts;  // where each run begins, and the end
        int shift = 63;
        size_t run(uint64_t k) const { return (k << 3) >> shift; }
    };
    std::array<Part, partCount> parts;
};

struct Search {
    Shape shape;
    SolveBudget budget;
    int64_t work = 0;
    bool stopped = false;
    // Every board within `depth` slides of the goal with its distance, built breadth
    // first from the goal (a slide's inverse is a slide, so distances are the same both
    // ways). `whole`: the breadth-first search ran out of boards, so the table holds
    // every board the goal can be reached from.
    KeyTable near;
    int depth = 0;
    bool whole = false;
    // With `outerLayer`: every board `depth + 1` slides away that `near` lacks, by its
    // second key alone, so the boards off both are at least `depth + 2` away.
    KeySet outer;
    bool haveOuter = false;
    std::vector<Slide> best;
    bool haveBest = false;
    int atLeast = 0;  // every shorter limit searched to its end without a solution

    bool spend() {
        if (!stopped && ++work >= budget.positions) stopped = true;
        return stopped;
    }

    void buildNear(size_t entryLimit) {
        const int n = shape.cells;
        std::vector<uint8_t> layer(shape.goal.begin(), shape.goal.begin() + n), next;
        near.insert(keysOf(shape, shape.goal), 0);
        Position position;  // only its letters and keys are used here
        // Distances are kept in five bits: nothing further than 30 is tabled.
        while (depth < 30) {
            next.clear();
            for (size_t at = 0; at < layer.size(); at += n) {
                if (spend()) return;
                std::copy_n(layer.begin() + static_cast<long>(at), n, position.cells.begin());
                position.keys = keysOf(shape, position.cells);
                for (Slide s = 0; s < shape.slideCount(); ++s) {
                    position.slide<false>(shape, s);
                    const Keys child = position.keys;
                    const Cells cells = position.cells;
                    position.slide<false>(shape, s ^ 1);
                    if (near.find(child) >= 0) continue;
                    // A layer that does not fit is left out whole, so `depth` stays exact.
                    if (near.size() >= entryLimit) {
                        next = std::vector<uint8_t>();
                        if (budget.outerLayer) buildOuter(layer);
                        return;
                    }
                    near.insert(child, depth + 1);
                    next.insert(next.end(), cells.begin(), cells.begin() + n);
                }
            }
            ++depth;
            if (next.empty()) {
                whole = true;
                return;
            }
            layer.swap(next);
        }
    }

    // The keys of every board one slide from `layer` (the table's last, `depth`) that
    // the table lacks: the next layer. Each part of the set takes its own pass over
    // the layer, so only an eighth of the keys is held unsorted at once.
    void buildOuter(const std::vector<uint8_t>& layer) {
        const int n = shape.cells;
        outer.build([&](int part, auto add) {
            Position position;
            std::array<Keys, 2 * lineLimit> children;
            for (size_t at = 0; at < layer.size(); at += n) {
                // The budget counts each board once; a set cut short is not used.
                if (part == 0 ? spend() : stopped) return;
                std::copy_n(layer.begin() + static_cast<long>(at), n, position.cells.begin());
                position.keys = keysOf(shape, position.cells);
                // The table is far larger than the caches: ask for every child's slot
                // before looking at any.
                int count = 0;
                for (Slide s = 0; s < shape.slideCount(); ++s) {
                    const Keys child = position.keysAfter(shape, s);
                    if (KeySet::partOf(child.b) != part) continue;
                    near.prefetch(child);
                    children[count++] = child;
                }
                for (int i = 0; i < count; ++i)
                    if (near.find(children[i]) < 0) add(children[i].b);
            }
        });
        haveOuter = !stopped;
        if (!haveOuter) outer.clear();
    }

    // In the outer layer: a match of its key counts only next to a board of the
    // table's last layer.
    bool inOuter(const Position& position) const {
        if (!haveOuter || !outer.contains(position.keys.b)) return false;
        for (Slide s = 0; s < shape.slideCount(); ++s)
            if (near.find(position.keysAfter(shape, s)) == depth) return true;
        return false;
    }

    // Slides from the board to the goal when it is tabled, -1 when not.
    int distance(const Position& position) const {
        const int d = near.find(position.keys);
        return d < 0 && inOuter(position) ? depth + 1 : d;
    }

    // A slide that can be left out or put in another order without changing where
    // the search can go: the undoing of the previous slide, a line after a parallel
    // line of higher number (parallel lines commute), or turning a line more than
    // half its length one way (the other way is shorter; at exactly half, only toward).
    bool redundant(Slide s, Slide previous, int run) const {
        const int line = s >> 1, length = shape.lineLength[line];
        const int turns = s == previous ? run + 1 : 1;
        if (2 * turns > length || (2 * turns == length && (s & 1) == 0)) return true;
        if (previous < 0) return false;
        const int last = previous >> 1;
        if (shape.isRow(line) != shape.isRow(last)) return false;
        return line < last || (line == last && s != previous);
    }

    // The slides from a tabled board to the goal, down its distances.
    std::vector<Slide> descend(Position position) const {
        std::vector<Slide> path;
        for (int d = distance(position); d > 0; --d) {
            for (Slide s = 0; s < shape.slideCount(); ++s) {
                Position child = position;
                child.slide<false>(shape, s);
                if (near.find(child.keys) == d - 1) {
                    path.push_back(s);
                    position = child;
                    break;
                }
            }
        }
        return path;
    }

    void offer(std::vector<Slide> path) {
        if (haveBest && path.size() >= best.size()) return;
        best = std::move(path);
        haveBest = true;
    }

    // The fewest slides any board off the table can still need.
    int lowerBound(const Position& position) const {
        return std::max(position.bound(shape), haveOuter && !inOuter(position) ? depth + 2 : depth + 1);
    }

    // Keeps the `width` most promising boards of each depth, never one seen before,
    // until boards of the table round the goal are reached. Says whether it had to
    // leave any out (if not, a wider beam would find nothing more).
    bool beam(const Position& start, size_t width) {
        struct Step {
            int parent;
            Slide slide;
        };
        struct Candidate {
            int score;
            int parent;
            Slide slide;
        };
        struct Node {
            Position position;
            Slide slide;
            int run;
        };
        std::vector<std::vector<Step>> steps;
        std::vector<Node> layer{Node{start, -1, 0}}, nextLayer;
        std::vector<Candidate> candidates;
        KeyTable seen;
        bool trimmed = false;
        seen.insert(start.keys, 0);
        auto pathTo = [&](int index, size_t g) {
            std::vector<Slide> path(g);
            for (size_t d = g; d-- > 0;) {
                path[d] = steps[d][index].slide;
                index = steps[d][index].parent;
            }
            return path;
        };
        for (size_t g = 0; !layer.empty(); ++g) {
            // Nothing found from here on could beat the best known.
            if (haveBest && static_cast<int>(g) + 1 + depth >= static_cast<int>(best.size())) return trimmed;
            candidates.clear();
            for (int i = 0; i < static_cast<int>(layer.size()); ++i) {
                const Node& node = layer[i];
                for (Slide s = 0; s < shape.slideCount(); ++s) {
                    if (redundant(s, node.slide, node.run)) continue;
                    if (spend()) return true;
                    Position child = node.position;
                    child.slide(shape, s);
                    if (near.find(child.keys) >= 0) {
                        std::vector<Slide> path = pathTo(i, g);
                        path.push_back(s);
                        for (Slide rest : descend(child)) path.push_back(rest);
                        offer(std::move(path));
                        continue;
                    }
                    if (!seen.insert(child.keys, 0)) continue;
                    candidates.push_back(Candidate{child.guess(shape), i, s});
                }
            }
            if (candidates.size() > width) {
                trimmed = true;
                // Ties go to the earlier candidate, and the kept ones stay in the order they
                // were made: which boards a standard library's selection keeps, and in what
                // order, is its own choice, and the answer must not depend on it.
                auto earlier = [](const Candidate& x, const Candidate& y) {
                    return std::tie(x.parent, x.slide) < std::tie(y.parent, y.slide);
                };
                std::nth_element(candidates.begin(), candidates.begin() + static_cast<long>(width), candidates.end(),
                                 [&](const Candidate& x, const Candidate& y) {
                                     return x.score != y.score ? x.score < y.score : earlier(x, y);
                                 });
                candidates.resize(width);
                std::sort(candidates.begin(), candidates.end(), earlier);
            }
            steps.emplace_back();
            nextLayer.clear();
            for (const Candidate& c : candidates) {
                const Node& parent = layer[c.parent];
                steps.back().push_back(Step{c.parent, c.slide});
                Node child{parent.position, c.slide, c.slide == parent.slide ? parent.run + 1 : 1};
                child.position.slide(shape, c.slide);
                nextLayer.push_back(child);
            }
            layer.swap(nextLayer);
        }
        return trimmed;
    }

    // Depth first within `limit` slides (IDA*): the least number of slides any
    // board it cut off needs, or -1 once a solution within the limit is found.
    int deepen(Position& position, int g, int limit, Slide previous, int run, std::vector<Slide>& path) {
        if (spend()) return std::numeric_limits<int>::max();
        // The outer layer is looked up only where one of its boards would end the
        // search; past that, a board off the table is cut off either way.
        const int d = g + depth + 1 <= limit ? distance(position) : near.find(position.keys);
        if (d >= 0) {
            if (g + d > limit) return g + d;
            std::vector<Slide> found = path;
            for (Slide rest : descend(position)) found.push_back(rest);
            offer(std::move(found));
            return -1;
        }
        const int off = haveOuter && g + depth + 1 <= limit ? depth + 2 : depth + 1;
        const int f = g + std::max(position.bound(shape), off);
        if (f > limit) return f;
        int least = std::numeric_limits<int>::max();
        for (Slide s = 0; s < shape.slideCount(); ++s) {
            if (redundant(s, previous, run)) continue;
            position.slide(shape, s);
            path.push_back(s);
            const int r = deepen(position, g + 1, limit, s, s == previous ? run + 1 : 1, path);
            path.pop_back();
            position.slide(shape, s ^ 1);
            if (r < 0) return r;
            least = std::min(least, r);
            if (stopped) break;
        }
        return least;
    }

    // Takes `known` (with no detours left) as the best so far when it solves the
    // board, cut short where it passes a board of the table round the goal.
    void follow(Position position, std::span<const Move> known) {
        std::vector<Slide> path;
        for (const Move& move : known) {
            const bool row = movesRow(move.direction);
            const Slide s = (row ? move.cell.y : shape.rows + move.cell.x) * 2 +
                            (move.direction == Right || move.direction == Down);
            position.slide<false>(shape, s);
            path.push_back(s);
            if (near.find(position.keys) >= 0) {
                for (Slide rest : descend(position)) path.push_back(rest);
                offer(std::move(path));
                return;
            }
        }
    }

    // True when the best known is proven shortest (found by this search or none shorter exists).
    bool prove(Position start) {
        int limit = lowerBound(start);
        std::vector<Slide> path;
        while (!haveBest || limit < static_cast<int>(best.size())) {
            atLeast = limit;
            const int next = deepen(start, 0, limit, -1, 0, path);
            if (next < 0) return true;
            if (stopped) return false;
            if (next == std::numeric_limits<int>::max()) return false;  // nothing left to search
            limit = next;
        }
        return true;
    }
};

Move moveOf(const Shape& shape, Slide s) {
    const int line = s >> 1;
    if (shape.isRow(line)) return Move{ivec2(0, line), (s & 1) ? Right : Left};
    return Move{ivec2(line - shape.rows, 0), (s & 1) ? Down : Up};
}

// Equal letters in any order: what the goal has, the board has.
bool sameLetterCounts(const LetterGrid& a, const LetterGrid& b) {
    std::array<int, 256> count{};
    for (int r = 0; r < a.rowCount; ++r)
        for (int c = 0; c < a.columnCount; ++c) {
            ++count[static_cast<unsigned char>(a.cells[r][c])];
            --count[static_cast<unsigned char>(b.cells[r][c])];
        }
    return std::all_of(count.begin(), count.end(), [](int n) { return n == 0; });
}

// With every letter different and every line of odd length, each slide is an even
// permutation, so a board an odd permutation away from the goal cannot be solved.
bool unreachableByParity(const Shape& shape, const Cells& start) {
    if (shape.rows % 2 == 0 || shape.columns % 2 == 0 || shape.letters < shape.cells) return false;
    int where[cellLimit];
    for (int i = 0; i < shape.cells; ++i) where[shape.goal[i]] = i;
    bool seen[cellLimit] = {};
    int cycles = 0;
    for (int i = 0; i < shape.cells; ++i) {
        if (seen[i]) continue;
        ++cycles;
        for (int j = i; !seen[j]; j = where[start[j]]) seen[j] = true;
    }
    return (shape.cells - cycles) % 2 != 0;
}

}  // namespace

Solution solveBoard(const LetterGrid& goal, const LetterGrid& current, const SolveBudget& budget,
                    std::span<const Move> known) {
    Solution solution;
    if (goal.rowCount != current.rowCount || goal.columnCount != current.columnCount) return solution;
    if (goal.rowCount < 1 || goal.columnCount < 1 || goal.rowCount * goal.columnCount > cellLimit) return solution;
    if (!sameLetterCounts(goal, current)) return solution;

    auto search = std::make_unique<Search>();
    search->budget = budget;
    Shape& shape = search->shape;
    shape.rows = goal.rowCount;
    shape.columns = goal.columnCount;
    shape.cells = shape.rows * shape.columns;
    shape.lines = shape.rows + shape.columns;
    std::array<int, 256> code;
    code.fill(-1);
    Cells start{};
    for (int i = 0; i < shape.cells; ++i) {
        const int r = i / shape.columns, c = i % shape.columns;
        auto letter = [&](char ch) {
            int& k = code[static_cast<unsigned char>(ch)];
            if (k < 0) k = shape.letters++;
            return static_cast<uint8_t>(k);
        };
        shape.goal[i] = letter(goal.cells[r][c]);
        start[i] = letter(current.cells[r][c]);
        shape.linesOf[i] = {static_cast<uint8_t>(r), static_cast<uint8_t>(shape.rows + c)};
        shape.lineCells[r][c] = static_cast<uint8_t>(i);
        shape.lineCells[shape.rows + c][r] = static_cast<uint8_t>(i);
    }
    if (shape.letters > letterLimit || shape.lines * shape.letters > tallyLimit) return solution;
    for (int i = 0; i < shape.cells; ++i)
        for (int line : shape.linesOf[i]) ++shape.goalCount[line * shape.letters + shape.goal[i]];
    for (int i = 0; i < shape.cells; ++i)
        for (int l = 0; l < shape.letters; ++l) {
            int nearest = 255;
            for (int j = 0; j < shape.cells; ++j) {
                if (shape.goal[j] != l) continue;
                const int dr = std::abs(i / shape.columns - j / shape.columns);
                const int dc = std::abs(i % shape.columns - j % shape.columns);
                nearest = std::min(nearest, std::min(dr, shape.rows - dr) + std::min(dc, shape.columns - dc));
            }
            shape.reach[i][l] = static_cast<uint8_t>(nearest);
        }
    for (int line = 0; line < shape.lines; ++line)
        shape.lineLength[line] = static_cast<uint8_t>(shape.isRow(line) ? shape.columns : shape.rows);
    // Keys from a fixed seed: the same board gives the same search, run after run.
    uint64_t seed = 0x9e3779b97f4a7c15u;
    auto nextKey = [&seed] {
        seed += 0x9e3779b97f4a7c15u;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    };
    for (int i = 0; i < shape.cells; ++i)
        for (int l = 0; l < shape.letters; ++l) shape.key[i][l] = Keys{nextKey(), nextKey()};
    if (unreachableByParity(shape, start)) return solution;

    Position position;
    position.setUp(shape, start);
    // The table round the goal holds up to one board for every 16 positions of the
    // budget (measured: larger tables cost more to build than they save the proof on
    // the boards up to 6x4); it answers near boards outright and raises the bound of
    // every other board past its depth.
    const int64_t tabled = budget.goalTable > 0 ? budget.goalTable : budget.positions / 16;
    const size_t entryLimit = static_cast<size_t>(std::clamp<int64_t>(tabled, 1, int64_t(1) << 30));
    search->buildNear(entryLimit);
    search->follow(position, withoutDetours(current, known));
    if (search->near.find(position.keys) >= 0) {
        search->offer(search->descend(position));
        solution.optimal = true;
    } else if (search->whole) {
        return solution;  // the goal cannot be reached from this board
    } else {
        // Quick answers first, wider beams while a quarter of the budget lasts.
        for (size_t width = 16; budget.quickAnswer && !search->stopped && search->work < budget.positions / 4;
             width *= 4) {
            if (!search->beam(position, width)) break;
            if (search->haveBest && static_cast<int>(search->best.size()) <= search->lowerBound(position)) break;
        }
        solution.optimal = search->prove(position);
    }
    solution.positions = search->work;
    solution.atLeast = std::max(search->atLeast, search->lowerBound(position));
    if (!search->haveBest) return solution;
    if (solution.optimal) solution.atLeast = static_cast<int>(search->best.size());
    LetterGrid check = current;
    for (Slide s : search->best) {
        solution.moves.push_back(moveOf(shape, s));
        applyMove(check, solution.moves.back());
    }
    // Every answer is slides the search made itself, checked here letter by letter: one
    // that does not solve the board is a fault of the search, not a board without answer.
    if (!sameLetters(check, goal)) throw std::logic_error("the solver's answer does not solve the board");
    solution.found = true;
    return solution;
}
