#include "outside/command_message.h"

namespace qzr {

namespace {

enum class Kind : uint16_t { Command = 1, RunEnd = 2 };

enum Flag : uint8_t { kWait = 1, kHide = 2, kExit = 4, kCount = 8, kSpeed = 16, kAllFlags = 31 };

class Writer {
 public:
  explicit Writer(Kind kind) {
    put(kCommandMagic, 4);
    put(kCommandVersion, 2);
    put(static_cast<uint16_t>(kind), 2);
  }
  void put(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<char>(value >> (8 * i)));
  }
  void put_bytes(const std::string& bytes) { out_ += bytes; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // The header; false when it is not ours, of another version or another kind.
  bool header(Kind kind) {
    uint64_t magic = 0, version = 0, k = 0;
    return get(magic, 4) && magic == kCommandMagic && get(version, 2) && version == kCommandVersion && get(k, 2) &&
           k == static_cast<uint16_t>(kind);
  }
  bool get(uint64_t& value, int bytes) {
    if (in_.size() - at_ < static_cast<size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{static_cast<uint8_t>(in_[at_ + i])} << (8 * i);
    at_ += bytes;
    return true;
  }
  bool get_bytes(std::string& bytes, size_t n) {
    if (in_.size() - at_ < n) return false;
    bytes.assign(in_.substr(at_, n));
    at_ += n;
    return true;
  }
  bool at_end() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  size_t at_ = 0;
};

bool names_something(CommandAction action) { return action == CommandAction::Play || action == CommandAction::Chain; }

}  // namespace

std::string write_command_message(const CommandMessage& m) {
  const Command& c = m.command;
  Writer w(Kind::Command);
  w.put(m.sent_at_ms, 4);
  w.put(m.reply_window, 8);
  w.put(static_cast<uint8_t>(c.action), 1);
  w.put((c.wait ? kWait : 0) | (c.hide ? kHide : 0) | (c.exit_after ? kExit : 0) | (c.count ? kCount : 0) |
            (c.speed ? kSpeed : 0),
        1);
  w.put(static_cast<uint32_t>(c.count.value_or(0)), 4);
  w.put(static_cast<uint32_t>(c.speed.value_or(0)), 4);
  w.put(c.name.size(), 2);
  w.put_bytes(c.name);
  return w.take();
}

std::optional<CommandMessage> read_command_message(std::string_view bytes) {
  Reader r(bytes);
  if (!r.header(Kind::Command)) return std::nullopt;
  uint64_t sent = 0, reply = 0, action = 0, flags = 0, count = 0, speed = 0, name_size = 0;
  if (!r.get(sent, 4) || !r.get(reply, 8) || !r.get(action, 1) || !r.get(flags, 1) || !r.get(count, 4) ||
      !r.get(speed, 4) || !r.get(name_size, 2))
    return std::nullopt;
  if (action > static_cast<uint8_t>(CommandAction::Stop) || (flags & ~uint64_t{kAllFlags}) != 0) return std::nullopt;
  if (name_size > kCommandNameMaxBytes) return std::nullopt;
  CommandMessage m;
  m.sent_at_ms = static_cast<uint32_t>(sent);
  m.reply_window = reply;
  Command& c = m.command;
  c.action = static_cast<CommandAction>(action);
  if (!r.get_bytes(c.name, name_size) || !r.at_end()) return std::nullopt;
  if (names_something(c.action) == c.name.empty()) return std::nullopt;
  c.wait = flags & kWait;
  c.hide = flags & kHide;
  c.exit_after = flags & kExit;
  if (flags & kCount) {
    if (count > 0x7FFFFFFF) return std::nullopt;
    c.count = static_cast<int32_t>(count);
  } else if (count != 0) {
    return std::nullopt;
  }
  if (flags & kSpeed) {
    if (speed > kCommandSpeedMax) return std::nullopt;
    c.speed = static_cast<int32_t>(speed);
  } else if (speed != 0) {
    return std::nullopt;
  }
  return m;
}

std::string write_run_end_message(const RunEndMessage& m) {
  Writer w(Kind::RunEnd);
  w.put(m.run_id, 4);
  w.put(static_cast<uint32_t>(m.code), 4);
  return w.take();
}

std::optional<RunEndMessage> read_run_end_message(std::string_view bytes) {
  Reader r(bytes);
  uint64_t id = 0, code = 0;
  if (!r.header(Kind::RunEnd) || !r.get(id, 4) || !r.get(code, 4) || !r.at_end()) return std::nullopt;
  if (code > static_cast<uint32_t>(ExitCode::TargetLost) || code == exit_value(ExitCode::StartFailed) ||
      code == exit_value(ExitCode::BadArguments))
    return std::nullopt;
  return RunEndMessage{static_cast<uint32_t>(id), static_cast<ExitCode>(code)};
}

namespace {
constexpr intptr_t kAnswerMark = 0x10000000;
}

intptr_t encode_answer(const CommandAnswer& a) {
  return kAnswerMark | static_cast<intptr_t>((a.run_id & kRunIdMax) << 8) | exit_value(a.code);
}

std::optional<CommandAnswer> decode_answer(intptr_t value) {
  if ((value & ~intptr_t{0x0FFFFFFF}) != kAnswerMark) return std::nullopt;
  const int32_t code = static_cast<int32_t>(value & 0xFF);
  if (code != exit_value(ExitCode::Done) && code != exit_value(ExitCode::Missing) &&
      code != exit_value(ExitCode::Refused) && code != exit_value(ExitCode::BadArguments))
    return std::nullopt;
  return CommandAnswer{static_cast<ExitCode>(code), static_cast<uint32_t>((value >> 8) & kRunIdMax)};
}

}  // namespace qzr
