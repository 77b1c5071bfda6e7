// A stand-in for the game as Wine runs it, for tests and demos. Installed as Hearthstone.exe in a Wine
// prefix, it opens the game's window (class "UnityWndClass", title "Hearthstone"), starts a log session
// folder under its Logs folder as the game does, and on request loads the Mono module that lies beside it
// and fills its own memory with a synthetic game read from a file.
//
// Commands, one per line on standard input, each answered "ok" (after "ready <log folder>" once the
// window shows):
//   mono FILE   -> "mono BASE": loads mono-2.0-bdwgc.dll, maps the regions of FILE (written by
//                  vantrel_memory_game_host --image) at their addresses and points the root domain there
//   mode N      -> sets SceneMgr's mode in the mapped game
//   rating S D  -> sets the Battlegrounds solo and duo ratings of the mapped demo game
//   hover HERO  -> puts the pointer over the leaderboard tile of the player with that hero card id in the
//                  mapped demo game ("error ..." when there is none); "hover off" takes it away
//   rect        -> "rect X Y W H": the client area on the screen
//   move X Y | resize W H (the client area) | focus | minimize | restore
//   env NAME    -> "env VALUE" of a Windows environment variable
//   quit
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

HWND window = nullptr;
std::int32_t* scene_mode = nullptr;
std::int32_t* solo_rating = nullptr;
std::int32_t* duo_rating = nullptr;
// The leaderboard's slot of the tile under the pointer, and the tiles by their hero's card id.
std::uint64_t* hover_slot = nullptr;
std::vector<std::pair<std::string, std::uint64_t>> hover_tiles;

void answer(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

std::string hex(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// The folder of this executable, with a trailing backslash.
std::wstring own_folder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring widen(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return wide;
}

std::string narrow(const std::wstring& wide) {
  std::string text(wide.size() * 4 + 1, '\0');
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(),
                                         static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
  return text;
}

// Logs\Hearthstone_YYYY_MM_DD_HH_MM_SS with a first line in Power.log, as the game starts a session.
std::string start_log_session() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t name[64];
  std::swprintf(name, 64, L"Hearthstone_%04u_%02u_%02u_%02u_%02u_%02u", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond);
  const std::wstring logs = own_folder() + L"Logs";
  CreateDirectoryW(logs.c_str(), nullptr);
  const std::wstring session = logs + L"\\" + name;
  CreateDirectoryW(session.c_str(), nullptr);
  const HANDLE power =
      CreateFileW((session + L"\\Power.log").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (power != INVALID_HANDLE_VALUE) {
    char line[96];
    const int length = std::snprintf(line, sizeof line,
                                     "D %02u:%02u:%02u.0000000 GameState.DebugPrintPower() - CREATE_GAME\r\n",
                                     now.wHour, now.wMinute, now.wSecond);
    DWORD written = 0;
    WriteFile(power, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(power);
  }
  return narrow(name);
}

std::uint64_t load_u64(const std::vector<char>& bytes, std::size_t at) {
  std::uint64_t value = 0;
  if (at + 8 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 8);
  return value;
}

// The image file: root domain, address of SceneMgr's mode (0: none), region count, then per region its
// base, its size and its bytes, then the addresses of the solo and duo ratings (0: none; older images end
// before them), then the leaderboard's hovered tile slot (0: none), the tile count and per tile its
// address, the length of its hero's card id and the id's bytes (little-endian 64-bit numbers).
std::string load_game(const std::wstring& image_path) {
  const HMODULE mono = LoadLibraryW((own_folder() + L"mono-2.0-bdwgc.dll").c_str());
  if (mono == nullptr) return "error LoadLibrary " + std::to_string(GetLastError());
  using SetRootDomain = void (*)(void*);
  const auto set_root_domain = reinterpret_cast<SetRootDomain>(
      reinterpret_cast<void*>(GetProcAddress(mono, "stand_in_set_root_domain")));
  if (set_root_domain == nullptr) return "error the Mono module has no stand_in_set_root_domain";

  const HANDLE file = CreateFileW(image_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "error cannot open the image " + std::to_string(GetLastError());
  std::vector<char> bytes(GetFileSize(file, nullptr));
  DWORD got = 0;
  const BOOL read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  CloseHandle(file);
  if (!read || got != bytes.size() || bytes.size() < 24) return "error cannot read the image";

  const std::uint64_t root_domain = load_u64(bytes, 0);
  const std::uint64_t mode = load_u64(bytes, 8);
  const std::uint64_t count = load_u64(bytes, 16);
  std::size_t at = 24;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t base = load_u64(bytes, at);
    const std::uint64_t size = load_u64(bytes, at + 8);
    at += 16;
    if (at + size > bytes.size()) return "error the image is cut short";
    void* want = reinterpret_cast<void*>(base);
    void* got_at = VirtualAlloc(want, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (got_at != want) return "error VirtualAlloc at " + hex(base) + " " + std::to_string(GetLastError());
    std::memcpy(got_at, bytes.data() + at, size);
    at += size;
  }
  scene_mode = reinterpret_cast<std::int32_t*>(mode);
  if (at + 16 <= bytes.size()) {
    solo_rating = reinterpret_cast<std::int32_t*>(load_u64(bytes, at));
    duo_rating = reinterpret_cast<std::int32_t*>(load_u64(bytes, at + 8));
    at += 16;
  }
  if (at + 16 <= bytes.size()) {
    hover_slot = reinterpret_cast<std::uint64_t*>(load_u64(bytes, at));
    const std::uint64_t tiles = load_u64(bytes, at + 8);
    at += 16;
    for (std::uint64_t i = 0; i < tiles && at + 16 <= bytes.size(); ++i) {
      const std::uint64_t tile = load_u64(bytes, at);
      const std::uint64_t length = load_u64(bytes, at + 8);
      at += 16;
      if (at + length > bytes.size()) return "error the image is cut short";
      hover_tiles.emplace_back(std::string(bytes.data() + at, length), tile);
      at += length;
    }
  }
  set_root_domain(reinterpret_cast<void*>(root_domain));
  return "mono " + hex(reinterpret_cast<std::uintptr_t>(mono));
}

void run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  int a = 0;
  int b = 0;
  if (command == "mono") {
    std::string path;
    std::getline(words >> std::ws, path);
    answer(load_game(widen(path)));
  } else if (command == "mode" && words >> a) {
    if (scene_mode != nullptr) *scene_mode = a;
  } else if (command == "rating" && words >> a >> b) {
    if (solo_rating != nullptr) *solo_rating = a;
    if (duo_rating != nullptr) *duo_rating = b;
  } else if (command == "hover") {
    std::string hero;
    words >> hero;
    if (hover_slot == nullptr) {
      answer("error the mapped game has no leaderboard");
    } else if (hero == "off") {
      *hover_slot = 0;
    } else {
      const auto tile = std::find_if(hover_tiles.begin(), hover_tiles.end(),
                                     [&hero](const auto& entry) { return entry.first == hero; });
      if (tile == hover_tiles.end())
        answer("error no leaderboard tile has the hero " + hero);
      else
        *hover_slot = tile->second;
    }
  } else if (command == "rect") {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    answer("rect " + std::to_string(origin.x) + " " + std::to_string(origin.y) + " " +
           std::to_string(client.right - client.left) + " " + std::to_string(client.bottom - client.top));
  } else if (command == "move" && words >> a >> b) {
    SetWindowPos(window, nullptr, a, b, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else if (command == "resize" && words >> a >> b) {
    RECT outer{0, 0, a, b};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  } else if (command == "focus") {
    SetForegroundWindow(window);
  } else if (command == "minimize") {
    ShowWindow(window, SW_MINIMIZE);
  } else if (command == "restore") {
    ShowWindow(window, SW_RESTORE);
  } else if (command == "env") {
    std::string name;
    words >> name;
    wchar_t value[1024] = L"";
    GetEnvironmentVariableW(widen(name).c_str(), value, 1024);
    answer("env " + narrow(value));
  } else if (command == "quit") {
    DestroyWindow(window);
  } else {
    answer("unknown");
    return;
  }
  answer("ok");
}

constexpr UINT kRunLine = WM_APP + 1;

// A busy, colourful picture in place of the game's board, so that what is laid over it can be judged for
// legibility: tiles in the warm browns, golds and greens of a tavern, with bright and dark spots.
void paint_board(HWND hwnd) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  constexpr COLORREF kTones[] = {RGB(92, 58, 30),   RGB(150, 104, 52),  RGB(214, 170, 80), RGB(46, 86, 52),
                                 RGB(120, 150, 90), RGB(240, 226, 190), RGB(30, 24, 20),   RGB(170, 60, 40)};
  constexpr int kTile = 36;
  for (int y = 0; y < client.bottom; y += kTile) {
    for (int x = 0; x < client.right; x += kTile) {
      // The tile's colour depends on its place only, so that a repaint of part of the window matches the
      // rest.
      const unsigned seed =
          (static_cast<unsigned>(x / kTile) * 73856093U) ^ (static_cast<unsigned>(y / kTile) * 19349663U);
      HBRUSH brush = CreateSolidBrush(kTones[(seed >> 3) % std::size(kTones)]);
      const RECT tile{x, y, x + kTile, y + kTile};
      FillRect(dc, &tile, brush);
      DeleteObject(brush);
    }
  }
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunLine:
      run(*reinterpret_cast<const std::string*>(lparam));
      return 0;
    case WM_PAINT:
      paint_board(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// Hands each line of standard input to the window's thread; the end of input closes the window.
DWORD WINAPI read_commands(void*) {
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    SendMessageW(window, kRunLine, 0, reinterpret_cast<LPARAM>(&line));
  }
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main() {
  // Answers end in "\n" alone, as the tests read them.
  _setmode(_fileno(stdout), _O_BINARY);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW klass{};
  klass.lpfnWndProc = window_procedure;
  klass.hInstance = instance;
  klass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  klass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  klass.lpszClassName = L"UnityWndClass";
  RegisterClassW(&klass);

  RECT frame{0, 0, 1024, 768};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  window = CreateWindowExW(0, L"UnityWndClass", L"Hearthstone", WS_OVERLAPPEDWINDOW, 100, 80,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                           nullptr);
  if (window == nullptr) {
    answer("error CreateWindow " + std::to_string(GetLastError()));
    return 1;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  answer("ready " + start_log_session());

  const HANDLE reader = CreateThread(nullptr, 0, read_commands, nullptr, 0, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (reader != nullptr) CloseHandle(reader);
  return 0;
}
