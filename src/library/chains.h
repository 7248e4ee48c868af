#pragma once
// The program's chains: the one owner of what jb_chain.ini holds while the program runs. Every
// change is saved at once through one save, which says on a reminder box when the file could
// not be written (the change stays, and the next save writes it).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/chain_format.h"

namespace qzr {

class Platform;

class Chains {
 public:
  // chains: as read from the file at path, which every save replaces.
  Chains(Platform& platform, std::string path, std::vector<Chain> chains);

  const std::vector<Chain>& all() const { return chains_; }
  size_t size() const { return chains_.size(); }
  const Chain& at(size_t chain) const { return chains_[chain]; }

  // Why a typed name cannot be a new chain's, or nothing. renamed: the chain that is to take the
  // name, which may change its own name's letter case.
  std::optional<std::string> name_problem(const std::string& name, std::optional<size_t> renamed = std::nullopt);
  // A new chain without steps, after the others.
  void add(const std::string& name);
  // The chain has the name from now on, its steps and its place kept.
  void rename(size_t chain, const std::string& name);
  void erase(size_t chain);
  void add_step(size_t chain, ChainStep step);
  void erase_step(size_t chain, size_t step);
  void swap_steps(size_t chain, size_t a, size_t b);
  void set_count(size_t chain, size_t step, int32_t count);

  // The chains with a step that plays the script (names compare as section names do).
  std::vector<std::string> names_using(const std::string& script) const;
  // The script's steps follow a rename, or go with a delete; saved when any changed.
  void script_renamed(const std::string& from, const std::string& to);
  void script_removed(const std::string& script);

 private:
  void save();

  Platform& platform_;
  std::string path_;
  std::vector<Chain> chains_;
};

}  // namespace qzr
