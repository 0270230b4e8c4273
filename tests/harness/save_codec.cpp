/*
 * Converts between a SavedRecord and the bytes of a save file. Encoding appends fields in file
 * order, while decoding reads the fixed slots by offset and then walks the variable-length
 * histories with a running position. Both rest on the saveLayout constants and on the word order
 * shared by setWord and wordAt.
 */
#include "tests/harness/save_codec.h"

using namespace saveLayout;

namespace {

void appendWord(Bytes& out, int32_t value) {
    out.resize(out.size() + 4);
    setWord(out, out.size() - 4, value);
}

}  // namespace

void setWord(Bytes& bytes, size_t at, int32_t value) {
    auto u = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<unsigned char>(u >> (8 * k));
}

SavedRecord newRecord() {
    SavedRecord r;
    r.slots.assign(levels, SavedSlot{0, 0, 1, std::string(400, '\0')});
    r.histories.assign(levels, {});
    return r;
}

Bytes encodeSave(const SavedRecord& record) {
    Bytes out;
    appendWord(out, record.reservedHeader);
    appendWord(out, record.soundOn);
    for (const SavedSlot& s : record.slots) {
        appendWord(out, s.reserved);
        appendWord(out, s.cleared);
        appendWord(out, s.startFresh);
        std::string letters = s.letters;
        // Pads or cuts the letters to exactly 400 bytes. Any other length would shift every later
        // slot away from its slotAt offset.
        letters.resize(400, '\0');
        out.insert(out.end(), letters.begin(), letters.end());
    }
    for (const auto& h : record.histories) {
        appendWord(out, static_cast<int32_t>(h.size()));
        for (const SavedMove& m : h) {
            appendWord(out, m.column);
            appendWord(out, m.row);
            appendWord(out, m.direction);
        }
    }
    return out;
}

std::string decodeSave(const Bytes& bytes, SavedRecord& record) {
    // This test must precede the subtraction below, which is unsigned and would wrap for a shorter
    // file.
    if (bytes.size() < emptyBytes) return "file of " + std::to_string(bytes.size()) + " bytes is too short";
    // The count words are already part of emptyBytes, so only whole moves may remain: 31232 bytes
    // leave 24, room for two moves.
    if ((bytes.size() - emptyBytes) % moveBytes != 0)
        return "size " + std::to_string(bytes.size()) + " is not 31208 + 12n";
    // Earlier contents are discarded here, so an error found further down leaves the record partly
    // filled.
    record = SavedRecord{};
    record.reservedHeader = wordAt(bytes, 0);
    record.soundOn = wordAt(bytes, soundOnAt);
    for (int i = 0; i < levels; ++i) {
        size_t at = slotAt(i);
        SavedSlot s{wordAt(bytes, at), wordAt(bytes, clearedAt(i)), wordAt(bytes, startFreshAt(i)),
                    std::string(bytes.begin() + static_cast<long>(lettersAt(i)),
                                bytes.begin() + static_cast<long>(at + slotBytes))};
        record.slots.push_back(s);
    }
    size_t at = historiesAt;
    for (int i = 0; i < levels; ++i) {
        if (at + 4 > bytes.size()) return "history block of level " + std::to_string(i + 1) + " is cut off";
        int32_t n = wordAt(bytes, at);
        at += 4;
        // Dividing the remaining bytes avoids the overflow that multiplying a huge count could
        // cause. The remainder still includes later levels' count words, so a slightly excessive
        // count can pass here and show up only at a later level.
        if (n < 0 || static_cast<size_t>(n) > (bytes.size() - at) / moveBytes)
            return "level " + std::to_string(i + 1) + " claims " + std::to_string(n) + " moves";
        std::vector<SavedMove> moves;
        for (int32_t k = 0; k < n; ++k, at += moveBytes)
            moves.push_back({wordAt(bytes, at), wordAt(bytes, at + 4), wordAt(bytes, at + 8)});
        record.histories.push_back(std::move(moves));
    }
    // Reached when the counts add up to fewer moves than the file has room for.
    if (at != bytes.size()) return std::to_string(bytes.size() - at) + " bytes after the last history";
    return "";
}
