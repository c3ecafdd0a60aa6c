#pragma once
// A pair of unsigned words: the element of winner lists and of the mask list.

#include <cstdint>

#include "model/Archive.h"

namespace tavo {

class SUINT {
public:
    static constexpr ClassId kClass = ClassId::SUINT;

    std::uint32_t value = 0;
    std::uint32_t flag = 0;

    void serialize(Archive& ar) {
        ar.io(flag);  // the file holds the second field first
        ar.io(value);
    }
    friend bool operator==(const SUINT&, const SUINT&) = default;
};

}  // namespace tavo
