#pragma once

#include <string>

// In the browser the game's own files (pictures, sounds) lie in the site's folder,
// mounted at /assets, apart from the working directory that holds the saves in
// IndexedDB: a relative name of the game's means that folder.
inline std::string assetFile(const std::string& name) {
    return name.empty() || name[0] == '/' ? name : "/assets/" + name;
}
