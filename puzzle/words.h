#pragma once

#include <string_view>

constexpr int shortestWord = 2;
constexpr int longestWord = 9;

// The word list shipped with the game, made at build time from scowl's common words
// (tools/wordlist.cmake): for each length, every word in upper case, sorted, back to
// back with no separator. Lengths below shortestWord are empty.
extern const std::string_view shippedWords[longestWord + 1];

// How many words of `length` letters the list holds, and the i-th of them.
int wordCount(int length);
std::string_view wordAt(int length, int index);

// The word is in the shipped list (upper case A-Z only).
bool isWord(std::string_view word);
