// jpeg_writer.cpp -- libjpeg's encoder into memory, and cutting and repeating the scans of what it wrote.
#include "jpeg_writer.h"

#include <cstdlib>

namespace support {

// Writes test pictures as JPEG in memory with libjpeg, and makes altered copies of finished files
// by walking their markers. A scan script from scansAtFullPrecision or scansRefinedBitByBit
// reaches the encoder through form.scans. The bytes encodeJpeg returns can then go to
// withScanRepeated or cutInScan, which take a scan's start from scanStarts and its end from
// scanEnd.
Bytes encodeJpeg(int width, int height, const std::function<void(int, JSAMPLE*)>& fillRow, const JpegForm& form)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = form.input == JCS_CMYK ? 4 : 3;
    info.in_color_space = form.input;
    // Reads in_color_space, so that is set before, and resets the coding settings, so every choice
    // from the form comes after.
    jpeg_set_defaults(&info);
    if (form.stored != JCS_UNKNOWN)
        jpeg_set_colorspace(&info, form.stored);
    // Comes after the colour space calls, as they set this flag themselves; the sampling factors
    // below wait for the same reason.
    info.write_Adobe_marker = form.adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&info, 95, TRUE);
    if (!form.subsampled)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (form.progressive && form.scans.empty())
        jpeg_simple_progression(&info);
    if (!form.scans.empty()) {
        // libjpeg keeps only the pointer, so form.scans must stay unchanged until the compression
        // has finished.
        info.scan_info = form.scans.data();
        info.num_scans = int(form.scans.size());
    }
    info.arith_code = form.arithmetic ? TRUE : FALSE;
    info.restart_interval = form.restartInterval;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * std::size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        fillRow(int(info.next_scanline), row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // out and size are final only once jpeg_finish_compress has run. libjpeg allocated the buffer
    // and leaves freeing it to the caller, hence the copy and the free below.
    Bytes jpeg(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

namespace {

jpeg_scan_info scan(std::initializer_list<int> components, int first, int last, int high, int low)
{
    // Ss to Se is the range of coefficients, 0 being DC. Ah is the bit position the previous pass
    // stopped at, 0 for a first pass, and Al the one this pass stops at.
    jpeg_scan_info s{};
    s.comps_in_scan = int(components.size());
    int i = 0;
    for (int c : components)
        s.component_index[i++] = c;
    s.Ss = first;
    s.Se = last;
    s.Ah = high;
    s.Al = low;
    return s;
}

// The coarsest precision libjpeg sends a coefficient of 8-bit samples at: all but its top bits dropped.
constexpr int coarsest = 10;

// Where the scan starting at `start` ends: at the next marker after its data that is neither a
// stuffed zero nor a restart marker.
std::size_t scanEnd(const Bytes& jpeg, std::size_t start)
{
    // The length counts its own two bytes but not the marker: FF DA 00 0C puts the data at start +
    // 14. The caller must make sure that start + 3 is inside the file.
    std::size_t at = start + 2 + (std::size_t(jpeg[start + 2]) << 8 | jpeg[start + 3]);
    for (; at + 1 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && !(jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7) && jpeg[at + 1] != 0xFF)
            return at;
    return jpeg.size();
}

} // namespace

std::vector<jpeg_scan_info> scansAtFullPrecision()
{
    return {scan({0, 1, 2}, 0, 0, 0, 0), scan({0}, 1, 63, 0, 0), scan({1}, 1, 63, 0, 0), scan({2}, 1, 63, 0, 0)};
}

std::vector<jpeg_scan_info> scansRefinedBitByBit()
{
    std::vector<jpeg_scan_info> scans;
    // Each pass picks up where the last one stopped: (high, low) runs (0, 10), (10, 9) down to (1,
    // 0), 11 scans.
    for (int low = coarsest; low >= 0; --low)
        scans.push_back(scan({0, 1, 2}, 0, 0, low == coarsest ? 0 : low + 1, low));
    // AC scans may hold one component only: 3 components x 63 coefficients x 11 passes = 2079, and
    // the 11 DC scans make 2090.
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 64; ++k)
            for (int low = coarsest; low >= 0; --low)
                scans.push_back(scan({c}, k, k, low == coarsest ? 0 : low + 1, low));
    return scans;
}

std::vector<std::size_t> scanStarts(const Bytes& jpeg)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 2; at + 3 < jpeg.size();) {
        if (jpeg[at] != 0xFF) {
            ++at;
            continue;
        }
        if (jpeg[at + 1] == 0xDA) {
            starts.push_back(at);
            // Jumps over the coded data, then goes on at the marker after it, so tables between
            // scans are walked as segments.
            at = scanEnd(jpeg, at);
        } else if (jpeg[at + 1] == 0xD8 || jpeg[at + 1] == 0xD9 || jpeg[at + 1] == 0xFF) {
            ++at;
        } else {
            at += 2 + (std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        }
    }
    return starts;
}

Bytes withScanRepeated(const Bytes& jpeg, std::size_t index, int copies)
{
    // at() throws std::out_of_range when the file has no scan of that index.
    const std::size_t start = scanStarts(jpeg).at(index), end = scanEnd(jpeg, start);
    Bytes out(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(end));
    // Counts from 1 because out already ends with the first copy.
    for (int i = 1; i < copies; ++i)
        out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(start), jpeg.begin() + std::ptrdiff_t(end));
    out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(end), jpeg.end());
    return out;
}

Bytes cutInScan(const Bytes& jpeg, std::size_t index)
{
    const std::size_t start = scanStarts(jpeg).at(index);
    return Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t((start + scanEnd(jpeg, start)) / 2));
}

} // namespace support
