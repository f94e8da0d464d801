// make_window_icon.cpp -- writes the window's icon as a C++ table, drawn by the installed icons' art,
// so that the game shows it without drawing it at start-up.
// Usage: make_window_icon OUTPUT.cpp
#include "icon_art.h"
#include "screen/image.h"
#include "sdl/x11/window_icon.h"

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    const int side = platform::windowIconSide;
    const std::vector<std::uint8_t> rgba = packaging::drawIconPixels(side);
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "make_window_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by make_window_icon from the icon's art: the window's icon.\n"
                      "#include \"sdl/x11/window_icon.h\"\n\n"
                      "namespace platform {\n\n"
                      "const std::uint32_t windowIconPixels[windowIconSide * windowIconSide] = {\n");
    for (int i = 0; i < side * side; ++i) {
        const std::uint8_t* p = &rgba[std::size_t(i) * 4];
        const platform::Pixel argb = platform::packPixel(p[0], p[1], p[2], p[3]);
        std::fprintf(out, "%s0x%08lxu,", i % 8 == 0 ? "    " : " ", (unsigned long)argb);
        if (i % 8 == 7)
            std::fputc('\n', out);
    }
    std::fprintf(out, "%s};\n\n} // namespace platform\n", side * side % 8 == 0 ? "" : "\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
