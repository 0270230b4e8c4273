/*
 * Shows a scrolling list of the goal's words with their meanings, wrapped to the width of the
 * list. The constructor takes the words and a first answer from findMeanings, and layOut turns
 * both into lines. While that answer is still loading, update asks again and lays the list out
 * afresh once it has settled. Scrolling by key, button or drag goes through scrollTo, which keeps
 * the first shown line in range, and draw paints from that line to the last one that fits.
 */
#include "game/words.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "game/focus.h"
#include "game/game.h"
#include "game/layout.h"
#include "game/meanings.h"
#include "game/text.h"
#include "puzzle/grid.h"

namespace {

// One line of the list: a word in gold where its entry starts, then cream writing.
struct Line {
    std::string word;
    std::string rest;
    // Wrapped lines of one entry share a number, so the difference between two lines' numbers is
    // the count of gaps between them.
    int entry = 0;  // a small gap comes before each new entry
};

constexpr float textLeft = layout::wordsList.left + layout::wordsTextInset;
constexpr float textTop = layout::wordsList.top + layout::wordsTextInset;
// The list's edges are inclusive, hence the + 1: a left of 10, a right of 109 and an inset of 5
// give 109 - 10 + 1 - 10 = 90.
constexpr float textWidth = layout::wordsList.right - layout::wordsList.left + 1 - 2 * layout::wordsTextInset;
constexpr float textBottom = layout::wordsList.bottom - layout::wordsTextInset + 1;

std::string puzzleName(const PuzzleInPlay& puzzle) {
    // Levels count from 0, so level 4 reads "Level 5"; a negative one means the puzzle is not a
    // level.
    if (puzzle.level() >= 0) return "Level " + std::to_string(puzzle.level() + 1);
    if (puzzle.fresh()) return "Puzzle " + formatPuzzleId(puzzle.fresh()->id);
    return "";
}

// The goal's words in reading order, a word that comes twice once.
std::vector<std::string> wordsOnce(const LetterGrid& goal) {
    std::vector<std::string> words;
    for (std::string& word : gridWords(goal))
        if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(std::move(word));
    return words;
}

class WordsScreen : public Screen {
public:
    // The order of the focus rectangles is the numbering press takes: 0 Back, 1 up, 2 down. layOut
    // waits for the body because it fills members declared after `found`, which are built last.
    explicit WordsScreen(Game& game)
        : Screen(game),
          background("gfx/words.png"),
          back("gfx/back.png"),
          focus(game.input(), {layout::optionsBack, layout::wordsUp, layout::wordsDown}),
          name(puzzleName(game.puzzle())),
          words(wordsOnce(game.puzzle().board().goal)),
          found(findMeanings()) {
        layOut();
    }

    void handle(const Event& event) override {
        if (event.type == Event::KeyDown) {
            key(event.key);
        } else if (event.type == Event::Press) {
            if (layout::optionsBack.contains(event.at)) press(0);
            else if (layout::wordsUp.contains(event.at)) press(1);
            else if (layout::wordsDown.contains(event.at)) press(2);
            else if (layout::wordsList.contains(event.at)) drag = Drag{event.at.y, first};
        } else if (event.type == Event::Move && drag) {
            scrollTo(drag->first - static_cast<int>((event.at.y - drag->y) / textLineHeight));
        } else if (event.type == Event::Release) {
            drag.reset();
        }
    }

    // A browser's table comes while the screen is open: the loop is woken for it.
    void update(int) override {
        if (!found.loading) return;
        found = findMeanings();
        if (!found.loading) layOut();
    }

    void draw() override {
        const Assets& assets = game.assets();
        background.draw(0, 0);
        back.draw(layout::optionsBackAt.x, layout::optionsBackAt.y);
        drawText(assets, name, layout::screenWidth / 2.0f, layout::wordsNameTop, {TextAlign::Centre});
        const int last = lastShown(first);
        for (int i = first; i <= last; ++i) {
            const float y = offset(first, i);
            float x = textLeft;
            if (!lines[i].word.empty()) {
                drawText(assets, lines[i].word, x, y, {TextAlign::Left, 1, TextTone::Gold});
                // The :: reaches the measuring function; a plain textWidth is the constant above.
                x += ::textWidth(assets, lines[i].word + " ");
            }
            drawText(assets, lines[i].rest, x, y);
        }
        focus.draw(assets);
    }

private:
    struct Drag {
        int y;
        int first;
    };

    void key(const KeyPress& key) {
        switch (key.key) {
            case Key::Escape:
            case Key::Backspace: press(0); return;
            case Key::Up: scrollTo(first - 1); return;
            case Key::Down: scrollTo(first + 1); return;
            case Key::PageUp: scrollTo(first - page()); return;
            case Key::PageDown: scrollTo(first + page()); return;
            case Key::Home: scrollTo(0); return;
            case Key::End: scrollTo(lastFirst()); return;
            default:
                // Up and Down have been taken for scrolling by now, so the focus moves only by the
                // keys left over.
                if (activates(key)) press(focus.index());
                else focus.navigate(key, false);
        }
    }

    void press(int button) {
        if (button == 0) {
            game.play(SoundId::MenuBack);
            game.leave();
            return;
        }
        game.play(SoundId::MenuSelect);
        scrollTo(first + (button == 1 ? -page() : page()));
    }

    // The list's lines: each word, then its meaning, wrapped; or what stands for it.
    void layOut() {
        lines.clear();
        const Assets& assets = game.assets();
        auto add = [&](const std::string& word, const std::string& text) {
            const int entry = lines.empty() ? 0 : lines.back().entry + 1;
            const std::vector<std::string> wrapped = wrapText(assets, word + " " + text, textWidth);
            // Word and text are wrapped as one string so that the word's width counts. A first
            // line "cat a small" splits into "cat" and "a small"; when it is "cat" alone, the min
            // keeps substr within its 3 characters and the rest is empty.
            for (size_t k = 0; k < wrapped.size(); ++k) {
                // The word alone, when there is no meaning to follow it.
                if (k == 0 && !word.empty() && (wrapped[0] == word || wrapped[0].starts_with(word + " ")))
                    lines.push_back({word, wrapped[0].substr(std::min(wrapped[0].size(), word.size() + 1)), entry});
                else lines.push_back({"", wrapped[k], entry});
            }
        };
        if (found.loading) add("", "Fetching the meanings...");
        else if (!found.table) add("", "No meanings to show: " + found.problem);
        for (const std::string& word : words) {
            std::optional<std::string> meaning = found.table ? found.table->meaningOf(word) : std::nullopt;
            if (found.table) add(word, meaning.value_or("(no meaning known)"));
            else add(word, "");
        }
        // The new lines may be fewer than the old, so the kept position is clamped again.
        scrollTo(first);
    }

    // Line `i`'s top when line `from` is the first shown.
    float offset(int from, int i) const {
        return textTop + static_cast<float>(i - from) * textLineHeight +
               static_cast<float>(lines[i].entry - lines[from].entry) * layout::wordsEntryGap;
    }
    // The last line that fits below line `from`.
    int lastShown(int from) const {
        int last = from;
        while (last + 1 < static_cast<int>(lines.size()) && offset(from, last + 1) + textLineHeight <= textBottom)
            ++last;
        return last;
    }
    // The first line shown at the end of the list.
    int lastFirst() const {
        // Climbs from the last line while the end of the list still shows. An empty list starts at
        // -1, and the max makes that 0, so the clamp in scrollTo keeps a valid range.
        int from = static_cast<int>(lines.size()) - 1;
        while (from > 0 && lastShown(from - 1) == static_cast<int>(lines.size()) - 1) --from;
        return std::max(from, 0);
    }
    int page() const { return std::max(1, lastShown(first) - first); }
    void scrollTo(int line) { first = std::clamp(line, 0, lastFirst()); }

    Image background, back;
    Focus focus;
    std::string name;
    std::vector<std::string> words;
    MeaningsFound found;
    std::vector<Line> lines;
    int first = 0;  // the first line shown
    std::optional<Drag> drag;
};

}  // namespace

std::unique_ptr<Screen> makeWordsScreen(Game& game) { return std::make_unique<WordsScreen>(game); }
