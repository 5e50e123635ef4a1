/* The console end of the console tests: sets this console's code pages,
   starts a program in the same console, and once it has ended reports its
   exit status, the code pages it left behind and those seen while it ran.

   Usage: console_host [--output FILE] [--break-on FILE] OUTPUT_CP INPUT_CP PROGRAM [ARGUMENT...]

   With --output the program's standard output goes to FILE instead of the
   console, byte for byte; its input and standard error stay the console's.
   With --break-on the program gets a Ctrl+Break once FILE exists, the way
   the system delivers one: a thread of the program's own started at
   CtrlRoutine. (A pseudo-terminal has no key for it, and wine's console
   refuses GenerateConsoleCtrlEvent for it.) Should that fail, a line
   "console_host: cannot send Ctrl+Break (error N)" comes before the exit
   line.

   Writes "console_host: pages OUT IN" once the pages are set (as read back),
   then, after the program has ended, one line
   "console_host: exit STATUS pages OUT IN seen OUT IN[, OUT IN...]".
   The pages are sampled every millisecond while the program runs; a short run
   may switch and restore them between two samples, so "seen" only tells
   something about a program that waits, for input say. Nothing is written
   while the program runs, so its lines stay whole.

   A Ctrl-C typed at the console reaches every process attached to it; this
   one ignores it, so that it lives to report how the program ended. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

enum { maxSeen = 16, maxStarts = 5 };

static BOOL WINAPI ignoreInterrupts(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

/* One whole line in one write: the console shows it as it was sent. */
static void report(const char* line) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)strlen(line), &written, NULL);
}

/* Appends one argument to the command line, quoted so that the C runtime's
   splitting gives it back unchanged: backslashes count only before a quote. */
static void appendArgument(wchar_t* line, size_t* at, const wchar_t* argument) {
  size_t i = *at;
  line[i++] = L'"';
  for (const wchar_t* p = argument;; ++p) {
    size_t backslashes = 0;
    while (*p == L'\\') {
      ++backslashes;
      ++p;
    }
    if (*p == L'\0') {
      for (size_t k = 0; k < 2 * backslashes; ++k) line[i++] = L'\\';
      break;
    }
    const size_t escapes = *p == L'"' ? 2 * backslashes + 1 : backslashes;
    for (size_t k = 0; k < escapes; ++k) line[i++] = L'\\';
    line[i++] = *p;
  }
  line[i++] = L'"';
  line[i++] = L' ';
  line[i] = L'\0';
  *at = i;
}

/* The system's own modules lie at the same address in every process, so the
   routine found here is the program's too. Returns 0 or the error. */
static DWORD sendCtrlBreak(HANDLE process) {
  const HMODULE module = GetModuleHandleW(L"kernelbase.dll");
  FARPROC routine = module != NULL ? GetProcAddress(module, "CtrlRoutine") : NULL;
  if (routine == NULL) return GetLastError();
  LPTHREAD_START_ROUTINE start;
  memcpy(&start, &routine, sizeof start);
  HANDLE thread = CreateRemoteThread(process, NULL, 0, start, (void*)(ULONG_PTR)CTRL_BREAK_EVENT, 0, NULL);
  if (thread == NULL) return GetLastError();
  CloseHandle(thread);
  return 0;
}

int wmain(int argc, wchar_t** argv) {
  const wchar_t* outputFile = NULL;
  if (argc > 2 && wcscmp(argv[1], L"--output") == 0) {
    outputFile = argv[2];
    argc -= 2;
    argv += 2;
  }
  const wchar_t* breakFile = NULL;
  if (argc > 2 && wcscmp(argv[1], L"--break-on") == 0) {
    breakFile = argv[2];
    argc -= 2;
    argv += 2;
  }
  if (argc < 4) {
    report("Usage: console_host [--output FILE] [--break-on FILE] OUTPUT_CP INPUT_CP PROGRAM [ARGUMENT...]\r\n");
    return 2;
  }
  SetConsoleCtrlHandler(ignoreInterrupts, TRUE);
  SetConsoleOutputCP((UINT)wcstoul(argv[1], NULL, 10));
  SetConsoleCP((UINT)wcstoul(argv[2], NULL, 10));

  /* Each argument quoted, every unit possibly escaped. */
  size_t size = 1;
  for (int i = 3; i < argc; ++i) size += 2 * wcslen(argv[i]) + 3;
  wchar_t* line = calloc(size, sizeof(wchar_t));
  if (line == NULL) return 2;
  size_t at = 0;
  for (int i = 3; i < argc; ++i) appendArgument(line, &at, argv[i]);

  char text[512];
  snprintf(text, sizeof text, "console_host: pages %u %u\r\n", GetConsoleOutputCP(), GetConsoleCP());
  report(text);

  STARTUPINFOW startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  HANDLE outputHandle = INVALID_HANDLE_VALUE;
  if (outputFile != NULL) {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    outputHandle = CreateFileW(outputFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, NULL);
    if (outputHandle == INVALID_HANDLE_VALUE) {
      snprintf(text, sizeof text, "console_host: cannot create the output file (error %lu)\r\n", GetLastError());
      report(text);
      return 2;
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outputHandle;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  /* wine, busy with other programs, now and then fails a start with an
     internal error; the program has not run then, so starting it again
     hides nothing about it. */
  PROCESS_INFORMATION process;
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(argv[3], line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) break;
    const DWORD error = GetLastError();
    if (attempt == maxStarts || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      snprintf(text, sizeof text, "console_host: cannot start the program (error %lu)\r\n", error);
      report(text);
      return 2;
    }
    Sleep(500);
  }

  UINT seen[maxSeen][2];
  int seenCount = 0;
  DWORD breakError = 0;
  for (;;) {
    const DWORD waited = WaitForSingleObject(process.hProcess, 1);
    const UINT output = GetConsoleOutputCP();
    const UINT input = GetConsoleCP();
    if (waited != WAIT_TIMEOUT) break;
    if (breakFile != NULL && GetFileAttributesW(breakFile) != INVALID_FILE_ATTRIBUTES) {
      breakFile = NULL;
      breakError = sendCtrlBreak(process.hProcess);
    }
    if (seenCount < maxSeen && (seenCount == 0 || seen[seenCount - 1][0] != output || seen[seenCount - 1][1] != input)) {
      seen[seenCount][0] = output;
      seen[seenCount][1] = input;
      ++seenCount;
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (outputHandle != INVALID_HANDLE_VALUE) CloseHandle(outputHandle);
  free(line);
  if (breakError != 0) {
    snprintf(text, sizeof text, "console_host: cannot send Ctrl+Break (error %lu)\r\n", breakError);
    report(text);
  }

  int length = snprintf(text, sizeof text, "console_host: exit %lu pages %u %u seen", status, GetConsoleOutputCP(),
                        GetConsoleCP());
  for (int i = 0; i < seenCount; ++i) {
    length += snprintf(text + length, sizeof text - (size_t)length, "%s %u %u", i == 0 ? "" : ",", seen[i][0], seen[i][1]);
  }
  snprintf(text + length, sizeof text - (size_t)length, "\r\n");
  report(text);
  return 0;
}
