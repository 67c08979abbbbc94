#include "common/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace rf::testing {

SmallDisk::SmallDisk(size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  // Page by page, then byte by byte into the last page a short write left.
  for (size_t size : {block.size(), size_t{1}})
    while (::write(fd, block.data(), size) > 0) {
    }
  ::close(fd);
}

void SmallDisk::Free() {
  ::unlink((folder_ / "filler").c_str());
}

}  // namespace rf::testing
