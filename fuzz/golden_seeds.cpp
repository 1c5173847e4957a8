// Writes the fuzz targets' seeds from the golden tables (fuzz/generate.py
// runs it): golden_seeds <output directory> <quorvel binary>
//
// For every case, into <output directory>/<target>/<table>.<case>[.<n>]:
//   args       the case's words and those of its set-up runs, NUL-separated
//   ppa_cfg    "0" (-F) or "1" (--ppa_cfg), then each fixture file the
//              case hands to one of them
//   netdev     the name the case looks up, a NUL, its /proc/net/dev
//   cpuinfo    its /proc/cpuinfo
//   sim_state  the state file after the set-up runs and the case, run by
//              the given quorvel against the simulated gateway
//   batch      "0", then the set-up runs and the case as batch lines
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "golden.h"

namespace golden {

namespace {

std::string g_out, g_tool;
int g_count = 0;

// Stands for the case directory in seeds that do not run.
constexpr const char kSeedDir[] = "/tmp/quorvel-case";

std::string replace_all(std::string s, const std::string &from, const std::string &to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_seed(const std::string &target, const std::string &name, const std::string &bytes) {
  std::string dir = g_out + "/" + target;
  mkdir(dir.c_str(), 0755);
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  ++g_count;
}

std::string joined(const std::vector<std::string> &words, const std::string &dir) {
  std::string bytes;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i) bytes += '\0';
    bytes += replace_all(words[i], "{dir}", dir);
  }
  return bytes;
}

// The interface name a case looks up: the word after -R/-G, or the value of
// an interface= word.
std::string looked_up(const std::vector<std::string> &args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "-R" || args[i] == "-G") && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("interface=", 0) == 0) return args[i].substr(10);
  }
  return "eth0";
}

// Runs the tool once in `dir` with the case's simulator settings.
void run_tool(const std::vector<std::string> &words, const Case &c, const std::string &dir) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(dir.c_str()) != 0) _exit(127);
    unsetenv("QUORVEL_SIM_JOURNAL");
    unsetenv("QUORVEL_SIM_RESULT");
    unsetenv("QUORVEL_SIM_VALUE");
    for (const auto &[key, value] : c.env)
      if (key != "QUORVEL_SIM_JOURNAL")
        setenv(key.c_str(), replace_all(value, "{dir}", dir).c_str(), 1);
    setenv("QUORVEL_SIM_STATE", (dir + "/state").c_str(), 1);
    std::vector<std::string> expanded;
    for (const std::string &w : words) expanded.push_back(replace_all(w, "{dir}", dir));
    std::vector<char *> argv = {const_cast<char *>(g_tool.c_str())};
    for (std::string &w : expanded) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status;
  waitpid(pid, &status, 0);
}

// The state the case leaves behind (cases whose fixtures need /proc or a
// different user leave theirs as it happens to be here).
void write_state(const Case &c, const std::string &name) {
  char dir[] = "/tmp/quorvel-seeds-XXXXXX";
  if (!mkdtemp(dir)) abort();
  for (const File &f : c.files) {
    std::string path = std::string(dir) + "/" + replace_all(f.name, "{dir}", dir);
    std::ofstream(path, std::ios::binary) << replace_all(f.content, "{dir}", dir);
  }
  for (const auto &words : c.setup) run_tool(words, c, dir);
  run_tool(c.args, c, dir);
  std::string state = read_file(std::string(dir) + "/state");
  if (!state.empty()) write_seed("sim_state", name, state);
  std::string rm = std::string("rm -rf ") + dir;
  if (system(rm.c_str()) != 0) abort();
}

// A batch line holding `words`: each word in single quotes.
std::string batch_line(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &w : words)
    line += (line.empty() ? "'" : " '") +
            replace_all(replace_all(w, "{dir}", kSeedDir), "'", "'\\''") + "'";
  return line + "\n";
}

void dump(const Case &c, const std::string &table) {
  const std::string name = table + "." + c.name;
  std::string lines = "0";
  for (const auto &words : c.setup) lines += batch_line(words);
  write_seed("batch", name, lines + batch_line(c.args));
  write_seed("args", name, joined(c.args, kSeedDir));
  for (size_t k = 0; k < c.setup.size(); ++k)
    write_seed("args", name + ".setup" + std::to_string(k), joined(c.setup[k], kSeedDir));

  for (size_t i = 0; i + 1 < c.args.size(); ++i) {
    if (c.args[i] != "-F" && c.args[i] != "--ppa_cfg") continue;
    for (const File &f : c.files)
      if (c.args[i + 1] == "{dir}/" + f.name)
        write_seed("ppa_cfg", name,
                   (c.args[i] == "-F" ? "0" : "1") + replace_all(f.content, "{dir}", kSeedDir));
  }
  if (c.netdev && *c.netdev != kMissing)
    write_seed("netdev", name, looked_up(c.args) + '\0' + *c.netdev);
  if (c.cpuinfo && *c.cpuinfo != kMissing) write_seed("cpuinfo", name, *c.cpuinfo);
  write_state(c, name);
}

}  // namespace

std::string case_name(const testing::TestParamInfo<Case> &info) {
  return info.param.name.empty() ? "case_" + std::to_string(info.index) : info.param.name;
}

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

void run_case(const Case &c) {
  std::string suite = testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
  dump(c, suite.substr(0, suite.find('/')));
}

TEST_P(GoldenTest, Run) { run_case(GetParam()); }
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenTest);

}  // namespace golden

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 3) {
    fprintf(stderr, "usage: golden_seeds <output directory> <quorvel binary>\n");
    return 2;
  }
  golden::g_out = argv[1];
  char *tool = realpath(argv[2], nullptr);  // the runs change directory
  if (!tool) {
    perror(argv[2]);
    return 2;
  }
  golden::g_tool = tool;
  free(tool);
  int failed = RUN_ALL_TESTS();
  fprintf(stderr, "golden_seeds: %d seeds\n", golden::g_count);
  return failed;
}
