#pragma once
// Programmer-error checks. A failed check calls the installed handler (default: print and abort);
// tests install a throwing handler to observe it. Bad data never goes through here: it is logged
// and replaced by a safe default instead.
#include <functional>

namespace rf {

using AssertHandler =
    std::function<void(const char* expr, const char* message, const char* file, int line)>;

// Installs `handler` and returns the previous one. An empty handler restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expr, const char* message, const char* file, int line);

}  // namespace rf

#define RF_ASSERT(expr, message)                                         \
  do {                                                                   \
    if (!(expr)) ::rf::AssertFailed(#expr, message, __FILE__, __LINE__); \
  } while (false)
