#pragma once
// A pair of unsigned words: the element of winner lists and of the mask list.

#include <cstdint>
#include <tuple>

#include "model/Archive.h"

namespace tavo {

class SUINT {
public:
    static constexpr ClassId kClass = ClassId::SUINT;

    std::uint32_t value = 0;
    std::uint32_t flag = 0;

    // The file holds the second field first.
    static constexpr auto kFields = std::tuple{&SUINT::flag, &SUINT::value};

    void serialize(Archive& ar) { ar.ioFields(*this); }
    friend bool operator==(const SUINT&, const SUINT&) = default;
};

}  // namespace tavo
