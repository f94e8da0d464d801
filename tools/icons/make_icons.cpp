// make_icons.cpp -- writes the game's icons into a hicolor theme folder: PNGs at the sizes asked, and the SVG.
// Usage: make_icons OUTPUT_DIR SIZE...   (OUTPUT_DIR/<n>x<n>/apps/quavermimic.png, OUTPUT_DIR/scalable/apps/quavermimic.svg)
#include "icon_art.h"
#include "png_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// Writes one PNG for each size on the command line and then a single SVG, making the folders as it
// goes. Sizes are checked one at a time, so a bad one ends the run with the earlier PNGs already
// written. The exit code is 2 for bad arguments, 1 for a failed write and 0 when everything is
// written.
bool writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    return bool(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // An empty argument needs its own test, since end then points at its terminator too.
        // "48px" stops at the p, and a number too big for long comes back as the largest long,
        // which the upper limit rejects.
        if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 4096) {
            std::fprintf(stderr, "make_icons: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / name / "apps";
        std::error_code error;
        // A folder that already exists is no error, so the tool can run again over its own output.
        std::filesystem::create_directories(dir, error);
        const int side = int(size);
        if (error || !packaging::writePngFile((dir / "quavermimic.png").string(), packaging::drawIconPixels(side), side, side)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / "quavermimic.png").c_str());
            return 1;
        }
    }
    const std::filesystem::path dir = out / "scalable" / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error || !writeText(dir / "quavermimic.svg", packaging::drawIconSvg())) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", (dir / "quavermimic.svg").c_str());
        return 1;
    }
    return 0;
}
