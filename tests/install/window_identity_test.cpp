// window_identity_test.cpp -- the game's window as a desktop sees it: a class that matches the menu
// entry's StartupWMClass, so docks group the window with its launcher, and an _NET_WM_ICON that holds
// the installed icon's pixels.
#include "desktop.h"
#include "patience.h"
#include "process.h"
#include "x_tools.h"
#include "xvfb.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using support::patience;

// The value of a key in the menu entry, as the desktop reads it.
std::string desktopEntryValue(const std::string& key)
{
    std::ifstream file(QUAVER_DESKTOP_ENTRY);
    for (std::string line; std::getline(file, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

// The game copied under a file name of its own, with its data beside it: a library that names the
// class after the program file would give the copy's name, not the menu entry's.
std::string copyUnderAnotherName(const support::TempFolder& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path game = folder.file("game-under-test");
    fs::copy_file(support::builtProgram("quavermimic"), game, error);
    if (error)
        return {};
    fs::create_directory_symlink(fs::path(support::builtProgram("data")), folder.file("data"), error);
    return error ? std::string() : game.string();
}

#ifndef QUAVER_ON_WAYLAND
// The installed 48 x 48 icon decoded by ImageMagick, as 0xAARRGGBB numbers row by row.
std::vector<unsigned long> installedIcon(const support::TempFolder& folder)
{
    const std::string raw = folder.file("icon.rgba");
    support::Process convert({"convert", QUAVER_ICON_48, "-depth", "8", "rgba:" + raw});
    if (convert.waitForExit(2min) != 0)
        return {};
    std::ifstream file(raw, std::ios::binary);
    const std::vector<unsigned char> rgba{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<unsigned long> argb;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        argb.push_back(rgba[i + 3] * 0x1000000ul + rgba[i] * 0x10000ul + rgba[i + 1] * 0x100ul + rgba[i + 2]);
    return argb;
}

// Where the window's 48 x 48 pixels first differ from the installed icon's; empty when nowhere.
std::string firstDifference(const std::vector<unsigned long>& icon, const unsigned long* window)
{
    for (std::size_t i = 0; i < icon.size(); ++i)
        if (window[i] != icon[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "at (%zu, %zu): 0x%08lx, installed 0x%08lx", i % 48, i / 48, window[i],
                icon[i]);
            return text;
        }
    return {};
}

struct WindowClass {
    std::string name, className;
};

std::optional<WindowClass> windowClass(Display* display, Window window)
{
    XClassHint hint{};
    if (XGetClassHint(display, window, &hint) == 0)
        return std::nullopt;
    WindowClass got{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return got;
}

// The _NET_WM_ICON property as Xlib gives it: width, height, then the pixels, for each icon held.
std::vector<unsigned long> netWmIcon(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
            &data) != Success || data == nullptr)
        return {};
    std::vector<unsigned long> values;
    if (type == XA_CARDINAL && format == 32) {
        // Xlib hands 32-bit items over as longs, sign-extended: only the low 32 bits are the property's.
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            values.push_back(longs[i] & 0xFFFFFFFFul);
    }
    XFree(data);
    return values;
}

struct IdentityCase {
    const char* rule;
    // SDL_VIDEO_X11_WMCLASS as the player's environment has it; none when unset.
    std::optional<std::string> playersClass;
    // The class expected; empty for the menu entry's StartupWMClass.
    std::string expectedClass;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.rule; }

class WindowIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(WindowIdentity, ClassAndIconAreTheDesktopsOwn)
{
    const IdentityCase& c = GetParam();
    SCOPED_TRACE(c.rule);
    const std::string expected = c.expectedClass.empty() ? desktopEntryValue("StartupWMClass") : c.expectedClass;
    ASSERT_NE(expected, "") << "the menu entry names no StartupWMClass";

    support::TempFolder folder;
    const std::vector<unsigned long> icon = installedIcon(folder);
    ASSERT_EQ(icon.size(), 48u * 48u) << "cannot read " << QUAVER_ICON_48;
    const std::string game = copyUnderAnotherName(folder);
    ASSERT_NE(game, "");

    support::Xvfb server(640, 480);
    ASSERT_TRUE(server.running());
    support::Environment environment = server.environment();
    std::vector<std::string> argv{game};
    if (c.playersClass)
        environment.emplace_back("SDL_VIDEO_X11_WMCLASS", *c.playersClass);
    else
        argv = {"env", "-u", "SDL_VIDEO_X11_WMCLASS", game};
    support::Process process(argv, environment, folder.path());

    const std::optional<unsigned long> window = support::waitForWindow(server.display(), "Untitled", patience);
    ASSERT_TRUE(window.has_value()) << "no window titled \"Untitled\"";
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);

    // The properties may follow the window's title, and the class may be set anew once the window
    // is up (docks follow a class that changes): look again until both are there and the class is
    // the one expected, or the patience runs out on the last one seen.
    std::optional<WindowClass> got;
    std::vector<unsigned long> property;
    for (const auto deadline = std::chrono::steady_clock::now() + patience;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
        got = windowClass(display, *window);
        property = netWmIcon(display, *window);
        if (got && got->name == expected && got->className == expected && !property.empty())
            break;
    }
    XCloseDisplay(display);

    ASSERT_TRUE(got.has_value()) << "the window has no WM_CLASS";
    EXPECT_EQ(got->className, expected);
    EXPECT_EQ(got->name, expected);
    ASSERT_GE(property.size(), 2u) << "the window has no _NET_WM_ICON";
    EXPECT_EQ(property[0], 48u);
    EXPECT_EQ(property[1], 48u);
    ASSERT_GE(property.size(), 2 + icon.size()) << "the window's icon is cut short";
    EXPECT_EQ(firstDifference(icon, property.data() + 2), "") << "the window's icon is not the installed 48 x 48 icon";
    // The game is stopped with the process: a key sent this early may meet the window on its way
    // to full screen, and quitting is not what this test is about.
}

const IdentityCase identityCases[] = {
    {"the menu entry's class when the player names none", std::nullopt, ""},
    {"the menu entry's class when the player's variable is empty", std::string(), ""},
    {"the player's own class is kept", std::string("PlayersOwnClass"), "PlayersOwnClass"},
};

std::string caseName(const ::testing::TestParamInfo<IdentityCase>& info)
{
    const char* names[] = {"NoClassNamed", "EmptyClassNamed", "PlayersClassKept"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowIdentity, ::testing::ValuesIn(identityCases), caseName);

#else

// Natively on Wayland the desktop knows a window by its toplevel's application id, which it matches
// with the menu entry's file name (and the class it names) to find the launcher and its icon. The
// client library prints every request under WAYLAND_DEBUG, the id among them.
TEST(WaylandIdentity, TheApplicationIdIsTheMenuEntrysClassWhateverTheProgramsFileName)
{
    const std::string expected = desktopEntryValue("StartupWMClass");
    ASSERT_NE(expected, "") << "the menu entry names no StartupWMClass";
    ASSERT_EQ(std::filesystem::path(QUAVER_DESKTOP_ENTRY).stem().string(), expected)
        << "the menu entry's file name is not its class";
    support::TempFolder folder;
    const std::string game = copyUnderAnotherName(folder);
    ASSERT_NE(game, "");

    support::Desktop desktop(support::Shell::weston, 640, 480);
    ASSERT_EQ(desktop.trouble(), "");
    support::Environment environment = desktop.environment();
    environment.emplace_back("WAYLAND_DEBUG", "client");
    // The requests go to standard error, which the test reads with standard output.
    support::Process process(
        {"sh", "-c", "unset SDL_VIDEO_X11_WMCLASS; exec \"$0\" 2>&1", game}, environment, folder.path());
    const std::optional<std::string> line = process.waitForLine("set_app_id(", patience);
    ASSERT_TRUE(line.has_value()) << "the game's window was given no application id";
    EXPECT_NE(line->find("set_app_id(\"" + expected + "\")"), std::string::npos) << *line;
}

#endif

} // namespace
