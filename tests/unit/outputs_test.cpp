// What a run says about itself: its exit status, its progress bar, and the
// letters of the frame-rate overlay; and what a failed run leaves of its
// output files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/outputs/output_file.h"
#include "app/outputs/progress_bar.h"
#include "render/headless_surface.h"
#include "render/label_font.h"
#include "show/pace.h"

namespace curveshow {
namespace {

TEST(ExitStatus, OneStatusForEachWayARunEnds) {
  struct Case {
    RunEnd end;
    int status;
  };
  const Case cases[] = {
      {{StepResult::kEnded, false, false}, kExitOk},
      {{StepResult::kCut, false, false}, kExitOk},          // --until-scene reached
      {{StepResult::kStopped, false, false}, kExitOk},      // a click or key in the window
      {{StepResult::kFaulted, false, false}, kExitFault},   // outputs not kept
      {{StepResult::kEnded, false, true}, kExitFailure},    // an output could not be written
      {{StepResult::kFaulted, false, true}, kExitFailure},  // the failure is what the user must fix
      {{StepResult::kStopped, false, true}, kExitFailure},  // ffmpeg gave up and stopped the show
      {{StepResult::kStopped, true, false}, kExitInterrupted},
      {{StepResult::kStopped, true, true}, kExitInterrupted},  // ffmpeg cut off by the interrupt
      {{StepResult::kFaulted, true, false}, kExitInterrupted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitStatusFor(c.end), c.status) << "show " << static_cast<int>(c.end.show) << " interrupted "
                                              << c.end.interrupted << " output failed " << c.end.output_failed;
  }
}

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every entry under root: a file's bytes, a link's target, or "folder".
std::map<std::string, std::string> Contents(const fs::path& root) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      contents[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      contents[name] = "folder";
    } else {
      contents[name] = Read(entry.path());
    }
  }
  return contents;
}

// A run's files, written, completed and committed in turn as a headless run
// does it, with the last one's naming made to fail after every file is
// complete: the files committed before it are taken back, and every target
// is as it was, byte for byte, with no temporary file left. The targets that
// come first are in keep/ (some there already), the failing one in fails/.
TEST(OutputFile, AFailedNamingPutsBackWhatWasReplaced) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> before;  // in keep/: "link>" makes a link
    std::vector<std::string> targets;           // in keep/, committed before the failing one
    std::function<void(const fs::path& fails)> fault;
  };
  const auto folder_gone = [](const fs::path& fails) { fs::remove_all(fails); };
  const auto folder_a_file = [](const fs::path& fails) {
    fs::remove_all(fails);
    Write(fails, "a file now");
  };
  const auto target_a_folder = [](const fs::path& fails) { fs::create_directory(fails / "x.log"); };
  const Case cases[] = {
      {"a picture replaced, the log's folder gone", {{"keep.png", "precious"}}, {"keep.png"}, folder_gone},
      {"a picture replaced, the log's folder a file now", {{"keep.png", "precious"}}, {"keep.png"}, folder_a_file},
      {"a picture replaced, the log's name a folder now", {{"keep.png", "precious"}}, {"keep.png"}, target_a_folder},
      {"two replaced and one new",
       {{"a.mp4", "old video"}, {"b.png", "old sheet"}},
       {"a.mp4", "b.png", "c.png"},
       target_a_folder},
      {"nothing there before", {}, {"new.png"}, folder_gone},
      {"through a link, the file it leads to",
       {{"real.png", "precious"}, {"link.png", "link>real.png"}},
       {"link.png"},
       target_a_folder},
  };
  std::random_device random;
  const fs::path root = fs::temp_directory_path() / ("curveshow-outputs-" + std::to_string(random()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path keep = root / "keep", fails = root / "fails";
    fs::create_directories(keep);
    fs::create_directories(fails);
    for (const auto& [name, bytes] : c.before) {
      if (bytes.rfind("link>", 0) == 0) {
        fs::create_symlink(bytes.substr(5), keep / name);
      } else {
        Write(keep / name, bytes);
      }
    }
    const auto kept_before = Contents(keep);
    {
      std::vector<std::unique_ptr<OutputFile>> files;
      std::vector<std::string> paths;
      for (const std::string& target : c.targets) paths.push_back((keep / target).string());
      paths.push_back((fails / "x.log").string());
      std::string error;
      for (const std::string& path : paths) {
        files.push_back(std::make_unique<OutputFile>());
        ASSERT_TRUE(files.back()->Open(path, &error)) << error;
        std::fputs(("new " + path).c_str(), files.back()->stream());
        ASSERT_TRUE(files.back()->Complete(&error)) << error;
      }
      c.fault(fails);
      for (std::size_t i = 0; i + 1 < files.size(); ++i) ASSERT_TRUE(files[i]->Commit(&error)) << error;
      EXPECT_FALSE(files.back()->Commit(&error));
      EXPECT_NE(error.find("cannot write '" + paths.back() + "': "), std::string::npos) << error;
      for (const auto& file : files) file->Discard();
    }
    EXPECT_EQ(Contents(keep), kept_before);
    for (const auto& [name, bytes] : Contents(root)) {
      EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left " << name;
    }
    fs::remove_all(root);
  }
}

// Once every file is named, the run is done with what they replaced.
TEST(OutputFile, ACommittedRunKeepsNothingOfWhatItReplaced) {
  std::random_device random;
  const fs::path root = fs::temp_directory_path() / ("curveshow-outputs-" + std::to_string(random()));
  fs::create_directories(root);
  Write(root / "old.png", "old");
  {
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.Open((root / "old.png").string(), &error)) << error;
    std::fputs("new", file.stream());
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_EQ(Read(root / "old.png"), "new");
  }
  EXPECT_EQ(Contents(root), (std::map<std::string, std::string>{{"old.png", "new"}}));
  fs::remove_all(root);
}

using Clock = ProgressBar::Clock;
Clock::time_point At(Clock::time_point start, double seconds) {
  return start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// The bar writes to a scratch stream; what matters is the line it drew.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(out_, nullptr); }
  void TearDown() override { std::fclose(out_); }
  std::FILE* out_ = std::tmpfile();
  Clock::time_point start_ = Clock::now();
};

TEST_F(ProgressBarTest, SaysNothingInTheFirstSecond) {
  ProgressBar bar(out_, 100, "frame", 1, 20, start_);
  bar.Update(1, 50, At(start_, 0.9));
  EXPECT_EQ(bar.line(), "");
  EXPECT_EQ(std::ftell(out_), 0);
  bar.Update(1, 60, At(start_, 1.1));
  EXPECT_NE(bar.line(), "");
}

TEST_F(ProgressBarTest, CountsScenesOfTheRangeAskedFor) {
  struct Case {
    int first, last, scene;
    const char* opening;
  };
  const Case cases[] = {
      {1, 20, 7, "scene  7/20 ["},
      {1, 3, 3, "scene 3 of 1-3 ["},
      {5, 7, 6, "scene 6 of 5-7 ["},
  };
  for (const Case& c : cases) {
    ProgressBar bar(out_, 100, "frame", c.first, c.last, start_);
    bar.Update(c.scene, 100, At(start_, 2));
    EXPECT_EQ(bar.line().rfind(c.opening, 0), 0u) << bar.line();
    EXPECT_NE(bar.line().find("] 100%  frame 100/100"), std::string::npos) << bar.line();
    EXPECT_NE(bar.line().find("0:00 left"), std::string::npos) << bar.line();
  }
}

// The whole show's line is over 80 columns: on a narrower terminal the least
// needed parts are left out, and the line always leaves the last column free.
TEST_F(ProgressBarTest, FitsTheTerminalsWidth) {
  struct Case {
    int columns;  // 0: not known
    std::vector<const char*> keeps, leaves_out;
  };
  const Case cases[] = {
      {0, {"scene  7/20 [#######.........]  45%  step 1055556/2345678  0:", "elapsed", "left"}, {}},
      {200, {"step 1055556/2345678", "elapsed", "left"}, {}},
      {80, {"[#######.........]  45%", "elapsed", "left"}, {"step"}},
      {60, {"[#######.........]  45%", "left"}, {"step", "elapsed"}},
      {40, {"scene  7/20  45%  0:", "left"}, {"[", "elapsed"}},
      {20, {"scene  7/20  45%"}, {"left"}},
      {8, {"scene  "}, {"7/20"}},
  };
  for (const Case& c : cases) {
    ProgressBar bar(out_, 2345678, "step", 1, 20, start_);
    bar.Update(7, 1055556, At(start_, 9), c.columns);
    const std::string& line = bar.line();
    if (c.columns > 0) {
      EXPECT_LT(static_cast<int>(line.size()), c.columns) << line;
    }
    for (const char* part : c.keeps) {
      EXPECT_NE(line.find(part), std::string::npos) << c.columns << ": " << line;
    }
    for (const char* part : c.leaves_out) {
      EXPECT_EQ(line.find(part), std::string::npos) << c.columns << ": " << line;
    }
  }
}

// Work comes in bursts (ffmpeg takes frames in gulps; a scene's first steps
// are cheaper than its last): the time left shown runs down with the clock
// and must not leap with each redraw, yet it must come to the truth.
TEST_F(ProgressBarTest, TimeLeftIsSmoothed) {
  constexpr std::int64_t kTotal = 100000;
  ProgressBar bar(out_, kTotal, "step", 1, 20, start_);
  double t = 1.0;
  std::int64_t done = 4000;
  double previous = -1;
  double biggest_leap = 0;
  for (int redraw = 0; redraw < 800 && done < kTotal; ++redraw) {
    t += 0.25;
    done = std::min<std::int64_t>(done + (redraw % 2 ? 500 : 0), kTotal);  // 1000 a second
    bar.Update(1, done, At(start_, t));
    if (previous >= 0 && done < kTotal) {
      biggest_leap = std::max(biggest_leap, std::abs(bar.seconds_left() - (previous - 0.25)));
    }
    previous = bar.seconds_left();
    if (redraw == 100) {
      const double truth = static_cast<double>(kTotal - done) / 1000;
      EXPECT_NEAR(bar.seconds_left(), truth, truth * 0.2);
    }
  }
  EXPECT_EQ(done, kTotal);
  EXPECT_EQ(bar.seconds_left(), 0);
  // Each new estimate alone would move it by over 5 s at a time here.
  EXPECT_LT(biggest_leap, 4.0);
}

TEST(StepCounter, CountsEveryStepOfTheShow) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  for (const int last : {1, 3, 20}) {
    ProgressBar bar(out, LengthOf(1, last).steps, "step", 1, last);
    HeadlessSurface headless(64, 48, nullptr);
    StepCounter counter(headless, bar);
    PlayCurves(counter, last);
    EXPECT_EQ(counter.steps(), LengthOf(1, last).steps) << "scenes 1 to " << last;
  }
  std::fclose(out);
}

// Capitals in either case; "FPS" and "STEPS" as they read.
TEST(LabelFont, WritesTheOverlaysWordsInCapitals) {
  const auto draw = [](const char* text) {
    constexpr Colour kInk = 0x00ffffff;
    Canvas canvas(DigitsWidth(text, 1), 5);
    canvas.Fill(kBlack);
    DrawDigits(canvas, 0, 0, text, 1, kInk, {0, 0, canvas.width(), canvas.height()});
    std::string rows;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < canvas.width(); ++x) rows += canvas.At(x, y) == kInk ? '#' : '.';
      rows += '\n';
    }
    return rows;
  };
  EXPECT_EQ(draw("FPST"),
            "###.##...##.###\n"
            "#...#.#.#....#.\n"
            "##..##...#...#.\n"
            "#...#.....#..#.\n"
            "#...#...##...#.\n");
  EXPECT_EQ(draw("fpst"), draw("FPST"));
  EXPECT_EQ(draw("steps/s"), draw("STEPS/S"));
}

}  // namespace
}  // namespace curveshow
