/*
 * Finds words in packed per-length lists by slicing at multiples of the length, without building
 * an index.
 */
#include "puzzle/words.h"

#include <algorithm>

int wordCount(int length) {
    if (length < shortestWord || length > longestWord) return 0;
    return static_cast<int>(shippedWords[length].size()) / length;
}

std::string_view wordAt(int length, int index) { return shippedWords[length].substr(index * length, length); }

bool isWord(std::string_view word) {
    const int length = static_cast<int>(word.size());
    // low ends at the first word not below the one sought, or at the count if none.
    int low = 0, high = wordCount(length);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (wordAt(length, middle) < word) low = middle + 1;
        else high = middle;
    }
    return low < wordCount(length) && wordAt(length, low) == word;
}
