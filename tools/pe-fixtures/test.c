/* The fixture DLL of the PE place's tests: exports by name and by ordinal only, a forwarder (in
   test.def), imports of two system DLLs, delay-load imports of a third (delay.def), a TLS callback
   and a version resource (test.rc). */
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

/* WS2_32.dll is delay-loaded through the delay-import library the make script builds from
   delay.def: htons by name, ntohl by ordinal. dlltool puts each DLL's descriptor in .text$2; the
   zero entry that ends the descriptor table sorts right after them. */
int net(int x) { return htons((unsigned short)x) + (int)ntohl((unsigned long)x); }
__attribute__((section(".text$3"), used)) static const unsigned char delay_import_end[32];
