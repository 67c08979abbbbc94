// rowfire prefs: reads and writes the player's preference store, typed by the game's key table.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "app/commands.h"
#include "economy/incremental.h"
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

// Floats at their shortest form that reads back as the same float: 1234567.5, not 1.23457e+06.
std::string Show(const rf::PrefEntry& e) {
  if (auto* i = std::get_if<int>(&e.value)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&e.value)) return fmt::format("{}", *f);
  return std::get<std::string>(e.value);
}

// One row a line, tab-separated: a tab, a line break or a backslash inside a key or a text would
// otherwise print as rows of its own, so they and every other control byte are escaped.
std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
          out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
          out += c;
    }
  }
  return out;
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

std::string KnownKeys() {
  std::string names;
  for (const std::string& key : FixedKeyNames()) names += key + ", ";
  return names + "and Inc<ID>Level, Inc<ID>Cost for an upgrade ID (" + kDamageId + ", " +
         kFireRateId + ", " + kRangeId + ", " + kIncomeId + ")";
}

// The value as the key's type reads it; empty, with the message printed, when it is none.
std::optional<rf::PrefValue> Parse(const std::string& key, rf::PrefType type,
                                   const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (type == rf::PrefType::Int) {
    int v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc() && end == last) return v;
  } else if (type == rf::PrefType::Float) {
    float v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (ec == std::errc() && end == last && std::isfinite(v)) return v;
  } else {
    return text;
  }
  std::fprintf(stderr, "rowfire prefs: \"%s\" takes %s, not \"%s\"\n", key.c_str(),
               KeyTakes(key).c_str(), text.c_str());
  return std::nullopt;
}

// What the game would refuse to read is refused here too, with what the key takes.
int Set(rf::PrefsStore& store, const std::string& key, const std::string& text) {
  const std::optional<rf::PrefRule> rule = KeyRule(key);
  if (!rule) {
    std::fprintf(stderr, "rowfire prefs: unknown key \"%s\"; the known keys are %s\n", key.c_str(),
                 KnownKeys().c_str());
    return 2;
  }
  const std::optional<rf::PrefValue> value = Parse(key, rule->type, text);
  if (!value) return 2;
  if (const std::string why = WhyUnusable(key, *value); !why.empty()) {
    std::fprintf(stderr, "rowfire prefs: \"%s\" takes %s; \"%s\" %s\n", key.c_str(),
                 KeyTakes(key).c_str(), text.c_str(), why.c_str());
    return 2;
  }
  const std::string what = "\"" + key + "\"";
  if (auto* i = std::get_if<int>(&*value)) return Stored(store, what, store.SetInt(key, *i));
  if (auto* f = std::get_if<float>(&*value)) return Stored(store, what, store.SetFloat(key, *f));
  return Stored(store, what, store.SetString(key, std::get<std::string>(*value)));
}

// Nothing could be read: an empty list would look like a fresh store.
bool Readable(const rf::PrefsStore& store) {
  const rf::PrefsStatus status = store.Status();
  if (status.mode != rf::PrefsMode::Unsaved) return true;
  std::fprintf(stderr, "rowfire prefs: cannot read the store '%s': %s\n",
               rf::PrefsStore::DefaultPath().c_str(), status.reason.c_str());
  return false;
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
    if (!Readable(*store)) return 1;
    for (const auto& e : store->List())
      std::printf("%s\t%s\t%s\n", Escaped(e.key).c_str(), TypeName(e.type()),
                  Escaped(Show(e)).c_str());
    return 0;
  }
  if (verb == "reset") return Stored(*store, "the reset", store->DeleteAll());
  if (verb == "set") return Set(*store, args[1], args[2]);
  if (!Readable(*store)) return 1;
  for (const auto& e : store->List())
    if (e.key == args[1]) {
      std::printf("%s\n", Show(e).c_str());
      return 0;
    }
  std::fprintf(stderr, "rowfire prefs: \"%s\" is not stored\n", args[1].c_str());
  return 1;
}

}  // namespace rowfire::app
