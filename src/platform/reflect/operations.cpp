/*
 * Keeps one process-wide table from operation name to function and accepted argument count, and
 * runs calls against it. Parse only turns text into a BoundCall and never looks at the table;
 * Check compares a call with the table, and Invoke repeats that check before running. A call may
 * therefore be parsed before its operation is registered.
 */
#include "platform/reflect/operations.h"

#include <map>

#include "platform/core/log.h"

namespace rf::operations {
namespace {
struct Entry {
  Fn fn;
  Arity arity;
};
std::map<std::string, Entry>& Table() {
  // Built on first use, so Register also works from another file's static initialisers.
  static std::map<std::string, Entry> t;
  return t;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  std::string t = s.substr(a, b - a + 1);
  // One matching pair of quotes is removed after the outer blanks, so blanks inside the quotes are
  // kept; a lone quote character stays.
  if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
    t = t.substr(1, t.size() - 2);
  return t;
}
}  // namespace

// A second registration under the same name replaces the first.
void Register(const std::string& name, Fn fn, Arity arity) {
  Table()[name] = {std::move(fn), arity};
}

bool Exists(const std::string& name) {
  return Table().count(name) != 0;
}

bool Check(const BoundCall& call, std::string& why) {
  auto it = Table().find(call.name);
  if (it == Table().end()) {
    why = "no operation named \"" + call.name + "\"";
    return false;
  }
  const Arity a = it->second.arity;
  if (call.args.size() >= a.min && call.args.size() <= a.max) return true;
  const std::string wanted =
      a.max == 0       ? "no arguments"
      : a.min == a.max ? std::to_string(a.min) + " argument(s)"
                       : std::to_string(a.min) + " to " + std::to_string(a.max) + " arguments";
  why = "\"" + call.name + "\" takes " + wanted + ", given " + std::to_string(call.args.size());
  return false;
}

bool Invoke(const BoundCall& call) {
  std::string why;
  if (!Check(call, why)) {
    log::Error(why);
    return false;
  }
  Table().find(call.name)->second.fn(call.args);
  return true;
}

bool Parse(const std::string& text, BoundCall& out) {
  out = {};
  const size_t open = text.find('(');
  if (open == std::string::npos) {
    out.name = Trim(text);
    return !out.name.empty();
  }
  if (text.back() != ')') return false;
  out.name = Trim(text.substr(0, open));
  // With '(' found and ')' last, the length cannot fall below zero: "Go(a, b)" has open 2 and size
  // 8, which leaves the 4 characters "a, b".
  const std::string inner = text.substr(open + 1, text.size() - open - 2);
  size_t start = 0;
  // A blank list gives no arguments, but "a," gives "a" and an empty one, since start may equal
  // the size.
  while (start <= inner.size() && !Trim(inner).empty()) {
    const size_t comma = inner.find(',', start);
    out.args.push_back(Trim(inner.substr(start, comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out.name.empty();
}

}  // namespace rf::operations
