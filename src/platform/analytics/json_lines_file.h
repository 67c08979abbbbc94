#pragma once
// One local analytics file that every analytics sink of a session appends to: one JSON object a
// line. Lines are written on a background thread, so a slow disk never stalls a frame; lines still
// queued when the last owner lets go are written before the destructor returns. Only a regular
// file is written (a FIFO or a device at the path is refused, never waited on); a batch that does
// not fit on the disk is taken back whole, so the file holds only whole lines. Each kind of failure
// is logged once. Nothing here sends anything off the device.
#include <filesystem>
#include <memory>
#include <string>

namespace rf {

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path file);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Queues one line (a complete JSON object, without the newline). Safe from any thread.
  void Append(std::string line);
  const std::filesystem::path& Path() const;

  // $XDG_DATA_HOME/rowfire/analytics.jsonl (else ~/.local/share/...).
  static std::filesystem::path DefaultPath();
  // Milliseconds since the epoch, the "time_ms" of every line.
  static long long NowMs();

 private:
  struct Writer;
  std::unique_ptr<Writer> writer_;
};

}  // namespace rf
