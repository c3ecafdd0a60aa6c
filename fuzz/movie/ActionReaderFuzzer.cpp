// Arbitrary bytes as an action block: every action the reader returns lies inside the block
// and the walk always moves forward, so the interpreter's fetch can trust it.

#include <cstdint>
#include <cstdlib>

#include "movie/swf/ActionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavo::movie::swf;
    size_t pc = 0;
    while (auto a = readAction(data, size, pc)) {
        if (a->next <= pc || a->next > size ||
            (a->payloadSize && (a->payload < data || a->payload + a->payloadSize > data + size))) {
            std::abort();
        }
        if (a->payloadSize) {
            volatile uint8_t last = a->payload[a->payloadSize - 1];
            (void)last;
        }
        pc = a->next;
    }
    return 0;
}
