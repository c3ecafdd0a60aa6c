/*
 * Round-trips each input through readStatusBytes and statusBytes; input rejected with ArchiveError
 * passes.
 */
#include "FuzzRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavo::fuzz::roundTrip({data, size}, &tavo::TavoStatus::readStatusBytes,
                          &tavo::TavoStatus::statusBytes);
    return 0;
}
