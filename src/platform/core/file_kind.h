#pragma once
// What a path holds when it is not the regular file a writer expects ("a FIFO", "a folder", ...),
// for the messages of the stores that refuse to open anything else.
#include <sys/types.h>

#include <string>

namespace rf {

std::string FileKindOf(mode_t mode);

}  // namespace rf
