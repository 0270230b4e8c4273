// The desktop game's table of meanings, compiled in (made by tools/wordtable).
#include "game/meanings.h"

MeaningsFound findMeanings() {
    MeaningsFound found;
    found.table = MeaningTable::parse(std::string(builtInMeanings), &found.problem);
    return found;
}
