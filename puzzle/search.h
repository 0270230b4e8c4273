#pragma once

// The stages of one search: the table round the goal with its probes, the beam, the
// known solution followed, and IDA* (docs/solver.md). solveBoard (solver.cpp) sets
// the search up and runs the stages in turn.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "puzzle/search_position.h"
#include "puzzle/search_tables.h"
#include "puzzle/solver.h"

namespace solving {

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
    // The boards a beam has seen, kept from one beam to the next (wider) one.
    KeyTable beamSeen;
    std::vector<Slide> best;
    bool haveBest = false;
    int atLeast = 0;  // every shorter limit searched to its end without a solution

    // A probe's own end, short of the budget's, and what all probes together may
    // still spend: an eighth of the budget, so the stages after them keep the rest.
    int64_t probeEnd = std::numeric_limits<int64_t>::max();
    int64_t probeAllowance = 0;

    // Ready for another search: everything as new but the tables' memory.
    void reset();

    bool spend();

    // After each layer of the table round the goal: the start in it, or a search from
    // the start of no more `positions` than the next layer will cost, which proves a
    // solution where it finds one (every shorter limit was searched to its end). A near
    // board is so answered with a small table, and a far one loses little.
    bool probe(Position start, int64_t positions);

    // Builds the table breadth first, probing from `start` after each layer; says
    // whether a probe answered.
    bool buildNear(size_t entryLimit, const Position& start);

    // The keys of every board one slide from `layer` (the table's last, `depth`) that
    // the table lacks: the next layer. Each part of the set takes its own pass over
    // the layer, so only an eighth of the keys is held unsorted at once.
    void buildOuter(const std::vector<uint8_t>& layer);

    // In the outer layer: a match of its key counts only next to a board of the
    // table's last layer.
    bool inOuter(const Position& position) const;

    // Slides from the board to the goal when it is tabled, -1 when not.
    int distance(const Position& position) const;

    // A slide that can be left out or put in another order without changing where
    // the search can go: the undoing of the previous slide, a line after a parallel
    // line of higher number (parallel lines commute), or turning a line more than
    // half its length one way (the other way is shorter; at exactly half, only toward).
    bool redundant(Slide s, Slide previous, int run) const;

    // The slides from a tabled board to the goal, down its distances.
    std::vector<Slide> descend(Position position) const;

    void offer(std::vector<Slide> path);

    // The fewest slides any board off the table can still need.
    int lowerBound(const Position& position) const;

    // Keeps the `width` most promising boards of each depth, never one seen before,
    // until boards of the table round the goal are reached. Says whether it had to
    // leave any out (if not, a wider beam would find nothing more).
    bool beam(const Position& start, size_t width);

    // Depth first within `limit` slides (IDA*): the least number of slides any
    // board it cut off needs, or -1 once a solution within the limit is found.
    int deepen(Position& position, int g, int limit, Slide previous, int run, std::vector<Slide>& path);

    // Takes `known` (with no detours left) as the best so far when it solves the
    // board, cut short where it passes a board of the table round the goal.
    void follow(Position position, std::span<const Move> known);

    // True when the best known is proven shortest (found by this search or none shorter exists).
    bool prove(Position start);
};

}  // namespace solving
