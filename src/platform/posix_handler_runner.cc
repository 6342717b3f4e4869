// Handler programs started as child processes, without a shell.
#include "platform/posix_handler_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix_dos_name.h"

extern char** environ;

namespace dravolin {

namespace {

std::uint16_t StatusOfSpawnError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kHandlerNotFound;
    case ENOMEM:
    case EAGAIN:
      return kHandlerNoMemory;
    default:
      // ENOEXEC and EACCES above all: the file is there but is no program
      // this system can start.
      return kHandlerBadFormat;
  }
}

}  // namespace

std::uint16_t PosixHandlerRunner::RunHandler(std::string_view path, std::uint16_t code,
                                               std::string_view text) {
  std::string dosPath(path);
  if (dosPath.find('.') == std::string::npos) dosPath += ".OVL";
  std::string hostPath = ResolveExisting(TranslateDosName(dosPath));
  if (hostPath.empty()) return kHandlerNotFound;

  std::string codeArgument = std::to_string(code);
  std::string textArgument(text);
  char* argv[] = {hostPath.data(), codeArgument.data(), textArgument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return kHandlerNoMemory;
  int error = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  if (error == 0) error = posix_spawn(&child, hostPath.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return StatusOfSpawnError(error);

  // The handler's own exit status means nothing to the report.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return kHandlerRan;
}

}  // namespace dravolin
