/*
 * Searches for a short run of slides to the goal and, where the budget allows, proves that none is
 * shorter. buildNear tables the boards round the goal; the probes, the beam, follow and deepen
 * then search from the start only until they meet a tabled board, and descend supplies the
 * remaining slides. Each solution goes through offer, which keeps the shortest, and its length in
 * turn cuts the beam and prove short. The counting stages share one budget through spend, and once
 * it sets `stopped` they wind up. The table has to be built before the beam, follow and prove,
 * which rely on `near` and `depth`.
 */
#include "puzzle/search.h"

#include <algorithm>
#include <tuple>

namespace solving {

// Only the two tables are carried over, through a fresh Search; all other members fall back to
// their defaults, so the shape, budget and probe allowance must be set again.
void Search::reset() {
    Search fresh;
    fresh.near = std::move(near);
    fresh.beamSeen = std::move(beamSeen);
    fresh.near.clear();
    fresh.beamSeen.clear();
    *this = std::move(fresh);
}

bool Search::spend() {
    // The call that reaches the limit already answers true: with 100 positions, 99 calls let the
    // work go on. Once stopped, `work` no longer grows.
    if (!stopped && ++work >= std::min(budget.positions, probeEnd)) stopped = true;
    return stopped;
}

bool Search::probe(Position start, int64_t positions) {
    // Looked up before the allowance is checked, so a start the table has reached is answered even
    // when the probes have nothing left to spend.
    if (near.find(start.keys) >= 0) {
        offer(descend(start));
        return true;
    }
    if (probeAllowance <= 0) return false;
    const int64_t began = work;
    probeEnd = work + std::min(positions, probeAllowance);
    std::vector<Slide> path;
    bool found = false;
    // Each round raises the limit to the least total that the last one had to cut off, so no
    // possible length is skipped.
    for (int limit = lowerBound(start); !stopped;) {
        const int next = deepen(start, 0, limit, -1, 0, path);
        if (next < 0) found = true;
        if (next < 0 || next == std::numeric_limits<int>::max()) break;
        limit = next;
    }
    // A stop at the probe's own end must not stop the later stages, so `stopped` is worked out
    // again from the budget alone. With a budget of 1000, 200 spent and a probe of 40, the probe
    // stops at 240 and the search goes on.
    probeEnd = std::numeric_limits<int64_t>::max();
    probeAllowance -= work - began;
    stopped = work >= budget.positions;
    return found;
}

bool Search::buildNear(size_t entryLimit, const Position& start) {
    const int n = shape.cells;
    // Boards lie end to end, n bytes each: with 16 cells, the board at index 3 starts at byte 48.
    std::vector<uint8_t> layer(shape.goal.begin(), shape.goal.begin() + n), next;
    near.insert(keysOf(shape, shape.goal), 0);
    Position position;  // only its letters and keys are used here
    // Distances are kept in five bits: nothing further than 30 is tabled.
    while (depth < 30) {
        // A position of the probe costs about what one slide of the layer's boards
        // does, and the layer's next step makes every slide of every board.
        if (probe(start, static_cast<int64_t>(layer.size() / n) * shape.slideCount() / 2)) return true;
        if (stopped) return false;
        next.clear();
        for (size_t at = 0; at < layer.size(); at += n) {
            // Stopping inside a layer can leave some boards of distance depth + 1 in the table.
            // Their distances are right, and as `depth` has not been raised, it promises nothing
            // about the ones not reached.
            if (spend()) return false;
            std::copy_n(layer.begin() + static_cast<long>(at), n, position.cells.begin());
            position.keys = keysOf(shape, position.cells);
            for (Slide s = 0; s < shape.slideCount(); ++s) {
                position.slide<false>(shape, s);
                const Keys child = position.keys;
                const Cells cells = position.cells;
                // Flipping the lowest bit turns the same line the other way, which restores the
                // board for the next slide without a copy.
                position.slide<false>(shape, s ^ 1);
                if (near.find(child) >= 0) continue;
                // A layer that does not fit is left out whole, so `depth` stays exact.
                if (near.size() >= entryLimit) {
                    // Assigning a new vector gives the memory back before the outer layer is
                    // built; clear() would keep it.
                    next = std::vector<uint8_t>();
                    if (budget.outerLayer) buildOuter(layer);
                    return false;
                }
                near.insert(child, depth + 1);
                next.insert(next.end(), cells.begin(), cells.begin() + n);
            }
        }
        // Raised only once every board of the layer has been expanded. When the last layer yields
        // no new boards, `depth` therefore ends one above the greatest distance in the table.
        ++depth;
        if (next.empty()) {
            whole = true;
            return false;
        }
        layer.swap(next);
    }
    return false;
}

void Search::buildOuter(const std::vector<uint8_t>& layer) {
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
                // Each pass keeps the keys of its own part only, so no key is added by two passes.
                if (KeySet::partOf(child.b) != part) continue;
                near.prefetch(child);
                children[count++] = child;
            }
            for (int i = 0; i < count; ++i)
                if (near.find(children[i]) < 0) add(children[i].b);
        }
    });
    // A set with keys missing would let lowerBound claim depth + 2 for a board that is only depth
    // + 1 away, so it is dropped whole.
    haveOuter = !stopped;
    if (!haveOuter) outer.clear();
}

bool Search::inOuter(const Position& position) const {
    if (!haveOuter || !outer.contains(position.keys.b)) return false;
    for (Slide s = 0; s < shape.slideCount(); ++s)
        if (near.find(position.keysAfter(shape, s)) == depth) return true;
    return false;
}

int Search::distance(const Position& position) const {
    const int d = near.find(position.keys);
    return d < 0 && inOuter(position) ? depth + 1 : d;
}

// `run` counts how often `previous` has just been made in a row. On a line of 5, a third turn the
// same way is dropped (6 > 5), as two the other way do the same. On a line of 4, two turns toward
// are kept and two back are dropped.
bool Search::redundant(Slide s, Slide previous, int run) const {
    const int line = s >> 1, length = shape.lineLength[line];
    const int turns = s == previous ? run + 1 : 1;
    if (2 * turns > length || (2 * turns == length && (s & 1) == 0)) return true;
    if (previous < 0) return false;
    const int last = previous >> 1;
    // A row and a column do not commute, so both orders must be searched.
    if (shape.isRow(line) != shape.isRow(last)) return false;
    // Of row 0 and row 2 turned one after the other, only the order 0, 2 is kept.
    return line < last || (line == last && s != previous);
}

// Takes the first slide that leads to a board one nearer, until the distance is 0. It also works
// from the outer layer, whose boards have a neighbour at `depth`. An untabled board gives an empty
// path, just as the goal does, so callers look the board up first.
std::vector<Slide> Search::descend(Position position) const {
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

void Search::offer(std::vector<Slide> path) {
    // A path of equal length does not replace the one already held.
    if (haveBest && path.size() >= best.size()) return;
    best = std::move(path);
    haveBest = true;
}

// Holds only for boards that `near` lacks. With `depth` 10, a board off both tables needs at least
// 12 slides and one in the outer layer at least 11, or more if its own bound says so.
int Search::lowerBound(const Position& position) const {
    return std::max(position.bound(shape), haveOuter && !inOuter(position) ? depth + 2 : depth + 1);
}

bool Search::beam(const Position& start, size_t width) {
    // steps[d][i] tells how the board at index i after d + 1 slides was reached; `parent` is an
    // index into the boards kept one depth earlier.
    struct Step {
        int parent;
        Slide slide;
    };
    // Holds the score and the way to the board but not the board itself, which is made again below
    // only for the candidates that are kept.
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
    KeyTable& seen = beamSeen;
    seen.clear();
    bool trimmed = false;
    seen.insert(start.keys, 0);
    // Reads the path backwards: for g = 3 it takes steps[2], steps[1] and steps[0], following the
    // parent each time.
    auto pathTo = [&](int index, size_t g) {
        std::vector<Slide> path(g);
        for (size_t d = g; d-- > 0;) {
            path[d] = steps[d][index].slide;
            index = steps[d][index].parent;
        }
        return path;
    };
    // A child of this layer has g + 1 slides behind it and, its parent being off the table, at
    // least `depth` ahead. With `depth` 12 and a best of 20, the beam ends at g = 7.
    for (size_t g = 0; !layer.empty(); ++g) {
        // Nothing found from here on could beat the best known.
        if (haveBest && static_cast<int>(g) + 1 + depth >= static_cast<int>(best.size())) return trimmed;
        candidates.clear();
        for (int i = 0; i < static_cast<int>(layer.size()); ++i) {
            const Node& node = layer[i];
            for (Slide s = 0; s < shape.slideCount(); ++s) {
                if (redundant(s, node.slide, node.run)) continue;
                // A beam cut off by the budget answers like a trimmed one, since it has not looked
                // at everything.
                if (spend()) return true;
                // Its keys first: most children are tabled or seen, and need no counts.
                const Keys keys = node.position.keysAfter(shape, s);
                if (near.find(keys) >= 0) {
                    Position child = node.position;
                    child.slide<false>(shape, s);
                    std::vector<Slide> path = pathTo(i, g);
                    path.push_back(s);
                    for (Slide rest : descend(child)) path.push_back(rest);
                    offer(std::move(path));
                    continue;
                }
                // Boards enter `seen` when they are made, so one trimmed away below is not taken
                // up again later in this beam.
                if (!seen.insert(keys, 0)) continue;
                Position child = node.position;
                child.slide(shape, s);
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
            // The step and its node are pushed together, so an index in the next layer is also the
            // index in steps.back(), which pathTo depends on.
            steps.back().push_back(Step{c.parent, c.slide});
            Node child{parent.position, c.slide, c.slide == parent.slide ? parent.run + 1 : 1};
            child.position.slide(shape, c.slide);
            nextLayer.push_back(child);
        }
        layer.swap(nextLayer);
    }
    return trimmed;
}

int Search::deepen(Position& position, int g, int limit, Slide previous, int run, std::vector<Slide>& path) {
    // The value means nothing once the search has stopped, so callers test `stopped` before they
    // use it as a limit.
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
    // depth + 2 is proven only where the outer layer was looked up and missed. With `depth` 12 and
    // limit 20, it is looked up at g = 7, where a miss gives 21 and is cut; at g = 8 the plain
    // depth + 1 already gives 21.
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
        // The one position and path are changed in place, so both are put back before any return;
        // the next round starts from them again.
        position.slide(shape, s ^ 1);
        if (r < 0) return r;
        least = std::min(least, r);
        if (stopped) break;
    }
    return least;
}

void Search::follow(Position position, std::span<const Move> known) {
    std::vector<Slide> path;
    for (const Move& move : known) {
        const bool row = movesRow(move.direction);
        // Rows come first and columns after them: with 4 rows, column 2 turned Down is (4 + 2) * 2
        // + 1 = 13.
        const Slide s =
            (row ? move.cell.y : shape.rows + move.cell.x) * 2 + (move.direction == Right || move.direction == Down);
        position.slide<false>(shape, s);
        path.push_back(s);
        // The goal is tabled at distance 0, so a run that solves the board is bound to stop here;
        // one that never meets the table offers nothing.
        if (near.find(position.keys) >= 0) {
            for (Slide rest : descend(position)) path.push_back(rest);
            offer(std::move(path));
            return;
        }
    }
}

bool Search::prove(Position start) {
    int limit = lowerBound(start);
    std::vector<Slide> path;
    while (!haveBest || limit < static_cast<int>(best.size())) {
        // Set before the round is searched, since at this point only the shorter limits have been
        // ruled out.
        atLeast = limit;
        const int next = deepen(start, 0, limit, -1, 0, path);
        if (next < 0) return true;
        if (stopped) return false;
        if (next == std::numeric_limits<int>::max()) return false;  // nothing left to search
        limit = next;
    }
    // The limit has reached the best length with no solution below it. With a best of 20 and
    // limits of 15, 17, 19 and then 21, the 20 is proven shortest.
    return true;
}

}  // namespace solving
