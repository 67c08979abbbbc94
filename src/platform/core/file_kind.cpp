/*
 * Turns the type bits of a stat mode into a phrase for error messages; whatever matches no test,
 * symbolic links included, gets the last one.
 */
#include "platform/core/file_kind.h"

#include <sys/stat.h>

namespace rf {

std::string FileKindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace rf
