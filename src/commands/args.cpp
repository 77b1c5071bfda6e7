/*
 * Checks a command's JSON arguments against its declared keys and types, then reads them.
 * check_args walks the specs in order and stops at the first refusal. The Args getters rely on
 * that check and read without testing types again, and both sides treat null as absent.
 */
#include "commands/args.h"

#include <fmt/format.h>

#include <limits>

namespace vantrel::commands {

namespace {

bool has_type(const Json& value, ArgType type) {
  switch (type) {
    case ArgType::text:
      return value.is_string();
    case ArgType::boolean:
      return value.is_boolean();
    case ArgType::u64:
      // A non-negative signed integer also counts, so JSON built from an int, such as Json(5), is
      // accepted.
      return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
    case ArgType::i32:
      // Unsigned is tested first, because reading a value above INT64_MAX as int64 would wrap. For
      // example, 3000000000 is refused here, -5 passes the signed branch, and 1.0 is a float and
      // fails both.
      if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
      if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
      }
      return false;
    case ArgType::number:
      return value.is_number();
  }
  return false;
}

std::string_view type_name(ArgType type) {
  switch (type) {
    case ArgType::text:
      return "текст";
    case ArgType::boolean:
      return "true или false";
    case ArgType::u64:
      return "целое число от 0 до 2^64-1";
    case ArgType::i32:
      return "целое 32-битное число";
    case ArgType::number:
      return "число";
  }
  return "?";
}

Error argument_error(std::string_view command, std::string_view reason) {
  return Error{fmt::format("Неверные аргументы команды {}: {}", command, reason), ErrorCode::bad_arguments};
}

}  // namespace

Status check_args(std::string_view command, const Json& args, const std::vector<ArgSpec>& specs) {
  if (!args.is_object()) return argument_error(command, "ожидался объект");
  for (const ArgSpec& spec : specs) {
    const auto it = args.find(spec.key);
    // A null counts as absent. A document's NaN, which arrives as null, therefore fails a required
    // key and is skipped for an optional one.
    const bool absent = it == args.end() || it->is_null();
    if (absent) {
      if (spec.optional) continue;
      return argument_error(command, fmt::format("нет ключа {}", spec.key));
    }
    if (!has_type(*it, spec.type)) {
      return argument_error(command, fmt::format("ключ {}: нужно {}", spec.key, type_name(spec.type)));
    }
  }
  return success();
}

const Json* Args::find(std::string_view key) const {
  const auto it = object_.find(key);
  return it == object_.end() || it->is_null() ? nullptr : &*it;
}

std::string Args::text(std::string_view key) const {
  // find is not tested for null here, so the key must be a required one that check_args accepted;
  // the same holds for u64, i32 and number.
  return find(key)->get<std::string>();
}

std::optional<std::string> Args::optional_text(std::string_view key) const {
  const Json* value = find(key);
  return value ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

bool Args::boolean(std::string_view key) const {
  const Json* value = find(key);
  // A missing or null key reads as false.
  return value != nullptr && value->get<bool>();
}

std::uint64_t Args::u64(std::string_view key) const {
  return find(key)->get<std::uint64_t>();
}

std::int32_t Args::i32(std::string_view key) const {
  return find(key)->get<std::int32_t>();
}

double Args::number(std::string_view key) const {
  return find(key)->get<double>();
}

std::optional<double> Args::optional_number(std::string_view key) const {
  const Json* value = find(key);
  return value ? std::optional<double>(value->get<double>()) : std::nullopt;
}

}  // namespace vantrel::commands
