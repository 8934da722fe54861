// The file manager's entry point. Start-up grows here as the layers below it are built;
// for now it only announces itself and exits cleanly.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::printf("Morvane File Manager\n");
  return 0;
}
