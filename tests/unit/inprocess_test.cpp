// The whole tool runs in-process: help screens and parameter errors that end
// the process come back to the caller as values, so one test process can run
// the tool many times and see every exit status.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "capture.h"
#include "main/handlers.h"

namespace {

struct Result {
  int status;
  std::string out;
};

// Runs the tool with its standard output captured.
Result run_tool(std::vector<std::string> words) {
  std::vector<char *> argv;
  static char program[] = "quorvel";
  argv.push_back(program);
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int status = 0;
  std::string out =
      captured_stdout([&] { status = qv::run(static_cast<int>(argv.size()) - 1, argv.data()); });
  return {status, out};
}

class InProcess : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/quorvel-inprocess-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    setenv("QUORVEL_SIM_STATE", (dir_ + "/state").c_str(), 1);
    unsetenv("QUORVEL_SIM_JOURNAL");
    unsetenv("QUORVEL_SIM_RESULT");
    unsetenv("QUORVEL_SIM_VALUE");
  }
  void TearDown() override {
    unsetenv("QUORVEL_SIM_RESULT");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string dir_;
};

TEST_F(InProcess, EndsOfEveryKindComeBackToTheCaller) {
  // A help screen that ends the process with status 0.
  Result help = run_tool({"eth", "-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("\nPlease enter any of these options for the complete Usage:\n", 0), 0u);

  // A parameter error that ends the process with status 0.
  EXPECT_EQ(run_tool({"eth", "-X", "99"}).out, "Invalid PortId Entered\n");

  // A failing handler: status -1 and main's failure line.
  Result led = run_tool({"led", "-T", "9"});
  EXPECT_EQ(led.status, -1);
  EXPECT_NE(led.out.find("Invalid command \n"), std::string::npos);

  // No subcommand word.
  EXPECT_EQ(run_tool({}).status, -1);
}

TEST_F(InProcess, RunsAgainAndAgainWithFreshParserState) {
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(run_tool({"eth", "-N", "2", "100"}).out, "\n") << "run " << i;
    EXPECT_EQ(run_tool({"eth", "-Y", "2"}).out, "port=2\nSpeed=100\n") << "run " << i;
  }
}

TEST_F(InProcess, PlatformFailureBecomesTheExitStatus) {
  setenv("QUORVEL_SIM_RESULT", "fapi_sys_init=256", 1);
  Result r = run_tool({"eth", "-A", "1"});
  EXPECT_EQ(r.out, "FAPI sys init FAIL..\nInvalid Command \n");
  EXPECT_EQ(r.status, 1);  // 256 would read as success to the parent
}

}  // namespace
