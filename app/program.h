// The main body shared by both programs, and the build's settings.
#pragma once
#include <cstdint>

namespace app {

enum class Build { Plotter, Screen };

struct BuildSettings {
    Build build;
    const char* programName;
    // Banner rows written from row 0: 4 in the plotter build (its plotter line last), 3 in the
    // screen build.
    uint16_t bannerLines;
};

extern const BuildSettings kPlotterBuild;
extern const BuildSettings kScreenBuild;

// The settings of the program being run; set once by main (tests may choose one).
const BuildSettings& CurrentBuild();
// True in spurpen, the plotter build.
bool PlotterBuild();
void SelectBuild(const BuildSettings& build);

// The banner texts, 36 characters each, by row.
inline constexpr const char* kBannerTexts[4] = {
    "             SPURCHART              ",
    "  FIXED L.O., WIDEBAND R.F AND I.F. ",
    "  SPURCHART FOR LINUX, 2026 EDITION ",
    "  FOR HP74XX PLOTTER, COM2,N,8,1,P  ",
};
inline constexpr uint8_t kBannerAttribute = 0x70;

// The pause counters: program-level, written by the pause and read by nothing after it.
extern volatile int16_t pauseOuterCounter;
extern volatile int16_t pauseInnerCounter;
extern volatile int16_t pauseScratch;

void ShowBanner();
void Pause();
void RunProgram();

} // namespace app
