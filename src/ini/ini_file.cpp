#include "ini/ini_file.h"

#include <optional>

#include "core/errors.h"
#include "ini/file_encoding.h"
#include "ini/ini_file_internal.h"
#include "platform/codec.h"

namespace qzr {

IniFile::IniFile(FileSystem& files, TextCodec& codec, std::string path, Writes writes,
                 size_t kept_whole_up_to)
    : files_(files),
      codec_(codec),
      path_(std::move(path)),
      writes_(writes),
      kept_whole_up_to_(kept_whole_up_to),
      index_(std::make_unique<Index>()) {}

IniFile::~IniFile() = default;

namespace {

// ASCII is the same bytes in UTF-8 and code page 936: no conversion (the watcher's keys are read
// thousands of times a tick, and each conversion is two calls into the system).
bool ascii(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::optional<std::string> IniFile::encode_name(const std::string& utf8) {
  if (ascii(utf8)) return utf8;
  if (ini::is_unicode(index_->encoding)) {
    if (ini::is_unicode_text(utf8)) return utf8;
    return std::nullopt;  // bytes that no character makes cannot be in the file
  }
  return codec_.to_cp936(utf8);
}

std::string IniFile::decode(std::string text) {
  if (ini::is_unicode(index_->encoding) || ascii(text)) return text;
  return codec_.from_cp936(text);
}

std::string IniFile::encode_for_write(const std::string& utf8) {
  if (auto bytes = encode_name(utf8)) return *bytes;
  throw AppError("“" + utf8 + "”中有代码页 936 无法表示的字符，无法写入 " + path_);
}

void IniFile::refuse_write() {
  index_->state = Index::State::Unknown;  // a failed write may have changed the file
  throw AppError("Unable to write to " + path_);
}

}  // namespace qzr
