#include "platform/ffmpeg_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "show/stop_request.h"

extern char** environ;

namespace curveshow {
namespace {

// Descriptors handed to the child are first moved to 10 and up, so that
// placing them at 0, 2 and 3 in the child can never overwrite one another.
int HighCopy(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 10); }

double CpuSeconds(const rusage& usage) {
  const auto seconds = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Why ffmpeg ended, from its wait status, when it said nothing itself.
std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    return "ffmpeg was killed by signal " + std::to_string(signal) + (name ? std::string(" (") + name + ")" : "");
  }
  return "ffmpeg ended with exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

struct FfmpegProcess::State {
  pid_t pid = -1;
  int input = -1;                 // write end of ffmpeg's standard input
  std::FILE* messages = nullptr;  // ffmpeg's standard error
  std::string error;
  double cpu_seconds = 0;

  void CloseInput() {
    if (input >= 0) {
      close(input);
      input = -1;
    }
  }

  // The last line ffmpeg wrote on its standard error, for a one-line message.
  std::string FfmpegSays() const {
    if (!messages) return {};
    std::fflush(messages);
    std::rewind(messages);
    std::string all;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, messages)) > 0) all.append(buffer, got);
    while (!all.empty() && std::isspace(static_cast<unsigned char>(all.back()))) all.pop_back();
    const auto end_of_previous = all.find_last_of("\r\n");
    std::string line = end_of_previous == std::string::npos ? all : all.substr(end_of_previous + 1);
    if (line.size() > 300) line = line.substr(0, 300) + "...";
    return line;
  }
};

FfmpegProcess::FfmpegProcess() : state_(std::make_unique<State>()) {}

FfmpegProcess::~FfmpegProcess() { Abort(); }

const std::string& FfmpegProcess::error() const { return state_->error; }

double FfmpegProcess::cpu_seconds() const { return state_->cpu_seconds; }

bool FfmpegProcess::Start(const std::vector<std::string>& arguments, std::FILE* output, std::string* error) {
  State& s = *state_;
  // A write to an ffmpeg that has failed must come back as an error we can
  // report, not end the program with its temporary file in place.
  std::signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    *error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
    return false;
  }
  // The program has one thread: nothing can start a process between the two.
  for (int fd : pipe_fds) fcntl(fd, F_SETFD, FD_CLOEXEC);
#ifdef F_SETPIPE_SZ
  // Linux: a bigger pipe, fewer trips between the two processes; the default
  // also works.
  fcntl(pipe_fds[1], F_SETPIPE_SZ, 1 << 20);
#endif
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);  // our end only: ffmpeg reads as usual
  s.messages = std::tmpfile();
  const int child_in = HighCopy(pipe_fds[0]);
  const int child_err = s.messages ? HighCopy(fileno(s.messages)) : -1;
  const int child_out = HighCopy(fileno(output));
  close(pipe_fds[0]);
  s.input = pipe_fds[1];

  int spawn_error = errno;
  if (child_in >= 0 && child_err >= 0 && child_out >= 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_in, 0);
    posix_spawn_file_actions_adddup2(&actions, child_err, 2);
    posix_spawn_file_actions_adddup2(&actions, child_out, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // we ignore it while recording; ffmpeg must not
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    spawn_error = posix_spawnp(&s.pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  for (int fd : {child_in, child_err, child_out}) {
    if (fd >= 0) close(fd);
  }
  if (spawn_error != 0) {
    s.pid = -1;
    s.CloseInput();
    *error = "cannot start '" + arguments[0] + "': " + std::strerror(spawn_error) +
             " (recording needs ffmpeg: install Debian's ffmpeg package, or name the program in CURVESHOW_FFMPEG)";
    return false;
  }
  return true;
}

bool FfmpegProcess::Send(const std::uint8_t* data, std::size_t size, const StopRequest& stop) {
  State& s = *state_;
  if (s.input < 0) return false;
  // The pipe does not block: an ffmpeg that stops reading must neither hang
  // the recording nor keep an interrupt from being answered at once.
  auto last_taken = std::chrono::steady_clock::now();
  while (size > 0) {
    if (stop.requested()) return false;
    const ssize_t written = write(s.input, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      last_taken = std::chrono::steady_clock::now();
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (std::chrono::steady_clock::now() - last_taken > std::chrono::seconds(kStallSeconds)) {
        Abort();
        s.error = "ffmpeg stopped reading frames (it took none for " + std::to_string(kStallSeconds) + " s)";
        return false;
      }
      pollfd writable{s.input, POLLOUT, 0};
      poll(&writable, 1, 50);  // a signal cuts it short
      continue;
    }
    // ffmpeg has gone (EPIPE): it says why on its standard error, or its
    // wait status does.
    s.CloseInput();
    int status = 0;
    while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
    s.pid = -1;
    const std::string says = WIFSIGNALED(status) ? std::string() : s.FfmpegSays();
    s.error = "ffmpeg stopped taking frames: " + (says.empty() ? HowItEnded(status) : says);
    return false;
  }
  return true;
}

bool FfmpegProcess::Complete(const StopRequest& stop, std::string* error) {
  State& s = *state_;
  s.CloseInput();
  if (s.pid < 0) {
    *error = s.error.empty() ? "ffmpeg is not running" : s.error;
    return false;
  }
  // Poll rather than block, so that a Ctrl-C while ffmpeg encodes the frames
  // it still holds is answered at once.
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(s.pid, &status, WNOHANG, &usage);
    if (done == s.pid) break;
    if (done < 0 && errno != EINTR) {
      *error = std::string("cannot wait for ffmpeg: ") + std::strerror(errno);
      Abort();
      return false;
    }
    if (stop.requested()) {
      Abort();
      error->clear();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  s.pid = -1;
  s.cpu_seconds = CpuSeconds(usage);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  const std::string says = WIFSIGNALED(status) ? std::string() : s.FfmpegSays();
  *error = "ffmpeg failed: " + (says.empty() ? HowItEnded(status) : says);
  return false;
}

void FfmpegProcess::Abort() {
  State& s = *state_;
  s.CloseInput();
  if (s.pid > 0) {
    kill(s.pid, SIGKILL);
    int status = 0;
    while (waitpid(s.pid, &status, 0) < 0 && errno == EINTR) {
    }
    s.pid = -1;
  }
  if (s.messages) {
    std::fclose(s.messages);
    s.messages = nullptr;
  }
}

}  // namespace curveshow
