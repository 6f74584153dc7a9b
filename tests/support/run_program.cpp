// Child processes of the built program: started with their output sent to files in a capture
// folder, waited for, and killed when a test leaves them running.
#include "support/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace testsupport {

StartedProgram::StartedProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args,
                               const std::filesystem::path& workingFolder) {
  const std::string outPath = (capture_ / "out").string();
  const std::string errPath = (capture_ / "err").string();
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
}

StartedProgram::~StartedProgram() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  wait();
}

void StartedProgram::kill(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

ProgramRun StartedProgram::wait() {
  ProgramRun run;
  if (pid_ <= 0) return run;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) {
      pid_ = -1;
      return run;
    }
  }
  pid_ = -1;
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = slurp(capture_ / "out");
  run.err = slurp(capture_ / "err");
  return run;
}

ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workingFolder) {
  return StartedProgram(program, args, workingFolder).wait();
}

ProgramRun runUnderFileLimit(const std::filesystem::path& program,
                             const std::vector<std::string>& args, int blocks) {
  std::vector<std::string> words{
      "-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$0\" \"$@\"", program.string()};
  words.insert(words.end(), args.begin(), args.end());
  return runProgram("/bin/sh", words);
}

bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= until) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::filesystem::path ovoroBinary() {
  return std::filesystem::path(OVORO_BINARY_DIR) / "ovoro";
}

}  // namespace testsupport
