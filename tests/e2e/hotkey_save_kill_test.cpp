// Killing the program at random moments of a save in the hotkey settings window, and while its
// replace is under way: option.ini is left with every old key or every new one, never torn, and
// no temporary file of a cut-short replace survives the next start.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "driver/combo_box.h"
#include "driver/cp936.h"
#include "driver/handled.h"
#include "driver/qzr_process.h"
#include "driver/script_file.h"
#include "driver/windows_of.h"
#include "platform/win32/wide.h"

namespace qzr::e2e {
namespace {

namespace fs = std::filesystem;

// The save's six keys, in the order the window writes them, with the list that sets each.
struct SavedKey {
  const char* section;
  const char* key;
  const char* list;
  const char* old_value;
  const char* new_value;
};
constexpr std::array<SavedKey, 6> kKeys{{{"ma", "a", "cb_ma", "F9", "F7"},
                                        {"mo", "a", "cb_mo", "F10", "F8"},
                                        {"start", "Z", "ComboBox_sta", "ALT", "SHIFT"},
                                        {"start", "D", "ComboBox_a", "P", "F2"},
                                        {"stop", "Z", "ComboBox_sto", "CTRL", "CTRL"},
                                        {"stop", "D", "ComboBox_o", "B", "5"}}};

// A settings file of about 2 MB (a long section of the user's own before the hotkeys), so that
// the replace takes long enough under Wine for kills to land while its temporary file exists.
const std::string& filler() {
  static const std::string text = [] {
    std::string t = "[notes]\r\n";
    for (int i = 0; t.size() < 2'000'000; ++i) t += "n" + std::to_string(i) + "=kept as the user wrote it\r\n";
    return t;
  }();
  return text;
}

// option.ini before the save (old) or after it.
std::string option_ini(bool saved) {
  auto value = [&](size_t i) { return std::string(saved ? kKeys[i].new_value : kKeys[i].old_value); };
  return to_cp936(filler() + "[start]\r\nZ=" + value(2) + "\r\nD=" + value(3) + "\r\n[stop]\r\nZ=" + value(4) +
                  "\r\nD=" + value(5) + "\r\n[ma]\r\na=" + value(0) + "\r\n[mo]\r\na=" + value(1) + "\r\n");
}

bool is_our_temporary(const std::wstring& name) {
  return name.find(L".~qzr") != std::wstring::npos && name.size() > 4 && name.ends_with(L".tmp");
}

// The temporary files in the program's folder and its script folder, with their bytes.
std::vector<ProgramFile> temporaries_in(const std::wstring& folder) {
  std::vector<ProgramFile> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::wstring name = entry.path().filename().wstring();
    if (!entry.is_regular_file() || !is_our_temporary(name)) continue;
    found.push_back({win32::narrow(name), read_bytes(entry.path().wstring()).value_or("")});
  }
  return found;
}

// Cheaper than temporaries_in: for a look while the program writes.
bool temporary_present(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*.~qzr*.tmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return true;
}

void kill(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  ASSERT_TRUE(process);
  TerminateProcess(process, 9);
  ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
}

// Opens the settings window, chooses the new keys and presses "确定". The press is posted: the
// save runs after this returns. Returns the window.
HWND start_save(QzrProcess& qzr) {
  HWND open = qzr.control("SpeedButton7");
  EXPECT_TRUE(open);
  if (!open) return nullptr;
  PostMessageW(open, BM_CLICK, 0, 0);
  HWND window = nullptr;
  EXPECT_TRUE(wait_until([&] { return (window = visible_top_level_window(qzr.pid(), L"TForm_hkset")) != nullptr; }))
      << qzr.state();
  if (!window) return nullptr;
  // The lists take the stored choice in the show handler: choose after it.
  EXPECT_TRUE(posts_handled(qzr)) << qzr.state();
  for (const auto& w : kKeys)
    EXPECT_TRUE(select_combo_item(find_control(window, w.list), w.new_value)) << w.list << " has no " << w.new_value;
  PostMessageW(find_control(window, "SpeedButton_open"), BM_CLICK, 0, 0);
  return window;
}

TEST(HotkeySaveKill, AKillLeavesEveryOldKeyOrEveryNewOneAndNoTemporarySurvives) {
  // Not killed: the save stores every key, and its length sets the moments of the kills.
  double save_ms = 0;
  {
    QzrProcess qzr({{"option.ini", option_ini(false)}});
    ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
    HWND window = start_save(qzr);
    ASSERT_TRUE(window);
    const auto posted = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, 30s)) << qzr.state();
    save_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count();
    ASSERT_TRUE(posts_handled(qzr)) << qzr.state();
    ASSERT_EQ(read_bytes(qzr.folder() + L"\\option.ini"), std::optional<std::string>(option_ini(true)))
        << "the save did not store the new keys";
  }

  constexpr int kTrials = 50;
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> moment(0.0, save_ms * 1.2);
  // What each kill found: the old file with no temporary file beside it (the replace had not
  // begun), a temporary file (it was under way), the new file (it was done).
  struct Landed {
    int before = 0, during = 0, after = 0;
  };
  Landed at_random, aimed;
  std::vector<ProgramFile> carried;  // the temporaries the last kill left, for the next start
  for (int trial = 0; trial <= kTrials; ++trial) {
    SCOPED_TRACE(testing::Message() << "trial " << trial << ", seed " << seed);
    std::vector<ProgramFile> files{{"option.ini", option_ini(false)}};
    files.insert(files.end(), carried.begin(), carried.end());
    QzrProcess qzr(files);
    ASSERT_TRUE(qzr.wait_ready()) << qzr.state();
    // The start has removed what the kill before left.
    for (const auto& t : temporaries_in(qzr.folder())) ADD_FAILURE() << t.name << " survived the start";
    if (trial == kTrials) break;

    HWND window = start_save(qzr);
    ASSERT_TRUE(window);
    const bool random_moment = trial % 2 == 0;
    if (random_moment) {
      Sleep(static_cast<DWORD>(moment(random)));  // the moment of the kill, not a wait for a result
    } else {
      // The replace is a few milliseconds of the save, seldom met at a random moment: every
      // other kill comes as soon as its temporary file shows (or the save has ended).
      wait_until([&] { return temporary_present(qzr.folder()) || !IsWindowVisible(window); }, 30s, 0ms);
    }
    ASSERT_NO_FATAL_FAILURE(kill(qzr.pid()));
    const auto bytes = read_bytes(qzr.folder() + L"\\option.ini");
    ASSERT_TRUE(bytes) << "option.ini is gone";
    const bool saved = *bytes == option_ini(true);
    ASSERT_TRUE(saved || *bytes == option_ini(false))
        << "a torn option.ini of " << bytes->size() << " bytes, settings part:\n"
        << (bytes->size() > filler().size() ? bytes->substr(filler().size()) : *bytes);
    carried = temporaries_in(qzr.folder());
    Landed& landed = random_moment ? at_random : aimed;
    if (!carried.empty())
      ++landed.during;
    else if (saved)
      ++landed.after;
    else
      ++landed.before;
  }
  for (const auto& [kind, landed] :
       {std::pair{"at random moments", at_random}, {"on seeing the temporary file", aimed}})
    std::printf("save of %.0f ms, kills %s: %d landed before the replace, %d while our temporary file existed, "
                "%d after the replace\n",
                save_ms, kind, landed.before, landed.during, landed.after);
  EXPECT_GT(at_random.during + aimed.during, 0) << "no kill landed while the replace's temporary file existed";
}

}  // namespace
}  // namespace qzr::e2e
