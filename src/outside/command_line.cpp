#include "outside/command_line.h"

#include <limits>

#include "core/text.h"
#include "outside/outside_texts.h"
#include "platform/codec.h"
#include "script/script_library.h"

namespace qzr {

namespace {

namespace t = outside_texts;

// Decimal digits only: a sign, blanks or hexadecimal in a scheduled command are a typing error.
std::optional<int32_t> read_number(const std::string& text, int32_t max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return static_cast<int32_t>(value);
}

struct Reader {
  const std::vector<std::string>& args;
  TextCodec& codec;
  size_t at = 0;
  std::string problem;

  bool fail(std::string why) {
    if (problem.empty()) problem = std::move(why);
    return false;
  }
  std::optional<std::string> value(const std::string& option) {
    if (at >= args.size()) {
      fail(option + t::kNeedsValue);
      return std::nullopt;
    }
    return args[at++];
  }
};

bool set_action(Reader& r, Command& c, CommandAction action, const std::string& option) {
  if (c.action != CommandAction::None) return r.fail(t::kTwoActions + option);
  c.action = action;
  return true;
}

bool read_name(Reader& r, Command& c, const std::string& option) {
  std::optional<std::string> name = r.value(option);
  if (!name) return false;
  if (const std::optional<std::string> problem = script_name_problem(*name))
    return r.fail(option + " " + *name + "：" + *problem);
  // A chain is a section of jb_chain.ini: a "]" would end its name there.
  if (c.action == CommandAction::Chain && section_name_problem(r.codec, *name) == SectionNameProblem::ClosingBracket)
    return r.fail(option + " " + *name + t::kNotAChainName);
  if (!r.codec.to_cp936(*name)) return r.fail(option + " " + *name + t::kNotInCodePage);
  c.name = *name;
  return true;
}

bool read_limited(Reader& r, std::optional<int32_t>& into, const std::string& option, int32_t max) {
  if (into) return r.fail(option + t::kGivenTwice);
  std::optional<std::string> text = r.value(option);
  if (!text) return false;
  into = read_number(*text, max);
  if (!into) return r.fail(option + " " + *text + t::kNotANumber + std::to_string(max) + t::kNotANumberEnd);
  return true;
}

bool read_flag(Reader& r, bool& flag, const std::string& option) {
  if (flag) return r.fail(option + " given twice");
  flag = true;
  return true;
}

bool read_option(Reader& r, Command& c) {
  const std::string& arg = r.args[r.at++];
  const std::string option = to_lower_ascii(arg);
  if (option.size() < 2 || option[0] != '/') return r.fail(t::kNotAnOption + arg);
  if (option == "/play") return set_action(r, c, CommandAction::Play, arg) && read_name(r, c, arg);
  if (option == "/chain") return set_action(r, c, CommandAction::Chain, arg) && read_name(r, c, arg);
  if (option == "/scratch") return set_action(r, c, CommandAction::Scratch, arg);
  if (option == "/stop") return set_action(r, c, CommandAction::Stop, arg);
  if (option == "/count") return read_limited(r, c.count, arg, std::numeric_limits<int32_t>::max());
  if (option == "/speed") return read_limited(r, c.speed, arg, kCommandSpeedMax);
  if (option == "/wait") return read_flag(r, c.wait, arg);
  if (option == "/hide") return read_flag(r, c.hide, arg);
  if (option == "/exit") return read_flag(r, c.exit_after, arg);
  return r.fail(t::kUnknownOption + arg);
}

// What the options ask must fit the action.
std::string mismatch(const Command& c) {
  const bool plays = c.action == CommandAction::Play || c.action == CommandAction::Scratch || c.action == CommandAction::Chain;
  if (!plays && (c.count || c.speed)) return t::kCountNeedsPlay;
  if (!plays && c.exit_after) return t::kExitNeedsPlay;
  if (c.action == CommandAction::None && c.wait) return t::kWaitNeedsAction;
  if (c.action == CommandAction::Stop && c.hide) return t::kStopHides;
  return {};
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args, TextCodec& codec) {
  Reader r{args, codec};
  Command c;
  while (r.at < args.size())
    if (!read_option(r, c)) return {std::nullopt, r.problem};
  std::string why = mismatch(c);
  if (!why.empty()) return {std::nullopt, why};
  return {c, {}};
}

std::vector<std::string> command_arguments(const Command& c) {
  std::vector<std::string> args;
  switch (c.action) {
    case CommandAction::Play:
      args = {"/play", c.name};
      break;
    case CommandAction::Chain:
      args = {"/chain", c.name};
      break;
    case CommandAction::Scratch:
      args = {"/scratch"};
      break;
    case CommandAction::Stop:
      args = {"/stop"};
      break;
    case CommandAction::None:
      break;
  }
  if (c.count) args.insert(args.end(), {"/count", std::to_string(*c.count)});
  if (c.speed) args.insert(args.end(), {"/speed", std::to_string(*c.speed)});
  if (c.wait) args.push_back("/wait");
  if (c.hide) args.push_back("/hide");
  if (c.exit_after) args.push_back("/exit");
  return args;
}

}  // namespace qzr
