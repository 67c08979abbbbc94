// rowfire prefs: reads and writes the player's preference store, typed by the game's key table.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/commands.h"
#include "framework/dp_manager.h"
#include "platform/prefs/prefs_store.h"

namespace rowfire::app {
namespace {

const char* TypeName(rf::PrefType t) {
  switch (t) {
    case rf::PrefType::Int:
      return "int";
    case rf::PrefType::Float:
      return "float";
    case rf::PrefType::String:
      return "string";
  }
  return "?";
}

std::string Show(const rf::PrefEntry& e) {
  if (auto* i = std::get_if<int>(&e.value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&e.value)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
    return buf;
  }
  return std::get<std::string>(e.value);
}

// A write that did not reach the file is dropped, so that it cannot land later when the store
// closes after the tool has already said it failed.
int Stored(rf::PrefsStore& store, const std::string& what, bool saved) {
  if (saved) return 0;
  std::fprintf(stderr, "rowfire prefs: %s was not stored: %s\n", what.c_str(),
               store.Status().reason.c_str());
  store.DiscardUnsaved();
  return 1;
}

// A number the game would refuse to read is refused here too, with the range it takes.
bool InRange(const rf::PrefRule& rule, double v, const std::string& key, const std::string& text) {
  if (v >= rule.min && v <= rule.max) return true;
  std::fprintf(stderr, "rowfire prefs: \"%s\" takes %s, not \"%s\"\n", key.c_str(),
               fmt::format("{} to {}", rule.min, rule.max).c_str(), text.c_str());
  return false;
}

int Set(rf::PrefsStore& store, const std::string& key, const std::string& text) {
  const std::optional<rf::PrefRule> rule = KeyRule(key);
  if (!rule) {
    std::fprintf(stderr, "rowfire prefs: unknown key \"%s\"\n", key.c_str());
    return 2;
  }
  const std::string what = "\"" + key + "\"";
  if (rule->type == rf::PrefType::Int) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
      std::fprintf(stderr, "rowfire prefs: \"%s\" takes a whole number, not \"%s\"\n", key.c_str(),
                   text.c_str());
      return 2;
    }
    if (!InRange(*rule, v, key, text)) return 2;
    return Stored(store, what, store.SetInt(key, v));
  }
  if (rule->type == rf::PrefType::Float) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
      std::fprintf(stderr, "rowfire prefs: \"%s\" takes a number, not \"%s\"\n", key.c_str(),
                   text.c_str());
      return 2;
    }
    if (!InRange(*rule, v, key, text)) return 2;
    return Stored(store, what, store.SetFloat(key, v));
  }
  return Stored(store, what, store.SetString(key, text));
}

}  // namespace

int PrefsTool(const std::vector<std::string>& args) {
  const std::string verb = args.empty() ? "" : args[0];
  const size_t want = verb == "get" ? 2 : verb == "set" ? 3 : 1;
  if ((verb != "list" && verb != "get" && verb != "set" && verb != "reset") ||
      args.size() != want) {
    std::fprintf(stderr, "usage: rowfire prefs list | get KEY | set KEY VALUE | reset\n");
    return 2;
  }
  auto store = rf::PrefsStore::Open(rf::PrefsStore::DefaultPath());
  if (verb == "list") {
    for (const auto& e : store->List())
      std::printf("%s\t%s\t%s\n", e.key.c_str(), TypeName(e.type()), Show(e).c_str());
    return 0;
  }
  if (verb == "reset") return Stored(*store, "the reset", store->DeleteAll());
  if (verb == "set") return Set(*store, args[1], args[2]);
  for (const auto& e : store->List())
    if (e.key == args[1]) {
      std::printf("%s\n", Show(e).c_str());
      return 0;
    }
  std::fprintf(stderr, "rowfire prefs: \"%s\" is not stored\n", args[1].c_str());
  return 1;
}

}  // namespace rowfire::app
