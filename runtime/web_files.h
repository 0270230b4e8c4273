#pragma once

#include <string>

// In the browser the game's own files (pictures, sounds) lie in the site's folder,
// mounted at /assets, apart from the working directory that holds the saves in
// IndexedDB: a relative name of the game's means that folder.
inline std::string assetFile(const std::string& name) {
    return name.empty() || name[0] == '/' ? name : "/assets/" + name;
}

// A file beside the page that the game fetches only when it first needs it: asking
// for it starts the fetch; the loop is woken when it has come or failed. A failure
// is told once: asked for again, the file is fetched again.
struct PageFile {
    enum State { Fetching, Arrived, Failed } state = Fetching;
    std::string bytes;    // once arrived
    std::string problem;  // once failed: one line saying why
};
const PageFile& pageFile(const std::string& name);
