#pragma once
// The Main tool's level selector lists the ordinary levels 1..N as entries 0..N-1 and the
// default prize level (index 0) last, as entry N (N = lastLevelIndex).

namespace tavo::design {

inline int levelIndexOfEntry(int entry, int lastLevelIndex) {
    return entry == lastLevelIndex ? 0 : entry + 1;
}

inline int entryOfLevelIndex(int levelIndex, int lastLevelIndex) {
    return levelIndex == 0 ? lastLevelIndex : levelIndex - 1;
}

}  // namespace tavo::design
