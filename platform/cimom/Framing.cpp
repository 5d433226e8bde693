#include "Framing.h"

#include <cstdint>

namespace Cimom {

FrameDecoder::Status FrameDecoder::next(std::string& frame)
{
    size_t have = _buf.size() - _pos;
    if (have < 4)
        return NeedMore;
    const unsigned char* h = reinterpret_cast<const unsigned char*>(_buf.data() + _pos);
    uint32_t n = (uint32_t(h[0]) << 24) | (uint32_t(h[1]) << 16) | (uint32_t(h[2]) << 8) | h[3];
    if (n > _max)
        return TooLong;
    if (have - 4 < n)
        return NeedMore;
    frame.assign(_buf, _pos + 4, n);
    _pos += 4 + static_cast<size_t>(n);
    // Drop what was taken once it is the larger part, so that a stream of
    // small frames does not move the rest every time.
    if (_pos == _buf.size()) {
        _buf.clear();
        _pos = 0;
    } else if (_pos > _buf.size() / 2) {
        _buf.erase(0, _pos);
        _pos = 0;
    }
    return Frame;
}

} // namespace Cimom
