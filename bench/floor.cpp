// The floor reader. It decodes coordinates exactly as the converter does
// (offset bits add 16383, x's sign bit set is negative, y's set is positive),
// so that the only difference left is the conversion's own work.
#include "floor.h"

#include <cstdio>

namespace bench {

bool readFloor(const char* path, std::vector<DecodedRecord>* out) {
    out->clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    unsigned char header[20] = {};
    (void)std::fread(header, 1, sizeof header, file);
    if (header[0] != 'A') std::fseek(file, 0, SEEK_SET);
    unsigned char rec[5];
    while (std::fread(rec, sizeof rec, 1, file) == 1) {
        DecodedRecord d{static_cast<std::uint8_t>(rec[0] & 7), 0.0f, 0.0f};
        if (d.kind != 7) {
            int x = ((rec[0] & 0x10) ? 16383 : 0) + rec[1] * 128 + rec[2];
            int y = ((rec[0] & 0x08) ? 16383 : 0) + rec[3] * 128 + rec[4];
            if (rec[0] & 0x40) x = -x;
            if (!(rec[0] & 0x20)) y = -y;
            d.x = static_cast<float>(x);
            d.y = static_cast<float>(y);
        }
        out->push_back(d);
    }
    std::fclose(file);
    return true;
}

}  // namespace bench
