#ifndef CIMOM_FRAMING_H
#define CIMOM_FRAMING_H
// The server's side of the socket framing (a 4-byte big-endian length, then
// that many bytes): bytes are taken as they arrive, and a frame longer than
// the bound is refused on its header, before anything is kept for it.

#include <cstddef>
#include <string>

namespace Cimom {

class FrameDecoder {
public:
    explicit FrameDecoder(size_t maxFrame) : _max(maxFrame) {}
    enum Status { NeedMore, Frame, TooLong };
    void feed(const char* bytes, size_t n) { _buf.append(bytes, n); }
    // The next whole frame, if one has arrived.
    Status next(std::string& frame);
    // Some bytes of a frame that has not arrived whole.
    bool midFrame() const { return _pos < _buf.size(); }

private:
    size_t _max;
    std::string _buf;
    size_t _pos = 0; // where the next frame starts in _buf
};

} // namespace Cimom

#endif
