#pragma once

#include <string>
#include <vector>

#include "progress/record.h"

// The save file, relative to the working directory (the save folder).
extern const char* const saveFileName;
// Held locked by the game that uses the save folder.
extern const char* const lockFileName;

// No real record comes near this (10,000 slides make 151 kB); anything larger is not ours.
constexpr long maxSaveFileBytes = 64L << 20;

// The record as the save file holds it: header words, slots, then each level's
// move count and moves, all little-endian.
std::vector<unsigned char> serializeProgress(const ProgressRecord& record);

// Reads a save file's bytes into `record`. Damaged parts are not taken: a file too
// short for the header and slots leaves the record as it was; a level whose board,
// flags or moves are out of range starts fresh. Returns "" when everything was
// taken, else what was reset.
std::string parseProgress(const std::vector<unsigned char>& bytes, ProgressRecord& record);

struct SaveFileRead {
    std::string failure;               // why the file could not be read; "" when it was
    std::string repaired;              // what parseProgress reset; "" when nothing
    std::vector<unsigned char> bytes;  // the file as read
};

// Reads an open save file into `record`. Only a regular file of at most
// maxSaveFileBytes is read, so a pipe or a device never blocks or runs on; on
// failure the record is left as it was. Throws nothing.
SaveFileRead readSaveFile(int fd, ProgressRecord& record);

// Reads the whole of the file `name` if it is a regular file of at most `maxBytes`:
// returns "" with its bytes, else why not. No such file returns "" with `missing`
// set. Like the save file's, this read never blocks on a pipe or a device and throws
// nothing.
std::string readWholeFile(const std::string& name, long maxBytes, std::vector<unsigned char>& bytes, bool& missing);

// Problems the player has to know about (a save file that cannot be read, the first
// failed save of a run, another game in the same folder) are printed on standard
// error and also handed to this hook when it is set: the game shows them.
extern void (*problemHook)(const std::string& message);

// Takes the save file for the whole run with a lock, so that no other game writes it
// meanwhile, then removes the temporary files an earlier run left behind. The lock
// file lies beside the file really written (a linked save file's target), so games
// in two folders linked to one file exclude each other. False when another game
// holds it (reported as a problem). A lock file that cannot serve (a folder, a pipe,
// a link, no permission) is reported too, and nothing is saved in that run.
bool claimSaveFolder();

// False when the lock could not be taken: then no file of the game is written.
bool savingAllowed();

// Replaces the file `name` whole: the bytes go to a new temporary file of its own in
// the same folder, which is synced and renamed over it, and then the folder is
// synced (a failure of that last step is only a warning: the file is saved). A link
// is followed once, by the kernel, the first time a name is written or its folder
// claimed; the file is then always written in the folder found then, and only while
// the name still is what it was (a link made or changed meanwhile stops the writes).
// The old file's permissions are kept. Returns "" on success, else why it failed
// (the old file stays).
std::string replaceFile(const std::string& name, const std::vector<unsigned char>& bytes);

// One of the game's files as a run keeps it: read once at start, then replaced whole
// at each save (replaceFile). One that could not be read is left alone for the run.
// The bytes of a damaged one are kept aside before it is first replaced, under the
// first free name of "<file>.damaged", "<file>.damaged.2", ... in the working folder:
// a file made new there, never an earlier copy and never through a link. The first
// failed save of a run is reported as a problem, later ones on standard error only.
class GameFile {
public:
    explicit GameFile(std::string name) : fileName(std::move(name)) {}
    const std::string& name() const { return fileName; }
    // Reads the whole file for a new run (readWholeFile), forgetting the last run's state.
    std::string read(long maxBytes, std::vector<unsigned char>& bytes, bool& missing);
    // Nothing is written to it for the rest of the run.
    void leaveAlone() { blocked = true; }
    // Whether a save would be tried: so that nothing is made for one that would not.
    bool writable() const { return !blocked && savingAllowed(); }
    // Holds a damaged file's bytes to keep aside; returns the name they will have.
    const std::string& keepAside(std::vector<unsigned char> bytes);
    // Replaces the file with `bytes`, first keeping aside what is held. A failure is
    // reported as "<failed> \"<file>\": <why>"; the game goes on with what it holds.
    // True when the file was written.
    bool save(const std::vector<unsigned char>& bytes, const std::string& failed);

private:
    std::string fileName;
    bool blocked = false;
    bool failureShown = false;
    std::string asideName;  // "" while nothing is held
    std::vector<unsigned char> aside;
};

// Writes the record to the save file. The first failure of a run is reported as a
// problem, later ones on standard error only; the game goes on with its progress in
// memory. After a load that could not read the file, nothing is written. A record
// too large for the read limit loses its oldest moves in the file, with a note.
void saveProgress();

// Reads the save file. No file means a new player. A file that cannot be read is
// reported and left alone: saveProgress writes nothing for the rest of the run. A
// damaged file, or one with bytes after its end, is repaired in memory and its bytes
// are kept aside (GameFile) before the first save replaces it.
void loadProgress();
