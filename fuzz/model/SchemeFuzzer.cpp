/*
 * Round-trips each input through readSchemeBytes and schemeBytes; input rejected with ArchiveError
 * passes.
 */
#include "FuzzRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavo::fuzz::roundTrip({data, size}, &tavo::TavoStatus::readSchemeBytes,
                          &tavo::TavoStatus::schemeBytes);
    return 0;
}
