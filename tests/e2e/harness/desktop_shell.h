// desktop_shell.h -- the desktop whose cases a test program runs: natively on Wayland (weston)
// where it is built with QUAVER_ON_WAYLAND, else under a window manager (openbox).
#pragma once

#include "desktop.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {

#ifdef QUAVER_ON_WAYLAND
constexpr support::Shell testedShell = support::Shell::weston;
#else
constexpr support::Shell testedShell = support::Shell::openbox;
#endif

// A case's name ends in its desktop's, so the two programs' cases stay apart in one test list.
inline std::string shellCaseName(const ::testing::TestParamInfo<support::Shell>& info)
{
    return support::shellName(info.param);
}

} // namespace e2e
