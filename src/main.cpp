// The file manager's entry point. Start-up grows here as the layers below it are built: for now
// it takes the data-folder option, opens the log with the first line of the run and exits.
#include "app_data.h"
#include "log.h"

int main(int argc, char** argv) {
  TestDataDirFromArgs(argc, argv);
  base::log("Morvane File Manager starting");
  return 0;
}
