/*
 * Compares, lays out and serializes the look and sound settings of a prize level. Each serialize
 * passes its fields to the Archive in saved-file order, which can differ from declaration order,
 * so moving a call changes the format. LotterySym pairs a grid of symbol windows with one movie
 * name per bit, both sized by Init.
 */
#include "model/Presentation.h"

#include <algorithm>

#include "model/Paths.h"

namespace tavo {

bool LotteryBg::Differs(const LotteryBg& other) const {
    // The color counts only when centered: two kStretch backgrounds with the same file but
    // different colors give false here, though operator== calls them unequal.
    return displayMode != other.displayMode || file != other.file ||
           (displayMode == kCenter && color != other.color);
}

void LotteryBg::serialize(Archive& ar) {
    ar.io(displayMode);
    ar.io(color);
    ar.ioPath(file);
}

void LotteryBanner::serialize(Archive& ar) {
    ar.io(show);
    ar.ioPath(file);
    ar.io(rect);
}

void SerialPtArray::serialize(Archive& ar) {
    ar.io(count);
    ar.io(bounds);
    ar.ioObjects(points);
}

void SymBitDataArray::serialize(Archive& ar) {
    ar.io(count);
    ar.ioObjects(bits);
}

void LotterySym::Reset() {
    rows.clear();
    bitFiles.clear();
}

void LotterySym::Init(int rowCount, int bitCount) {
    Reset();
    // Clamped before the size_t casts, where -1 would become a huge size. Init(2, 3) gives two
    // rows of three zero rectangles and three empty file names.
    rowCount = std::max(rowCount, 0);
    bitCount = std::max(bitCount, 0);
    SymBitDataArray row;
    row.count = bitCount;
    row.bits.resize(std::size_t(bitCount));
    rows.assign(std::size_t(rowCount), row);
    bitFiles.assign(std::size_t(bitCount), std::string());
}

RECT LotterySym::GetBitRect(int row, int bit) {
    if (row < 0 || row >= RowCount() || bit < 0 || bit >= int(rows[row].bits.size())) {
        layoutValid = 0;
        return RECT{};
    }
    return rows[row].bits[bit].bounds;
}

void LotterySym::SetBitRect(int row, int bit, const RECT& rect) {
    if (row >= 0 && row < RowCount() && bit >= 0 && bit < int(rows[row].bits.size())) {
        rows[row].bits[bit].bounds = rect;
    }
}

std::string LotterySym::GetSymbolFile(int bit, const std::string& programDir) const {
    if (bit >= 0 && bit < int(bitFiles.size()) && !bitFiles[bit].empty()) {
        const std::string candidate = MakeFullPath(programDir, bitFiles[bit]);
        if (FileExists(ResolveExistingPath(candidate))) {
            return candidate;
        }
    }
    // Also reached for an out-of-range bit or an empty entry; this path is not checked for
    // existence.
    return MakeFullPath(programDir, file);
}

void LotterySym::serialize(Archive& ar) {
    ar.ioPath(file);
    ar.io(layoutValid);
    ar.ioStringList(bitFiles);
    ar.ioObjects(rows);
}

void LotteryMask::serialize(Archive& ar) {
    ar.io(maskText);
    ar.ioObjects(items);
}

void LottrySound::serialize(Archive& ar) {
    ar.ioPath(rollSound);
    ar.ioPath(boardSound);
    ar.ioPath(stopSound);
    ar.io(rollLoop);
    ar.io(boardLoop);
    ar.io(stopLoop);
}

}  // namespace tavo
