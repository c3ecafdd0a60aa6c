#pragma once
// The object archive: a flat little-endian stream that records write and read through one
// serialize function each. Storing fills a byte buffer; loading reads a byte span whose
// size is known, so no count or length in a file can make the reader allocate more than the
// remaining bytes could hold.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/WinTypes.h"

namespace tavo {

// Every read failure (and a store that cannot go on) raises this one error.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The persistent classes that may appear in a class description.
enum class ClassId : std::uint8_t {
    None,
    TavoStatus,
    GradeInfo,
    GradeBase,
    TakedNu,
    SUINT,
    LotteryTakeStyle,
    LotteryNuBase,
    LotteryBanner,
    LotteryBg,
    LottrySound,
    LotteryMask,
    LotterySym,
    SymBitDataArray,
    SerialPtArray,
    SerialPt,
    OtherOption,
    LotteryNotify,
    TavoSym,
    Count_
};

const char* className(ClassId id);
ClassId classByName(const std::string& name);  // ClassId::None when unknown

class Archive {
public:
    static constexpr std::uint16_t kSchema = 1;

    // Storing into an empty buffer.
    explicit Archive(std::string programDir);
    // Loading from bytes that must outlive the archive.
    Archive(std::span<const std::uint8_t> bytes, std::string programDir);

    bool isStoring() const { return storing_; }
    const std::string& programDir() const { return programDir_; }
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t> takeBytes() { return std::move(out_); }
    std::size_t remaining() const { return in_.size() - pos_; }

    // Primitive items in both directions.
    void io(std::uint8_t& v);
    void io(char& v);
    void io(std::uint16_t& v);
    void io(std::uint32_t& v);  // also COLORREF
    void io(std::int32_t& v);
    void io(RECT& v);
    void io(POINT& v);
    void io(std::string& v);  // string item; the wide form is accepted when loading

    // Path rule: stored relative to the program directory, held full after loading. When
    // storing, the field itself takes the relative form, as the saved records expect.
    void ioPath(std::string& path);
    // LOGFONT in the field order the files use.
    void ioFont(LOGFONT& font);

    // Count item; when loading, a count that needs more than minBytesEach bytes per element
    // beyond the remaining input is rejected.
    void ioCount(std::size_t& n, std::size_t minBytesEach = 1);
    void ioStringList(std::vector<std::string>& items);

    // Object list or array of tagged records: count item, then one object reference each.
    // T provides `static constexpr ClassId kClass` and `void serialize(Archive&)`.
    template <class T>
    void ioObjects(std::vector<T>& items);
    template <class T>
    void ioObjects(std::vector<std::unique_ptr<T>>& items);

    // Low-level pieces of an object reference, used by ioObjects.
    void writeObjectTag(ClassId id);
    // Reads a tag that must introduce a record of class `expected`. Returns the earlier
    // object it refers back to, or nullptr for a new object, which the caller then creates
    // and announces with registerObject before reading its body and finishObject after.
    const void* readObjectTag(ClassId expected);
    std::uint32_t registerObject(const void* object, ClassId id);
    void finishObject(std::uint32_t index, std::size_t bodyStart);

private:
    struct LoadEntry {
        const void* object;      // nullptr for a class entry
        std::uint32_t bodySize;  // bytes of the object's body once read, 0 before
        ClassId id;
    };

    void put(const void* data, std::size_t n);
    void get(void* data, std::size_t n);
    void need(std::size_t n) const;
    std::uint32_t nextIndex();
    std::string readWide(std::size_t units);
    std::uint32_t readLengthPrefix(bool& wide);

    bool storing_;
    std::string programDir_;
    std::vector<std::uint8_t> out_;
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    // Running index shared by classes and objects; 0 is null.
    std::uint32_t mapCount_ = 1;
    std::uint32_t storedClassIndex_[std::size_t(ClassId::Count_)] = {};
    std::vector<LoadEntry> loaded_;  // index -> entry when loading; [0] unused
    // Back references copy the earlier object; this bounds what they may copy in all, so
    // a few bytes of references cannot multiply a large object without end.
    std::size_t copyBudget_ = 0;
};

template <class T>
void Archive::ioObjects(std::vector<T>& items) {
    std::size_t n = items.size();
    ioCount(n, 2);
    if (storing_) {
        for (T& item : items) {
            writeObjectTag(T::kClass);
            item.serialize(*this);
        }
        return;
    }
    items.clear();
    items.reserve(n);  // keeps registered element addresses stable while the list is read
    for (std::size_t i = 0; i < n; ++i) {
        if (const void* earlier = readObjectTag(T::kClass)) {
            items.push_back(*static_cast<const T*>(earlier));
            continue;
        }
        T& item = items.emplace_back();
        const std::size_t start = pos_;
        const std::uint32_t index = registerObject(&item, T::kClass);
        item.serialize(*this);
        finishObject(index, start);
    }
}

template <class T>
void Archive::ioObjects(std::vector<std::unique_ptr<T>>& items) {
    std::size_t n = items.size();
    ioCount(n, 2);
    if (storing_) {
        for (auto& item : items) {
            writeObjectTag(T::kClass);
            item->serialize(*this);
        }
        return;
    }
    // Appends: records read before a failure stay in the list for the owner to judge.
    for (std::size_t i = 0; i < n; ++i) {
        if (const void* earlier = readObjectTag(T::kClass)) {
            items.push_back(std::make_unique<T>(*static_cast<const T*>(earlier)));
            continue;
        }
        T* item = items.emplace_back(std::make_unique<T>()).get();
        const std::size_t start = pos_;
        const std::uint32_t index = registerObject(item, T::kClass);
        item->serialize(*this);
        finishObject(index, start);
    }
}

}  // namespace tavo
