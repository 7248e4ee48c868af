#include "library/chains.h"

#include <utility>

#include "core/text.h"
#include "library/library_tab_texts.h"
#include "platform/platform.h"
#include "script/script_library.h"
#include "state/remind.h"

namespace qzr {

namespace t = library_tab_texts;

Chains::Chains(Platform& platform, std::string path, std::vector<Chain> chains)
    : platform_(platform), path_(std::move(path)), chains_(std::move(chains)) {}

void Chains::save() {
  if (!write_chains(platform_.files(), platform_.codec(), path_, chains_)) remind(platform_.ui(), t::kChainsNotSaved);
}

std::optional<std::string> Chains::name_problem(const std::string& name, std::optional<size_t> renamed) {
  if (auto problem = chain_name_problem(platform_.codec(), name)) return problem;
  // Names ignore letter case, as sections do.
  for (size_t i = 0; i < chains_.size(); ++i)
    if (i != renamed && equals_ascii_nocase(chains_[i].name, name)) return std::string(t::kChainTaken);
  return std::nullopt;
}

void Chains::add(const std::string& name) {
  chains_.push_back({name, {}});
  save();
}

void Chains::rename(size_t chain, const std::string& name) {
  chains_[chain].name = name;
  save();
}

void Chains::erase(size_t chain) {
  chains_.erase(chains_.begin() + static_cast<std::ptrdiff_t>(chain));
  save();
}

void Chains::add_step(size_t chain, ChainStep step) {
  chains_[chain].steps.push_back(std::move(step));
  save();
}

void Chains::erase_step(size_t chain, size_t step) {
  std::vector<ChainStep>& steps = chains_[chain].steps;
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(step));
  save();
}

void Chains::swap_steps(size_t chain, size_t a, size_t b) {
  std::swap(chains_[chain].steps[a], chains_[chain].steps[b]);
  save();
}

void Chains::set_count(size_t chain, size_t step, int32_t count) {
  chains_[chain].steps[step].count = count;
  save();
}

std::vector<std::string> Chains::names_using(const std::string& script) const {
  std::vector<std::string> names;
  for (const Chain& chain : chains_) {
    for (const ChainStep& step : chain.steps) {
      if (!same_script(step.name, script)) continue;
      names.push_back(chain.name);
      break;
    }
  }
  return names;
}

void Chains::script_renamed(const std::string& from, const std::string& to) {
  bool changed = false;
  for (Chain& chain : chains_) {
    for (ChainStep& step : chain.steps) {
      if (!same_script(step.name, from)) continue;
      step.name = to;
      changed = true;
    }
  }
  if (changed) save();
}

void Chains::script_removed(const std::string& script) {
  bool changed = false;
  for (Chain& chain : chains_)
    changed |= std::erase_if(chain.steps, [&](const ChainStep& s) { return same_script(s.name, script); }) > 0;
  if (changed) save();
}

}  // namespace qzr
