/*
 * Looks up other processes by identifier: one function filters a system-wide snapshot by parent,
 * the other follows pointers through a process's own memory to its command line. That second path
 * goes from the PEB address the system reports, to the parameters block, to a string descriptor,
 * to the text, and each step needs the one before it. A failure shows only as an empty list or an
 * empty optional.
 */
#include "driver/processes.h"

#include <tlhelp32.h>
#include <winternl.h>

namespace qzr::e2e {

namespace {

// Offsets in the 32-bit layouts: PEB.ProcessParameters, RTL_USER_PROCESS_PARAMETERS.CommandLine.
constexpr size_t kPebParameters = 0x10;
constexpr size_t kParametersCommandLine = 0x40;

// `buffer` is an address in the other process, so it can't be dereferenced here, only passed to
// read(). `length` counts bytes, not characters.
struct CommandLineString {  // UNICODE_STRING of a 32-bit process
  USHORT length;
  USHORT maximum;
  DWORD buffer;
};

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

// A partial copy counts as failure, so callers never use a half-filled structure.
bool read(HANDLE process, DWORD address, void* into, size_t bytes) {
  SIZE_T done = 0;
  return ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), into, bytes,
                           &done) &&
         done == bytes;
}

}  // namespace

std::vector<ProcessEntry> child_processes(DWORD parent) {
  std::vector<ProcessEntry> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the structure's size beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snapshot, &entry); ok; ok = Process32NextW(snapshot, &entry))
    if (entry.th32ParentProcessID == parent) found.push_back({entry.th32ProcessID, parent, entry.szExeFile});
  CloseHandle(snapshot);
  return found;
}

std::optional<std::wstring> command_line(DWORD pid) {
  static_assert(sizeof(void*) == 4, "reads the 32-bit layouts from a 32-bit process");
  auto query = reinterpret_cast<QueryProcess>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  if (!query) return std::nullopt;
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (!process) return std::nullopt;
  std::optional<std::wstring> result;
  // Equal flags mean equal bitness: on 32-bit Windows both are FALSE; on 64-bit Windows this
  // process reads TRUE and a 64-bit target FALSE.
  BOOL self_wow = FALSE, other_wow = FALSE;
  IsWow64Process(GetCurrentProcess(), &self_wow);
  IsWow64Process(process, &other_wow);
  PROCESS_BASIC_INFORMATION basic{};
  ULONG length = 0;
  DWORD parameters = 0;
  CommandLineString line{};
  // On a 64-bit system a 64-bit process has layouts this process cannot read this way.
  if (self_wow == other_wow && query(process, ProcessBasicInformation, &basic, sizeof basic, &length) == 0 &&
      read(process, static_cast<DWORD>(reinterpret_cast<uintptr_t>(basic.PebBaseAddress)) + kPebParameters,
           &parameters, sizeof parameters) &&
      parameters && read(process, parameters + kParametersCommandLine, &line, sizeof line) && line.buffer &&
      line.length > 0) {
    // Bytes to characters: a length of 24 gives 12 wide characters, filled in place by the read
    // below.
    std::wstring text(line.length / sizeof(wchar_t), L'\0');
    if (read(process, line.buffer, text.data(), line.length)) result = text;
  }
  CloseHandle(process);
  return result;
}

}  // namespace qzr::e2e
