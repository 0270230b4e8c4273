// In a browser the table of meanings is a file beside the page, fetched the first
// time the words screen opens rather than with the page.
#include "game/meanings.h"
#include "runtime/web_files.h"

MeaningsFound findMeanings() {
    const PageFile& file = pageFile("meanings.txt");
    MeaningsFound found;
    if (file.state == PageFile::Fetching) found.loading = true;
    else if (file.state == PageFile::Failed) found.problem = file.problem;
    else if (!(found.table = MeaningTable::parse(file.bytes, &found.problem)))
        found.problem = "meanings.txt is damaged: " + found.problem;
    return found;
}
