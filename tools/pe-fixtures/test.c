/* The fixture DLL of the PE place's tests: exports by name and by ordinal only, a forwarder (in
   test.def), imports of two system DLLs, a TLS callback and a version resource (test.rc). The
   MinGW linker writes no delay-load import directory, so delay-load imports are covered by the
   images the tests make themselves. */
#include <windows.h>

__declspec(dllexport) int alpha(int x) { return x + (int)GetTickCount(); }
int beta(int x) { return x * 2; } /* exported by ordinal only, see test.def */
int show(void) { return MessageBoxA(NULL, "hello", "test", 0); }

static void NTAPI on_tls(PVOID module, DWORD reason, PVOID reserved) { (void)module, (void)reason, (void)reserved; }
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK tls_callback = on_tls;
extern int _tls_index;
int use_tls(void) { return _tls_index; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance, (void)reason, (void)reserved;
  return TRUE;
}
