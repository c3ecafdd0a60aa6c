#pragma once
// The object archive: a flat little-endian stream that records write and read through one
// serialize function each. Storing fills a byte buffer; loading reads a byte span whose
// size is known, so no count or length in a file can make the reader allocate more than the
// remaining bytes could hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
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

// A record whose body is a fixed run of plain fields lists them once, in file order:
//     static constexpr auto kFields = std::tuple{&SUINT::flag, &SUINT::value};
// Lists of such records (the winners, outline points) are read and written in one tight loop.
template <class T>
concept FlatRecord = requires {
    T::kFields;
};

class Archive {
public:
    static constexpr std::uint16_t kSchema = 1;

    // Storing into an empty buffer.
    explicit Archive(std::string programDir);
    // Loading from bytes that must outlive the archive.
    Archive(std::span<const std::uint8_t> bytes, std::string programDir);
    Archive(std::vector<std::uint8_t>&&, std::string) = delete;  // the bytes would not outlive it

    bool isStoring() const { return storing_; }
    const std::string& programDir() const { return programDir_; }
    std::vector<std::uint8_t> bytes() const {
        return {out_.begin(), out_.begin() + std::ptrdiff_t(outSize_)};
    }
    std::vector<std::uint8_t> takeBytes() {
        out_.resize(outSize_);
        outSize_ = 0;
        return std::move(out_);
    }
    std::size_t remaining() const { return in_.size() - pos_; }

    // Primitive items in both directions.
    void io(std::uint8_t& v) { raw(v); }
    void io(char& v) { raw(v); }
    void io(std::uint16_t& v) { raw(v); }
    void io(std::uint32_t& v) { raw(v); }  // also COLORREF
    void io(std::int32_t& v) { raw(v); }
    void io(RECT& v) { raw(v); }  // raw memory image, as the files hold it
    void io(POINT& v) { raw(v); }
    void io(std::string& v);  // string item; the wide form is accepted when loading

    // Path rule: stored relative to the program directory, held full after loading. When
    // storing, the field itself takes the relative form, as the saved records expect.
    void ioPath(std::string& path);
    // LOGFONT in the field order the files use.
    void ioFont(LOGFONT& font);
    // The fields of a flat record.
    template <FlatRecord T>
    void ioFields(T& record) {
        std::apply([&](auto... field) { (raw(record.*field), ...); }, T::kFields);
    }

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

private:
    static constexpr std::uint16_t kClassTag = 0x8000;
    static constexpr std::uint16_t kBigObjectTag = 0x7FFF;

    struct ClassEntry {
        std::uint32_t index;
        ClassId id;
    };
    // Objects with consecutive indexes at consecutive addresses, as the elements of one list.
    struct ObjectRun {
        std::uint32_t firstIndex;
        std::uint32_t count;
        const unsigned char* base;
        std::size_t stride;
        std::size_t maxBodySize;  // for the back-reference budget
        ClassId id;
    };

    template <class V>
    void raw(V& v) {
        if (storing_) {
            std::memcpy(grow(sizeof v), &v, sizeof v);
        } else {
            need(sizeof v);
            std::memcpy(&v, in_.data() + pos_, sizeof v);
            pos_ += sizeof v;
        }
    }
    // Room for n more bytes at the end of the output.
    unsigned char* grow(std::size_t n) {
        if (out_.size() - outSize_ < n) {
            out_.resize(std::max(out_.size() * 2, outSize_ + n));
        }
        unsigned char* p = out_.data() + outSize_;
        outSize_ += n;
        return p;
    }
    void need(std::size_t n) const {
        if (n > remaining()) {
            throw ArchiveError("unexpected end of file");
        }
    }

    std::uint32_t nextIndex();
    std::uint32_t takeIndexes(std::size_t n);  // the first of n consecutive indexes
    std::string readWide(std::size_t units);
    std::uint32_t readLengthPrefix(bool& wide);

    // Writes the reference that introduces a new object of the class.
    void writeObjectTag(ClassId id);
    // The short reference of an already described class, 0 when the class needs another form.
    std::uint16_t shortClassTag(ClassId id) const {
        const std::uint32_t index = storedClassIndex_[std::size_t(id)];
        return index != 0 && index < kBigObjectTag ? std::uint16_t(kClassTag | index) : 0;
    }
    // Reads a reference that must introduce a record of class `expected`. Returns the
    // earlier object it refers back to, or nullptr for a new object, which the caller then
    // creates and announces with registerObject before reading its body.
    const void* readObjectTag(ClassId expected);
    std::size_t registerObjects(const void* first, std::size_t count, std::size_t stride,
                                std::size_t bodySize, ClassId id);
    void finishObject(std::size_t run, std::size_t bodyStart);
    const ClassEntry* findClass(std::uint32_t index) const;
    const void* findObject(std::uint32_t index, ClassId expected);

    template <FlatRecord T>
    static constexpr std::size_t flatSize() {
        return std::apply([](auto... field) { return (sizeof(T{}.*field) + ...); }, T::kFields);
    }
    template <FlatRecord T>
    void writeFlatRun(const T* items, std::size_t n);
    template <FlatRecord T>
    std::size_t readFlatRun(std::vector<T>& items, std::size_t limit);

    bool storing_;
    std::string programDir_;
    std::vector<unsigned char> out_;
    std::size_t outSize_ = 0;
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    // Running index shared by classes and objects; 0 is null.
    std::uint32_t mapCount_ = 1;
    std::uint32_t storedClassIndex_[std::size_t(ClassId::Count_)] = {};
    // Loading: every class description and every object read, in index order.
    std::vector<ClassEntry> classes_;
    std::vector<ObjectRun> objects_;
    std::uint32_t loadedClassIndex_[std::size_t(ClassId::Count_)] = {};  // latest description
    // Back references copy the earlier object; this bounds what they may copy in all, so
    // a few bytes of references cannot multiply a large object without end.
    std::size_t copyBudget_ = 0;
};

template <FlatRecord T>
void Archive::writeFlatRun(const T* items, std::size_t n) {
    const std::uint16_t tag = shortClassTag(T::kClass);
    constexpr std::size_t body = flatSize<T>();
    takeIndexes(n);
    unsigned char* p = grow(n * (2 + body));
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(p, &tag, 2);
        p += 2;
        std::apply(
            [&](auto... field) {
                ((std::memcpy(p, &(items[i].*field), sizeof(items[i].*field)),
                  p += sizeof(items[i].*field)),
                 ...);
            },
            T::kFields);
    }
}

// Decodes flat records straight from file bytes, so that a vector can take a run of them in
// one insert. It also checks each element's tag and remembers the first one that differs.
template <FlatRecord T, std::size_t kStep>
class FlatDecoder {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    FlatDecoder(const unsigned char* p, std::uint16_t tag, const unsigned char** mismatch)
        : p_(p), tag_(tag), mismatch_(mismatch) {}
    T operator*() const {
        std::uint16_t t;
        std::memcpy(&t, p_, 2);
        if (t != tag_ && *mismatch_ == nullptr) {
            *mismatch_ = p_;
        }
        T item;
        const unsigned char* q = p_ + 2;
        std::apply(
            [&](auto... field) {
                ((std::memcpy(&(item.*field), q, sizeof(item.*field)), q += sizeof(item.*field)),
                 ...);
            },
            T::kFields);
        return item;
    }
    FlatDecoder& operator++() { return *this += 1; }
    FlatDecoder operator++(int) {
        FlatDecoder old = *this;
        *this += 1;
        return old;
    }
    FlatDecoder& operator--() { return *this += -1; }
    FlatDecoder operator--(int) {
        FlatDecoder old = *this;
        *this += -1;
        return old;
    }
    FlatDecoder& operator+=(difference_type n) {
        p_ += n * difference_type(kStep);
        return *this;
    }
    FlatDecoder& operator-=(difference_type n) { return *this += -n; }
    T operator[](difference_type n) const { return *(*this + n); }
    friend FlatDecoder operator+(FlatDecoder a, difference_type n) { return a += n; }
    friend FlatDecoder operator+(difference_type n, FlatDecoder a) { return a += n; }
    friend FlatDecoder operator-(FlatDecoder a, difference_type n) { return a -= n; }
    friend difference_type operator-(const FlatDecoder& a, const FlatDecoder& b) {
        return (a.p_ - b.p_) / difference_type(kStep);
    }
    friend bool operator==(const FlatDecoder& a, const FlatDecoder& b) { return a.p_ == b.p_; }
    friend auto operator<=>(const FlatDecoder& a, const FlatDecoder& b) { return a.p_ <=> b.p_; }

private:
    const unsigned char* p_;
    std::uint16_t tag_;
    const unsigned char** mismatch_;
};

// Reads the longest run of new objects that refer to the class by its latest short tag.
// Elements are copied first and checked on the way; chunks double in size, so the copies
// past a mismatch never cost more than the run itself.
template <FlatRecord T>
std::size_t Archive::readFlatRun(std::vector<T>& items, std::size_t limit) {
    const std::uint32_t classIndex = loadedClassIndex_[std::size_t(T::kClass)];
    if (classIndex == 0 || classIndex >= kBigObjectTag) {
        return 0;
    }
    const std::uint16_t tag = std::uint16_t(kClassTag | classIndex);
    constexpr std::size_t step = 2 + flatSize<T>();
    limit = std::min(limit, remaining() / step);
    const std::size_t first = items.size();
    const unsigned char* const begin = in_.data() + pos_;
    const unsigned char* p = begin;
    const unsigned char* mismatch = nullptr;
    for (std::size_t chunk = 64, left = limit; left != 0 && mismatch == nullptr; chunk *= 2) {
        const std::size_t n = std::min(chunk, left);
        items.insert(items.end(), FlatDecoder<T, step>(p, tag, &mismatch),
                     FlatDecoder<T, step>(p + n * step, tag, &mismatch));
        p += n * step;
        left -= n;
    }
    const std::size_t n = std::size_t((mismatch != nullptr ? mismatch : p) - begin) / step;
    items.resize(first + n);
    if (n != 0) {
        pos_ += n * step;
        registerObjects(items.data() + first, n, sizeof(T), flatSize<T>(), T::kClass);
    }
    return n;
}

template <class T>
void Archive::ioObjects(std::vector<T>& items) {
    std::size_t n = items.size();
    ioCount(n, 2);
    if (storing_) {
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (FlatRecord<T>) {
                if (shortClassTag(T::kClass) != 0) {
                    writeFlatRun(items.data() + i, n - i);
                    return;
                }
            }
            writeObjectTag(T::kClass);
            items[i].serialize(*this);
        }
        return;
    }
    items.clear();
    items.reserve(n);  // keeps registered element addresses stable while the list is read
    while (items.size() < n) {
        if constexpr (FlatRecord<T>) {
            if (readFlatRun(items, n - items.size()) != 0) {
                continue;
            }
        }
        if (const void* earlier = readObjectTag(T::kClass)) {
            items.push_back(*static_cast<const T*>(earlier));
            continue;
        }
        T& item = items.emplace_back();
        const std::size_t start = pos_;
        const std::size_t run = registerObjects(&item, 1, sizeof(T), 0, T::kClass);
        item.serialize(*this);
        finishObject(run, start);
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
        const std::size_t run = registerObjects(item, 1, sizeof(T), 0, T::kClass);
        item->serialize(*this);
        finishObject(run, start);
    }
}

}  // namespace tavo
