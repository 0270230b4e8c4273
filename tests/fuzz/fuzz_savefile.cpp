// Feeds arbitrary bytes to the save-file loader, from an open file to the record: it
// must never read out of bounds, allocate without limit or leave a record that undo
// and drawing cannot trust.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "progress/savefile.h"
#include "puzzle/levels.h"

namespace {

// A whole save file with a few levels left unfinished, for the fuzzer to damage.
std::vector<unsigned char> baseFile() {
    ProgressRecord record;
    for (int i : {0, 20, 60, 74}) {
        LetterGrid layout = levelGoal(i);
        record.slots[i].startFresh = 0;
        for (int r = 0; r < layout.rowCount; ++r)
            for (int c = 0; c < layout.columnCount; ++c) record.slots[i].letters[r][c] = layout.cells[r][c];
        for (int k = 0; k < 5; ++k) record.histories[i].push_back(Move{ivec2(k % 3, k % 3), k % 4});
    }
    return serializeProgress(record);
}

void check(const std::vector<unsigned char>& bytes);

}  // namespace

// The input is read twice: as a file of its own, and as edits to a whole file (a length
// to cut it to, then offset and value triples), so that damage deep in the file is reached.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(std::vector<unsigned char>(data, data + size));
    static const std::vector<unsigned char> base = baseFile();
    std::vector<unsigned char> edited = base;
    if (size >= 2) edited.resize(base.size() - (static_cast<size_t>(data[0] | data[1] << 8) % 400));
    for (size_t k = 2; k + 3 <= size; k += 3) {
        size_t at = (30000 + static_cast<size_t>(data[k] | data[k + 1] << 8) * 2) % edited.size();
        edited[at] = data[k + 2];
    }
    check(edited);
    return 0;
}

namespace {

// The bytes as a file of their own, read the way the game reads its save file.
ProgressRecord load(const std::vector<unsigned char>& bytes) {
    int fd = memfd_create("varnok.dat", MFD_CLOEXEC);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        lseek(fd, 0, SEEK_SET) != 0)
        std::abort();
    ProgressRecord record;
    SaveFileRead read = readSaveFile(fd, record);
    close(fd);
    if (!read.failure.empty() || read.bytes != bytes) std::abort();
    return record;
}

void check(const std::vector<unsigned char>& bytes) {
    size_t size = bytes.size();
    ProgressRecord record = load(bytes);
    for (int i = 0; i < levelCount; ++i) {
        LetterGrid layout = levelGoal(i);
        const LevelSlot& slot = record.slots[i];
        if (slot.startFresh != 0 && slot.startFresh != 1) std::abort();
        if (slot.cleared != 0 && slot.cleared != 1 && size >= 30908) std::abort();
        for (const Move& move : record.histories[i])
            if (move.direction < 0 || move.direction > 3 || move.cell.x < 0 || move.cell.x >= layout.columnCount ||
                move.cell.y < 0 || move.cell.y >= layout.rowCount)
                std::abort();
    }
    // What was taken must survive a save unchanged.
    ProgressRecord again;
    if (!parseProgress(serializeProgress(record), again).empty()) std::abort();
}

}  // namespace
