// jpeg_writer.h -- JPEG files written in the tests by libjpeg's own encoder, good ones and hostile ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio> // jpeglib.h needs FILE
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace support {

using Bytes = std::vector<std::uint8_t>;

// How a test JPEG is written: its samples' colour space, and what libjpeg is told to write.
struct JpegForm {
    J_COLOR_SPACE input = JCS_RGB; // CMYK: four samples a pixel
    J_COLOR_SPACE stored = JCS_UNKNOWN; // JCS_UNKNOWN: libjpeg's choice for the input
    bool adobeMarker = true; // libjpeg writes one for CMYK and YCCK unless told not to
    bool progressive = false; // libjpeg's own progression, unless `scans` gives one
    bool arithmetic = false; // arithmetic coding instead of Huffman's
    bool subsampled = true; // colour at half the resolution both ways, as libjpeg writes it; else full
    unsigned restartInterval = 0; // MCUs between restart markers, 0 for none
    std::vector<jpeg_scan_info> scans; // a scan script of its own; empty for libjpeg's
};

// A JPEG whose rows `fillRow(y, samples)` gives, libjpeg's own encoder at quality 95.
Bytes encodeJpeg(int width, int height, const std::function<void(int, JSAMPLE*)>& fillRow, const JpegForm& form = {});

// A progressive script of three components in which each scan sends its coefficients at full
// precision in one go: the DC coefficients of all three, then the AC coefficients of each (scans 1
// to 3), so that repeating an AC scan sends the same coefficients again without a word from the decoder.
std::vector<jpeg_scan_info> scansAtFullPrecision();
// The longest progressive script libjpeg writes for three components: every coefficient of each
// on its own, sent at its coarsest precision and then refined bit by bit, 2090 scans.
std::vector<jpeg_scan_info> scansRefinedBitByBit();

// Where each scan's header (its SOS marker) starts, in order.
std::vector<std::size_t> scanStarts(const Bytes& jpeg);
// The JPEG with scan `index` (counted from 0), its header and data, standing `copies` times in a row.
Bytes withScanRepeated(const Bytes& jpeg, std::size_t index, int copies);
// The JPEG cut in the middle of scan `index`'s data.
Bytes cutInScan(const Bytes& jpeg, std::size_t index);

} // namespace support
