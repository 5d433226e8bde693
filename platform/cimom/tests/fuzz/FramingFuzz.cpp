// Fuzz target: the server's framing, fed the input in pieces whose sizes
// the input's first byte chooses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Framing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t step = data[0] % 17 + 1;
    // An exact-size copy, so that a read past the end is seen.
    char* bytes = static_cast<char*>(malloc(size - 1 ? size - 1 : 1));
    memcpy(bytes, data + 1, size - 1);
    Cimom::FrameDecoder frames(4096);
    std::string frame;
    size_t total = 0;
    for (size_t at = 0; at < size - 1; at += step) {
        frames.feed(bytes + at, std::min(step, size - 1 - at));
        Cimom::FrameDecoder::Status s;
        while ((s = frames.next(frame)) == Cimom::FrameDecoder::Frame) {
            if (frame.size() > 4096)
                abort();
            total += frame.size() + 4;
        }
        if (s == Cimom::FrameDecoder::TooLong)
            break;
    }
    if (total > size - 1)
        abort();
    free(bytes);
    return 0;
}
