/*
 * Passes a failed check to the handler kept in a function-local static, or prints it to stderr and
 * aborts when none is installed.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace rf {
namespace {
AssertHandler& Handler() {
  static AssertHandler h;
  return h;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler next) {
  AssertHandler previous = std::move(Handler());
  Handler() = std::move(next);
  return previous;
}

void AssertFailed(const char* expr, const char* message, const char* file, int line) {
  if (Handler()) {
    // A handler that returns lets the caller run on past the failed check.
    Handler()(expr, message, file, line);
    return;
  }
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, expr, message);
  std::abort();
}

}  // namespace rf
